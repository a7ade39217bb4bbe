// The charging tab's panels on their own: the water, the level view's texts, the stage rings and
// tips, and the score card with its sharing.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "battery/charging/charge_comment_view.h"
#include "battery/charging/charge_main_view.h"
#include "battery/charging/charge_progress_control.h"
#include "battery/charging/charge_step_view.h"
#include "battery/charging/charging_animation_flag.h"
#include "battery/charging/charging_test_support.h"
#include "battery/charging/charging_water_flow_view.h"
#include "battery/core/battery_test_support.h"
#include "battery/core/un_charge_state.h"
#include "messages/share/sharer_test_support.h"
#include "platform/device/accelerometer.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/testing/settle.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

using charging_testing::ChargingTabHarness;
using platform::Color;
using platform::Rect;

// A water view in a shown window.
struct ShownChargingWater {
  // The view is held here as well as by its window, so a test can take it off the screen and still
  // use it.
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  std::shared_ptr<ChargingWaterFlowView> water = std::make_shared<ChargingWaterFlowView>(Rect(70, 5, 180, 180));
  ShownChargingWater() {
    window->makeKeyAndVisible();
    window->addSubview(water);
    water->startAnimation();
  }
};

TEST(ChargingWaterTest, TheLevelSetsTheSurfaceAndItsColour) {
  ChargingWaterFlowView water(Rect(0, 0, 180, 180));
  const struct {
    float level;
    Color color;
    float levelY;
  } cases[] = {{1.0f, Color::fromRGB255(123, 193, 60), 15},
               {0.6f, Color::fromRGB255(123, 193, 60), 15 + 140 * 0.4f},
               {0.59f, Color::fromRGB255(244, 146, 68), 15 + 140 * 0.41f},
               {0.2f, Color::fromRGB255(244, 146, 68), 15 + 140 * 0.8f},  // 0.2f widens to just above 0.2
               {0.19f, Color::fromRGB255(249, 83, 83), 15 + 140 * 0.81f},
               {0.0f, Color::fromRGB255(249, 83, 83), 155}};
  for (const auto& c : cases) {
    water.setLevel(c.level);
    EXPECT_EQ(water.frontFlowColor(), c.color) << c.level;
    EXPECT_NEAR(water.levelY(), c.levelY, 1e-3) << c.level;
  }
  // A height under the floor is raised to 5 rather than refused or kept.
  water.setWaveHeight(-3);
  EXPECT_EQ(water.waveHeight(), 5);
}

// The frames are stepped by hand, without a window or run loop, so the exact state after each one
// can be checked.
TEST(ChargingWaterTest, EachFrameMovesTheTrainAndEasesTheHeightFasterWhileThePhoneMoves) {
  ChargingWaterFlowView water(Rect(0, 0, 180, 180));
  water.setWaveHeight(8);
  water.advanceFrame();
  EXPECT_FLOAT_EQ(water.startOffset(), -45);
  // One frame goes a tenth of the way from the starting height of 25 to the asked 8: 22.5 + 0.8 =
  // 23.3.
  EXPECT_FLOAT_EQ(water.currentWaveHeight(), 25 * 0.9f + 8 * 0.1f);
  // At 5 points a frame, the base used in the last check, 100 more frames would carry the offset
  // from -45 to -545, so the bound below holds only if the train starts over.
  for (int i = 0; i < 100; ++i) water.advanceFrame();
  EXPECT_GE(water.startOffset(), -400) << "stays within one period";
  platform::Accelerometer& accelerometer = platform::Accelerometer::shared();
  water.accelerometerDidAccelerate(accelerometer, {0.5, -1, 0, 0});
  // One sample comes through at a tenth of its size: an x of 0.5 gives 0.05, and the rotation
  // takes the opposite sign.
  EXPECT_FLOAT_EQ(water.rotate(), -0.05f);
  EXPECT_FLOAT_EQ(water.deltaX(), 0.05f);
  const float before = water.startOffset();
  water.advanceFrame();
  EXPECT_FLOAT_EQ(before - water.startOffset() + (before - water.startOffset() > 300 ? -400 : 0), 5 * 1.25f);
}

