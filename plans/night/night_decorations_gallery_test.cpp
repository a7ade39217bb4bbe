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
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/gallery_path.h"
#include "platform/ui/image_view.h"
#include "platform/ui/snapshot.h"

namespace {

using platform::RunLoop;

struct DecorationPicture {
  const char* name;
  const char* language;
  const char* locale;
  double height;
};

const DecorationPicture kDecorationPictures[] = {
    {"en_480", "en", "en_US", 480},
    {"zh_568", "zh-Hans", "zh_CN", 568},
    {"en_568", "en", "en_GB", 568},
    {"zh_480", "zh-Hans", "zh_CN", 480},
};

class NightDecorationsGallery : public night_testing::NightScreenTest,
                                public ::testing::WithParamInterface<DecorationPicture> {
 protected:
  void SetUp() override {
    platform::Device::setProfile(GetParam().height > 480 ? "iPhone5,2" : "iPhone4,1");
    platform::Languages::setPreferred({GetParam().language});
    platform::Locale::setCurrent(GetParam().locale);
    platform::dropLocalizedStringCache();
    NightScreenTest::SetUp();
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

INSTANTIATE_TEST_SUITE_P(Pictures, NightDecorationsGallery, ::testing::ValuesIn(kDecorationPictures),
                         [](const ::testing::TestParamInfo<DecorationPicture>& info) { return std::string(info.param.name); });

}  // namespace
