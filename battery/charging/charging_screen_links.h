#pragma once
// What the charging tab calls of the application delegate and its tab bar (the night screen, the
// launch overlays and the medals come through battery/ports/; the share kit is called directly). Each installs its part at start-up (ChargingScreenLinks::link).
// Unlinked, each call does the least thing: a question answers NO (so no jump) and an action does
// nothing.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Image;
class View;
class ViewController;
}  // namespace platform

class AppControlObserver;

struct ChargingScreenLinks {
  // --- The application delegate and its tab bar (the tab registers itself with the delegate and
  // reaches the tab bar's view through AppTabBar directly) ---------------------------------------
  std::function<bool()> canJump;
  std::function<bool()> remotePushJump;
  std::function<bool()> isInBackgroundFetch;
  std::function<void()> switchToHistoryView;
  std::function<bool(std::string_view page)> canJumpToViewController;
  std::function<void(std::string_view page)> jumpToViewController;

  static void link(ChargingScreenLinks links);
  static const ChargingScreenLinks& current();

  // The calls with their unlinked answers.
  static bool ask(const std::function<bool()>& question) { return question && question(); }
};