// A full battery lies still at 16 frames a second, and the accelerometer samples as often: a tilt
// shows in the next frame, a sixteenth of a second later.
TEST(ChargingWaterTest, AFullBatteryLyingStillShowsATiltWithinOneFrame) {
  ShownChargingWater shown;
  ChargingWaterFlowView& water = *shown.water;
  water.setLevel(0.5f);
  water.setWaveHeight(0);
  water.setFrequency(16);
  // Ten seconds are 160 frames. With nine tenths of the difference left after each, the starting
  // height has faded out before the flat picture is taken.
  platform::RunLoop::main().advanceBy(10);
  EXPECT_TRUE(water.isAnimating());
  EXPECT_DOUBLE_EQ(platform::Accelerometer::shared().updateInterval(), 1.0 / 16);
  ASSERT_TRUE(water.layer().contents());
  // The bytes are copied, because the next frame puts another picture in the layer.
  const std::vector<std::uint8_t> flat = water.layer().contents()->pixels().bytes;

  // The sample is set just before one interval passes, so a single sample arrives: -0.05 is a
  // tenth of 0.5, and further samples would have carried it on.
  platform::Accelerometer::shared().setSamples({{0.5, -1, 0, 0}});
  platform::RunLoop::main().advanceBy(1.0 / 16);
  EXPECT_FLOAT_EQ(water.rotate(), -0.05f);
  ASSERT_TRUE(water.layer().contents());
  EXPECT_NE(water.layer().contents()->pixels().bytes, flat) << "the tilted surface is drawn";
}

// The frames and the samples run for the view's life at the frame rate: with the animation flag at
// NO, in the background and off the screen alike; only stopAnimation pauses them.
TEST(ChargingWaterTest, FramesAndSamplesRunForTheViewsLife) {
  ShownChargingWater shown;
  ChargingWaterFlowView& water = *shown.water;
  platform::Accelerometer& accelerometer = platform::Accelerometer::shared();
  water.setFrequency(30);
  // The three conditions pile up: flag off, then application in the background, then view off the
  // screen. The checks after the last second therefore cover all of them together.
  ChargingAnimationFlag::set(false);
  battery_testing::activateApplication();
  platform::Application::shared().enterBackground();
  platform::RunLoop::main().runUntilIdle();
  water.removeFromSuperview();
  platform::RunLoop::main().advanceBy(1);
  EXPECT_TRUE(water.isAnimating());
  EXPECT_EQ(accelerometer.delegate(), &water);
  EXPECT_DOUBLE_EQ(accelerometer.updateInterval(), 1.0 / 30);

  water.stopAnimation();
  EXPECT_FALSE(water.isAnimating());
  // Sampling is paused by an interval longer than the longest one the accelerometer serves, not by
  // taking the delegate away. Code that looks only at the delegate can't tell a paused view from a
  // running one.
  EXPECT_GT(accelerometer.updateInterval(), platform::Accelerometer::kLongestInterval);
  EXPECT_EQ(accelerometer.delegate(), &water) << "the accelerometer keeps its delegate";
  // The flag is shared by the whole process, so it is put back for the tests that follow.
  ChargingAnimationFlag::set(true);
}

