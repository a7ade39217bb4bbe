// The night-screen view and its parts: clocks, the next-plan line, the message ticker, the bell,
// the breathing light, the sky's transitions, the buttons and the show sequence.

#include "plans/night/total_screen.h"

#include <gtest/gtest.h>

#include <set>

#include "plans/night/charge_plan_screen_port.h"
#include "plans/night/charging_guide_view.h"
#include "plans/night/custom_screen_saver_button.h"
#include "plans/night/night_screen_test_support.h"
#include "plans/night/notification_center_view.h"
#include "plans/night/quartz_gradient_view.h"
#include "plans/night/screen_safe_alarm_clock_view.h"
#include "plans/night/screen_safe_button_view.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "plans/night/screen_saver_time_view.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "shell/settings/c_app_setting.h"

namespace {

using night_testing::NightScreenTest;
using platform::RunLoop;

// The parts must name an existing date, because the calendar's result is dereferenced directly.
platform::Date nightAt(int year, int month, int day, int hour, int minute) {
  platform::DateComponents parts;
  parts.year = year;
  parts.month = month;
  parts.day = day;
  parts.hour = hour;
  parts.minute = minute;
  parts.second = 0;
  return *platform::Calendar().date(parts);
}

// The cache has to go with the language, or strings looked up earlier would still come back in the
// former one.
void useNightLanguage(const char* language) {
  platform::Languages::setPreferred({language});
  platform::dropLocalizedStringCache();
}

TEST(ScreenSaverTimeView, TwelveHourClockTextsAndTheHalfOfTheDay) {
  plans_testing::useZone("UTC");
  useNightLanguage("en");
  // The edges of the twelve-hour clock: hour 0 is written 12 and belongs to the morning half,
  // 11:59 is that half's last minute, 12:30 is already in the other one, and 13 becomes 1.
  const struct {
    int hour, minute;
    const char* time;
    const char* halfKey;
  } cases[] = {{0, 5, "12:05", "screenSaverTimeMorning"}, {12, 30, "12:30", "screenSaverTimeNight"},
               {13, 30, "1:30", "screenSaverTimeNight"}, {11, 59, "11:59", "screenSaverTimeMorning"}};
  for (const auto& c : cases) {
    const platform::Date at = nightAt(2014, 5, 20, c.hour, c.minute);
    EXPECT_EQ(ScreenSaverTimeView::timeText(at, false), c.time);
    EXPECT_TRUE(ScreenSaverTimeView::dateText(at, false).ends_with(" / " + platform::localizedString(c.halfKey)))
        << c.time;
  }
  // With true the hour is the 24-hour one, without a leading zero: five past midnight is 0:05 here
  // and 12:05 above.
  EXPECT_EQ(ScreenSaverTimeView::timeText(nightAt(2014, 5, 20, 7, 0), true), "7:00");
  EXPECT_EQ(ScreenSaverTimeView::timeText(nightAt(2014, 5, 20, 0, 5), true), "0:05");
}

TEST(ScreenSaverTimeView, TheDateLineFollowsTheInterfaceLanguage) {
  plans_testing::useZone("UTC");
  const platform::Date tuesday = nightAt(2014, 5, 20, 9, 0);
  // One day in four languages: the two Chinese forms pad the month to 05, Japanese and English
  // leave it as 5, and English puts the year last.
  const struct {
    const char* language;
    const char* date;
  } cases[] = {{"ja", "2014/5/20"}, {"en", "5/20/2014"}, {"zh-Hans", "2014.05.20"}, {"zh-Hant", "2014.05.20"}};
  for (const auto& c : cases) {
    useNightLanguage(c.language);
    // In the 24-hour form the weekday follows the slash, where the twelve-hour form has the half
    // of the day. 20 May 2014 is a Tuesday, hence the key ending in 2.
    EXPECT_EQ(ScreenSaverTimeView::dateText(tuesday, true), std::string(c.date) + " / " +
                                                                platform::localizedString("screenSaverWeek2"));
  }
}

TEST(ScreenSaverTimeView, ItRefreshesAtTheStartOfEachMinute) {
  plans_testing::useZone("UTC");
  // 59 s past midnight leaves 1 s to the next minute; after that refresh the wait is a full 60 s.
  plans_testing::setNow(plans_testing::kWednesdayMidnightUtc + 59);
  platform::Locale::setCurrent("en_GB");  // a 24-hour clock
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  auto clock = std::make_shared<ScreenSaverTimeView>(platform::Rect(0, 0, 320, 122));
  window->addSubview(clock);
  EXPECT_DOUBLE_EQ(clock->secondsToNextRefresh(), 1);
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(clock->hourLabel().text(), "0:01");
  EXPECT_DOUBLE_EQ(clock->secondsToNextRefresh(), 60);
}

// The minute tick runs whether anybody can see the clock or not: out of a window and under a
// hidden view it keeps the time as it does on screen.
TEST(ScreenSaverTimeView, ItTicksOutOfAWindowAndUnderAHiddenView) {
  plans_testing::useZone("UTC");
  plans_testing::setNow(plans_testing::kWednesdayMidnightUtc + 30);
  platform::Locale::setCurrent("en_GB");
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  auto parent = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 480));
  window->addSubview(parent);
  auto clock = std::make_shared<ScreenSaverTimeView>(platform::Rect(0, 0, 320, 122));
  EXPECT_DOUBLE_EQ(clock->secondsToNextRefresh(), 30) << "out of a window";
  RunLoop::main().advanceBy(30);
  EXPECT_EQ(clock->hourLabel().text(), "0:01");
  parent->addSubview(clock);
  parent->setHidden(true);
  // 30 + 30 + 125 = 185 s past midnight, or 0:03:05, so the text is 0:03 and 55 s remain to the
  // next minute. The wait spans more than one tick, which shows that the refresh books itself
  // again while hidden.
  RunLoop::main().advanceBy(125);
  EXPECT_EQ(clock->hourLabel().text(), "0:03") << "under a hidden view";
  EXPECT_DOUBLE_EQ(clock->secondsToNextRefresh(), 55);
}

