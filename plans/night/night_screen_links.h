#pragma once
// What the night screen needs of the subsystems that are built on top of the charge plans: the tab
// bar and its pages (shell), the message center and the charge-plan screens (the weather comes
// through NightWeatherPort). The application delegate installs a NightScreenHost at launch; until
// one is installed each operation does the least thing its comment names, so the night screen
// stays parked (it slides in only over a visible charging page) and its buttons open nothing.
//
// Main thread only. The host is held for the process; the test reset drops it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {
class ViewController;
class Window;
}  // namespace platform

class NightScreenHost {
 public:
  virtual ~NightScreenHost() = default;

  // The application delegate's window. Default: the key window.
  virtual std::shared_ptr<platform::Window> applicationWindow();
  // The page "charge" is the tab bar's visible page (and, for isChargePageVisibleRoot, the root of
  // its navigation controller). Default: NO.
  virtual bool isChargePageVisible() { return false; }
  virtual bool isChargePageVisibleRoot() { return false; }
  // A page of the market lies over the tab bar (a subview tagged 401). Default: NO.
  virtual bool hasPageOverTabBar() { return false; }
  // The tab bar's selected index. Default: −1.
  virtual int selectedTabIndex() { return -1; }
  // Jumps to the page "state" and opens the message center over the home page. Default: nothing.
  virtual void openMessageCenter() {}
  // The charge-plan screen presented from the night screen; it calls `done` when it closes.
  // Default: none.
  virtual std::shared_ptr<platform::ViewController> makeChargePlanScreen(std::function<void()> /*done*/) {
    return nullptr;
  }

  // The message store. Defaults: no message.
  virtual int messageCount() { return 0; }
  // The stored messages whose title is not empty, in the store's order.
  virtual platform::Array messagesWithTitle() { return {}; }
  virtual std::optional<std::string> messageTitle(const platform::Value& /*message*/) { return std::nullopt; }
  // Posted by the message store after the number of messages changed.
  static constexpr const char* kMessagesCountChangeNotification = "MessagesManageNotification.MessagesCountChange";
};

class NightScreenLinks {
 public:
  static void install(std::shared_ptr<NightScreenHost> host);
  // The installed host, or one that does the least thing.
  static NightScreenHost& host();
};
