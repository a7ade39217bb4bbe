/*
 * Registers a factory with the shared page directory under "SettingViewController"; the page
 * itself is made when the factory runs.
 */
#include "shell/setting_screens/settings_module.h"

#include "shell/setting_screens/setting_view_controller.h"
#include "shell/tabs/k_page_directory.h"

void installSettingsModule() {
  KPageDirectory::shared().registerPage("SettingViewController", [] { return SettingViewController::create(); });
}
