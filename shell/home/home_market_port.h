#pragma once
// The newer market's root as the home tab drives it after bringing the market tab forward: a back
// button to the home tab, the market's own list, an app's detail and a recommended album. The
// market's screens sit above the home tab and install the port from their module; until then
// every call does nothing, and the first logs that the port is unlinked. Main thread only.

#include <string>

#include "common/ports/ports.h"
#include "platform/foundation/value.h"

class HomeMarketPort {
 public:
  virtual ~HomeMarketPort() = default;
  virtual void showBackButton() {}
  virtual void showAppMarketView() {}
  virtual void showAppDetail(const std::string& /*appId*/) {}
  virtual void showRecommendAlbumList(const platform::Value& /*album*/) {}
};

ports::PortSlot<HomeMarketPort>& homeMarketPort();
