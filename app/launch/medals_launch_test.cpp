// The medals of a whole launch against the fixture servers: the server's medal list arrives, its
// pictures download, its medals are won by the events that satisfy their rules and ranked by the
// server, and the new-medal banner and the medals page show them. The pictures go to
// gallery/medals_launch_<screen>_<size>_<language>.png for people to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "app/launch/corvane_application.h"
#include "battery/core/battery_test_support.h"
#include "battery/ports/medal_events_port.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "medals/store/remote_medals_mgr.h"
#include "medals/store/ui_medals_mgr.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/intro/introduction_eula_view.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

namespace {

// The server medals of the fixture answers (platform/fixtures/answers/market/medals).
constexpr int kNightOwl = 101;     // no rules: won at the first event after its pictures
constexpr int kKindWords = 102;    // a visit of the settings (event 8), then a feedback (event 11)
constexpr int kNextVersion = 103;  // for an application version still to come: never judged
constexpr int kProudSharer = 104;  // a share of one's own medal (event 7 with the share counter set)

std::shared_ptr<RemoteMedalAbstract> listed(int serverId) {
  for (const auto& medal : RemoteMedalsMgr::sharedSingleton().allRemoteMedals()) {
    if (medal->remoteMedalSubId() == serverId) return medal;
  }
  return nullptr;
}

std::shared_ptr<MedalUiAbstract> owned(int serverId) {
  for (const auto& record : UiMedalsMgr::sharedSingleton().allRemoteMedals()) {
    if (record->medalSubId() == serverId) return record;
  }
  return nullptr;
}

class MedalsLaunch : public ::testing::TestWithParam<std::tuple<const char*, double>> {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({language()});
    platform::dropLocalizedStringCache();
    platform::Locale::setCurrent(language() == std::string("en") ? "en_US" : "zh_CN");
    ASSERT_TRUE(platform::Device::setProfile(height() > 480 ? "iPhone5,2" : "iPhone4,1"));
    platform::Screen::setMainBounds({320, height()});
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    std::string error;
    servers = startFixtureServers({.logSink = [](const std::string&) {}}, &error);
    ASSERT_TRUE(servers) << error;
  }

  static const char* language() { return std::get<0>(GetParam()); }
  static double height() { return std::get<1>(GetParam()); }

  void launch() {
    platform::UserDefaults::standard().setBool(true, IntroductionMaskLayer::kDecidedKey);
    platform::UserDefaults::standard().setBool(true, IntroductionEulaView::kAcceptedKey);
    battery_testing::useBatteryScript("0 0.40 unplugged\n");
    CvnApp::currentApp().initialize();
    application = std::make_shared<CorvaneApplication>(false);
    platform::Application::shared().setDelegate(application);
    battery_testing::activateApplication();
    ASSERT_TRUE(platform::testing::settleFor(10));
  }

  void savePicture(const std::string& screen) {
    const std::string size = height() > 480 ? "568" : "480";
    const std::string name = "medals_launch_" + screen + "_" + size + "_" + language() + ".png";
    EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(name))) << name;
  }

  // The person turns down what the launch offers in alerts (a newer version, a charging tip), the
  // one on top first, so that the pictures show the medals.
  static void turnDownAlerts() {
    for (int shown = 0; shown < 10 && !platform::AlertView::visibleAlerts().empty(); ++shown) {
      const auto top = platform::AlertView::visibleAlerts().back();
      top->dismissWithClickedButtonIndex(top->cancelButtonIndex(), false);
      platform::RunLoop::main().runUntilIdle();
    }
  }

  std::unique_ptr<platform::fixtures::FixtureServer> servers;
  std::shared_ptr<CorvaneApplication> application;
};

