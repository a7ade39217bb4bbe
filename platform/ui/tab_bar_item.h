#pragma once
// What a tab bar shows for one tab: title, image (and the image while selected), a badge and a
// tag. Changes are observable by key ("title", "image", "selectedImage", "badgeValue",
// "enabled"), as the phone's key-value observing allows: the tab bar showing the item uses it,
// and so may a custom tab strip.
//
// Items must be made with std::make_shared. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/observer_list.h"

namespace platform {

class Image;

class TabBarItem : public std::enable_shared_from_this<TabBarItem> {
 public:
  using Observer = std::function<void(TabBarItem& item, std::string_view key)>;

  explicit TabBarItem(std::string title = {}, std::shared_ptr<const Image> image = nullptr, int tag = 0);
  virtual ~TabBarItem() = default;
  TabBarItem(const TabBarItem&) = delete;
  TabBarItem& operator=(const TabBarItem&) = delete;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::shared_ptr<const Image>& image() const { return image_; }
  void setImage(std::shared_ptr<const Image> image);
  // Null: the image is shown while selected too.
  const std::shared_ptr<const Image>& selectedImage() const { return selectedImage_; }
  void setSelectedImage(std::shared_ptr<const Image> image);
  // Nothing: no badge.
  const std::optional<std::string>& badgeValue() const { return badgeValue_; }
  void setBadgeValue(std::optional<std::string> value);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // Observers are told after each change of value. observe() answers a token that ends the
  // registration when it goes; with addObserver the owner only identifies the registration for
  // removeObserver.
  [[nodiscard]] ScopedObservation observe(Observer observer);
  void addObserver(const void* owner, Observer observer);
  void removeObserver(const void* owner);

 private:
  void changed(std::string_view key);

  std::string title_;
  std::shared_ptr<const Image> image_;
  std::shared_ptr<const Image> selectedImage_;
  std::optional<std::string> badgeValue_;
  int tag_ = 0;
  bool enabled_ = true;
  ObserverList<std::pair<const void*, Observer>> observers_;  // the owner, compared only, and the callback
};

}  // namespace platform
