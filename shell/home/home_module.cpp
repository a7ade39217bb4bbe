#include "shell/home/home_module.h"

#include <memory>

#include "shell/home/home_device_status.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/tabs/k_page_directory.h"

void installHomeModule() {
  KPageDirectory::shared().registerPage("NewStateViewController", [] { return NewStateViewController::create(); });
  deviceStatusPort().install(std::make_shared<HomeDeviceStatus>());
}
