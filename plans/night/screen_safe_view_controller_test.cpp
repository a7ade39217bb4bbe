// The night-screen controller under the manual clock: showing and hiding, the lock and weather
// tick, the screens it opens, the time-left text and the touches that move it.

#include "plans/night/screen_safe_view_controller.h"

#include <gtest/gtest.h>

#include "appearance/skin/skin_manager.h"
#include "plans/night/charging_guide_view.h"
#include "plans/night/custom_screen_saver_button.h"
#include "plans/night/night_screen_test_support.h"
#include "plans/night/screen_saver_back_view.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "plans/ring/cvn_charge_plan_ring_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"

namespace {

using night_testing::NightScreenTest;
using platform::RunLoop;

class RecordingScreenDelegate : public ScreenSafeViewDelegate {
 public:
  void screenSafeViewWillShow(platform::ViewController&) override { calls.push_back("willShow"); }
  void screenSafeViewDidShow(platform::ViewController&) override { calls.push_back("didShow"); }
  void screenSafeViewWillHide(platform::ViewController&) override { calls.push_back("willHide"); }
  void screenSafeViewDidHide(platform::ViewController&) override { calls.push_back("didHide"); }
  void screenSafeViewIsZero(platform::ViewController&, bool isZero) override {
    calls.push_back(isZero ? "isZero:YES" : "isZero:NO");
  }
  std::vector<std::string> calls;
};

using ScreenSafeViewControllerTest = NightScreenTest;

TEST_F(ScreenSafeViewControllerTest, ItSlidesInOnlyOverAVisibleChargingPageWithNothingOverTheTabBar) {
  start();
  host->showChargePage(false);
  controller().showViewOnScreen();
  host->showChargePage(true);
  host->coverTabBar(true);
  controller().showViewOnScreen();
  RunLoop::main().advanceBy(2);
  EXPECT_FALSE(controller().isShowing());
  EXPECT_FALSE(ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow());

  host->coverTabBar(false);
  controller().showViewOnScreen();
  EXPECT_EQ(host->window->windowLevel(), platform::kWindowLevelStatusBar);
  EXPECT_TRUE(ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow());
  RunLoop::main().advanceBy(0.99);
  EXPECT_NE(screen().layer().presentation().frame().origin.x, 0) << "the slide from the parked place takes 1 s";
  RunLoop::main().advanceBy(0.02);
  EXPECT_TRUE(controller().isShowing());
  EXPECT_TRUE(controller().isAutoLockTimerRunning());
}

TEST_F(ScreenSafeViewControllerTest, TheSlidesLastTheirShareOfTheWidthAndTheDelegateHearsEachStep) {
  start();
  auto delegate = std::make_shared<RecordingScreenDelegate>();
  controller().setDelegate(delegate);
  screen().setScreenFrame(platform::Rect(160, 0, 320, 480));
  controller().showViewOnScreen();
  RunLoop::main().advanceBy(0.49);
  EXPECT_FALSE(controller().isShowing() && screen().layer().presentation().frame().origin.x == 0);
  RunLoop::main().advanceBy(0.02);
  EXPECT_EQ(screen().layer().presentation().frame().origin.x, 0) << "half the width: 0.5 s";
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"isZero:YES", "willShow", "didShow"}));

  delegate->calls.clear();
  controller().hideViewOnScreen();
  EXPECT_EQ(host->window->windowLevel(), platform::kWindowLevelStatusBar) << "lowered when the slide starts";
  RunLoop::main().advanceBy(0.99);
  EXPECT_EQ(host->window->windowLevel(), platform::kWindowLevelNormal);
  EXPECT_FALSE(ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow() == false &&
               screen().layer().presentation().frame().origin.x == 320);
  RunLoop::main().advanceBy(0.02);
  EXPECT_EQ(screen().layer().presentation().frame().origin.x, 320) << "the whole width: 1 s";
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"isZero:YES", "willHide", "didHide"}));
  EXPECT_FALSE(ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow());
}