// The labels over the water are drawn again only when they come to lie on another side of the
// surface (a ringed label the surface crosses looks the same at every phase) or the water comes or
// goes; a frame's labels look as they do freshly drawn, pixel for pixel, at levels where the
// surface lies below, across and above them, while the phone tilts, and with the water hidden.
TEST(ChargingWaterTest, ALabelIsRedrawnOnlyWhenItsSideOfTheSurfaceChangesAndLooksAsFreshlyDrawn) {
  ShownChargingWater shown;
  ChargingWaterFlowView& water = *shown.water;
  // The label positions go with the levels below. At 0.1 the surface is at y 141, inside the
  // caption (140 to 157); at 0.55 it is at 78, inside the percent label (72.5 to 127.5) and above
  // the caption; at 0.97 it is at 19.2, above both.
  auto percent = std::make_shared<WaterLineLabel>(Rect(20, 72.5, 140, 55));
  auto caption = std::make_shared<WaterLineLabel>(Rect(20, 140, 140, 17));
  for (const auto& label : {percent, caption}) {
    label->setText("55%");
    label->setTextColor(Color::whiteColor());
    water.addSubview(label);
  }
  water.setWaveHeight(30);
  water.setFrequency(30);
  const auto samePixels = [](const platform::Image& a, const platform::Image& b) {
    return a.pixels().bytes == b.pixels().bytes;
  };
  // The cases run in order on the same view, each starting from the water the one before it left.
  // From 0.1 to 0.55 the caption goes from crossed to under, hence at most one redraw; the tilted
  // case allows one for every measured frame.
  const struct {
    float level;
    double tilt;  // the accelerometer's x
    bool waterShown;
    int captionDrawsAtMost;
  } cases[] = {{0.1f, 0, true, 0}, {0.55f, 0, true, 1}, {0.55f, 0.3, true, 20}, {0.97f, 0, true, 1},
               {0.1f, 0, false, 1}, {0.1f, 0, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << (c.waterShown ? "" : " without the water"));
    water.setLevel(c.level);
    platform::Accelerometer::shared().setSamples({{c.tilt, -1, 0, 0}});
    // This must be read before the flag is set below, or a change could never be seen.
    const bool flagChanges = ChargingAnimationFlag::isOn() != c.waterShown;
    ChargingAnimationFlag::set(c.waterShown);
    int captionDraws = 0;
    int sideChanges = 0;
    // Without a flag change 60 frames let the water settle and 20 are measured. With one, all 21
    // frames are measured, because the redraw it causes comes at once and would be lost in a
    // settling time.
    for (int frame = 0; frame < (flagChanges ? 1 : 60) + 20; ++frame) {
      // Redraws are found by comparing picture pointers. Holding the old picture keeps its address
      // from being used again by a new one. It is fetched anew in each round, since the forced
      // drawing below also replaces it.
      const std::shared_ptr<const platform::Image> before = caption->layer().contents();
      const ChargingWaterFlowView::WaterSide sideBefore = caption->drawnSide();
      platform::RunLoop::main().advanceBy(1.0 / 30);  // 60 frames: the height eases, the tilt settles
      if (frame < (flagChanges ? 0 : 60)) continue;
      if (caption->layer().contents() != before) ++captionDraws;
      if (caption->drawnSide() != sideBefore) ++sideChanges;
      for (const auto& label : {percent, caption}) {
        // The picture the view chose to keep is set against one drawn now by force. If they
        // differ, a redraw was wrongly left out. The forced drawing comes after the counting, so
        // it isn't counted.
        const std::shared_ptr<const platform::Image> kept = label->layer().contents();
        label->setNeedsDisplay();
        label->layer().displayIfNeeded();
        ASSERT_TRUE(kept && label->layer().contents());
        ASSERT_TRUE(samePixels(*kept, *label->layer().contents())) << "frame " << frame;
      }
    }
    EXPECT_LE(captionDraws, c.captionDrawsAtMost);
    // The limit above would also pass with too few redraws; this ties the count to its cause. When
    // the water comes or goes there is one redraw in all 21 frames, whatever the side.
    EXPECT_EQ(captionDraws, flagChanges ? 1 : sideChanges) << "drawn again once the water came or went";
  }
}

