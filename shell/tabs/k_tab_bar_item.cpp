/*
 * Builds tab items that carry two images: the normal one goes to the base TabBarItem and the
 * selected one is kept here. The by-name createWithTitle fetches both through UIImage_Skin and
 * forwards them to the by-image overload.
 */
#include "shell/tabs/k_tab_bar_item.h"

#include <utility>

#include "appearance/skin/skin_manager.h"

KTabBarItem::KTabBarItem(std::string title, std::shared_ptr<const platform::Image> image,
                         std::shared_ptr<const platform::Image> selectedImage)
    : TabBarItem(std::move(title), std::move(image)), selectedImage_(std::move(selectedImage)) {}

std::shared_ptr<KTabBarItem> KTabBarItem::createWithTitle(std::string title, std::shared_ptr<const platform::Image> image,
                                                          std::shared_ptr<const platform::Image> selectedImage) {
  return std::make_shared<KTabBarItem>(std::move(title), std::move(image), std::move(selectedImage));
}

std::shared_ptr<KTabBarItem> KTabBarItem::createWithTitle(std::string title, std::string_view imageName,
                                                          std::string_view selectedImageName) {
  // Looked up once, as the item is made; nothing here repeats it later.
  return createWithTitle(std::move(title), UIImage_Skin::imageForName(imageName),
                         UIImage_Skin::imageForName(selectedImageName));
}
