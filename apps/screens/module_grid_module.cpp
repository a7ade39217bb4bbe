/*
 * Registers the module grid and the WeChat screen under their page classes, each with a function
 * that creates the page when the directory asks for it, and installs the port through which a
 * manifest check reaches the shared module list.
 */
#include "apps/screens/module_grid_module.h"

#include <memory>
#include <string>

#include "apps/modules/app_module_data_source.h"
#include "apps/screens/app_modules_view_controller.h"
#include "apps/screens/we_chat_view_controller.h"
#include "net/ports/manifest_list_check_ports.h"
#include "shell/tabs/k_page_directory.h"

namespace {

// The module list checks its key in each version manifest.
class AppModuleListCheck final : public AppModuleListCheckPort {
 public:
  void checkIsNeedUpdate() override { appModuleDataSource::sharedSingleton().checkIsNeedUpdate(); }
};

}  // namespace

void installModuleGridModule() {
  KPageDirectory& pages = KPageDirectory::shared();
  pages.registerPage(AppModulesViewController::kPageClass, [] { return AppModulesViewController::create(); });
  pages.registerPage(WeChatViewController::kPageClass, [] { return WeChatViewController::create(); });
  appModuleListCheckPort().install(std::make_shared<AppModuleListCheck>());
}
