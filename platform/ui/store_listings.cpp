/*
 * Answers what is known of a store item from two settings kept in one state object: the
 * application's own item id and a catalogue callback. The own id is checked first and is described
 * from the application itself; other ids go to the catalogue.
 */
#include "platform/ui/store_listings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/app_info.h"
#include "platform/foundation/reset_registry.h"
#include "platform/ui/notification_banner.h"

namespace platform {

namespace {

struct StoreListingsState {
  std::string applicationItemId;
  StoreListings::Catalogue catalogue;
};

StoreListingsState& storeListingsState() {
  static StoreListingsState* state = [] {
    auto* made = new StoreListingsState;
    // The reset assigns into the existing object, so references to the state stay valid while both
    // settings are cleared.
    registerReset("ui.store-listings", [made] { *made = {}; });
    return made;
  }();
  return *state;
}

}  // namespace

void StoreListings::setApplicationItemId(std::string itemId) { storeListingsState().applicationItemId = std::move(itemId); }

void StoreListings::setCatalogue(Catalogue catalogue) { storeListingsState().catalogue = std::move(catalogue); }

std::optional<StoreListing> StoreListings::listing(const std::string& itemId) {
  const StoreListingsState& state = storeListingsState();
  // Until the application's id is set it is empty, and without the first test an empty request
  // would match it.
  if (!itemId.empty() && itemId == state.applicationItemId) {
    StoreListing own;
    own.name = AppInfo::displayName();
    own.icon = NotificationBanner::applicationIcon();
    own.reviewable = true;
    return own;
  }
  if (state.catalogue) return state.catalogue(itemId);
  return std::nullopt;
}

std::string StoreListings::starsText(double rating) {
  // Clamping first keeps the count within 0 to 5: 3.7 gives three filled and two hollow stars, and
  // 7 gives five.
  const int full = static_cast<int>(std::floor(std::clamp(rating, 0.0, 5.0)));
  std::string stars;
  for (int star = 0; star < 5; ++star) stars += star < full ? "★" : "☆";
  return stars;
}

}  // namespace platform