TEST_F(ScreenSafeViewControllerTest, TheLockTimeDecidesWhenTheNightScreenDimsAndWhatTheIdleTimerDoes) {
  const struct {
    const char* stored;  // nullptr: absent
    double dimsAfter;    // seconds after the show; 0: never
    bool idleDisabled;   // what the idle timer is after 400 s
    bool touchesIdle;
  } cases[] = {{"1", 60, false, true}, {nullptr, 60, false, true}, {"5", 300, false, true},
               {"-1", 0, true, true},  {"2", 0, true, false}};
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    c.stored ? static_cast<void>(defaults.setObject(platform::Value(std::string(c.stored)), NightScreenLockTime::kKey))
             : defaults.removeObjectForKey(NightScreenLockTime::kKey);
    platform::Application::shared().setIdleTimerDisabled(true);
    controller().showViewOnScreen();
    RunLoop::main().advanceBy(1);
    screen().recoverAlphaWhenUserTouch();
    RunLoop::main().advanceBy(1);
    const double shownAt = platform::nowSince1970() - 2;
    double dimmedAt = 0;
    for (int second = 0; second < 400 && dimmedAt == 0; ++second) {
      RunLoop::main().advanceBy(1);
      if (screen().shadeView().alpha() == 0.9) dimmedAt = platform::nowSince1970() - shownAt;
    }
    EXPECT_NEAR(dimmedAt, c.dimsAfter, 0.6);
    RunLoop::main().advanceBy(400);
    EXPECT_EQ(platform::Application::shared().isIdleTimerDisabled(), c.idleDisabled);
    controller().hideViewWithoutAnimation();
    screen().recoverAlphaWhenUserTouch();
    RunLoop::main().advanceBy(1);
  }
}

TEST_F(ScreenSafeViewControllerTest, ATouchRestartsTheCountButNotTheTickAndUndimsToTheChosenShade) {
  start();
  showNightScreen();  // ticks at 20, 40, 60 s after the show
  const double shownAt = platform::nowSince1970() - 1.5;
  RunLoop::main().advanceBy(50 - 1.5);
  controller().clearAutoCount();  // a touch 50 s after the show
  RunLoop::main().advanceBy(49);
  EXPECT_EQ(screen().shadeView().alpha(), 0) << "not on the tick at 60 s";
  RunLoop::main().advanceBy(2);
  EXPECT_EQ(screen().shadeView().alpha(), 0.9) << "on the third tick after the touch, 100 s after the show";
  EXPECT_NEAR(platform::nowSince1970() - shownAt, 101, 0.01);

  screen().addAlphaInShadeView();
  EXPECT_FLOAT_EQ(screen().shadeView().alpha(), 0.9f) << "no darker than 0.9";
  screen().reduceAlphaInShadeView();
  EXPECT_FLOAT_EQ(screen().shadeView().alpha(), 0.85f) << "a drag up lightens from what shows";
}

TEST_F(ScreenSafeViewControllerTest, AfterTheLockDimmingATouchBringsBackTheShadeThePersonChose) {
  start();
  showNightScreen();
  for (int i = 0; i < 3; ++i) screen().addAlphaInShadeView();
  RunLoop::main().advanceBy(61);
  EXPECT_EQ(screen().shadeView().alpha(), 0.9);
  EXPECT_FALSE(screen().breathView().isEnabled());
  EXPECT_TRUE(screen().isAnimationTimerRunning()) << "only the breathing light stops under the shade";
  EXPECT_TRUE(screen().guideView().isPulsing());
  controller().clearAutoCount();
  RunLoop::main().advanceBy(0.6);
  EXPECT_FLOAT_EQ(screen().shadeView().alpha(), 0.15f);
  EXPECT_EQ(controller().autoCount(), 0);
}

TEST_F(ScreenSafeViewControllerTest, WhileAScreenIsOpenTheLockCountPausesButTheWeatherCountGoesOn) {
  start();
  showNightScreen();
  RunLoop::main().advanceBy(19);  // first tick
  ASSERT_EQ(controller().autoCount(), 1);
  const int weather = controller().weatherCount();
  ScreenSaverDataSource::shearedInstance().setIsShowSetting(true);
  controller().intoSettingView();
  RunLoop::main().advanceBy(100);
  EXPECT_EQ(controller().autoCount(), 1);
  EXPECT_EQ(controller().weatherCount(), weather + 5);
  EXPECT_EQ(screen().shadeView().alpha(), 0);

  controller().userSelectCancel();
  EXPECT_FALSE(ScreenSaverDataSource::shearedInstance().IsShowSetting());
  EXPECT_TRUE(ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow());
  EXPECT_EQ(controller().autoCount(), 0);
}

