// Pictures of the first-run introduction for people to look at, in Chinese and in English: every
// page of the longest set (the cleaning switch on, the agreement not yet accepted) on the 3.5-inch
// and the 4-inch screens after its animation. They go to
// gallery/intro_*_<language>.png under the folder the tests run in. The checks stay on a few
// pixels.

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/intro/introduction_eula_view.h"
#include "shell/intro/new_introduction_view_controller.h"
#include "net/config/remote_switch_config.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"

namespace {

class IntroductionGallery : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({GetParam()});
    platform::dropLocalizedStringCache();
    RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(std::make_shared<RemoteSwitchConfig>(
        platform::Value(platform::Dictionary{{"i.s.c", platform::Value(1)}, {"i.s.a", platform::Value(1)}})));
  }

  std::shared_ptr<NewIntroductionViewController> showPager(double height) {
    EXPECT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, height});
    window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    auto pager = NewIntroductionViewController::create();
    // Where the first-run overlay lays it: under the status bar.
    pager->view()->setFrame(platform::Rect(0, 20, 320, height - 20));
    window->addSubview(pager->view());
    return pager;
  }

  static void turnTo(NewIntroductionViewController& pager, int page) {
    platform::ScrollView& scroll = *pager.introducScrollView();
    scroll.setContentOffset({320.0 * page, 0});
    pager.scrollViewDidEndDecelerating(scroll);
    platform::RunLoop::main().advanceBy(3);
  }

  platform::Snapshot save(const std::string& name) {
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ("intro_" + name + "_" + GetParam() + ".png")).string();
    EXPECT_TRUE(platform::renderScreenToPNG(path));
    return platform::snapshotScreen();
  }

  std::shared_ptr<platform::Window> window;
};

TEST_P(IntroductionGallery, EveryPageOnBothScreens) {
  for (const double height : {480.0, 568.0}) {
    const std::string size = height > 480 ? "568" : "480";
    auto pager = showPager(height);
    ASSERT_EQ(pager->viewArray().size(), 5u);
    const char* names[] = {"state", "charge", "clear", "new_clear", "agreement"};
    for (int page = 0; page < 5; ++page) {
      turnTo(*pager, page);
      platform::Snapshot shot = save(std::string(names[page]) + "_" + size);
      EXPECT_EQ(pager->viewArray()[page]->keyWordLabel()->alpha(), 1) << names[page];
      EXPECT_EQ(shot.height(), height * 2);
    }
    // The agreement page is white under its picture.
    EXPECT_GT(save("agreement_" + size).at({300, 350}).red, 200);
  }
}

// The medal page and the state page after its staged way in, which no pager makes: each over the
// introduction's background, where a pager would lay it.
TEST_P(IntroductionGallery, TheMedalPageAndTheStagedStatePage) {
  for (const double height : {480.0, 568.0}) {
    const std::string size = height > 480 ? "568" : "480";
    auto pager = showPager(height);
    pager->introducScrollView()->setHidden(true);
    auto medal = std::make_shared<MedalIntroductView>(platform::Rect(0, 20, 320, height - 20), true);
    window->addSubview(medal);
    medal->showUI();
    platform::RunLoop::main().advanceBy(1.25);
    platform::Snapshot shot = save("medal_" + size);
    EXPECT_EQ(medal->keyWordLabel()->alpha(), 1);
    EXPECT_GT(shot.height(), 0);
    medal->removeFromSuperview();

    auto state = std::make_shared<StateIntroductView>(platform::Rect(0, 20, 320, height - 20), true);
    window->addSubview(state);
    state->showKeyWord();
    state->showImageView1();
    platform::RunLoop::main().advanceBy(1.2);
    save("state_staged_" + size);
    EXPECT_EQ(state->imageView(2)->frame().size.width, 223);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, IntroductionGallery, ::testing::Values("zh-Hans", "en"));

}  // namespace