TEST(ScreenSaverTimeView, AOneDigitHourMovesTheTimeTwentyPointsLeft) {
  auto clock = std::make_shared<ScreenSaverTimeView>(platform::Rect(0, 0, 320, 122));
  // The frame the label is built with. The first call of configCoordinateForTimeLabelWithHour
  // replaces both its x and its width, 248 becoming 148.
  EXPECT_EQ(clock->hourLabel().frame(), platform::Rect(66, 35, 248, 100));
  // 0 and 9 are the ends of the one-digit range, 10 and 23 those of the two-digit one. The
  // repeated -20 shows that the shift is set, not added up, and the 7 after 23 that it comes back.
  struct Case {
    int hour;
    double x;
  } cases[] = {{0, -20}, {9, -20}, {10, 0}, {23, 0}, {7, -20}};
  for (const Case& c : cases) {
    clock->configCoordinateForTimeLabelWithHour(c.hour);
    EXPECT_EQ(clock->xCoorTimeLabel(), c.x) << c.hour;
    EXPECT_EQ(clock->hourLabel().frame(), platform::Rect(c.x, 35, 148, 100)) << c.hour;
  }
}

TEST(ScreenSafeAlarmClockView, PlanTimesInBothClocks) {
  plans_testing::useZone("UTC");
  useNightLanguage("en");
  // A space stands in front of a one-digit hour, so that it takes as many characters as a
  // two-digit one. Midnight is 0:05 in this line, unlike the clock's 12:05, while noon stays
  // 12:00.
  EXPECT_EQ(ScreenSafeAlarmClockView::planTimeText(nightAt(2014, 5, 20, 0, 5), false),
            " 0:05 " + platform::localizedString("a.m_time"));
  EXPECT_EQ(ScreenSafeAlarmClockView::planTimeText(nightAt(2014, 5, 20, 13, 30), false),
            " 1:30 " + platform::localizedString("p.m_time"));
  EXPECT_EQ(ScreenSafeAlarmClockView::planTimeText(nightAt(2014, 5, 20, 12, 0), false),
            "12:00 " + platform::localizedString("p.m_time"));
  EXPECT_EQ(ScreenSafeAlarmClockView::planTimeText(nightAt(2014, 5, 20, 7, 0), true), " 7:00");
}