// A line the surface runs through keeps its own colour whole, so that no glyph is cut in two
// colours; a line wholly under the water is drawn in the dark of the water view's background.
TEST(ChargingWaterTest, ALineTheSurfaceCrossesKeepsItsColourWholeAndOneUnderTheWaterTurnsDark) {
  ShownChargingWater shown;
  ChargingWaterFlowView& water = *shown.water;
  // The caption covers y 125 to 142, so its middle is at 133.5, next to the surface at level 0.15
  // (15 + 140 * 0.85 = 134). At level 0.9 the surface is at 29, well above it.
  auto caption = std::make_shared<WaterLineLabel>(Rect(20, 125, 140, 17));
  caption->setText("Battery level");
  caption->setTextColor(Color::whiteColor());
  caption->setFont(platform::Font::boldSystemFont(14));
  caption->setTextAlignment(platform::TextAlignment::Center);
  water.addSubview(caption);
  water.setWaveHeight(0);
  // White glyph pixels in the caption's lower half, and dark ones.
  const auto lowerHalf = [&caption] {
    // A default-constructed pair starts with both counts at zero.
    std::pair<int, int> whiteAndDark;
    const platform::PixelBuffer& pixels = caption->layer().contents()->pixels();
    // The rows begin two pixels below the middle, to stay on the water's side of the surface.
    for (int y = pixels.height / 2 + 2; y < pixels.height; ++y) {
      for (int x = 0; x < pixels.width; ++x) {
        const platform::Rgba8 pixel = pixels.at(x, y);
        // Half-transparent pixels at the glyph edges are neither clearly white nor clearly dark,
        // so they are left out of both counts.
        if (pixel.alpha < 250) continue;
        if (pixel.red > 240 && pixel.green > 240) ++whiteAndDark.first;
        if (pixel.red < 60 && pixel.green < 60) ++whiteAndDark.second;
      }
    }
    return whiteAndDark;
  };
  // The flat surface through the caption's middle (level y 134), then high above it.
  for (const float level : {0.15f, 0.9f}) {
    SCOPED_TRACE(level);
    water.setLevel(level);
    platform::RunLoop::main().advanceBy(3);
    // A redraw may still be pending after the last frame; drawing it now makes the counted pixels
    // belong to this level.
    caption->layer().displayIfNeeded();
    ASSERT_TRUE(caption->layer().contents());
    const auto [white, dark] = lowerHalf();
    if (level < 0.5f) {
      EXPECT_EQ(caption->drawnSide(), ChargingWaterFlowView::WaterSide::Crossed);
      EXPECT_GT(white, 20) << "the glyphs under the surface stay white";
      EXPECT_GT(dark, 20) << "ringed with the dark background";
    } else {
      EXPECT_EQ(caption->drawnSide(), ChargingWaterFlowView::WaterSide::Under);
      EXPECT_EQ(white, 0);
      EXPECT_GT(dark, 20);
    }
  }
}

class ChargingPanelsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with a harness of its own
  // and must call start before it reads the tab.
  ChargingTabHarness harness;
};

struct ChargingTimeTextCase {
  const char* name;
  // Each script line holds a time in seconds, a battery level from 0 to 1 and a charging state;
  // `at` below is on the same clock.
  const char* script;
  double at;
  const char* completeKey;  // nullptr: the time shows
};

class ChargingTimeTextTest : public ::testing::TestWithParam<ChargingTimeTextCase> {};

TEST_P(ChargingTimeTextTest, TheTimeOrTheStateTextByStateAndLevel) {
  const ChargingTimeTextCase& c = GetParam();
  ChargingTabHarness one;
  one.start(c.script);
  one.runUntil(c.at);
  ChargeMainView& level = *one.tab->mainView();
  // The percentage is the same in every case, so only the state text can tell the cases apart.
  EXPECT_EQ(level.percentLabel().text(), "100%");
  // The state text and the time share one condition with opposite signs: where one shows, the
  // other must be hidden.
  EXPECT_EQ(level.chargeCompleteLabel().isHidden(), c.completeKey == nullptr);
  if (c.completeKey) {
    EXPECT_EQ(level.chargeCompleteLabel().text(), platform::localizedString(c.completeKey));
  }
  EXPECT_EQ(level.hourCountLabel().isHidden(), c.completeKey != nullptr);
}

// The last case reads the tab at second 2390, which is 2385 seconds after its battery turned full
// at second 5. Case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    States, ChargingTimeTextTest,
    ::testing::Values(ChargingTimeTextCase{"FullAndUnplugged", "0 1.0 unplugged\n", 3, "chargeViewUnwantedChargeText1"},
                      ChargingTimeTextCase{"PluggedAtFullLevel", "0 1.0 full\n", 3, "chargeViewUnwantedChargeText2"},
                      ChargingTimeTextCase{"TheTrickleStagesLastMinute", "0 0.5 unplugged\n1 0.99 charging\n5 1.0 full\n",
                                   2390, "willcharged"}),
    [](const ::testing::TestParamInfo<ChargingTimeTextCase>& info) { return std::string(info.param.name); });

