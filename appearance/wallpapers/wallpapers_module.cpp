/*
 * Gives the shared page directory a factory, not a built wallpaper screen.
 */
#include "appearance/wallpapers/wallpapers_module.h"

#include "appearance/wallpapers/wallpaper_view_controller.h"
#include "shell/tabs/k_page_directory.h"

void installWallpapersModule() {
  // The lambda captures nothing, so it can outlive this call.
  KPageDirectory::shared().registerPage("WallpaperViewController", [] { return WallpaperViewController::create(); });
}