using TotalScreenTest = NightScreenTest;

// Parked hidden in the window, the night screen's clock keeps its minute tick.
TEST_F(TotalScreenTest, ItsClockTicksWhileTheNightScreenWaitsHidden) {
  start();
  EXPECT_TRUE(screen().isHidden());
  EXPECT_GT(screen().timeView().secondsToNextRefresh(), 0);
  const std::string before = screen().timeView().hourLabel().text();
  // Three whole minutes change a text of hours and minutes wherever within a minute the test
  // began.
  RunLoop::main().advanceBy(3 * 60);
  EXPECT_NE(screen().timeView().hourLabel().text(), before) << "three minutes later, still hidden";
  EXPECT_GT(screen().timeView().secondsToNextRefresh(), 0);
}

// Made, the night screen seeds random() with the time, so the light dots start elsewhere each launch.
TEST_F(TotalScreenTest, ItsCreationSeedsTheLightDotsWithTheTime) {
  const double now = platform::nowSince1970();
  // The two numbers that follow this seed are drawn in advance. The seed is then set to 1, so that
  // the later draws would follow another sequence if the creation did not seed.
  platform::random::srandom(static_cast<unsigned>(now));
  const long first = platform::random::random();
  const long second = platform::random::random();
  platform::random::srandom(1);
  // This has to be the call that makes the view, so nothing above may ask for it: the seeding
  // belongs to the creation.
  TotalScreen::sharedInstance();
  EXPECT_EQ(platform::random::random(), first);
  EXPECT_EQ(platform::random::random(), second);
}

TEST_F(TotalScreenTest, SevenMessagesShowABadgeOfSevenAndRollTheFirstFive) {
  host->messages = night_testing::titledMessages(7);
  start();
  NotificationCenterView& ticker = screen().messageCenterView();
  ticker.refreshSelf();
  EXPECT_FALSE(ticker.isHidden());
  // The badge counts the whole list of seven, while the ticker rolls through five of them.
  EXPECT_EQ(ticker.messageCountLabel().text(), "7");
  EXPECT_EQ(ticker.allCount(), 5);
  EXPECT_EQ(ticker.showLabelFirst().text(), "message 0");
  // Converted to the night screen's coordinates, because the label's own frame is relative to its
  // parent. A right edge at 289 and a width of 216 put the left edge at 73.
  const platform::Rect title = ticker.showLabelFirst().convertRectToView(ticker.showLabelFirst().bounds(), &screen());
  EXPECT_EQ(title.size.width, 216) << "a title ends at the line's own right edge";
  EXPECT_EQ(title.maxX(), 289) << "inside the night screen's 320 points";
  std::vector<std::string> shown;
  // Message 0 is on display before the first roll, so the list starts with message 1. Six rolls
  // over five messages take it past message 4 and round to message 0 again.
  for (int i = 0; i < 6; ++i) {
    ticker.changeTitleLableFrame();
    // Two labels take turns, and after a roll the one at y 0 is the one in view.
    const platform::Label& visible =
        ticker.showLabelFirst().frame().origin.y == 0 ? ticker.showLabelFirst() : ticker.showLabelNext();
    shown.push_back(visible.text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"message 1", "message 2", "message 3", "message 4", "message 0",
                                             "message 1"}));

  // With this setting on, updateCountLabel hides the badge although seven messages are still
  // there. The line as a whole goes later, when the list is empty and refreshSelf runs.
  CAppSetting::sharedInstance().setBNoInterrupt(true);
  ticker.updateCountLabel();
  EXPECT_TRUE(ticker.badgeBackground().isHidden());
  host->messages.clear();
  ticker.refreshSelf();
  EXPECT_TRUE(ticker.isHidden());
}