// The store page's Done, heard as its delegate, is the way back from a screen as a cancel is.
TEST_F(ScreenSafeViewControllerTest, DoneOnAStorePageItHearsBringsTheNightScreenBack) {
  start();
  showNightScreen();
  ScreenSaverDataSource::shearedInstance().setIsShowSetting(true);
  controller().intoSettingView();
  RunLoop::main().advanceBy(30);
  ASSERT_FALSE(controller().isScreenSafeShow());
  std::shared_ptr<platform::StoreProductPage> store = platform::StoreProductPage::create();
  store->setDelegate(&controller());
  store->present(&controller(), true);
  store->pressDone();
  RunLoop::main().advanceBy(1);
  store->setDelegate(nullptr);
  EXPECT_FALSE(controller().presentedViewController());
  EXPECT_TRUE(controller().isScreenSafeShow());
  EXPECT_FALSE(ScreenSaverDataSource::shearedInstance().IsShowSetting());
  EXPECT_TRUE(ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow());
  EXPECT_EQ(controller().autoCount(), 0) << "the lock count starts again";
}

// The window lies over the status bar while the night screen is up, so the screens opened from it
// take the whole window; laid out below the covered bar they left an empty band on top.
TEST_F(ScreenSafeViewControllerTest, ScreensOpenedFromItFillTheWindowFromTheTop) {
  start();
  showNightScreen();
  for (void (ScreenSafeViewController::*open)() :
       {&ScreenSafeViewController::intoSettingView, &ScreenSafeViewController::onAction_popChargingGuide}) {
    ScreenSaverDataSource::shearedInstance().setIsShowSetting(true);
    (controller().*open)();
    RunLoop::main().advanceBy(1);
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(controller().presentedViewController());
    ASSERT_TRUE(navigation);
    platform::NavigationBar& bar = navigation->navigationBar();
    EXPECT_EQ(navigation->view()->frame().minY(), 0);
    EXPECT_EQ(bar.convertRectToView(bar.bounds(), host->window.get()).minY(), 0);
    controller().userSelectCancel();
    RunLoop::main().advanceBy(1);
  }
}

// The weather comes in its navigation controller, which is shown as it comes: no second bar over
// its own, and its bar skinned with white titles for the pages pushed on it.
TEST_F(ScreenSafeViewControllerTest, TheWeatherIsShownInItsOwnNavigationControllerWithTheSkinnedBar) {
  start();
  showNightScreen();
  auto weatherPage = std::make_shared<platform::ViewController>();
  auto weatherStack = std::make_shared<platform::NavigationController>(weatherPage);
  weather->weatherScreen = weatherStack;
  ScreenSaverDataSource::shearedInstance().setIsShowSetting(true);
  controller().onAction_popWeatherSetting();
  RunLoop::main().advanceBy(1);
  ASSERT_EQ(controller().presentedViewController(), weatherStack);
  EXPECT_EQ(weatherPage->navigationController(), weatherStack);
  platform::NavigationBar& bar = weatherStack->navigationBar();
  EXPECT_EQ(bar.backgroundImageForBarMetrics(platform::BarMetrics::Default),
            UIImage_Skin::imageForName("navigationviewbackground.png"));
  ASSERT_TRUE(bar.titleTextAttributes().textColor);
  EXPECT_EQ(*bar.titleTextAttributes().textColor, platform::Color::whiteColor());
  EXPECT_FALSE(controller().isScreenSafeShow());
  ASSERT_TRUE(weather->weatherScreenDone);
  weather->weatherScreenDone();
  RunLoop::main().advanceBy(1);
  EXPECT_FALSE(controller().presentedViewController());
  EXPECT_TRUE(controller().isScreenSafeShow());

  controller().onAction_popWeatherSetting();
  RunLoop::main().advanceBy(1);
  ASSERT_TRUE(controller().presentedViewController());
  controller().userCancelInWeatherSetting();
  RunLoop::main().advanceBy(1);
  EXPECT_FALSE(controller().presentedViewController()) << "backing out of the weather settings comes back too";
  EXPECT_TRUE(controller().isScreenSafeShow());
}

