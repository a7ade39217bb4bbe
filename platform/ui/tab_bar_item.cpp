/*
 * Each setter here compares first, stores second and tells observers last, so a callback reads the
 * new value from the item and setting an equal value tells nobody.
 */
#include "platform/ui/tab_bar_item.h"

#include <algorithm>

namespace platform {

TabBarItem::TabBarItem(std::string title, std::shared_ptr<const Image> image, int tag)
    : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}

void TabBarItem::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  changed("title");
}

// Images are compared by pointer: another object with the same picture counts as a change, and
// null to null does not.
void TabBarItem::setImage(std::shared_ptr<const Image> image) {
  if (image == image_) return;
  image_ = std::move(image);
  changed("image");
}

void TabBarItem::setSelectedImage(std::shared_ptr<const Image> image) {
  if (image == selectedImage_) return;
  selectedImage_ = std::move(image);
  changed("selectedImage");
}

// No badge and an empty text are different values, so going from one to the other is announced.
void TabBarItem::setBadgeValue(std::optional<std::string> value) {
  if (value == badgeValue_) return;
  badgeValue_ = std::move(value);
  changed("badgeValue");
}

void TabBarItem::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  changed("enabled");
}

// An empty callback is dropped here, because calling one from changed() would throw
// std::bad_function_call.
void TabBarItem::addObserver(const void* owner, Observer observer) {
  if (observer) observers_.addHeld({owner, std::move(observer)});
}

ScopedObservation TabBarItem::observe(Observer observer) {
  return observer ? observers_.hold({nullptr, std::move(observer)}) : ScopedObservation();
}

void TabBarItem::removeObserver(const void* owner) {
  if (!owner) return;  // token registrations answer to their tokens only
  observers_.removeWhere([owner](const auto& entry) { return entry.first == owner; });
}

void TabBarItem::changed(std::string_view key) {
  // An observer may add or remove observers while it is told.
  observers_.forEach([this, key](auto& entry) { entry.second(*this, key); });
}

}  // namespace platform
