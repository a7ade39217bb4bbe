#pragma once
// The market's pages as the message center opens them. The market screens' module installs the
// implementation; until then `appServices::market()` answers the class itself, which does nothing.
//
// Main thread only.

#include <memory>
#include <string>

// The market's pages (market/screens).
class MarketServices {
 public:
  virtual ~MarketServices() = default;
  virtual void freeAppRootViewController_needRefreshData() {}
  virtual void freeAppRootViewController_showRecommendAlbumList(const std::string& /*albumId*/) {}
  virtual void appMarketViewController_showAppListWithListID(const std::string& /*listId*/) {}
  virtual void freeAppRootViewController_showAppDetailWithAppId(const std::string& /*appId*/) {}
  virtual void appMarketViewController_showAppDetailWithAppID(const std::string& /*appId*/) {}
};

namespace appServices {

// The installed port, or the least one.
std::shared_ptr<MarketServices> market();
void install(std::shared_ptr<MarketServices> services);

}  // namespace appServices