TEST_F(TotalScreenTest, TheBellShowsWhilePluggedInUnlessTheScreenNeverLocks) {
  start();
  ChargingGuideView& bell = screen().guideView();
  bell.refreshSettings();
  EXPECT_FALSE(bell.isHidden()) << "lock time absent";
  EXPECT_TRUE(bell.isPulsing());
  // The bell reaches 0.3 after 0.75 s and is back at 1.0 after 1.5 s, so one full pulse spans two
  // of these steps.
  RunLoop::main().advanceBy(0.75);
  EXPECT_DOUBLE_EQ(bell.bell().alpha(), 0.3) << "the first pulse dims it";
  RunLoop::main().advanceBy(0.75);
  EXPECT_DOUBLE_EQ(bell.bell().alpha(), 1.0) << "the next brings it back";
  // A lock time of -1 means that the screen never locks. The new value takes effect at
  // refreshSettings, which also ends the pulse and leaves the bell at full alpha for its next
  // appearance.
  NightScreenLockTime::setValue(-1);
  bell.refreshSettings();
  EXPECT_TRUE(bell.isHidden());
  EXPECT_FALSE(bell.isPulsing());
  EXPECT_DOUBLE_EQ(bell.bell().alpha(), 1.0);
}

TEST_F(TotalScreenTest, TheBellShowsAtFullLevelAndHidesWhenUnplugged) {
  // Each line of the script gives the seconds, the level and the state. The level stays at 1.00
  // when the charger goes at 30 s, so the bell can only be reacting to the state.
  start("0 1.00 full\n30 1.00 unplugged\n");
  screen().guideView().refreshSettings();
  EXPECT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::PluggedAtFull);
  EXPECT_FALSE(screen().guideView().isHidden());
  RunLoop::main().advanceBy(40);
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::NotCharging);
  EXPECT_TRUE(screen().guideView().isHidden()) << "the state change refreshes the bell";
}

// Builds the expected text from the same localized pattern as the screen, so the comparison holds
// in whichever language is set.
std::string nightPercentText(int percent) {
  return platform::format(platform::localizedString("ischarging"), {platform::Value(percent)});
}

TEST(TotalScreen, ThePercentageRoundsHalvesUp) {
  // 99.4 goes down to 99, the half in 99.5 goes up to 100, and 50 needs no rounding.
  EXPECT_EQ(TotalScreen::chargePercent(0.994f), 99);
  EXPECT_EQ(TotalScreen::chargePercent(0.995f), 100);
  EXPECT_EQ(TotalScreen::chargePercent(0.5f), 50);
}

TEST_F(TotalScreenTest, WhileChargingThePercentageShows) {
  start("0 0.42 charging\n");
  EXPECT_EQ(TotalScreen::getChargeInfomation(), nightPercentText(42));
}

// The charging tip stands under the centred percentage and time left on its two centred lines, each
// leaving at least 20 points of the screen at either side, in every language: a line running almost
// edge to edge under them read as a line of another block.
TEST_F(TotalScreenTest, TheChargingTipsLinesKeepAMarginInEveryLanguage) {
  const platform::Label& tip = screen().chargingTip();
  const double width = tip.bounds().size.width;
  const double screenLeft = tip.convertPointToView({0, 0}, nullptr).x;
  for (const char* language : {"zh-Hans", "zh-Hant", "en", "ja"}) {
    SCOPED_TRACE(language);
    useNightLanguage(language);
    const std::string text = platform::localizedString("screen_charging_tip");
    // Measured twice at the label's width, once without a limit and once cut at two lines; equal
    // heights mean that the limit takes nothing away.
    const platform::Size whole = platform::measureText(text, tip.font(), {width, 0});
    const platform::Size shown = platform::measureText(text, tip.font(), {width, 0}, tip.lineBreakMode(), 2);
    EXPECT_EQ(shown.height, whole.height) << "nothing past two lines";
    // Centred text has half of its unused width on each side. A 200-point line in a 240-point
    // label would start 20 points in from the label's left edge, and that edge's place on the
    // screen is added.
    EXPECT_GE(screenLeft + (width - whole.width) / 2, 20) << text;
  }
}

TEST_F(TotalScreenTest, PluggedInAtFullLevelThereIsNoPercentageAndNoChargeImage) {
  start("0 1.00 full\n");
  // Asserted first, because the percentage is empty without a charger too, and the checks below
  // would then say nothing about the full level.
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::PluggedAtFull);
  screen().updatePercent();
  EXPECT_EQ(screen().percent().text(), "");
  EXPECT_FALSE(screen().tipFlashImageView().image());
}