TEST_P(MedalsLaunch, ServerMedalsAreFetchedWonRankedAndShown) {
  launch();
  ASSERT_EQ(RemoteMedalsMgr::sharedSingleton().allRemoteMedals().size(), 4u) << "the launch fetched the server's medal list";
  const auto nightOwl = listed(kNightOwl);
  const auto kindWords = listed(kKindWords);
  const auto nextVersion = listed(kNextVersion);
  const auto proudSharer = listed(kProudSharer);
  ASSERT_TRUE(nightOwl && kindWords && nextVersion && proudSharer);

  ASSERT_TRUE(platform::testing::settleFor(2));  // the pictures are asked for 2 s after the list
  ASSERT_TRUE(nightOwl->isValid() && kindWords->isValid() && proudSharer->isValid()) << "pictures downloaded";
  EXPECT_FALSE(nextVersion->isValid()) << "meant for a later version";
  std::set<std::string> pictures;
  for (const auto& medal : {nightOwl, kindWords, nextVersion, proudSharer}) {
    pictures.insert({medal->remoteMedalImagePath(), medal->remoteMedalLittleImagePath()});
  }
  EXPECT_EQ(pictures.size(), 8u) << "each server medal wears pictures of its own";

  // The settings page reports its visit: the first event after the pictures wins the medal
  // without rules and meets the first rule of the two-rule medal.
  turnDownAlerts();
  EXPECT_FALSE(owned(kNightOwl)) << "pictures alone win nothing";
  medalEventsPort().get()->onUseSystemFuction(MedalFunctionSettings);
  ASSERT_TRUE(owned(kNightOwl));
  EXPECT_FALSE(owned(kKindWords));
  ASSERT_TRUE(platform::testing::settleFor(1));  // the banner has slid in
  savePicture("banner");
  ASSERT_TRUE(platform::testing::settleFor(15));  // and out again
  medalEventsPort().get()->onFeedBackByChannel("feedback.email");
  ASSERT_TRUE(owned(kKindWords)) << "won on the event that meets its second rule";
  EXPECT_FALSE(owned(kNextVersion));
  EXPECT_FALSE(owned(kProudSharer)) << "nothing was shared yet";
  ASSERT_EQ(RemoteMedalsMgr::sharedSingleton().allRemoteMedals().size(), 2u) << "won medals leave the list";
  EXPECT_TRUE(listed(kNextVersion) && listed(kProudSharer));

  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(owned(kNightOwl)->nRank(), 3) << "the server ranked the new medals";
  EXPECT_EQ(owned(kKindWords)->nRank(), 41);
  EXPECT_FLOAT_EQ(owned(kNightOwl)->nBeat(), 0.96f);
  EXPECT_EQ(owned(kNightOwl)->name(), language() == std::string("en") ? "Night owl" : "夜猫子");

  // The medals page, opened as the message center and the banner open it.
  ASSERT_TRUE(platform::testing::settleFor(15));
  turnDownAlerts();
  ASSERT_TRUE(CorvaneAppDelegate::sharedInstance()->switchTo("medals1"));
  ASSERT_TRUE(platform::testing::settleFor(1));
  auto navigation =
      std::dynamic_pointer_cast<platform::NavigationController>(application->appTabBarController()->selectedViewController());
  ASSERT_TRUE(navigation);
  auto page = std::dynamic_pointer_cast<MedalTableListViewController>(navigation->topViewController());
  ASSERT_TRUE(page) << "the real medals page";
  EXPECT_EQ(page->gotTiles().size(), 3u) << "the two server medals and the medal of a feedback by mail";
  savePicture("list");

  // A sent share, as the share kit's answer reaches the medal events: one from the charging screen
  // is no share of a medal; the first from the medal list wins the share medal, a second nothing.
  const auto share = [](int screen) {
    platform::NotificationCenter::defaultCenter().post(
        "notify_charging_share", nullptr, {{"wherebeshare", platform::Value(screen)}, {"sharetype", platform::Value("WeiXin")}});
  };
  share(0);
  EXPECT_FALSE(owned(kProudSharer));
  share(5);
  ASSERT_TRUE(owned(kProudSharer));
  share(5);
  const auto& records = UiMedalsMgr::sharedSingleton().allRemoteMedals();
  EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const auto& record) { return record->medalSubId() == kProudSharer; }), 1);
  EXPECT_FALSE(listed(kProudSharer)) << "a won medal leaves the list";
  EXPECT_TRUE(listed(kNextVersion));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, MedalsLaunch,
                         ::testing::Combine(::testing::Values("en", "zh-Hans"), ::testing::Values(480.0, 568.0)));

}  // namespace
