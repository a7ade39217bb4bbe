// The night screen's optional decorations: the heart trace, the light dots, the alarm-sound switch
// and the picture clock; and the plain plan-list row.

#include <gtest/gtest.h>

#include <algorithm>

#include "plans/model/cvn_charge_plan_manager.h"
#include "plans/night/heart_live_view.h"
#include "plans/night/light_point_view.h"
#include "plans/night/night_screen_test_support.h"
#include "plans/night/sound_switch_view.h"
#include "plans/night/time_watcher.h"
#include "plans/screens/cvn_charge_plan_table_view_cell.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"

namespace {

using platform::RunLoop;

bool hasAnimation(platform::View& view, const char* key) { return view.layer().animationForKey(key) != nullptr; }

class NightDecorationsTest : public night_testing::NightScreenTest {};

TEST_F(NightDecorationsTest, TheHeartBeatsWhileChargingAndBreathesOtherwiseEveryThreeSeconds) {
  start("0 0.64 charging\n10 0.64 unplugged\n");
  auto heart = std::make_shared<HeartLiveView>(platform::Rect(0, 0, 320, 480));
  heart->startAnimation(true);
  EXPECT_TRUE(heart->isTimerRunning());
  EXPECT_EQ(heart->traceView().alpha(), 1);
  EXPECT_EQ(heart->glowView().alpha(), 0);
  EXPECT_TRUE(hasAnimation(heart->traceView(), "move"));
  EXPECT_TRUE(hasAnimation(heart->topLightView(), "jtone"));
  EXPECT_TRUE(hasAnimation(heart->point(), "autoMove"));
  EXPECT_TRUE(hasAnimation(heart->point(), "atuoScale"));
  // Halfway through a beat the point climbs above its resting line.
  const double restY = heart->point().center().y;
  RunLoop::main().advanceBy(1.5);
  const auto shown = heart->point().layer().presentationValue("position");
  ASSERT_TRUE(shown);
  EXPECT_LT(std::get<platform::Point>(*shown).y, restY - 5);

  // Unplugged: the next tick breathes, the trace and its point vanish.
  RunLoop::main().advanceBy(10);
  EXPECT_EQ(heart->traceView().alpha(), 0);
  EXPECT_EQ(heart->point().alpha(), 0);
  const double glow = heart->glowView().alpha();
  RunLoop::main().advanceBy(3);
  EXPECT_NE(heart->glowView().alpha(), glow) << "the glow flips each breath";

  heart->startAnimation(false);
  EXPECT_FALSE(heart->isTimerRunning());
}

TEST_F(NightDecorationsTest, ALightDotStartsOnAnEdgeAndDriftsOnlyInsideTheStage) {
  platform::random::srandom(7);
  for (int i = 0; i < 40; ++i) {
    LightPointView dot;
    const platform::Point p = dot.frame().origin;
    EXPECT_TRUE(p.x == 0 || p.x == LightPointView::kStageWidth || p.y == 0 || p.y == LightPointView::kStageHeight)
        << p.x << "," << p.y;
    EXPECT_EQ(dot.frame().size.width, 32);
    EXPECT_DOUBLE_EQ(dot.alpha(), 0.8);
  }
  auto dot = std::make_shared<LightPointView>();
  host->window->addSubview(dot);
  dot->startAnimation(true);
  EXPECT_TRUE(dot->isTicking());
  EXPECT_TRUE(hasAnimation(dot->imageView(), "scale"));
  const platform::Point first = dot->frame().origin;
  for (int second = 0; second < 120; ++second) {
    RunLoop::main().advanceBy(1);
    const platform::Rect frame = dot->frame();
    ASSERT_GT(frame.origin.x, 0);
    ASSERT_LT(frame.origin.x, LightPointView::kStageWidth - 32);
    ASSERT_GT(frame.origin.y, 0);
    ASSERT_LT(frame.origin.y, LightPointView::kStageHeight - 32);
    ASSERT_GE(dot->autoResizeDurTime(), 2);
    ASSERT_LE(dot->autoResizeDurTime(), 4);
  }
  EXPECT_NE(dot->frame().origin.x, first.x);
  dot->startAnimation(false);
  EXPECT_FALSE(dot->isTicking());
}

TEST_F(NightDecorationsTest, ALightDotGlidesToTheMiddleAndSetsOffThreeSecondsLater) {
  platform::random::srandom(3);
  auto dot = std::make_shared<LightPointView>();
  host->window->addSubview(dot);
  dot->initMove();
  RunLoop::main().advanceBy(2.9);
  EXPECT_EQ(dot->autoMoveRedoTime(), 0) << "no journey before 3 s";
  RunLoop::main().advanceBy(0.2);
  EXPECT_GE(dot->autoMoveRedoTime(), 1);
  EXPECT_EQ(dot->frame().origin.x == 160 && dot->frame().origin.y == 240, false) << "a new journey is under way";
}

TEST_F(NightDecorationsTest, TheSoundSwitchFlipsOnATouchNearItAndSaysSoForAMoment) {
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  start();
  auto sound = std::make_shared<SoundSwitchView>(platform::Rect(100, 100, 30, 30));
  host->window->addSubview(sound);
  EXPECT_TRUE(sound->isOn());
  drag({{60, 60}});  // 40 points away: not its touch
  EXPECT_TRUE(sound->isOn());
  drag({{85, 145}});  // 15 points beyond its corner
  EXPECT_FALSE(sound->isOn());
  platform::Label& prompt = screen().debug();
  EXPECT_EQ(prompt.text(), "Alarm sound off");
  EXPECT_TRUE(prompt.superview());
  RunLoop::main().advanceBy(0.6);
  EXPECT_EQ(prompt.alpha(), 1);
  RunLoop::main().advanceBy(1.5);
  EXPECT_EQ(prompt.alpha(), 0);
  drag({{115, 115}});
  EXPECT_TRUE(sound->isOn());
  EXPECT_EQ(prompt.text(), "Alarm sound on");

  // The store keeps the sound on: a change of the defaults shows it on again.
  drag({{115, 115}});
  ASSERT_FALSE(sound->isOn());
  platform::UserDefaults::standard().setObject(platform::Value(1), "night.decorations.test");
  EXPECT_TRUE(sound->isOn());
}

struct TimeWatcherCase {
  const char* language;
  const char* locale;  // decides the 12- or 24-hour clock
  double since1970;    // UTC
  const char* time;    // the six digits shown
  int litDay;          // index of the lit week-day mark
  const char* am;      // the half-of-day marks, empty with a 24-hour clock
  const char* pm;
};

// 2014-05-20 is a Tuesday.
constexpr double kTuesday20May2014 = 1400544000.0;

const TimeWatcherCase kTimeWatcherCases[] = {
    {"en", "en_GB", kTuesday20May2014 + 13 * 3600 + 7 * 60 + 9, "130709", 2, "", ""},
    {"en", "en_US", kTuesday20May2014 + 13 * 3600 + 7 * 60 + 9, "010709", 2, "screensafe_clock_am_en_off.png",
     "screensafe_clock_pm_en_on.png"},
    {"en", "en_US", kTuesday20May2014 + 12 * 3600 + 30 * 60, "123000", 2, "screensafe_clock_am_en_on.png",
     "screensafe_clock_pm_en_off.png"},
    {"zh-Hans", "en_US", kTuesday20May2014 + 23 * 3600 + 59 * 60 + 59, "115959", 1, "screensafe_clock_am_cn_off.png",
     "screensafe_clock_pm_cn_on.png"},
};

class TimeWatcherTest : public NightDecorationsTest, public ::testing::WithParamInterface<TimeWatcherCase> {};

TEST_P(TimeWatcherTest, DrawsTheDateWeekDayAndTimeWithDigitPictures) {
  const TimeWatcherCase& c = GetParam();
  platform::Languages::setPreferred({c.language});
  platform::Locale::setCurrent(c.locale);
  plans_testing::setNow(c.since1970);
  auto watcher = std::make_shared<TimeWatcher>(platform::Rect(0, 0, 320, 100));
  watcher->startAnimation(true);
  const char* date = "20140520";
  for (std::size_t i = 0; i < TimeWatcher::kDateDigits; ++i) {
    EXPECT_EQ(watcher->dateDigitName(i), std::string("time_watch_small_number_0") + date[i] + ".png") << i;
  }
  for (std::size_t i = 0; i < TimeWatcher::kTimeDigits; ++i) {
    const std::string expected = i < 4 ? std::string("time_watch_big_number_") + c.time[i] + ".png"
                                       : std::string("time_watch_middle_number_0") + c.time[i] + ".png";
    EXPECT_EQ(watcher->timeDigitName(i), expected) << i;
  }
  const std::string stem = c.language == std::string("en") ? "screensafe_weekday_day0" : "screensafe_weekday_cn_day0";
  for (int day = 0; day < 7; ++day) {
    EXPECT_EQ(watcher->weekDayName(day), stem + std::to_string(day + 1) + (day == c.litDay ? "_on.png" : "_off.png"));
  }
  EXPECT_EQ(watcher->amName(), c.am);
  EXPECT_EQ(watcher->pmName(), c.pm);
}

INSTANTIATE_TEST_SUITE_P(Clocks, TimeWatcherTest, ::testing::ValuesIn(kTimeWatcherCases));

TEST_F(NightDecorationsTest, ThePictureClockTicksEverySecondAndMovesTheLitDayAtMidnight) {
  platform::Languages::setPreferred({"en"});
  platform::Locale::setCurrent("en_GB");
  plans_testing::setNow(kTuesday20May2014 + 86400 - 2);  // Tuesday 23:59:58
  auto watcher = std::make_shared<TimeWatcher>(platform::Rect(0, 0, 320, 100));
  watcher->startAnimation(true);
  EXPECT_EQ(watcher->timeDigitName(5), "time_watch_middle_number_08.png");
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(watcher->timeDigitName(5), "time_watch_middle_number_09.png");
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(watcher->dateDigitName(7), "time_watch_small_number_01.png");
  EXPECT_EQ(watcher->weekDayName(2), "screensafe_weekday_day03_off.png");
  EXPECT_EQ(watcher->weekDayName(3), "screensafe_weekday_day04_on.png");
  watcher->startAnimation(false);
  EXPECT_FALSE(watcher->isRunning());
  RunLoop::main().advanceBy(2);
  EXPECT_EQ(watcher->timeDigitName(5), "time_watch_middle_number_00.png");
}

// The colour goes through the picture's shape: a white dot turns red, the clear one beside it stays clear.
TEST(TimeWatcherColour, TheColourIsPaintedThroughThePicturesShape) {
  platform::PixelBuffer pixels = platform::PixelBuffer::make(2, 1);
  pixels.set(0, 0, {255, 255, 255, 255});
  const std::shared_ptr<platform::Image> dot = platform::Image::fromPixels(pixels);
  const std::shared_ptr<platform::Image> painted = TimeWatcher::changeColor3(*dot, platform::Color::fromRGB255(255, 0, 0));
  ASSERT_TRUE(painted);
  const platform::PixelBuffer result = painted->pixels();
  EXPECT_EQ(result.at(0, 0), (platform::Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(result.at(1, 0).alpha, 0);
}

TEST(CvnChargePlanTableViewCell, HoldsItsPlanListAndShowsACopyOfItsTitle) {
  auto plans = std::make_shared<CvnChargePlanManager>();
  std::string title = "Charge plans";
  CvnChargePlanTableViewCell cell(plans, title);
  title = "changed";
  EXPECT_EQ(cell.planManager(), plans);
  EXPECT_EQ(cell.title(), "Charge plans");
  EXPECT_EQ(cell.textLabel()->text(), "Charge plans");
  EXPECT_EQ(cell.reuseIdentifier(), CvnChargePlanTableViewCell::kReuseIdentifier);
}

}  // namespace
