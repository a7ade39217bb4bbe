#pragma once
// The store's page of one item, as the phone shows it inside the application: what a store link
// ("itms-apps:" or "itms:", an address naming the item as "/id<number>" or "id=<number>") opens,
// on its details or, for a link to the item's reviews, on its ratings and reviews. There is no
// store here: the page names the item and the part of it shown. Done closes it.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/sheet_controller.h"

namespace platform {

struct StoreItem {
  std::string itemId;
  bool reviews = false;

  bool operator==(const StoreItem&) const = default;
};

// The item a store link names; nothing for any other address.
std::optional<StoreItem> storeLinkItem(std::string_view url);

class StoreSheet : public SheetController {
 public:
  // `done` runs when the person taps Done; without one the sheet closes itself.
  static std::shared_ptr<StoreSheet> create(StoreItem link, std::function<void()> done = {});

  const StoreItem& link() const { return link_; }

  StoreSheet(StoreItem link, std::function<void()> done);

 protected:
  void buildContent() override;
  void rightButtonTapped() override;

 private:
  StoreItem link_;
  std::function<void()> done_;
};

}  // namespace platform