TEST_F(ChargingPanelsTest, MinutesNeverReadZeroAndOldModelsRunTheWaterSlower) {
  // The model is set before the harness starts, so that the tab is built for it; with an unknown
  // profile the slower rates below would mean nothing, so the test stops.
  ASSERT_TRUE(platform::Device::setProfile("iPod4,1"));
  harness.start("0 0.5 unplugged\n10 0.5 charging\n");
  harness.runUntil(3);
  ChargeMainView& level = *harness.tab->mainView();
  // Two characters are expected even for a single-digit number of minutes.
  EXPECT_EQ(level.minuteCountLabel().text().size(), 2u);
  // 99.6 rounds to 100 for the label but truncates to 99 for the complete test, so the label can
  // read 100% before the battery counts as complete.
  level.setPercent(0.996f);
  EXPECT_EQ(level.percentLabel().text(), "100%") << "the label rounds; the complete test truncates";
  EXPECT_FALSE(ChargeMainView::canDeviceMoving());
  EXPECT_EQ(level.waterView().frequency(), 16);
  EXPECT_EQ(level.waterView().waveHeight(), 8);
  // The charger comes in at second 10 of the script, so the water is read once before and once
  // after: 16 frames and height 8 turn into 24 frames and height 30.
  harness.runUntil(12);
  EXPECT_EQ(level.waterView().frequency(), 24);
  EXPECT_EQ(level.waterView().waveHeight(), 30);
}

TEST_F(ChargingPanelsTest, TappingARingShowsItsTipForThreeSecondsInPlaceOfTheStageNames) {
  harness.start("0 0.5 charging\n");
  harness.runUntil(3);
  ChargeStepView& steps = *harness.tab->stepView();
  // Buttons count from 0 and the text keys from 1, so button 1 shows the tip of stage 2, joined
  // from two strings.
  steps.tipButton(1).sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_FALSE(steps.tipLabel().isHidden());
  EXPECT_EQ(steps.tipLabel().text(),
            platform::localizedString("charging_tip_stage2") + platform::localizedString("charging_tip_stage2_1"));
  EXPECT_TRUE(steps.stageLabel(0).isHidden()) << "a 3.5-inch screen has one line for both";
  // The first tip, tapped at second 3, would end at 6. The tap at 5 moves the end to 8, so a tip
  // still showing at 7 proves the restart and one gone at 8.1 proves the new end.
  harness.runUntil(5);
  steps.tipButton(0).sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  harness.runUntil(7);
  EXPECT_FALSE(steps.tipLabel().isHidden()) << "the second tap restarted the 3 s";
  harness.runUntil(8.1);
  EXPECT_TRUE(steps.tipLabel().isHidden());
  EXPECT_FALSE(steps.stageLabel(0).isHidden());
  const double lefts[] = {22, 126, 240};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(steps.stageLabel(i).frame().minX(), lefts[i]) << "the name starts a little left of its ring";
    EXPECT_LE(steps.stageLabel(i).frame().maxX(), steps.bounds().size.width);
    EXPECT_EQ(steps.stageLabel(i).textAlignment(), platform::TextAlignment::Left);
  }
}

