#pragma once
// What the shell's handlers reach above the shell: one capability port per provider, each installed
// by its provider's module. Until then each call does nothing or answers NO or none, and the first
// logs that the port is unlinked. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "common/ports/ports.h"
#include "platform/foundation/value.h"

namespace platform {
class ViewController;
}  // namespace platform

// The share kit: the chat app's share page, which the share callbacks lay over the window, and the
// share panel a web page asks for.
class ShareKitPort {
 public:
  struct WebPageShare {
    std::string title;
    std::string body;
    std::string url;
    std::string siteName;
    std::string siteFromUrl;
  };

  virtual ~ShareKitPort() = default;
  virtual std::shared_ptr<platform::ViewController> makeWeixinSharePage() { return nullptr; }
  // Over the presenting page.
  virtual void showShare(const WebPageShare& /*share*/, platform::ViewController& /*presenter*/) {}
};

// The message center's registration client with the push server, for the push handler.
class PushRegistrationPort {
 public:
  virtual ~PushRegistrationPort() = default;
  // Posts the fields as a form; calls `ended` back on the main thread with whether the server took it.
  virtual void requestActiveAPNS(platform::Dictionary /*fields*/, std::function<void(bool)> /*ended*/) {}
  // Posts the de-registration fields; nobody hears how it ended.
  virtual void requestDeactiveAPNS(platform::Dictionary /*fields*/) {}
};

// The market's pages a push payload or the home tab opens, in the newer market (Chinese interfaces)
// or the older. The back button and the newer market's own list are the home tab's, shown after it
// brought the market tab forward.
class MarketPagesPort {
 public:
  virtual ~MarketPagesPort() = default;
  virtual void showBackButton() {}
  virtual void showAppMarketView() {}
  // The album's dictionary; a push gives only its "id".
  virtual void showRecommendAlbumList(const platform::Value& /*album*/) {}
  virtual void showAppListWithListID(const std::string& /*listId*/) {}
  virtual void showAppDetailWithAppId(const std::string& /*appId*/) {}
  virtual void showAppDetailWithAppID(const std::string& /*appId*/) {}
};

// The device tools' memory boost and storage clean, during which the tab bar keeps its tab.
class CleaningProgressPort {
 public:
  virtual ~CleaningProgressPort() = default;
  virtual bool isBoostingInProgress() const { return false; }
  virtual bool isCleaningInProgress() const { return false; }
};

// The medal screens' sharing, which the router's "medals" route starts on the medals page.
class MedalListSharePort {
 public:
  virtual ~MedalListSharePort() = default;
  virtual void shareFirstMedal(platform::ViewController& /*medalList*/) {}
};

ports::PortSlot<ShareKitPort>& shareKitPort();
ports::PortSlot<PushRegistrationPort>& pushRegistrationPort();
ports::PortSlot<MarketPagesPort>& marketPagesPort();
ports::PortSlot<CleaningProgressPort>& cleaningProgressPort();
ports::PortSlot<MedalListSharePort>& medalListSharePort();
