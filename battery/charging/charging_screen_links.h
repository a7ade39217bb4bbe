#pragma once
// What the charging tab calls of the subsystems above the battery: the application delegate and its
// tab bar, the launch overlays and the share kit (the night screen and the medals come through
// battery/ports/). Each installs its part at start-up (ChargingScreenLinks::link). Unlinked, each
// call does the least thing: a question answers NO (so no jump), an action does nothing, and a
// share is never sent.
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

// What the charging tab hands the share kit: the share description's fields.
struct ChargingShareContent {
  std::string body;
  std::string imageName;
  std::shared_ptr<const platform::Image> thumbnail;
  std::shared_ptr<const platform::Image> image;
  std::string title;
  std::string appName;
  std::shared_ptr<const platform::Image> imgIcon;
  std::string strTitle;
  std::string strDescirption;
  std::string url;
  std::string siteName;
  std::string siteFromUrl;
  std::string imageUrl;
};

struct ChargingScreenLinks {
  // --- The application delegate and its tab bar (the tab registers itself with the delegate and
  // reaches the tab bar's view through AppTabBar directly) ---------------------------------------
  std::function<bool()> canJump;
  std::function<bool()> remotePushJump;
  std::function<bool()> isInBackgroundFetch;
  std::function<void()> switchToHistoryView;
  std::function<bool(std::string_view page)> canJumpToViewController;
  std::function<void(std::string_view page)> jumpToViewController;

  // --- Overlays at start-up ------------------------------------------------------------------
  std::function<bool()> introductionMaskIsShowing;
  std::function<bool()> launchingImagesIsShowing;

  // --- Sharing (the medals hear the tab through battery/ports/medal_events_port.h) -------------
  // Shows the share panel; the callback runs once with whether the share was sent and the
  // chosen target's operation name.
  std::function<void(const ChargingShareContent&, platform::ViewController&,
                     std::function<void(bool succeed, const std::string& opName)>, int tag)>
      exShowWithData;
  // Whether the controller is the share kit's WeChat share page.
  std::function<bool(const platform::ViewController&)> isWeixinSharePage;

  static void link(ChargingScreenLinks links);
  static const ChargingScreenLinks& current();

  // The calls with their unlinked answers.
  static bool ask(const std::function<bool()>& question) { return question && question(); }
};