// The second tip is a sentence of advice: in every language it reads whole on the card's lines,
// where one line at the first tip's bold 13 points would cut the longer ones.
TEST(ChargeCommentViewTest, TheSecondTipReadsWholeOnUpToThreeLines) {
  // The preferred languages and the string cache belong to the process. The cache is dropped after
  // each change, or texts of the language before could be served again, and the old setting is put
  // back at the end.
  const std::vector<std::string> before = platform::Languages::preferred();
  constexpr const char* kSecondTips[] = {
      "recently_uncharge_recommend_tip_1", "norecord_uncharge_recommend_tip_1", "over_uncharge_recommend_tip_1",
      "normal_uncharge_recommend_tip_1",   "good_uncharge_recommend_tip_1",     "over_uncharge_recommend_tip_4_1",
      "full_uncharge_recommend_tip_1"};
  for (const char* language : {"en", "zh-Hans", "zh-Hant", "ja"}) {
    SCOPED_TRACE(language);
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    // The card is built after the language is set, so that its layout belongs to that language.
    ChargeCommentView card(Rect(0, 0, 320, 150));
    const platform::Label& tip = card.comment2Label();
    const platform::Size room = tip.frame().size;
    double longestLine = 0;
    for (const char* key : kSecondTips) {
      const std::string text = platform::localizedString(key);
      // The text is wrapped at the label's own width, with 1000 points of height to spare, so the
      // result is the height it needs and not one already cut to the label.
      EXPECT_LE(platform::measureText(text, tip.font(), {room.width, 1000}).height, room.height) << key;
      longestLine = std::max(longestLine, platform::measureText(text, platform::Font::boldSystemFont(13)).width);
    }
    // This keeps the test meaningful: in each language at least one tip is wider than a single
    // line, so the wrapping is really put to use.
    EXPECT_GT(longestLine, room.width) << "one line would cut it";
  }
  platform::Languages::setPreferred(before);
  platform::dropLocalizedStringCache();
}

// The first tip keeps one line of bold 13 where it fits the card's 195 points; the longer Japanese
// tips shrink, never below 10 points, and are then read whole.
TEST(ChargeCommentViewTest, TheFirstTipShrinksOnlyWhereItWouldBeCut) {
  const std::vector<std::string> before = platform::Languages::preferred();
  constexpr const char* kFirstTips[] = {"recently_uncharge_recommend_tip", "norecord_uncharge_recommend_tip",
                                        "over_uncharge_recommend_tip",     "normal_uncharge_recommend_tip",
                                        "good_uncharge_recommend_tip",     "over_uncharge_recommend_tip_4",
                                        "full_uncharge_recommend_tip"};
  std::vector<std::string> shrunk;
  for (const char* language : {"en", "zh-Hans", "zh-Hant", "ja"}) {
    SCOPED_TRACE(language);
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    ChargeCommentView card(Rect(0, 0, 320, 150));
    platform::Label& tip = card.comment1Label();
    EXPECT_EQ(tip.numberOfLines(), 1);
    for (const char* key : kFirstTips) {
      const std::string text = platform::localizedString(key);
      // The drawing font depends on the text the label holds, so the text is set before the font
      // is asked for.
      tip.setText(text);
      const platform::Font drawn = tip.fontForDrawing();
      EXPECT_LE(platform::measureText(text, drawn).width, tip.frame().size.width) << key << ": cut";
      if (drawn.pointSize() < 13) shrunk.push_back(std::string(language) + " " + key);
      EXPECT_GE(drawn.pointSize(), 10) << key;
    }
  }
  // If every tip fitted at 13 points, the checks on shrinking would pass without testing it.
  EXPECT_FALSE(shrunk.empty()) << "no tip needs the shrinking";
  // With a start position of 0, rfind can match only at the front, which makes this a prefix test:
  // "ja over_uncharge_recommend_tip" gives 0, and an entry starting with "en " gives npos.
  for (const std::string& which : shrunk) EXPECT_EQ(which.rfind("ja ", 0), 0u) << which;
  platform::Languages::setPreferred(before);
  platform::dropLocalizedStringCache();
}

TEST_F(ChargingPanelsTest, EnteringTheBackgroundStopsThePulsesAndKeepsTheRings) {
  harness.start("0 0.85 charging\n");
  harness.runUntil(3);
  ChargeStepView& steps = *harness.tab->stepView();
  // The pulse must be seen running first; otherwise the checks after the notification would pass
  // on rings that never pulsed.
  ASSERT_TRUE(steps.ring(1).isPulsing());
  // The notification is posted directly and the run loop isn't turned afterwards, so the pulses
  // must stop within the post itself.
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidEnterBackgroundNotification);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(steps.ring(i).isPulsing());
  EXPECT_EQ(steps.ring(0).progress(), 1.0f);
}

