// The home tab's small views: the battery block's rounding and layout, the day scene's slide and
// the status tip bar's timer.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/widgets/number_labels.h"
#include "platform/device/device.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/tiled_image_view.h"
#include "platform/testing/user_path.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"
#include "shell/context/app_shell_state.h"
#include "shell/home/electricity_bar_view.h"
#include "shell/home/state_top_tip_view.h"
#include "shell/home/top_scene_view.h"

namespace {

using platform::Rect;

std::shared_ptr<ElectricityBarView> makeBatteryBlock() {
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  return std::make_shared<ElectricityBarView>(Rect(0, 45, 180, 75));
}

TEST(ElectricityBarViewTest, CountsToTheRoundedLevelInALabelSizedForIt) {
  struct Case {
    float level;
    const char* shown;
  } cases[] = {{0.995f, "100"}, {0.994f, "99"}, {0.0f, "0"}, {0.5f, "50"}};
  for (const Case& c : cases) {
    auto bar = makeBatteryBlock();
    bar->showAnimated(false, c.level, 1, 2, 0.8f, 0.4f, 0.4f);
    platform::RunLoop::main().advanceBy(1);
    EXPECT_EQ(bar->descriptionLabel().text(), c.shown) << c.level;
    // Room for the whole number shown, and the per-cent sign at the right edge of its text; the
    // caption follows.
    const Rect number = bar->descriptionLabel().frame();
    const double textWidth = platform::measureText(c.shown, bar->descriptionLabel().font()).width;
    EXPECT_GE(number.size.width, textWidth) << c.level;
    EXPECT_DOUBLE_EQ(bar->percentLabel().frame().origin.x, number.origin.x + textWidth) << c.level;
    const double percentWidth = bar->percentLabel().frame().size.width;
    EXPECT_GE(percentWidth, platform::measureText("%", bar->percentLabel().font()).width) << "the sign is never cut";
    EXPECT_GE(percentWidth, 31.0) << c.level;
    EXPECT_DOUBLE_EQ(bar->statusLabel().frame().origin.x, bar->percentLabel().frame().maxX() + 6);
    EXPECT_EQ(bar->barView().frame().size.width, 0);  // the fill strip stays invisible
  }
}

TEST(ElectricityBarViewTest, UsableTimeIsZeroPaddedAndLaidOutLeftToRight) {
  struct Case {
    int hours, minutes;
    const char* hourText;
    const char* minuteText;
    const char* system;
  } cases[] = {{0, 5, "00", "05", "7.0.4"}, {12, 30, "12", "30", "6.1.3"}, {123, 4, "123", "04", "7.1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    platform::DeviceProfile profile = platform::Device::current().profile();
    profile.systemVersion = c.system;
    platform::Device::setProfile(profile);
    auto bar = makeBatteryBlock();
    bar->showAnimated(true, 0.5f, c.hours, c.minutes, 0.8f, 0.4f, 0.4f);
    EXPECT_EQ(bar->hourValueLabel().text(), c.hourText);
    EXPECT_EQ(bar->minuteValueLabel().text(), c.minuteText);
    // Each right after the one before it, so the units sit alike beside both figures ("12h30min",
    // never "12 h30 min").
    const Rect hour = bar->hourValueLabel().frame();
    const Rect unit = bar->hourUnitLabel().frame();
    const Rect minute = bar->minuteValueLabel().frame();
    EXPECT_DOUBLE_EQ(unit.origin.x, hour.maxX());
    EXPECT_DOUBLE_EQ(minute.origin.x, unit.maxX());
    EXPECT_DOUBLE_EQ(bar->minuteUnitLabel().frame().origin.x, minute.maxX());
    // The figures 3 points lower than the units on iOS 7, at their height before.
    const double lower = std::string(c.system) >= "7" ? 3 : 0;
    EXPECT_DOUBLE_EQ(hour.origin.y, unit.origin.y + lower);
    EXPECT_DOUBLE_EQ(minute.origin.y, bar->minuteUnitLabel().frame().origin.y + lower);
  }
}

// The hours stand at their language's place, 80 in Japanese and 97 in English, and after the
// caption's text where it reaches past the place: the Chinese caption ends past 63.
TEST(ElectricityBarViewTest, TheHoursStandAtTheirLanguagesPlaceUnlessTheCaptionReachesPastIt) {
  const struct Case {
    const char* language;
    double place;  // 0: four points after the caption's text
  } cases[] = {{"zh-Hans", 0}, {"zh-Hant", 0}, {"ja", 80}, {"en", 97}};
  for (const Case& c : cases) {
    platform::Languages::setPreferred({c.language});
    platform::dropLocalizedStringCache();
    auto bar = std::make_shared<ElectricityBarView>(Rect(0, 45, 180, 75));
    bar->showAnimated(true, 0.5f, 17, 19, 0.8f, 0.4f, 0.4f);
    const platform::Label* caption = nullptr;
    for (const auto& view : bar->subviews()) {
      auto label = std::dynamic_pointer_cast<platform::Label>(view);
      if (label && label->text() == platform::localizedString("new_state_canUse")) caption = label.get();
    }
    ASSERT_TRUE(caption) << c.language;
    const double captionEnd = caption->frame().origin.x + platform::measureText(caption->text(), caption->font()).width;
    const double hours = bar->hourValueLabel().frame().origin.x;
    if (c.place > 0) {
      EXPECT_DOUBLE_EQ(hours, c.place) << c.language;
    } else {
      EXPECT_GT(captionEnd + 4, 63) << c.language << ": the caption reaches past the place";
      EXPECT_DOUBLE_EQ(hours, captionEnd + 4) << c.language;
    }
    EXPECT_GE(hours - captionEnd, 2) << c.language << ": never over the caption";
  }
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
}

// The home names the usable time one way: the guidance row's "usable" line reads what the battery
// block shows, caption, hours and minutes with their units (spaces aside). The Japanese row says
// the time that is left in its own words.
TEST(ElectricityBarViewTest, TheGuidanceRowGivesTheUsableTimeAsTheBatteryBlockDoes) {
  const auto withoutSpaces = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  for (const char* language : {"zh-Hans", "zh-Hant", "en"}) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    auto bar = std::make_shared<ElectricityBarView>(Rect(0, 45, 180, 75));
    bar->showAnimated(true, 0.5f, 17, 19, 0.8f, 0.4f, 0.4f);
    const std::string shown = platform::localizedString("new_state_canUse") + bar->hourValueLabel().text() +
                              bar->hourUnitLabel().text() + bar->minuteValueLabel().text() +
                              bar->minuteUnitLabel().text();
    const std::string row = platform::format(platform::localizedString("fuction_usefulTimeDetail"), {17, 19});
    EXPECT_EQ(withoutSpaces(row), withoutSpaces(shown)) << language;
  }
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
}

TEST(ElectricityBarViewTest, ASecondUpdateCountsOnFromTheNumberShown) {
  auto bar = makeBatteryBlock();
  bar->showAnimated(false, 0.9f, 0, 0, 0.8f, 0.4f, 0.4f);
  platform::RunLoop::main().advanceBy(0.3);
  const int midway = std::stoi(bar->descriptionLabel().text());
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 90);
  bar->showAnimated(false, 0.2f, 0, 0, 0.8f, 0.4f, 0.4f);
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_LE(std::stoi(bar->descriptionLabel().text()), midway);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(bar->descriptionLabel().text(), "20");
}