TEST_F(TotalScreenTest, AButtonCountsATouchEndingUpTo19PointsOutside) {
  ScreenSafeButtonView button(platform::Rect(0, 0, 30, 30));
  int taps = 0;
  button.addTouchUpInsideTaget([&] { ++taps; });
  auto window = host->window;
  auto shared = std::make_shared<ScreenSafeButtonView>(platform::Rect(100, 100, 30, 30));
  shared->addTouchUpInsideTaget([&] { ++taps; });
  window->addSubview(shared);
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  // The button spans x 100 to 130, and both touches begin inside it. Only the place where they end
  // differs: 149 still counts, 150 no longer does, so the second touch must leave the counter at
  // 1.
  touches.touch({115, 115}, platform::TouchPhase::Began);
  touches.touch({149, 115}, platform::TouchPhase::Ended);  // 19 right of the edge
  EXPECT_EQ(taps, 1);
  touches.touch({115, 115}, platform::TouchPhase::Began);
  touches.touch({150, 115}, platform::TouchPhase::Ended);  // 20 right of the edge
  EXPECT_EQ(taps, 1);
}

TEST_F(TotalScreenTest, ATouchThatStartsOnTheWeatherLineStaysWithTheWeatherButton) {
  weather->temperatures = "12° ~ 20°";
  start();
  showNightScreen();
  // Three points of the 320 by 480 screen: on the weather line, in the lower left corner, and on a
  // free spot. The null for the last one leaves the touch to the view's own drags.
  EXPECT_EQ(screen().switchViewForTouch({100, 230}).get(), &screen().button("weather"));
  EXPECT_EQ(screen().switchViewForTouch({20, 460}).get(), &screen().button("back"));
  EXPECT_EQ(screen().switchViewForTouch({160, 420}), nullptr);
  // Parked at x 320 the view keeps its own coordinates, so the open button hanging off its left
  // edge is reached with a negative x: -10 here is 310 on the screen.
  screen().setScreenFrame(platform::Rect(320, 0, 320, 480));
  EXPECT_EQ(screen().switchViewForTouch({-10, 150}).get(),
            static_cast<platform::View*>(&screen().showScreenSaverbutton()));
}

// --- Breathing light ------------------------------------------------------------------------------

class BreathingLightTest : public NightScreenTest {
 protected:
  // The night screen counts as shown and the light rests; 2 s after the start of the script.
  ScreenSaverBreathView& restingLight() {
    // Sets the flag alone instead of running the show sequence, since viewWillShow would start the
    // light itself. Each test then starts the breath at a moment it knows.
    ScreenSaverDataSource::shearedInstance().setScreenSaverIsShow(true);
    ScreenSaverBreathView& light = screen().breathView();
    light.stopChargingAnimation();
    light.clearLights();
    return light;
  }
};

// A breath started 2 s after the script's start is in its dark phase from 4.5 to 5.0 s.
TEST_F(BreathingLightTest, StoppedInTheDarkPhaseItStaysDimInAChargingStage) {
  start("0 0.50 charging\n");
  ScreenSaverBreathView& light = restingLight();
  light.startChargingAnimation();
  EXPECT_TRUE(light.isBreathing());
  // 2 + 2.6 = 4.6 s into the script, just inside the dark phase.
  RunLoop::main().advanceBy(2.6);
  light.stopChargingAnimation();
  // At 5.1 s the dark phase is over with the light at 0.4. The 2 s after that show that no later
  // step fades it while charging goes on.
  RunLoop::main().advanceBy(0.5);
  EXPECT_NEAR(light.mainLight().alpha(), 0.4, 1e-9);
  RunLoop::main().advanceBy(2);
  EXPECT_NEAR(light.mainLight().alpha(), 0.4, 1e-9) << "state 2: it stays dim";
  EXPECT_FALSE(light.isBreathing());
}