// The score card's share opens the kit's rich panel with the result's description; the chat
// app gets the result's title and body, and a share that went out is announced with its target.
TEST_F(ChargingPanelsTest, TheScoreCardWithoutARecordSharesTheNullTextsOverBackgroundFive) {
  harness.start("0 0.5 unplugged\n");
  harness.runUntil(3);
  ChargeCommentView& card = *harness.tab->commentView();
  EXPECT_EQ(card.scoreNumberLabel().text(), "!");
  EXPECT_EQ(card.scoreLabel().text(), "");
  // This result picks the files and texts checked below, such as the 5 in new_share_5.png.
  ASSERT_EQ(UnChargeState::sharedInstance().getResult(), 5);
  std::vector<platform::Dictionary> shared;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, ChargingViewController::kChargingShareNotification, nullptr,
      [&shared](const platform::Notification& n) { shared.push_back(n.userInfo); });
  // The number is the answer the chat app gives: 0 lets the share count as sent, while -2 in the
  // next test is a cancelled one.
  sharer_testing::useChatApp(0);
  const std::string description = platform::localizedString("share_charge_recommended_null");
  // The text must be absent before the tap, so that finding it afterwards shows that the tap
  // opened the panel.
  ASSERT_FALSE(sharer_testing::showsLabel(*harness.window, description));

  card.shareButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_TRUE(card.shareButton().isHidden()) << "until the share panel closes";
  platform::testing::settleFor(1);
  EXPECT_TRUE(sharer_testing::showsLabel(*harness.window, description)) << "the kit's panel shows the result's description";
  ASSERT_TRUE(sharer_testing::shareToChat(*harness.window));
  const platform::Dictionary message = sharer_testing::lastChatMessage();
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(message.at("title").stringValue(), platform::localizedString("weixin_pf_title_0"));
  const std::string body = message.at("description").stringValue();
  EXPECT_FALSE(body.empty());
  // A percent sign left in the body would be a placeholder that was never filled in.
  EXPECT_EQ(body.find("%"), std::string::npos) << body;
  ASSERT_NE(harness.tab->shareUpImage(), nullptr);
  // With the 15 and 55 points cut away, a height of 130 means a card 200 points high.
  EXPECT_EQ(harness.tab->shareUpImage()->size().height, 130) << "the card less 15 points above and 55 below";
  const std::string saved = platform::Sandbox::current().documentsPath() + "/localcache/new_share_5.png";
  // Kept at the retina screen's scale: 320 points are 640 pixels.
  std::shared_ptr<platform::Image> picture = platform::Image::fromData(platform::files::readText(saved).value_or(""), 2);
  ASSERT_NE(picture, nullptr) << "the shared picture is kept";
  EXPECT_EQ(picture->size().width, 320);
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].at("sharetype"), platform::Value("WeiXin"));
  EXPECT_EQ(shared[0].at("wherebeshare"), platform::Value(0));

  // The button comes back through this notification, posted here by hand in place of a closing
  // panel.
  platform::NotificationCenter::defaultCenter().post(ChargeCommentView::kShowShareButtonNotification);
  EXPECT_FALSE(card.shareButton().isHidden());
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// A share the person cancels inside the chat app is no success: nothing is announced.
TEST_F(ChargingPanelsTest, AShareCancelledInTheChatAppIsNotAnnounced) {
  harness.start("0 0.5 unplugged\n");
  harness.runUntil(3);
  int announced = 0;
  auto observation = platform::NotificationCenter::defaultCenter().observe(
      ChargingViewController::kChargingShareNotification, nullptr, [&](const platform::Notification&) { ++announced; });
  sharer_testing::useChatApp(-2);
  harness.tab->commentView()->shareButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  ASSERT_TRUE(sharer_testing::shareToChat(*harness.window));
  // The message did reach the chat app, so the missing announcement comes from the cancelled
  // answer and not from a share that never started.
  EXPECT_FALSE(sharer_testing::lastChatMessage().empty()) << "the message went to the chat app";
  EXPECT_EQ(announced, 0);
}