TEST(TopSceneViewTest, SlidesToTheRestingPlaceOfTheLevel) {
  auto scene = std::make_shared<TopSceneView>(Rect(0, 0, 320, 150));
  EXPECT_EQ(scene->dayImageView().frame().origin.y, -750);
  scene->topSceneViewDoAnination(0.5f, true);
  EXPECT_EQ(scene->dayImageView().frame().origin.y, -225);  // 150 points below the resting place
  scene->topSceneViewDoAnination(1.0f, false);               // dropped while sliding
  platform::RunLoop::main().advanceBy(0.9);
  EXPECT_EQ(scene->dayImageView().frame().origin.y, -375);
  EXPECT_TRUE(scene->isAnimationing());
  platform::RunLoop::main().advanceBy(1.0);
  EXPECT_FALSE(scene->isAnimationing());
  scene->topSceneViewDoAnination(1.0f, false);
  EXPECT_EQ(scene->dayImageView().frame().origin.y, 0);
  scene->topSceneViewDoAnination(0.95f, true);
  EXPECT_EQ(scene->dayImageView().frame().origin.y, -75);  // one slide of 1.0 s
  platform::RunLoop::main().advanceBy(1.0);
  EXPECT_FALSE(scene->isAnimationing());
}

// The strip is 900 points tall; the scene holds the 150 seen, out to whole tiles of 32 points, and
// while it slides the way between where it starts and where it stops.
TEST(TopSceneViewTest, HoldsTheWindowsPartOfTheStripAndDrawsAsTheWholeStrip) {
  auto scene = std::make_shared<TopSceneView>(Rect(0, 0, 320, 150));
  scene->setClipsToBounds(true);
  const platform::TiledImageView& strip = scene->dayImageView();
  EXPECT_EQ(strip.heldRect(), Rect(0, 736, 320, 164));
  scene->topSceneViewDoAnination(0.5f, true);
  EXPECT_EQ(strip.heldRect(), Rect(0, 224, 320, 676)) << "from y -750 to -225";
  platform::RunLoop::main().advanceBy(0.9);
  EXPECT_EQ(strip.heldRect(), Rect(0, 224, 320, 320)) << "from y -225 to -375";
  platform::RunLoop::main().advanceBy(1.0);
  EXPECT_EQ(strip.heldRect(), Rect(0, 352, 320, 192));
  EXPECT_EQ(strip.heldBytes(), std::size_t{640 * 384 * 4});

  for (float level : {0.0f, 0.37f, 1.0f}) {
    SCOPED_TRACE(level);
    scene->topSceneViewDoAnination(level, false);
    auto window = std::make_shared<platform::View>(Rect(0, 0, 320, 150));
    auto whole = std::make_shared<platform::ImageView>(platform::Image::named("state_topview_bg.png"));
    whole->setFrame(scene->dayImageView().frame());
    window->addSubview(whole);
    EXPECT_TRUE(platform::renderView(*scene)->pixels().bytes == platform::renderView(*window)->pixels().bytes);
  }
}

