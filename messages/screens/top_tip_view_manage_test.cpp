// The home tab's tip banner: one tip at a time, hidden at once when the application's background
// task ends; and the routing of messages the message center hands over.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/modules/app_module_data_source.h"
#include "apps/screens/app_module_preview_view_controller.h"
#include "apps/screens/app_modules_view_controller.h"
#include "messages/center/jail_break_device_version_popularize.h"
#include "messages/screens/message_screens_test_support.h"
#include "messages/screens/top_tip_view_manage.h"
#include "net/stats/ga_tracker.h"
#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/server_hosts.h"
#include "platform/services/service_journal.h"
#include "platform/services/store_product_page.h"
#include "platform/testing/http_test_server.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"
#include "shell/home/state_top_tip_view.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace {

using namespace message_screens_testing;
using platform::Value;

// Adds nothing to the base fixture; it gives these tests their own suite name.
class TopTipTest : public MessageScreensTest {};

TEST_F(TopTipTest, ASecondTipWaitsForTheFirstToHide) {
  showCenter();
  TopTipViewManage& tips = TopTipViewManage::sharedSingleton();
  tips.customTopTipToKeepOpen();
  const std::string keepOpen = tips.viewTopTip()->label().text();
  // The custom flag is still set by the first tip, so this call must leave the label text
  // untouched.
  tips.customTopTipToFullcharge();
  EXPECT_EQ(tips.viewTopTip()->label().text(), keepOpen);
  // The immediate hide releases the flag within the call, so the next tip can be asked for without
  // waiting for a slide to complete.
  tips.topViewHide();
  tips.customTopTipToFullcharge();
  EXPECT_EQ(tips.viewTopTip()->label().text(), platform::localizedString("state_tip_fullcharge"));
  EXPECT_FALSE(tips.viewTopTip()->isHidden());
}

TEST_F(TopTipTest, TheEndOfTheBackgroundTaskHidesTheTipAtOnce) {
  showCenter();
  TopTipViewManage& tips = TopTipViewManage::sharedSingleton();
  tips.showNeedChargeTip();
  // Lets the slide-in finish, so the checks below concern a banner at rest.
  settleFor(1);
  // The handler ignores both arguments, so a null sender and an empty value are enough.
  tips.appControlDidEnterbackground(nullptr, Value());
  EXPECT_TRUE(tips.viewTopTip()->isHidden());
  // A flag left set would make the banner refuse every later custom tip. Nothing settles between
  // the call and these checks, which proves that no animation is involved.
  EXPECT_FALSE(tips.viewTopTip()->isCustomed());
  EXPECT_FALSE(StateTopTipView::isTimerRunning());
}

// One message and the index of the tab that must be selected afterwards; "what" names the case
// when it fails.
struct RouteCase {
  const char* what;
  platform::Dictionary message;
  std::size_t selectedTab;
};

TEST_F(TopTipTest, MessagesRouteToTheirPagesAndUnknownOnesOpenNothing) {
  // Type 1 must end on tab 1 and type 4 on tab 2, while the other three must leave tab 0 selected.
  // Type 9 is a known type, but without a module id it stops before the grid is opened.
  const std::vector<RouteCase> cases = {
      {"please charge", {{"type", Value(1)}, {"subType", Value(1)}}, 1},
      {"free apps", {{"type", Value(4)}}, 2},
      {"module news without info", {{"type", Value(9)}}, 0},
      {"clear processes", {{"type", Value(3)}}, 0},
      {"new medals", {{"type", Value(16)}}, 0},
  };
  for (const RouteCase& route : cases) {
    // Each case needs a fresh start: "free apps" ends on tab 2 and the case after it expects tab
    // 0.
    showCenter();
    TopTipViewManage::sharedSingleton().dealMessage(Value(route.message));
    settleFor(1);
    EXPECT_EQ(shown.tabs->selectedIndex(), route.selectedTab) << route.what;
  }
}

// The alarm-clock tip: charge plans took the old alarm's place, so the tip opens them (the old
// alarm page's name is allowed by the router but opens nothing).
TEST_F(TopTipTest, TheAlarmClockTipOpensTheChargePlans) {
  showCenter();
  TopTipViewManage::sharedSingleton().dealMessage(Value::dictionary({{"type", Value(6)}}));
  settleFor(1);
  // The page is looked up on the selected tab's navigation stack, since a tab index alone would
  // not tell which page is on top.
  auto navigation = shown.tabs->currentSelectedNavigationController();
  ASSERT_TRUE(navigation);
  // The page name belongs to the protocol class, so the controller is cast to it; the assertion
  // stops the test before a failed cast is used.
  auto* page = dynamic_cast<KViewControllerProtocol*>(navigation->topViewController().get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->name(), "chargeplan");
}

