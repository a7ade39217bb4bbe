// The charging screens' kit widgets that no screen places yet: the titled stage ring and the
// charging-power battery.

#include <gtest/gtest.h>

#include "battery/charging/charge_progress_control.h"
#include "battery/charging/chargeing_power_view.h"
#include "battery/charging/stage_progress_control.h"
#include "common/widgets/orbix_circular_progress_view.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

TEST(ChargeingPowerViewTest, TheCoverFallsInUnevenTenthStepsRoundedUp) {
  const struct {
    float level;
    double cover;
  } cases[] = {{0.0f, 126}, {0.05f, 104}, {0.10f, 104}, {0.11f, 90}, {0.5f, 63}, {0.95f, 0}, {1.0f, 0}};
  ChargeingPowerView power(platform::Rect(0, 0, 200, 200));
  for (const auto& c : cases) {
    EXPECT_EQ(ChargeingPowerView::coverHeightForLevel(c.level), c.cover) << c.level;
    power.setBatteryLevel(c.level);
    EXPECT_EQ(power.powerCover().frame().size.height, c.cover) << c.level;
  }
  // (200 - 100) / 2 is 50 and (200 - 126) / 2 is 37; checked after all levels, it also shows that
  // drawing does not move the cover's origin.
  EXPECT_EQ(power.powerCover().frame().origin, (platform::Point{50, 37})) << "a 100 × 126 battery centred";
}

TEST(ChargeingPowerViewTest, TheFillingLoopRunsOnceAndTheStoredLevelShowsWhenItStops) {
  ChargeingPowerView power(platform::Rect(0, 0, 100, 126));
  power.setChargeingAnimation(true);
  power.setChargeingAnimation(true);
  power.setBatteryLevel(0.35f);
  // Falls between step 5 at 1.5 s and step 6 at 1.8 s, so the expected height belongs to 0.5.
  platform::RunLoop::main().advanceBy(1.55);
  EXPECT_EQ(power.powerCover().frame().size.height, 63) << "the loop's own 0.5 step, not the stored level";
  // The clock is now at 4.85 s: the second pass began at 3.3 s and drew its step 5 at 4.8 s.
  platform::RunLoop::main().advanceBy(3.3);
  EXPECT_EQ(power.powerCover().frame().size.height, 63) << "one loop: the same step 3.3 s later";
  power.setChargeingAnimation(false);
  EXPECT_EQ(power.powerCover().frame().size.height, 73) << "0.35 shows four tenths";
  // Long enough for three more passes, had the restart stayed queued.
  platform::RunLoop::main().advanceBy(10);
  EXPECT_EQ(power.powerCover().frame().size.height, 73) << "the pending steps were cancelled";

  power.setChargeingPowerViewStatus(1);
  EXPECT_EQ(power.lightning().alpha(), 0);
  EXPECT_EQ(power.lightningGray().alpha(), 1);
}

// The ring starts at 0, so a move to 0.75 has to take 2 * 0.75 = 1.5.
TEST(StageProgressControlTest, TheRingAnimatesOverTwiceTheDistance) {
  StageProgressControl control(platform::Rect(0, 0, 120, 120));
  EXPECT_EQ(control.progressView().frame().size.width, 52);
  // The 30-point title is centred in the 120-point height: (120 - 30) / 2 = 45.
  EXPECT_EQ(control.progressTitleLabel().frame(), platform::Rect(0, 45, 120, 30));
  EXPECT_FALSE(control.progressView().clockwise()) << "the kit's direction: at 0 the ring shows no fill";
  control.setProgress(0.75f, true);
  EXPECT_FLOAT_EQ(control.progressView().animationDuration(), 1.5f);
  EXPECT_FLOAT_EQ(control.progress(), 0.75f);
}

TEST(SubProgressHaloTest, TheHaloShowsAndTurnsEveryFiveSecondsUntilStopped) {
  StageProgressControl stage(platform::Rect(0, 0, 52, 52));
  SubProgressHalo& halo = stage.subProgressView();
  EXPECT_EQ(stage.subviews().front().get(), &halo) << "behind everything else of the ring";
  EXPECT_EQ(halo.center(), platform::Point(26, 26));
  EXPECT_EQ(halo.alpha(), 0);
  EXPECT_EQ(halo.layer().animationForKey(SubProgressHalo::kTurnAnimationKey), nullptr);
  stage.beginSubProgressAnimation();
  // The repeated begin must leave the halo in the same running state, and the single stop below
  // must end it.
  stage.beginSubProgressAnimation();
  EXPECT_TRUE(halo.isSubProgressAnimation());
  EXPECT_EQ(halo.alpha(), 1);
  for (int turn = 0; turn < 2; ++turn) {
    auto running = halo.layer().animationForKey(SubProgressHalo::kTurnAnimationKey);
    ASSERT_NE(running, nullptr) << turn;
    EXPECT_EQ(running->duration, SubProgressHalo::kTurnSeconds);
    // Taking the animation away by hand makes the next round meaningful: it can only find one that
    // the halo added again after a turn's time.
    halo.layer().removeAnimationForKey(SubProgressHalo::kTurnAnimationKey);
    platform::RunLoop::main().advanceBy(SubProgressHalo::kTurnSeconds);
  }
  stage.stopSubProgressAnimation();
  EXPECT_FALSE(halo.isSubProgressAnimation());
  EXPECT_EQ(halo.alpha(), 0);
  EXPECT_EQ(halo.layer().animationForKey(SubProgressHalo::kTurnAnimationKey), nullptr);
  // Two turn lengths give a leftover repeat the time to show itself.
  platform::RunLoop::main().advanceBy(SubProgressHalo::kTurnSeconds * 2);
  EXPECT_EQ(halo.layer().animationForKey(SubProgressHalo::kTurnAnimationKey), nullptr) << "no turn after the stop";

  // The charging tab's own ring forwards to the same kind of halo, so one begin is enough to check
  // the connection.
  ChargeProgressControl ring(platform::Rect(0, 0, 52, 52), "charge_step1_mask.png");
  ring.beginSubProgressAnimation();
  EXPECT_EQ(ring.subProgressView().alpha(), 1);
}

}  // namespace