// Hiding the charging tip, the view, and taking the view out of the window.
TEST_F(ScreenSafeViewControllerTest, TheTipAndTheViewCanBeHiddenAndTheViewTakenOut) {
  start();
  showNightScreen();
  controller().hidesChargingTip();
  EXPECT_TRUE(screen().chargingTip().isHidden());
  controller().removeViewFormWindow();
  EXPECT_TRUE(screen().isHidden());
  EXPECT_TRUE(controller().isDisplayed()) << "hidden, still in the window";
  controller().removeViewFromWindow();
  EXPECT_FALSE(controller().isDisplayed());
}

TEST_F(ScreenSafeViewControllerTest, APictureModeChosenInTheSettingsTakesEffectWhenTheyClose) {
  start();
  showNightScreen();
  ScreenSaverBackView& sky = screen().backGroundView();
  EXPECT_FALSE(sky.viewWithTag(ScreenSaverBackView::kGoddessPictureTag));
  ScreenSaverDataSource::shearedInstance().setIsShowSetting(true);
  controller().intoSettingView();
  RunLoop::main().advanceBy(1);
  ScreenSaverMode::setGoddessMode();
  EXPECT_FALSE(sky.viewWithTag(ScreenSaverBackView::kGoddessPictureTag)) << "nothing changes while they are up";
  controller().userSelectCancel();
  RunLoop::main().advanceBy(1);
  EXPECT_TRUE(sky.viewWithTag(ScreenSaverBackView::kGoddessPictureTag)) << "rebuilt as the night screen reappears";
  EXPECT_FALSE(controller().presentedViewController());
}

TEST_F(ScreenSafeViewControllerTest, The720thTickAsksForFreshWeather) {
  start();
  showNightScreen();
  const int before = weather->refreshes;
  RunLoop::main().advanceBy(720 * 20 - 10);  // the show was 1.5 s ago
  EXPECT_EQ(weather->refreshes, before);
  RunLoop::main().advanceBy(20);
  EXPECT_EQ(weather->refreshes, before + 1);
  EXPECT_EQ(controller().weatherCount(), 0);
}

// An alert keeps a key window of its own with itself on top; a view laid over the night screen in
// the application's window is something else, and the weather waits for the 4-hour tick.
TEST_F(ScreenSafeViewControllerTest, TheWeatherStartsAsTheNightScreenComesInUnderAPlansRingAlertOnly) {
  start();
  std::shared_ptr<CvnChargePlanRingManager> ring = CvnChargePlanRingManager::createDefault();
  ring->ringWithMessage("Unplug now", "OK", "", false, nullptr);
  ASSERT_TRUE(ring->alertView());
  ASSERT_NE(platform::Window::keyWindow(), host->window);
  int before = weather->refreshes;
  showNightScreen();
  ASSERT_TRUE(controller().isShowing());
  EXPECT_EQ(weather->refreshes, before + 1) << "the ring alert is the key window's top-most view";

  controller().hideViewWithoutAnimation();
  ring->alertView()->dismissWithClickedButtonIndex(0, false);
  RunLoop::main().advanceBy(1);
  ASSERT_EQ(platform::Window::keyWindow(), host->window);
  before = weather->refreshes;
  controller().showViewOnScreen();
  host->window->addSubview(std::make_shared<platform::View>(platform::Rect(0, 0, 320, 40)));
  RunLoop::main().advanceBy(1.5);
  ASSERT_TRUE(controller().isShowing());
  EXPECT_EQ(weather->refreshes, before) << "another view lies over the night screen";
}

TEST_F(ScreenSafeViewControllerTest, UnpluggingSlidesItOutOnlyWhenTheDeviceStaysUnpluggedForHalfASecond) {
  start("0 0.50 charging\n10 0.50 unplugged\n10.3 0.50 charging\n20 0.50 unplugged\n");
  showNightScreen();
  RunLoop::main().runUntilDate(platform::testing::clock().now() + (10.05 - 3.5));
  controller().hideViewWithUnplug();
  RunLoop::main().advanceBy(1.5);
  EXPECT_TRUE(controller().isShowing()) << "plugged in again within the 0.5 s";
  RunLoop::main().runUntilDate(platform::testing::clock().now() + (20.05 - 11.55));
  controller().hideViewWithUnplug();
  RunLoop::main().advanceBy(1.6);
  EXPECT_FALSE(controller().isShowing());
  EXPECT_EQ(screen().frame().origin.x, 320);
}

