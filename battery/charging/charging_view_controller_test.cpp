#include "battery/charging/charging_view_controller.h"

#include <gtest/gtest.h>

#include "battery/background/background_task_manager.h"
#include "battery/battery_module.h"
#include "battery/charging/charge_comment_view.h"
#include "battery/charging/charge_main_view.h"
#include "battery/charging/charge_progress_control.h"
#include "battery/charging/charge_step_view.h"
#include "battery/charging/charging_test_support.h"
#include "battery/charging/charging_water_flow_view.h"
#include "battery/history/history_view_controller.h"
#include "common/widgets/ui_alert_view2.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/service_journal.h"
#include "platform/services/system_sounds.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_item.h"

namespace {

using charging_testing::ChargingTabHarness;
using charging_testing::kFullChargeScript;

class ChargingTabTest : public ::testing::Test {
 protected:
  int soundsPlayed() const {
    return static_cast<int>(platform::ServiceJournal::shared().calls("sound", "playSystemSound").size());
  }
  bool panelShows(const platform::View& panel) const { return panel.frame().origin.y >= 235; }

  ChargingTabHarness harness;
};

TEST_F(ChargingTabTest, PluggingInSelectsTheChargingTabPopsPushedPagesAndRaisesTheNightScreen) {
  harness.canJump = true;
  harness.start(kFullChargeScript);
  harness.showChargingTab();
  harness.tabBar->setSelectedIndex(0);
  // Pushed behind the home tab: the tab bar pops the other tabs when it switches.
  harness.navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
  harness.runUntil(5);
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::NotCharging);

  harness.runUntil(11);
  EXPECT_EQ(harness.tabBar->selectedIndex(), 1u);
  EXPECT_EQ(harness.navigation->topViewController(), harness.tab);
  EXPECT_TRUE(harness.called("showSwitchButtonAnimation"));
  EXPECT_TRUE(harness.called("showViewOnScreen")) << "0.1 s later the charge has begun";
  EXPECT_EQ(ChargingViewController::lastCheckedChargingState(), ChargingState::Fast);

  harness.calls.clear();
  harness.tabBar->setSelectedIndex(0);
  harness.runUntil(8001);
  EXPECT_TRUE(harness.called("hideViewWithUnplug"));
  EXPECT_FALSE(harness.called("showViewOnScreen")) << "stage changes of a running charge raise nothing";
}

TEST_F(ChargingTabTest, ARefusedJumpOrShowingLaunchImagesRaiseNothingUntilTheyHide) {
  harness.launchImagesShowing = true;
  harness.canJump = true;
  harness.start(kFullChargeScript);
  harness.runUntil(11);
  EXPECT_EQ(harness.tabBar->selectedIndex(), 0u);
  EXPECT_FALSE(harness.called("showViewOnScreen"));
  EXPECT_EQ(ChargingViewController::lastCheckedChargingState(), ChargingState::Undetermined) << "kept while the launch images show";

  harness.launchImagesShowing = false;
  platform::NotificationCenter::defaultCenter().post("willHideLaunchingImages.notification");
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(harness.tabBar->selectedIndex(), 1u);
  EXPECT_TRUE(harness.called("showViewOnScreen"));
}

TEST_F(ChargingTabTest, TheStageViewRingsAndTimeTextsFollowEachState) {
  harness.start(kFullChargeScript);
  ChargeStepView& steps = *harness.tab->stepView();
  ChargeMainView& level = *harness.tab->mainView();
  EXPECT_TRUE(panelShows(*harness.tab->commentView())) << "unplugged: the score card";

  harness.runUntil(1100);
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::Fast);
  EXPECT_TRUE(panelShows(steps));
  EXPECT_FALSE(panelShows(*harness.tab->commentView()));
  EXPECT_TRUE(steps.ring(0).isPulsing());
  EXPECT_EQ(steps.ring(1).maskImageName(), "charge_step2_mask-.png");
  EXPECT_EQ(steps.ring(2).maskImageName(), "charge_step3_mask-.png");
  EXPECT_TRUE(steps.pipe(0).isPipeHidden());
  EXPECT_FALSE(level.hourCountLabel().isHidden());
  EXPECT_EQ(level.planCompleteLabel().text(), platform::localizedString("chargeViewEstimateChargeingTitle12"));

  harness.runUntil(3100);
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::Continuous);
  EXPECT_EQ(steps.ring(0).fCurrentProgress(), 1.0f);
  EXPECT_TRUE(steps.ring(1).isPulsing());
  EXPECT_GE(steps.ring(1).fCurrentProgress(), 0.1f) << "a stage just begun still shows its pulse";
  EXPECT_EQ(steps.ring(1).maskImageName(), "charge_step2_mask.png");

  harness.runUntil(5100);
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::Trickle);
  EXPECT_TRUE(steps.ring(2).isPulsing());
  EXPECT_FALSE(steps.pipe(0).isPipeHidden());
  EXPECT_TRUE(steps.pipe(1).isPipeHidden());
  EXPECT_EQ(level.percentLabel().text(), "100%");

  harness.runUntil(7450);
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::Complete);
  EXPECT_FALSE(steps.pipe(1).isPipeHidden());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(steps.ring(i).isPulsing());
  EXPECT_TRUE(level.hourCountLabel().isHidden());
  EXPECT_EQ(level.chargeCompleteLabel().text(), platform::localizedString("chargeViewUnwantedChargeText2"));

  harness.runUntil(8010);
  EXPECT_TRUE(panelShows(*harness.tab->commentView())) << "unplugged again: the score card";
}