// The grid's statistics labels of module presses, in order.
std::vector<std::string> pressLabels() {
  // Reads the whole journal, not just what is new, so labels from earlier steps of a test stay at
  // the front of the list.
  std::vector<std::string> labels;
  for (const platform::ServiceCall& call : platform::ServiceJournal::shared().calls("analytics", "sendEvent")) {
    if (platform::valueFor(call.arguments, "action").stringValue() != "更多.点击按钮") continue;
    labels.push_back(platform::valueFor(call.arguments, "label").stringValue());
  }
  return labels;
}

// The grid's statistics labels of presses on a preview's buttons, in order.
std::vector<std::string> previewButtonLabels() {
  std::vector<std::string> labels;
  for (const platform::ServiceCall& call : platform::ServiceJournal::shared().calls("analytics", "sendEvent")) {
    // Preview buttons are recorded under a different action text from module presses, which keeps
    // this list and the one from pressLabels apart.
    if (platform::valueFor(call.arguments, "action").stringValue() != "更多.点击详情按钮") continue;
    labels.push_back(platform::valueFor(call.arguments, "label").stringValue());
  }
  return labels;
}

std::shared_ptr<AppModulePreviewViewController> shownPreview(const platform::Window& window) {
  for (const std::shared_ptr<platform::View>& view : window.subviews()) {
    // The window holds views, not controllers, so the preview is recognised as the next responder
    // of one of the direct subviews. The first match wins, and null means that no preview is open.
    if (auto preview = std::dynamic_pointer_cast<AppModulePreviewViewController>(view->nextResponder())) return preview;
  }
  return nullptr;
}

// A module message opens the grid and has the grid press its module, which counts as a press of it;
// without "info" nothing opens or is pressed. A recommended app's preview counts as a
// module press of the message center in the grid's statistics.
TEST_F(TopTipTest, AModuleMessagePressesItsModuleThroughTheGrid) {
  // The labels checked below come from tracker events, so the tracker is started before anything
  // is pressed.
  kGATracker::sharedTracker().startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  std::vector<std::string> presses;
  // The observer writes to "presses" by reference and lasts as long as this object. Being declared
  // after the vector, it is destroyed before it.
  platform::ScopedObservation pressed = platform::NotificationCenter::defaultCenter().observe(
      AppModulesViewController::kButtonClickNotification, nullptr, [&presses](const platform::Notification& press) {
        presses.push_back("press " + platform::valueFor(press.userInfo, "id").stringValue());
      });
  showCenter();
  // A grid is put on the stack by hand, so that one is there when the message asks for a press.
  std::shared_ptr<AppModulesViewController> grid = AppModulesViewController::create();
  shown.tabs->currentSelectedNavigationController()->pushViewController(grid, false);
  settleFor(1);
  TopTipViewManage& tips = TopTipViewManage::sharedSingleton();
  // Covers both ways of lacking an id: no "info" at all, and an "info" dictionary without
  // "moduleid".
  tips.dealMessage(Value::dictionary({{"type", Value(9)}}));
  tips.dealMessage(Value::dictionary({{"type", Value(9)}, {"info", Value::dictionary({})}}));
  settleFor(1);
  EXPECT_EQ(presses, std::vector<std::string>{});
  EXPECT_EQ(pressLabels(), std::vector<std::string>{});

  // With an id, the same message type must give exactly one notification and one label.
  tips.dealMessage(Value::dictionary(
      {{"type", Value(9)}, {"info", Value::dictionary({{"moduleid", Value(appModuleDataSource::kMedalId)}})}}));
  settleFor(1);
  EXPECT_EQ(presses, std::vector<std::string>{"press " + std::to_string(appModuleDataSource::kMedalId)});
  EXPECT_EQ(pressLabels(), std::vector<std::string>{"medal?1"});

  tips.dealMessage(Value::dictionary({{"type", Value(11)}, {"subType", Value(1)}}));
  // Checked without settling, because the label is recorded inside dealMessage. The medal press is
  // still listed first, as the journal has not been cleared.
  EXPECT_EQ(pressLabels(), (std::vector<std::string>{"medal?1", "recommendApp.tessolin@MSGCenter?2"}));
  // An open preview keeps itself alive until a button closes it.
  settleFor(1);
  std::shared_ptr<AppModulePreviewViewController> preview = shownPreview(*shown.window);
  ASSERT_TRUE(preview);
  EXPECT_TRUE(platform::TouchDispatcher::shared().tap(*preview->buttonClose()));
}

// The system version and button to use, followed by what must be seen after the tap.
struct PreviewCloseCase {
  const char* systemVersion;
  int button;
  bool storeSheet;
  // Counts requests that reach the local server. A link opened by the system is only noted by
  // UrlOpener, so it is expected under systemOpensReport and gives 0 here.
  int reports;
  bool systemOpensReport;
  const char* label;
};

