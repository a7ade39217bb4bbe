#pragma once
// What the night screen needs of the subsystems that are built on top of the charge plans: the tab
// bar and its pages (shell), the app market's detail page, the weather, the message center and the
// charge-plan screens. The application delegate installs a NightScreenHost at launch; until one is
// installed each operation does the least thing its comment names, so the night screen stays
// parked (it slides in only over a visible charging page) and its buttons open nothing.
//
// Main thread only. The host is held for the process; the test reset drops it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "platform/ui/view.h"

namespace platform {
class ViewController;
class Window;
}  // namespace platform

// The weather line of the night screen (the weather subsystem's small weather widget). The default
// shows the temperature range the host reports, in the colour of the night screen's look.
class NightScreenWeatherLine : public platform::View {
 public:
  explicit NightScreenWeatherLine(const platform::Rect& frame);
  // Redraws from the weather front.
  virtual void refreshImageAndColor();
  // Applies the day or the night look.
  virtual void checkColor();
  // Swaps the weather and the alert line in a short slide when there is an alert; NO without one.
  virtual bool showWeatherAnimation() { return false; }

 private:
  std::shared_ptr<platform::View> icon_;
  std::shared_ptr<platform::View> text_;
};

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

  // The weather front. Defaults: nothing to refresh, switched off, no range.
  virtual void refreshWeather() {}
  virtual bool isWeatherEnabled() { return false; }
  virtual std::string currentTemperatureRange() { return {}; }
  // Calls `changed` on the main thread whenever the weather front reports. Default: never.
  virtual void observeWeather(std::function<void()> /*changed*/) {}
  virtual std::shared_ptr<NightScreenWeatherLine> makeWeatherLine(const platform::Rect& frame);
  // The weather screen presented from the night screen (with the city search or the weather
  // settings pushed on it as the weather subsystem decides); it calls `done` when it closes, and
  // `changed` when a weather setting changed. Default: none.
  virtual std::shared_ptr<platform::ViewController> makeWeatherScreen(std::function<void()> /*done*/) {
    return nullptr;
  }
  // The weather settings pushed from the night-screen settings. Default: none.
  virtual std::shared_ptr<platform::ViewController> makeWeatherSettings(int /*fatherFatherIndex*/,
                                                                        std::function<void()> /*done*/,
                                                                        std::function<void()> /*changed*/) {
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
  // The installed host (null when none), for a host that decorates it.
  static std::shared_ptr<NightScreenHost> installed();
  // The installed host, or one that does the least thing.
  static NightScreenHost& host();
};