TEST_F(ScreenSafeViewControllerTest, APushForTheChargingPageKeepsTheNightScreenAndAnyOtherHidesIt) {
  start();
  showNightScreen();
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(ScreenSafeViewController::kRemotePushNotification, nullptr, {{"pageName", platform::Value("charge")}});
  EXPECT_TRUE(controller().isShowing());
  center.post(ScreenSafeViewController::kRemotePushNotification, nullptr, {{"pageName", platform::Value("medals")}});
  EXPECT_FALSE(controller().isShowing());
  EXPECT_EQ(screen().frame().origin.x, 320);
  EXPECT_FALSE(ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow());
}

TEST_F(ScreenSafeViewControllerTest, TimeLeftTexts) {
  plans_testing::useTestResources();
  const struct {
    int state;
    double seconds;
    long long hours, minutes;
    bool willCharged;
  } cases[] = {{4, 30, 0, 0, true}, {4, 61.9, 0, 0, true}, {4, 62, 0, 1, false}, {2, 30, 0, 1, false},
               {2, 3600, 1, 0, false}, {3, 7230, 2, 0, false}, {2, -5, 0, 1, false}, {-1, 5400, 1, 30, false}};
  for (const auto& c : cases) {
    const std::string expected =
        c.willCharged ? platform::localizedString("willcharged")
                      : platform::format(platform::localizedString("screen_remain_time"),
                                         {platform::Value(c.hours), platform::Value(c.minutes)});
    EXPECT_EQ(ScreenSafeViewController::remainTimeText(chargingStateFromNumber(c.state), c.seconds), expected)
        << c.state << " " << c.seconds;
  }
}

// The fixture's now is 12:00 in UTC: noon keeps the AM marker, the afternoon counts from 1 PM and
// the day wraps to 0 AM.
TEST_F(ScreenSafeViewControllerTest, TheChargedTimeIsTheClockTimeThatManyMinutesAhead) {
  plans_testing::useTestResources();
  const struct {
    int minutes;
    const char* text;
  } cases[] = {{0, "AM 12 h 0 min to full"},
               {59, "AM 12 h 59 min to full"},
               {61, "PM 1 h 1 min to full"},
               {12 * 60 - 1, "PM 11 h 59 min to full"},
               {12 * 60, "AM 0 h 0 min to full"},
               {-30, "AM 11 h 30 min to full"}};
  for (const auto& c : cases) EXPECT_EQ(ScreenSafeViewController::getChargedTime(c.minutes), c.text) << c.minutes;
}

TEST_F(ScreenSafeViewControllerTest, TheTimeLeftIsRefreshedEvery60sInTheForegroundAnd300sAfterResigningActive) {
  start();
  controller().appControlWillSuspend(nullptr, {});
  controller().updateRemainTime();
  ASSERT_TRUE(controller().isRemainTimeTimerRunning());
  platform::Label& label = screen().remainTime();
  label.setText("stale");
  RunLoop::main().advanceBy(299);
  EXPECT_EQ(label.text(), "stale");
  RunLoop::main().advanceBy(2);
  EXPECT_NE(label.text(), "stale");

  controller().appControlWillResume(nullptr, {});
  label.setText("stale");
  RunLoop::main().advanceBy(3.3);
  EXPECT_NE(label.text(), "stale") << "again 3.2 s after resuming";
  label.setText("stale");
  RunLoop::main().advanceBy(63.1 - 3.3);
  EXPECT_EQ(label.text(), "stale");
  RunLoop::main().advanceBy(0.2);
  EXPECT_NE(label.text(), "stale") << "then 60 s after each refresh";
}

// --- Touches --------------------------------------------------------------------------------------