// Unplugged 20 s after the alert: the replays and the alert go on until the third replay and the
// alert's button.
TEST_F(ChargingTabTest, ChargeCompletePlaysTheSoundQueuesTheAlertAndReplaysThreeTimesUnpluggedOrNot) {
  harness.start("0 0.30 unplugged\n10 0.30 charging\n1000 0.55 charging\n3000 0.88 charging\n5000 1.0 full\n"
                "7420 1.0 unplugged\n");
  harness.runUntil(7399);
  const int before = soundsPlayed();
  harness.runUntil(7403);
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::Complete);
  EXPECT_EQ(soundsPlayed(), before + 1);
  ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->title(), platform::localizedString("charged"));

  harness.runUntil(7430);
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::NotCharging);
  EXPECT_TRUE(harness.tab->isReplayTimerRunning()) << "the unplug stops no replay";
  harness.runUntil(7403 + 95);
  EXPECT_EQ(soundsPlayed(), before + 4) << "replays at 30, 60 and 90 s";
  EXPECT_FALSE(harness.tab->isReplayTimerRunning());
  harness.runUntil(7403 + 200);
  EXPECT_EQ(soundsPlayed(), before + 4);
  ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u) << "the alert waits for its button";
  platform::AlertView::visibleAlerts()[0]->buttonAtIndex(0)->sendActionsForControlEvents(
      platform::ControlEvent::kTouchUpInside);
  harness.runUntil(7403 + 205);
  EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
  EXPECT_EQ(UIAlertView2::queueLength(), 0);
}

TEST_F(ChargingTabTest, AtNightWithTheQuietNightSettingTheAlertComesWithoutSound) {
  platform::UserDefaults::standard().setBool(true, "General.bAlarmInNight");
  harness.start(kFullChargeScript, false, "GMT");
  harness.runUntil(7399);
  const int before = soundsPlayed();
  harness.runUntil(7500);
  EXPECT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(soundsPlayed(), before);
  EXPECT_FALSE(harness.tab->isReplayTimerRunning());
}

TEST_F(ChargingTabTest, TheAlertsButtonStopsTheReplaysAndAnAlertOffFullIsSkipped) {
  harness.start(kFullChargeScript);
  harness.runUntil(7435);
  ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
  const int afterOneReplay = soundsPlayed();
  platform::AlertView::visibleAlerts()[0]->buttonAtIndex(0)->sendActionsForControlEvents(
      platform::ControlEvent::kTouchUpInside);
  harness.runUntil(7600);
  EXPECT_EQ(soundsPlayed(), afterOneReplay);

  harness.runUntil(8010);  // unplugged: the level still reads full, the state does not
  const int beforeSkipped = soundsPlayed();
  harness.tab->popAlertDelay();
  EXPECT_EQ(UIAlertView2::queueLength(), 0);
  EXPECT_EQ(soundsPlayed(), beforeSkipped);
  EXPECT_FALSE(harness.tab->isReplayTimerRunning());
}

TEST_F(ChargingTabTest, CompletionsWithinASecondLeaveOneAlert) {
  harness.start(kFullChargeScript);
  harness.runUntil(7390);
  BatteryCharging& machine = BatteryCharging::sharedInstance();
  ASSERT_NE(machine.State(), ChargingState::Complete);
  double at = 7390;
  while (machine.State() != ChargingState::Complete && at < 7420) harness.runUntil(at += 0.1);
  ASSERT_EQ(machine.State(), ChargingState::Complete);
  const int before = soundsPlayed();
  // Within the second before the machine's own completion raises the alert, two more completions
  // each ask for it again.
  harness.runUntil(at + 0.4);
  harness.tab->onChargingStateChange(machine, ChargingState::Trickle, ChargingState::Complete);
  harness.runUntil(at + 0.8);
  harness.tab->onChargingStateChange(machine, ChargingState::Trickle, ChargingState::Complete);
  harness.runUntil(at + 5);
  EXPECT_EQ(UIAlertView2::queueLength(), 1) << "one request, run once";
  EXPECT_EQ(soundsPlayed(), before + 1);
}