// The share's helpers that nothing in the application calls: the chat body and picture of the
// result, the merged picture saved where it is asked, and the network check.
TEST_F(ChargingPanelsTest, TheShareHelpersFollowTheResultAndSaveTheMergedPicture) {
  harness.start("0 0.5 unplugged\n");
  harness.runUntil(3);
  ASSERT_EQ(UnChargeState::sharedInstance().getResult(), 5);
  // Result 5 uses the texts and picture of score 0, as the body key and weixin_00.png show.
  EXPECT_EQ(ChargingViewController::wxShareBodyWithResult(), platform::localizedString("weixin_pf_body_0"));
  std::shared_ptr<platform::Image> chatPicture = ChargingViewController::wxShareImageWithResult();
  ASSERT_NE(chatPicture, nullptr) << "the picture of score 0";
  EXPECT_EQ(chatPicture->size(), platform::Image::named("weixin_00.png")->size());

  const std::string path = platform::Sandbox::current().documentsPath() + "/merged.png";
  EXPECT_FALSE(harness.tab->saveMergedImage(path)) << "no card picture before a share";
  // The tap makes the card's picture at once: saving, refused a line earlier, works without
  // turning the run loop.
  harness.tab->commentView()->shareButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  ASSERT_TRUE(harness.tab->saveMergedImage(path));
  std::shared_ptr<platform::Image> saved = platform::Image::fromData(platform::files::readText(path).value_or(""), 2);
  ASSERT_NE(saved, nullptr);
  // The merged picture takes the background's size. The saved file is read at scale 2, so that
  // both sizes are compared in points.
  EXPECT_EQ(saved->size(), platform::Image::named("5.jpg")->size()) << "the card over background 5";

  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  EXPECT_FALSE(ChargingViewController::checkNetEnable());
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWWAN);
  EXPECT_TRUE(ChargingViewController::checkNetEnable());
  // The override is shared by the process and is cleared so that it doesn't reach later tests.
  platform::Reachability::setOverride(std::nullopt);
}

// The scores sit at the edges of the three bands: orange up to 2, blue for 3 and 4, green at 5.
// The card and the shared picture must change flower at the same scores.
TEST(ChargingScoreCardTest, FlowerAndColourFollowTheScore) {
  const struct {
    int score;
    const char* flower;
    const char* shareFlower;
    Color color;
  } cases[] = {{0, "charge_flower_orange.png", "share_flower_orange.png", Color::fromRGB255(251, 170, 81)},
               {2, "charge_flower_orange.png", "share_flower_orange.png", Color::fromRGB255(251, 170, 81)},
               {3, "charge_flower_blue.png", "share_flower_blue.png", Color::fromRGB255(63, 176, 223)},
               {4, "charge_flower_blue.png", "share_flower_blue.png", Color::fromRGB255(63, 176, 223)},
               {5, "charge_flower_green.png", "share_flower_green.png", Color::fromRGB255(150, 209, 66)}};
  for (const auto& c : cases) {
    EXPECT_STREQ(ChargeCommentView::flowerImageName(c.score), c.flower);
    EXPECT_STREQ(ChargeCommentView::shareFlowerImageName(c.score), c.shareFlower);
    EXPECT_EQ(ChargeCommentView::rateColor(c.score), c.color);
  }
}

TEST(ChargingShareImageTest, TheCardCoversTheTopOfTheBackgroundScaledToItsWidth) {
  platform::GraphicsContext baseContext({320, 400}, 2, true);
  baseContext.setFillColor(Color::blackColor());
  baseContext.fillRect(Rect(0, 0, 320, 400));
  // The overlay is half as wide as the base, so it is doubled to 320 by 130 points, which is 260
  // pixels at scale 2. Row 250 is therefore still white and row 270 already the black background.
  platform::GraphicsContext overlayContext({160, 65}, 2, true);
  overlayContext.setFillColor(Color::whiteColor());
  overlayContext.fillRect(Rect(0, 0, 160, 65));
  std::shared_ptr<platform::Image> merged =
      ChargingViewController::mergeImage(*baseContext.makeImage(), *overlayContext.makeImage());
  ASSERT_EQ(merged->size().width, 320);
  EXPECT_EQ(merged->size().height, 400);
  const platform::PixelBuffer pixels = merged->pixels();
  EXPECT_GT(pixels.at(20, 250).red, 200) << "within the overlay scaled to 130 points high";
  EXPECT_LT(pixels.at(20, 270).red, 50);
}

}  // namespace
