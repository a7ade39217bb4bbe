#include "appearance/skins/skins_module.h"

#include "appearance/skins/skin_view_controller.h"
#include "shell/tabs/k_page_directory.h"

void installSkinsModule() {
  KPageDirectory::shared().registerPage(SkinViewController::kPageClass, [] { return SkinViewController::create(); });
}
