#pragma once
// What the full-screen pager tells the screen that opened it when it closes: the index it showed
// last (the item count when it closed on its load-more page).

#include "platform/ui/view_controller.h"

class WallpaperDetailViewControllerDelegate {
 public:
  virtual ~WallpaperDetailViewControllerDelegate() = default;
  virtual void wallpaperDetailScrollToIndex(platform::ViewController& pager, int index) = 0;
};