// The download button of a recommended app's preview shows the store sheet and queues the app's
// click report from system version 6 on; before 6 the system opens the click link. Another
// button only records its press.
TEST_F(TopTipTest, ARecommendedAppsDownloadButtonFollowsTheSystemVersion) {
  platform::testing::HttpTestServer server;
  server.route("/c", platform::testing::Reply{.status = 200});
  // The click host is pointed at the local server before any link is built, so the reports arrive
  // where they can be counted.
  platform::ServerHosts::shared().set("click", server.url(""));
  kGATracker::sharedTracker().startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  const std::string clickLink = server.url("/c?s=201310080012&appid=688522104");
  // The first two cases press the same button on either side of version 6; the third keeps 7.0.4
  // and changes the button.
  const std::vector<PreviewCloseCase> cases = {
      {"7.0.4", AppModulePreviewViewController::kUseNow, true, 1, false, "recommendApp.quillmere@MSGCenter?1"},
      {"5.1.1", AppModulePreviewViewController::kUseNow, false, 0, true, "recommendApp.quillmere@MSGCenter?1"},
      {"7.0.4", AppModulePreviewViewController::kClosed, false, 0, false, "recommendApp.quillmere@MSGCenter?4"},
  };
  for (const PreviewCloseCase& c : cases) {
    SCOPED_TRACE(std::string(c.systemVersion) + " button " + std::to_string(c.button));
    showCenter();
    platform::DeviceProfile profile = platform::Device::current().profile();
    // Only the version is replaced in a copy of the current profile. It has to be set before the
    // tap, since the download code reads it at that moment.
    profile.systemVersion = c.systemVersion;
    platform::Device::setProfile(profile);
    // The journal is emptied each round because the final check expects a single label. Server
    // hits and opened URLs keep growing, so they are compared with the counts taken here.
    platform::ServiceJournal::shared().clear();
    const int hitsBefore = server.hits("/c");
    const std::size_t openedBefore = platform::UrlOpener::shared().openedURLs().size();
    TopTipViewManage::sharedSingleton().dealMessage(Value::dictionary({{"type", Value(11)}, {"subType", Value(2)}}));
    settleFor(1);
    std::shared_ptr<AppModulePreviewViewController> preview = shownPreview(*shown.window);
    ASSERT_TRUE(preview);
    platform::Button* button = c.button == AppModulePreviewViewController::kUseNow ? preview->buttonUseNow()
                                                                                   : preview->buttonClose();
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*button));
    settleFor(1);

    std::shared_ptr<platform::StoreProductPage> sheet = platform::StoreProductPage::presented();
    EXPECT_EQ(sheet != nullptr, c.storeSheet);
    if (sheet) {
      EXPECT_EQ(sheet->itemId(), "604327813");
      // The sheet is dismissed so that presented() is empty again for the next round, which
      // expects none.
      sheet->pressDone();
      settleFor(1);
    }
    // A failed count ends the test here, because lastRequest would otherwise describe a request
    // from another round.
    ASSERT_EQ(server.hits("/c") - hitsBefore, c.reports);
    if (c.reports > 0) {
      // Only the start and the end of the query are pinned, leaving the parameters added between
      // them free.
      EXPECT_TRUE(server.lastRequest().query.starts_with("s=201310080012&appid=688522104&"));
      EXPECT_TRUE(server.lastRequest().query.ends_with("&nojump=1"));
    }
    const std::vector<std::string>& opened = platform::UrlOpener::shared().openedURLs();
    ASSERT_EQ(opened.size() - openedBefore, c.systemOpensReport ? 1U : 0U);
    if (c.systemOpensReport) {
      // The opened link also carries added parameters, but not the ending that marks a background
      // report.
      EXPECT_TRUE(opened.back().starts_with(clickLink + "&"));
      EXPECT_FALSE(opened.back().ends_with("&nojump=1"));
    }
    EXPECT_EQ(previewButtonLabels(), std::vector<std::string>{c.label});
  }
}

TEST_F(TopTipTest, TheEditionRecommendationOpensTheFirstApplicableDownloadAndNoPreview) {
  platform::Dictionary config{
      {"v", Value(1)},
      {"o.u.s", Value(platform::Array{Value::dictionary({{"sc", Value("vantrel-missing://")}, {"d.u", Value("https://a.example")}}),
                                      Value::dictionary({{"sc", Value("")}, {"d.u", Value("https://b.example")}})})}};
  // The configuration must be on disk before the message is handled, since the object that opens
  // the download is created during that call.
  ASSERT_TRUE(platform::writePropertyList(Value(config), JailBreakDeviceVersionPopularize::configPath()));
  showCenter();
  TopTipViewManage::sharedSingleton().dealMessage(Value::dictionary({{"type", Value(11)}, {"subType", Value(5)}}));
  // Comparing the whole list proves that the first entry was passed over and that exactly one URL
  // was opened.
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs(), std::vector<std::string>{"https://b.example"});
  // subType 5 returns before the switch to the grid, so the first tab stays selected.
  EXPECT_EQ(shown.tabs->selectedIndex(), 0U);
}

}  // namespace
