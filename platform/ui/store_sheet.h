#pragma once
// The store's page of one item, as the phone shows it inside the application: what a store link
// ("itms-apps:" or "itms:", an address naming the item as "/id<number>" or "id=<number>") opens,
// on its details or, for a link to the item's reviews, on its ratings and reviews. It shows what
// the store knows of the item (StoreListings): the application's own with its icon and name and a
// way to rate it and write a review, a catalogue's app with its entry; an item the store does not
// know by its number. A sheet made before its item is known (a product page presented before its
// load answers) waits with a spinner until it is shown one. Done closes it.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "platform/ui/sheet_controller.h"
#include "platform/ui/store_listings.h"

namespace platform {

class ActivityIndicatorView;
class Button;
class TextView;
class View;

struct StoreItem {
  std::string itemId;
  bool reviews = false;

  bool operator==(const StoreItem&) const = default;
};

// The item a store link names; nothing for any other address.
std::optional<StoreItem> storeLinkItem(std::string_view url);

class StoreSheet : public SheetController {
 public:
  // `done` runs when the person taps Done; without one the sheet closes itself. A link without an
  // item id makes a sheet that waits for showItem.
  static std::shared_ptr<StoreSheet> create(StoreItem link, std::function<void()> done = {});

  const StoreItem& link() const { return link_; }
  // The page turns to this item, the one its product page has loaded.
  void showItem(StoreItem link);
  // The load it waited for failed: it stops waiting, and shows no item.
  void stopWaiting();
  bool isWaiting() const;
  // The stars the person gave the application's own item; 0 until one is tapped.
  int chosenStars() const { return chosenStars_; }

  StoreSheet(StoreItem link, std::function<void()> done);

 protected:
  void buildContent() override;
  void rightButtonTapped() override;

 private:
  void fillContent();
  void addCard(const std::optional<StoreListing>& listing, double top);
  void addDetails(const StoreListing& listing, double top);
  void addReviewControls(double top);
  void chooseStars(int stars);
  void openReview();
  void sendReview();

  StoreItem link_;
  std::function<void()> done_;
  std::vector<std::shared_ptr<Button>> starButtons_;
  int chosenStars_ = 0;
  std::shared_ptr<View> content_;  // what is under the bar, made again for each item shown
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<View> reviewPanel_;
  std::shared_ptr<Button> writeButton_;
  std::shared_ptr<TextView> reviewText_;
  std::shared_ptr<Button> sendButton_;
};

}  // namespace platform