TEST_F(ChargingTabTest, AnAlmostFullCompletionRaisesNoAlert) {
  harness.start("0 0.99 charging\n");
  harness.runUntil(3);
  const int before = soundsPlayed();
  harness.tab->onChargingStateChange(BatteryCharging::sharedInstance(), ChargingState::Trickle,
                                     ChargingState::Complete);
  harness.runUntil(5);
  EXPECT_EQ(UIAlertView2::queueLength(), 0);
  EXPECT_EQ(soundsPlayed(), before);
  EXPECT_FALSE(harness.tab->isReplayTimerRunning());
}

TEST_F(ChargingTabTest, CompletionInTheBackgroundLeavesATaggedNotificationInstead) {
  harness.start(kFullChargeScript);
  harness.runUntil(7390);
  platform::Application::shared().enterBackground();
  harness.runUntil(7403);
  EXPECT_EQ(UIAlertView2::queueLength(), 0);
  EXPECT_TRUE(harness.tab->isReplayTimerRunning());
  std::vector<platform::LocalNotification> pending = platform::Application::shared().scheduledLocalNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].alertBody, platform::localizedString("notice_charging_complete"));
  EXPECT_EQ(pending[0].userInfo.at(BackgroundTaskManager::kNotificationUserInfoKey),
            platform::Value(ChargingViewController::kChargingCompleteTag));

  platform::NotificationCenter::defaultCenter().post(BackgroundTaskManager::kNotificationType, nullptr,
                                                     pending[0].userInfo);
  EXPECT_FALSE(harness.tab->isReplayTimerRunning()) << "opened from the tagged notification";
}

// The water's frames run for the tab's life; the rings pulse only while the tab is shown and not
// covered.
TEST_F(ChargingTabTest, TheWaterKeepsItsFramesAndTheRingsPulseOnlyWhileTheTabIsShown) {
  harness.start(kFullChargeScript);
  harness.runUntil(1100);
  harness.showChargingTab();
  ChargingWaterFlowView& water = harness.tab->mainView()->waterView();
  ChargeProgressControl& ring = harness.tab->stepView()->ring(0);
  EXPECT_TRUE(water.isAnimating());
  EXPECT_TRUE(ring.isPulseTimerRunning());

  harness.tabBar->setSelectedIndex(0);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(ChargingViewController::shouldShowAnimation());
  EXPECT_TRUE(water.isAnimating()) << "another tab in front: the frames draw no water";
  EXPECT_FALSE(ring.isPulseTimerRunning());
  EXPECT_TRUE(ring.isPulsing()) << "the ring still belongs to the running stage";

  harness.showChargingTab();
  auto nightScreen = std::make_shared<platform::ViewController>();
  nightScreen->view()->setFrame({0, 0, 320, 480});
  harness.tab->screenSafeViewDidShow(*nightScreen);
  EXPECT_TRUE(water.isAnimating()) << "the night screen covers the window";
  EXPECT_FALSE(ring.isPulseTimerRunning());
  harness.tab->screenSafeViewIsZero(*nightScreen, true);
  EXPECT_TRUE(ring.isPulseTimerRunning()) << "moved aside";
}

TEST_F(ChargingTabTest, WithTheCleaningModulesOffTheScoreCardStaysAndThereIsNoHistoryButton) {
  ChargingTabHarness::showClearModule(false);
  harness.tab->view();
  EXPECT_EQ(harness.tab->navigationItem().rightBarButtonItem(), nullptr);

  ChargingTabHarness withModules;
  withModules.start(kFullChargeScript);
  ChargingTabHarness::showClearModule(false);
  withModules.runUntil(1100);
  EXPECT_TRUE(panelShows(*withModules.tab->commentView())) << "the switch is read at each device change";
  ASSERT_NE(withModules.tab->navigationItem().rightBarButtonItem(), nullptr);
  auto button = std::dynamic_pointer_cast<platform::Button>(withModules.tab->navigationItem().rightBarButtonItem()->customView());
  ASSERT_NE(button, nullptr);
  installBatteryModule();
  button->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_NE(std::dynamic_pointer_cast<HistoryViewController>(withModules.navigation->topViewController()), nullptr);
}

}  // namespace