TEST_F(BreathingLightTest, StoppedInTheDarkPhaseItFadesOutWhenTheChargerIsPulled) {
  start("0 0.50 charging\n4.6 0.50 unplugged\n");
  ScreenSaverBreathView& light = restingLight();
  light.startChargingAnimation();
  // 4.85 s into the script: the charger went at 4.6 s, while the dark phase begun at 4.5 s still
  // runs until 5.0 s. The next step ends at 5.55 s, which leaves time for the fade to nothing.
  RunLoop::main().advanceBy(2.85);
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::NotCharging);
  EXPECT_FALSE(light.isEnabled()) << "the time-left refresh stopped it";
  EXPECT_NEAR(light.mainLight().alpha(), 0.4, 1e-9) << "the dark phase, begun while breathing, ends dim";
  RunLoop::main().advanceBy(0.7);
  EXPECT_EQ(light.mainLight().alpha(), 0) << "state 0: it fades out";
  EXPECT_FALSE(light.isBreathing());
}

// Showing the night screen rests the light only between cycles: during a cycle nothing changes.
TEST_F(BreathingLightTest, ShowingRestsTheLightOnlyBetweenCycles) {
  start("0 0.50 charging\n");
  ScreenSaverBreathView& light = restingLight();
  light.startChargingAnimation();
  RunLoop::main().advanceBy(1.2);
  ASSERT_TRUE(light.isBreathing());
  // The alpha is read in mid-breath instead of being written down as a number, so the check does
  // not depend on how far the cycle has come after 1.2 s.
  const double during = light.mainLight().alpha();
  light.screenSaverShow();
  EXPECT_EQ(light.mainLight().alpha(), during) << "a cycle in progress is left alone";
  light.stopChargingAnimation();
  RunLoop::main().advanceBy(5);
  // The cycle must be over before the second call, because during one screenSaverShow leaves the
  // light as it is.
  ASSERT_FALSE(light.isBreathing());
  light.screenSaverShow();
  EXPECT_EQ(light.mainLight().alpha(), 0);
  EXPECT_EQ(light.mainLight().frame(), light.getRectWithWidth(220, 160)) << "the rest frame";
  for (std::size_t index = 0; index < light.ringCount(); ++index) EXPECT_EQ(light.ring(index).alpha(), 0);
}

TEST_F(BreathingLightTest, ItDoesNotStartPluggedInAtFullLevel) {
  start("0 1.00 full\n");
  ScreenSaverBreathView& light = restingLight();
  // The refusal lies in startChargingAnimation itself, which is why viewWillShow can call it
  // without asking for the state first.
  light.startChargingAnimation();
  EXPECT_FALSE(light.isBreathing());
}

TEST_F(BreathingLightTest, StoppedEarlierTheDarkPhaseRunsToNothingAndANewBreathStartsAtOnce) {
  start("0 0.50 charging\n");
  ScreenSaverBreathView& light = restingLight();
  light.startChargingAnimation();
  RunLoop::main().advanceBy(0.5);  // in the full-light phase
  light.stopChargingAnimation();
  // Restarted with no time in between, so the first breath's phases are still under way when the
  // second begins.
  light.startChargingAnimation();
  EXPECT_TRUE(light.isEnabled()) << "a new breath starts while the old one winds down";
  light.stopChargingAnimation();
  // Here the stop comes before the dark phase, and the light runs down to 0 although charging goes
  // on; a stop inside that phase leaves it at 0.4.
  RunLoop::main().advanceBy(3);
  EXPECT_EQ(light.mainLight().alpha(), 0);
}

// The light breathes all night: each breath's ring shows the one picture tinted for the look, not a
// picture tinted again at every breath.
TEST_F(BreathingLightTest, EveryBreathsRingShowsTheOneTintedPicture) {
  start("0 0.50 charging\n");
  ScreenSaverBreathView& light = restingLight();
  light.startChargingAnimation();
  // Sets of addresses count distinct objects, however often each one is met. The loop covers 12 s
  // in steps of 0.1 s, long enough for several breaths.
  std::set<const platform::ImageView*> rings;
  std::set<const platform::Image*> pictures;
  for (int step = 0; step < 120; ++step) {
    RunLoop::main().advanceBy(0.1);
    for (std::size_t index = 0; index < light.ringCount(); ++index) {
      rings.insert(&light.ring(index));
      pictures.insert(light.ring(index).image().get());
    }
  }
  EXPECT_GE(rings.size(), 3u) << "a ring at each breath";
  ASSERT_EQ(pictures.size(), 1u);
  // The one entry must be a real picture: rings without an image would all add the same null
  // pointer and also give a set of one.
  EXPECT_TRUE(*pictures.begin());
}

