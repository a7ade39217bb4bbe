#include "shell/home/home_links.h"

#include "common/ports/ports.h"
#include "platform/foundation/reset_registry.h"

HomeLinks& HomeLinks::shared() {
  static HomeLinks* links = [] {
    auto* made = new HomeLinks();
    platform::registerReset("home.HomeLinks", [made] { *made = HomeLinks(); });
    return made;
  }();
  return *links;
}

namespace {

std::vector<ports::Item> homeLinksItems() {
  const auto& links = HomeLinks::shared();
  std::vector<ports::Item> items;
  ports::noteMember(items, "HomeLinks", "networkType", links.networkType);
  ports::noteMember(items, "HomeLinks", "gpsStatus", links.gpsStatus);
  ports::noteMember(items, "HomeLinks", "btStatus", links.btStatus);
  ports::noteMember(items, "HomeLinks", "memory", links.memory);
  ports::noteMember(items, "HomeLinks", "storage", links.storage);
  ports::noteMember(items, "HomeLinks", "startFreeLimitedCount", links.startFreeLimitedCount);
  ports::noteMember(items, "HomeLinks", "setMarketHasNew", links.setMarketHasNew);
  ports::noteMember(items, "HomeLinks", "promotedMarketApp", links.promotedMarketApp);
  ports::noteMember(items, "HomeLinks", "marketShowsWebPage", links.marketShowsWebPage);
  ports::noteMember(items, "HomeLinks", "marketShowBackButton", links.marketShowBackButton);
  ports::noteMember(items, "HomeLinks", "showAppMarketView", links.showAppMarketView);
  ports::noteMember(items, "HomeLinks", "showAppDetail", links.showAppDetail);
  ports::noteMember(items, "HomeLinks", "showRecommendAlbumList", links.showRecommendAlbumList);
  ports::noteMember(items, "HomeLinks", "switchTo", links.switchTo);
  ports::noteMember(items, "HomeLinks", "isPageVisible", links.isPageVisible);
  ports::noteMember(items, "HomeLinks", "setBadgeValue", links.setBadgeValue);
  ports::noteMember(items, "HomeLinks", "makePage", links.makePage);
  ports::noteMember(items, "HomeLinks", "shareFirstMedal", links.shareFirstMedal);
  ports::noteMember(items, "HomeLinks", "addAppControlObserver", links.addAppControlObserver);
  ports::noteMember(items, "HomeLinks", "launchImagesShowing", links.launchImagesShowing);
  ports::noteMember(items, "HomeLinks", "introductionShowing", links.introductionShowing);
  ports::noteMember(items, "HomeLinks", "createAdView", links.createAdView);
  return items;
}

[[maybe_unused]] const bool kHomeLinksDeclared = ports::declare("HomeLinks", homeLinksItems);

}  // namespace