TEST_F(ScreenSafeViewControllerTest, ReleasingADragAt33SlidesOutAndAt32Returns) {
  start();
  showNightScreen();
  drag({{100, 400}, {110, 400}, {125, 400}, {133, 400}});
  EXPECT_EQ(screen().frame().origin.x, 320) << "released at x = 33";

  showNightScreen();
  drag({{100, 400}, {110, 400}, {125, 400}, {132, 400}});
  EXPECT_EQ(screen().frame().origin.x, 0) << "released at x = 32";
  RunLoop::main().advanceBy(0.31);
  EXPECT_EQ(screen().layer().presentation().frame().origin.x, 0);
  EXPECT_TRUE(controller().isShowing());
}

TEST_F(ScreenSafeViewControllerTest, AVerticalDragDimsInStepsAndAShortSidewaysMoveDoesNotSlide) {
  start();
  showNightScreen();
  drag({{160, 100}, {160, 116}, {160, 132}, {160, 150}});
  EXPECT_FLOAT_EQ(screen().shadeView().alpha(), 0.15f) << "three steps of 0.05 for 50 points down";
  drag({{100, 300}, {109, 300}});
  EXPECT_EQ(screen().frame().origin.x, 0) << "a move that leaves x below 10 is ignored";
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  touches.touch({100, 300}, platform::TouchPhase::Began);
  touches.touch({130, 314}, platform::TouchPhase::Moved);
  EXPECT_EQ(screen().frame().origin.x, 30) << "14 down and 30 right moves it 30 to the right";
  touches.touch({130, 314}, platform::TouchPhase::Ended);
  EXPECT_EQ(screen().frame().origin.x, 0) << "and a release at 30 brings it back";
}

TEST_F(ScreenSafeViewControllerTest, TheOpenButtonOpensFrom32PointsAndSendsBackFrom31) {
  start();
  screen().setHidden(false);
  drag({{307, 170}, {290, 170}, {276, 170}});  // 31 points left
  RunLoop::main().advanceBy(1.1);
  EXPECT_FALSE(controller().isShowing());
  EXPECT_EQ(screen().frame().origin.x, 320);

  drag({{307, 170}, {290, 170}, {275, 170}});  // 32 points left
  RunLoop::main().advanceBy(1.1);
  EXPECT_TRUE(controller().isShowing());
}

TEST_F(ScreenSafeViewControllerTest, TheOpenButtonIgnoresDragsPastEitherEdge) {
  start();
  screen().setHidden(false);
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  touches.touch({307, 170}, platform::TouchPhase::Began);
  touches.touch({317, 170}, platform::TouchPhase::Moved);
  EXPECT_EQ(screen().frame().origin.x, 320) << "right of the parked place";
  touches.touch({100, 170}, platform::TouchPhase::Moved);
  EXPECT_EQ(screen().frame().origin.x, 103);
  touches.touch({-10, 170}, platform::TouchPhase::Moved);
  EXPECT_EQ(screen().frame().origin.x, 103) << "left of the screen's edge";
  touches.cancelAll();
}

TEST_F(ScreenSafeViewControllerTest, ATapOnTheOpenButtonPeeksAndTheStatusBarComesBackWhenThePeekEnds) {
  start();
  screen().setHidden(false);
  drag({{307, 170}, {303, 175}});
  EXPECT_EQ(host->window->windowLevel(), platform::kWindowLevelStatusBar);
  RunLoop::main().advanceBy(0.46);
  EXPECT_NEAR(screen().layer().presentation().frame().origin.x, 270, 0.5) << "50 points show";
  RunLoop::main().advanceBy(0.46);
  EXPECT_NEAR(screen().layer().presentation().frame().origin.x, 320, 0.5);
  EXPECT_EQ(host->window->windowLevel(), platform::kWindowLevelNormal);
  EXPECT_FALSE(controller().isShowing());
}

TEST_F(ScreenSafeViewControllerTest, AReleaseAwayFromTheStartBeyond288SlidesBack) {
  start();
  screen().setHidden(false);
  drag({{307, 170}, {297, 170}, {297, 200}});
  RunLoop::main().advanceBy(1.1);
  EXPECT_EQ(screen().frame().origin.x, 320);
  EXPECT_EQ(host->window->windowLevel(), platform::kWindowLevelNormal);
}

}  // namespace
