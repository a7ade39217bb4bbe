#pragma once
// The tab item every tab page hands the tab bar: the system item's title, image and badge, and the
// image the drawn strip shows while the tab is selected.

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/tab_bar_item.h"

class KTabBarItem : public platform::TabBarItem {
 public:
  KTabBarItem(std::string title, std::shared_ptr<const platform::Image> image,
              std::shared_ptr<const platform::Image> selectedImage);

  static std::shared_ptr<KTabBarItem> createWithTitle(std::string title, std::shared_ptr<const platform::Image> image,
                                                      std::shared_ptr<const platform::Image> selectedImage);
  // Images looked up by name through the skin, so a skin may replace them.
  static std::shared_ptr<KTabBarItem> createWithTitle(std::string title, std::string_view imageName,
                                                      std::string_view selectedImageName);

  const std::shared_ptr<const platform::Image>& selectedImage() const { return selectedImage_; }
  void setSelectedImage(std::shared_ptr<const platform::Image> image) { selectedImage_ = std::move(image); }

 private:
  std::shared_ptr<const platform::Image> selectedImage_;
};