// --- Sky ------------------------------------------------------------------------------------------

TEST_F(TotalScreenTest, ATransitionAskedForWhileTheNightScreenIsAwayHoldsTheGuardUntilTheNextShow) {
  start();
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  ScreenSaverBackView& sky = screen().backGroundView();
  state.hiddenScreenSaver();
  const bool awayLook = sky.CurrentShowIsDay();
  sky.dayToNightAnimation();
  EXPECT_TRUE(state.IsBackAnimation()) << "taken before the night screen is found away";
  // Whichever look the sky has now, one of the two directions would alter it, so asking for both
  // covers either case.
  sky.nightToDayAnimation();
  EXPECT_EQ(sky.CurrentShowIsDay(), awayLook) << "neither transition plays";
  state.showScreenSaver();
  EXPECT_FALSE(state.IsBackAnimation()) << "the next show clears it";
  // Puts the sky into the day look first, so that the change towards night really has something to
  // change. The flag is set before updateBackGroundViewMode, which brings the views in line with
  // it.
  state.setIsCurrentIsDay(true);
  sky.updateBackGroundViewMode();
  sky.dayToNightAnimation();
  EXPECT_TRUE(state.IsBackAnimation());
  EXPECT_FALSE(state.IsCurrentIsDay()) << "set when the transition starts";
  const bool shownBefore = sky.CurrentShowIsDay();
  sky.nightToDayAnimation();
  EXPECT_EQ(sky.CurrentShowIsDay(), shownBefore) << "one transition at a time";
  // 1.6 s outlast the transition. Its end gives the guard back and leaves the day view hidden and
  // the night view in its place.
  RunLoop::main().advanceBy(1.6);
  EXPECT_FALSE(state.IsBackAnimation());
  EXPECT_TRUE(sky.dayView()->isHidden());
  EXPECT_FALSE(sky.nightView()->isHidden());
  EXPECT_EQ(sky.nightView()->frame().origin.y, -40) << "a 480-point screen sits 40 points higher";
}

TEST_F(TotalScreenTest, AtNineteenTheNightScreenChangesToTheNightLookTwoSecondsAfterTheBoundary) {
  // 18 h and 59 min after midnight, a minute before the boundary at 19:00. viewWillShow adds 2 s
  // to the time left, so its check is due at 19:00:02.
  plans_testing::setNow(plans_testing::kWednesdayMidnightUtc + 18 * plans_testing::kHour + 59 * 60);
  start();
  showNightScreen();
  RunLoop::main().advanceBy(5);  // the first show plays the transition into the day look
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  ASSERT_TRUE(state.IsCurrentIsDay());
  // 0.1 s before the check is due, so neither the look nor the animation flag may have moved yet.
  RunLoop::main().runUntilDate(plans_testing::kWednesdayMidnightUtc + 19 * plans_testing::kHour + 1.9);
  EXPECT_TRUE(state.IsCurrentIsDay());
  EXPECT_FALSE(screen().isAnimation());
  RunLoop::main().advanceBy(0.2);
  EXPECT_TRUE(screen().isAnimation()) << "the change starts at 19:00:02";
  // 2.7 s past the hour: the parts began to fade at 2 s and were gone at 2.6 s, when the sky was
  // told to change.
  RunLoop::main().advanceBy(0.6);
  EXPECT_FALSE(state.IsCurrentIsDay()) << "the sky's transition starts 0.6 s later";
  EXPECT_EQ(screen().alarmClockView().alpha(), 0);
  // 4.8 s past the hour. The return was booked for 2 s after the sky's start at 2.6 s, so it began
  // at 4.6 s; the alpha already reads its end value while the 1 s animation runs.
  RunLoop::main().advanceBy(2.1);
  EXPECT_EQ(screen().alarmClockView().alpha(), 1) << "the items come back 2 s after the sky's transition starts";
  // The return ends at 5.6 s and the light's fade 0.3 s later, at 5.9 s, which clears the flag.
  // The clock now stands at 6.3 s.
  RunLoop::main().advanceBy(1.5);
  EXPECT_FALSE(screen().isAnimation());
  EXPECT_EQ(screen().remainTime().textColor(), ScreenSaverMode::nightLookColor());
}