// The default tip goes on the application's window, also while an alert's own window is key; the
// button carries the actions of the last target given.
TEST(StateTopTipViewTest, TheDefaultTipGoesOnTheApplicationsWindowWhateverWindowIsKey) {
  AppShellState application;
  auto applicationWindow = std::make_shared<platform::Window>();
  applicationWindow->makeKeyAndVisible();
  application.setWindow(applicationWindow);
  auto alertWindow = std::make_shared<platform::Window>();
  alertWindow->makeKeyAndVisible();
  ASSERT_EQ(platform::Window::keyWindow(), alertWindow);
  std::shared_ptr<StateTopTipView> tip = StateTopTipView::defaultTip();
  EXPECT_EQ(tip->superview(), applicationWindow);
  alertWindow->setHidden(true);
  alertWindow.reset();
  EXPECT_EQ(tip->superview(), applicationWindow) << "still there once the alert's window is gone";

  int first = 0;
  int second = 0;
  auto firstTarget = std::make_shared<int>(1);
  auto secondTarget = std::make_shared<int>(2);
  tip->setLogoImage(nullptr, "one", nullptr, platform::ActionTarget(firstTarget), "a", [&first](platform::Control&) { ++first; });
  tip->setLogoImage(nullptr, "two", nullptr, platform::ActionTarget(secondTarget), "b", [&second](platform::Control&) { ++second; });
  EXPECT_EQ(tip->actionTarget(), secondTarget.get());
  ASSERT_TRUE(platform::testing::UserPath().tap(tip->button()));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(StateTopTipViewTest, HidesEightSecondsAfterTheTimerStartsWhichARunningTimerDoesNotExtend) {
  auto tip = StateTopTipView::defaultTip();
  platform::RunLoop::main().advanceBy(5);
  StateTopTipView::startTimer();  // not extended
  platform::RunLoop::main().advanceBy(3);
  EXPECT_TRUE(tip->isHidden());  // no hide delegate: the timer hides the tip itself

  tip->setHidden(false);
  int hides = 0;
  tip->setHideDelegate([&hides] { ++hides; });
  StateTopTipView::defaultTip();
  platform::RunLoop::main().advanceBy(5);
  StateTopTipView::defaultTip();  // restarts from 8 s
  platform::RunLoop::main().advanceBy(5);
  EXPECT_EQ(hides, 0);
  platform::RunLoop::main().advanceBy(3);
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(tip->isHidden());
  EXPECT_FALSE(StateTopTipView::isTimerRunning());
  tip->setHideDelegate({});
}

}  // namespace
