/*
 * Checks the charging guide from its steps to its screen. The step tests turn sets of problem bits
 * into groups of steps and measure each text in a real cell. The banner and screen tests instead
 * set the application's own settings, denying background refresh so that there is a problem to
 * report, and then move the main run loop forward by hand to get past animations and delays.
 * Language and application settings are shared by the process, so each test sets those it depends
 * on before it builds anything.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battery/background/charging_guide_banner.h"
#include "battery/background/charging_guide_utility.h"
#include "battery/background/charging_guide_view_cell.h"
#include "battery/background/charging_guide_view_controller.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/text.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace {

std::vector<std::string> chargingGuideImages(const std::vector<ChargingGuideItem>& group) {
  std::vector<std::string> names;
  for (const ChargingGuideItem& item : group) names.push_back(item.imageName);
  return names;
}

// Texts and picture names follow the preferred language, so it is set, and the cached strings
// dropped, before the steps are built.
TEST(ChargingGuideStepsTest, OneGroupPerFailingCauseWithTheNotificationRowsOfItsOwnBits) {
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  using Utility = ChargingGuideUtility;
  auto all = ChargingGuideViewController::itemsForProblems(Utility::kBackgroundRefresh | Utility::kRemotePushSound |
                                                          Utility::kRemotePushAlert | Utility::kNoDisturbing);
  // Four problem bits give three groups, because sound and alert are both put right in the same
  // notification settings and share one.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(chargingGuideImages(all[0]), (std::vector<std::string>{"cg_system_settings.png", "cg_system_general.png", "",
                                                           "cg_corvane_icon.png"}));
  // The third step has no picture: its name is empty and its width is 0.
  EXPECT_EQ(all[0][2].imageSize.width, 0);
  // Three common steps, then one for sound and one for alert, make five. With the alert bit alone,
  // further down, the sound step falls away and four are left.
  EXPECT_EQ(all[1].size(), 5u);
  EXPECT_EQ(all[1][3].imageName, "cg_remote_sound_english.png");
  EXPECT_EQ(all[1][4].imageName, "cg_remote_alert_english.png");
  EXPECT_EQ(all[1][4].imageSize.width, 137.5);
  // The heading follows the bits too: with both set it speaks of sound and alert together, with
  // one set just of that one.
  EXPECT_EQ(all[1][0].headerText, platform::localizedString("cg_open_corvane_remote_push_sound_and_alert"));
  EXPECT_EQ(all[2][0].headerText, platform::localizedString("cg_close_no_disturbing"));

  auto alertOnly = ChargingGuideViewController::itemsForProblems(Utility::kRemotePushAlert);
  ASSERT_EQ(alertOnly.size(), 1u);
  EXPECT_EQ(alertOnly[0].size(), 4u);
  EXPECT_EQ(alertOnly[0][0].headerText, platform::localizedString("cg_open_corvane_remote_push_alert"));
  // With no problem there is no group at all, not one empty group.
  EXPECT_TRUE(ChargingGuideViewController::itemsForProblems(0).empty());

  // Just picture names are checked from here on, so the cached strings need not be dropped again.
  // Traditional Chinese has a sound picture of its own, while its alert picture carries the
  // general Chinese name.
  platform::Languages::setPreferred({"zh-Hant"});
  EXPECT_EQ(ChargingGuideViewController::configRemoteSoundImageName(), "cg_remote_sound_traditional.png");
  EXPECT_EQ(ChargingGuideViewController::configRemoteAlertImageName(), "cg_remote_alert_chinese.png");
  platform::Languages::setPreferred({"ja"});
  EXPECT_EQ(ChargingGuideViewController::configSuccessImageName(), "cg_setting_success_japanese.png");
}

// Beside the wide pictures of the notification steps the text has 152.5 points: every step of
// every language reads whole, on the lines its label draws and within its height.
TEST(ChargingGuideStepsTest, EveryStepReadsWholeInItsCell) {
  using Utility = ChargingGuideUtility;
  for (const char* language : {"zh-Hans", "zh-Hant", "en", "ja"}) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    const auto groups = ChargingGuideViewController::itemsForProblems(
        Utility::kBackgroundRefresh | Utility::kRemotePushSound | Utility::kRemotePushAlert | Utility::kNoDisturbing);
    // One cell takes every step in turn, as a table's reused cell would, so layoutWidget has to
    // replace whatever the step before left in it.
    ChargingGuideViewCell cell(platform::TableViewCellStyle::Default, ChargingGuideViewCell::kIdentifier);
    for (const auto& group : groups) {
      for (const ChargingGuideItem& item : group) {
        cell.layoutWidget(platform::Value::dictionary(
            {{ChargingGuideViewCell::kTitleKey, item.titleText},
             {ChargingGuideViewCell::kImageNameKey, item.imageName},
             {ChargingGuideViewCell::kImageSizeKey,
              platform::Value::dictionary({{"width", item.imageSize.width}, {"height", item.imageSize.height}})}}));
        const platform::Label& label = cell.label();
        // Measures the text at the label's real width, which layoutWidget has just set for this
        // step's picture. The height found may exceed the label's, and the checks below look for
        // exactly that.
        const platform::Size whole = platform::measureText(label.text(), label.font(), {label.frame().width(), 0});
        // Rounding takes up small fractions in the measured height: 51.2 points at a line height
        // of 17 is 3.01, which counts as 3 lines.
        const int lines = static_cast<int>(std::lround(whole.height / label.font().lineHeight()));
        // Both limits are needed: a text may keep to the permitted number of lines and still be
        // taller than the label's frame.
        EXPECT_LE(lines, label.numberOfLines()) << language << ": " << item.titleText;
        EXPECT_LE(whole.height, label.frame().height()) << language << ": " << item.titleText;
      }
    }
  }
}

class RecordingGuideBannerDelegate : public ChargingGuideBannerDelegate {
 public:
  void chargingGuideBannerClicked(ChargingGuideBanner&) override { ++clicks; }
  int clicks = 0;
};

TEST(ChargingGuideBannerTest, ShowsOnceWhenAllowedSlidesAwayAfter15sAndATapGoesToTheDelegate) {
  platform::Application& app = platform::Application::shared();
  app.setBackgroundRefreshStatus(platform::BackgroundRefreshStatus::Denied);
  app.registerForRemoteNotificationTypes(1 | 2 | 4);
  // Lets the main loop finish what the registration queued before the banner reads the
  // notification settings.
  platform::RunLoop::main().runUntilIdle();
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  auto banner = std::make_shared<ChargingGuideBanner>(platform::Rect(0, 64, 320, 40));
  window->addSubview(banner);
  EXPECT_TRUE(banner->isHidden());
  banner->willShow();
  EXPECT_FALSE(banner->isHidden());
  // The slide-in takes 0.25 s, so after 0.3 s the button rests at 0 and the 15 s wait has begun.
  platform::RunLoop::main().advanceBy(0.3);
  EXPECT_EQ(banner->action().frame().origin.y, 0);
  // 0.3 + 15.3 = 15.6 s have passed in all, just beyond 0.25 s in, 15 s shown and 0.25 s out.
  platform::RunLoop::main().advanceBy(15.3);
  EXPECT_TRUE(banner->isHidden()) << "slid away after 15 s";
  // Turned away by the banner's own flag before the limiter is asked, so this says nothing about
  // the showing limits.
  banner->willShow();
  EXPECT_TRUE(banner->isHidden()) << "a banner shows once in its life";

  auto second = std::make_shared<ChargingGuideBanner>(platform::Rect(0, 64, 320, 40));
  window->addSubview(second);
  auto delegate = std::make_shared<RecordingGuideBannerDelegate>();
  // This tap comes before the delegate is set. The count of 1 below shows that it was neither
  // delivered nor kept for later.
  second->action().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  second->setDelegate(delegate);
  // Called directly, past both the once-only flag and the limiter, so the showing recorded for the
  // first banner cannot stand in the way.
  second->showAnimation();
  second->action().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(delegate->clicks, 1) << "without a delegate the tap did nothing";
  EXPECT_TRUE(second->isHidden());
  // Longer than the 15.25 s after which an untouched banner would begin to slide out.
  platform::RunLoop::main().advanceBy(20);
  EXPECT_TRUE(second->isHidden()) << "the pending slide-out was cancelled";
}

TEST(ChargingGuideScreenTest, StepsAreRebuiltOnReturnToTheForegroundAndAMemoryWarningDropsThemOffScreen) {
  platform::Application& app = platform::Application::shared();
  app.setBackgroundRefreshStatus(platform::BackgroundRefreshStatus::Denied);
  app.registerForRemoteNotificationTypes(1 | 2 | 4);
  platform::RunLoop::main().runUntilIdle();
  auto guide = std::make_shared<ChargingGuideViewController>();
  EXPECT_TRUE(guide->hidesBottomBarWhenPushed());
  auto navigation = std::make_shared<platform::NavigationController>(guide);
  auto window = std::make_shared<platform::Window>();
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  platform::RunLoop::main().runUntilIdle();
  // Denied background refresh is the one problem here, which gives one group with its four steps
  // as the rows of section 0.
  ASSERT_EQ(guide->items().size(), 1u);
  ASSERT_NE(guide->tableView(), nullptr);
  EXPECT_EQ(guide->tableView()->numberOfRowsInSection(0), 4);

  // The problem is put right while the guide is open, as when the person comes back from the
  // system's settings. The items change when the notification arrives, and with no problem left
  // they are empty.
  app.setBackgroundRefreshStatus(platform::BackgroundRefreshStatus::Available);
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillEnterForegroundNotification);
  EXPECT_TRUE(guide->items().empty());

  // Another screen is pushed over the guide so that its view is off screen, and the second lets
  // the change settle before the warning.
  navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
  platform::RunLoop::main().advanceBy(1);
  guide->didReceiveMemoryWarning();
  EXPECT_FALSE(guide->isViewLoaded());
  // The controller must let go of its table together with the view, or it would keep pointing at
  // the dropped one.
  EXPECT_EQ(guide->tableView(), nullptr);
}

}  // namespace