TEST_F(TotalScreenTest, WhileTheLookChangesTheBackButtonDoesNothing) {
  start();
  showNightScreen();
  // The tap below is ignored because of this flag; without the flag the test would have nothing to
  // show.
  ASSERT_TRUE(screen().isAnimation()) << "the first show plays the transition";
  platform::TouchDispatcher::shared().tap(screen().button("back"));
  EXPECT_TRUE(controller().isShowing());
  // The change takes 0.6 + 2 + 1 + 0.3 = 3.9 s from its first fade, so 5 s outlast it.
  RunLoop::main().advanceBy(5);
  // Buttons are also ignored while isClickScreenWhenDark_ is set, so any dimming is undone before
  // the tap that has to count.
  screen().recoverAlphaWhenUserTouch();
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  touches.touch({25, 455}, platform::TouchPhase::Began);
  touches.touch({25, 455}, platform::TouchPhase::Ended);
  RunLoop::main().advanceBy(1.1);
  EXPECT_FALSE(controller().isShowing());
}

// Counts the charge-plan lists the night screen asks for.
class CountingChargePlanScreens : public ChargePlanScreenPort {
 public:
  std::shared_ptr<platform::ViewController> makeChargePlanScreen(std::function<void()>) override {
    ++made;
    // A plain controller will do: the test counts the requests and checks that something was
    // presented.
    return std::make_shared<platform::ViewController>();
  }
  int made = 0;
};

// Either setter of the line's flag decides whether the alarm button opens the charge plans.
TEST_F(TotalScreenTest, TheAlarmButtonOpensThePlansOnlyWhileTheLineHoldsAnEnabledPlan) {
  auto plans = std::make_shared<CountingChargePlanScreens>();
  chargePlanScreenPort().install(plans);
  start();
  showNightScreen();
  RunLoop::main().advanceBy(5);
  // A change still running would swallow the taps, and the first case, which expects no request,
  // would then pass for the wrong reason.
  ASSERT_FALSE(screen().isAnimation());
  ScreenSafeAlarmClockView& line = screen().alarmClockView();
  // The touch belongs to the button where the line is (as wide as its text, 40 points without one).
  auto tapAlarmButton = [&line] {
    const platform::Point middle(line.frame().origin.x + line.frame().size.width / 2,
                                 line.frame().origin.y + line.frame().size.height / 2);
    platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
    touches.touch(middle, platform::TouchPhase::Began);
    touches.touch(middle, platform::TouchPhase::Ended);
  };
  // Both setters write the same flag, so the last call decides. True then false leaves it off, and
  // the same pair of values in the lines below, given in the opposite order of meaning, leaves it
  // on.
  line.setBIsAlarmEnable(true);
  line.setAlarmClockEnable(false);
  tapAlarmButton();
  EXPECT_EQ(plans->made, 0);

  line.setBIsAlarmEnable(false);
  line.setAlarmClockEnable(true);
  tapAlarmButton();
  EXPECT_EQ(plans->made, 1);
  EXPECT_TRUE(controller().presentedViewController());
}

TEST_F(TotalScreenTest, TheMessageButtonDoesNothingWithoutMessages) {
  start();
  showNightScreen();
  RunLoop::main().advanceBy(5);
  ASSERT_TRUE(screen().messageCenterView().isHidden());
  EXPECT_TRUE(screen().isAnimationTimerRunning()) << "the hidden ticker answers every 3 s tick as rolled";
  screen().setHidden(false);
  // Shown by hand although the list is empty, so that the touch on its place gets to the message
  // button and the outcome rests on the button's own check.
  screen().messageCenterView().setHidden(false);
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  touches.touch({100, 270}, platform::TouchPhase::Began);
  touches.touch({100, 270}, platform::TouchPhase::Ended);
  RunLoop::main().advanceBy(1);
  EXPECT_TRUE(controller().isShowing());
}

}  // namespace
