#pragma once
// What the store knows of the items its pages show. The application's own item (its id given by
// the application once it knows it) is the application as this phone has it: its localised name
// and icon, and the person may rate and review it. Any other item is asked of a catalogue that
// whoever simulates the store installs (the fixture servers install their market's); without one,
// or for an id the catalogue does not know, the store knows nothing of the item.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Image;

struct StoreListing {
  std::string name;
  std::shared_ptr<Image> icon;  // null: the store's empty tile
  std::string category;
  std::string line;             // one line about the item
  std::string price;            // empty: none shown
  double rating = 0;            // stars out of 5; 0 shows none
  bool reviewable = false;      // the application's own: it can be rated and reviewed here
};

class StoreListings {
 public:
  using Catalogue = std::function<std::optional<StoreListing>(const std::string& itemId)>;

  static void setApplicationItemId(std::string itemId);
  static void setCatalogue(Catalogue catalogue);
  static std::optional<StoreListing> listing(const std::string& itemId);
  // "★★★★☆": the whole stars of a rating (4.5 gives four).
  static std::string starsText(double rating);
};

}  // namespace platform
