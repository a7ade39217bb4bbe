// Pictures of the night screen's optional decorations for people to look at: the heart trace in
// mid-beat, drifting light dots, the picture clock and the alarm-sound switch with its prompt, and
// the pattern samples, on both screen heights, in Chinese and English. They go to
// gallery/night_decorations_*.png and gallery/night_patterns_*.png.

#include <gtest/gtest.h>

#include "plans/night/heart_live_view.h"
#include "plans/night/light_point_view.h"
#include "plans/night/night_screen_test_support.h"
#include "plans/night/quartz_pattern_view.h"
#include "plans/night/sound_switch_view.h"
#include "plans/night/time_watcher.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/gallery_path.h"
#include "platform/ui/image_view.h"
#include "platform/ui/snapshot.h"

namespace {

using platform::RunLoop;

class NightDecorationsGallery : public night_testing::NightGalleryTest {
 protected:
  void SetUp() override {
    NightGalleryTest::SetUp();
    plans_testing::setNow(plans_testing::kWednesdayMidnightUtc + 21 * plans_testing::kHour + 42 * 60 + 17);
  }
};

TEST_P(NightDecorationsGallery, TheHeartTraceLightDotsPictureClockAndSoundSwitch) {
  start("0 0.64 charging\n");
  const double height = GetParam().height;
  auto heart = std::make_shared<HeartLiveView>(platform::Rect(0, 0, 320, height));
  host->window->addSubview(heart);
  platform::random::srandom(11);
  std::vector<std::shared_ptr<LightPointView>> dots;
  for (int i = 0; i < 5; ++i) {
    dots.push_back(std::make_shared<LightPointView>());
    heart->addSubview(dots.back());
    dots.back()->startAnimation(true);
  }
  auto watcher = std::make_shared<TimeWatcher>(platform::Rect(0, 70, 320, 100));
  heart->addSubview(watcher);
  watcher->startAnimation(true);
  auto sound = std::make_shared<SoundSwitchView>(platform::Rect(276, 24, 30, 30));
  heart->addSubview(sound);
  heart->startAnimation(true);
  RunLoop::main().advanceBy(7.4);  // two beats and a half: the point near its highest peak
  EXPECT_EQ(heart->traceView().alpha(), 1);
  EXPECT_TRUE(watcher->isRunning());
  EXPECT_TRUE(platform::renderScreenToPNG(
      platform::testing::galleryPicturePath("night_decorations_" + std::string(GetParam().name) + ".png")));
}

TEST_P(NightDecorationsGallery, ThePatternSamples) {
  auto patterns = std::make_shared<QuartzPatternView>(platform::Rect(0, 0, 320, GetParam().height));
  patterns->setBackgroundColor(platform::Color::whiteColor());
  host->window->addSubview(patterns);
  EXPECT_TRUE(platform::renderScreenToPNG(
      platform::testing::galleryPicturePath("night_patterns_" + std::string(GetParam().name) + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Pictures, NightDecorationsGallery, ::testing::ValuesIn(night_testing::kGalleryPictures),
                         night_testing::galleryPictureName);

}  // namespace
