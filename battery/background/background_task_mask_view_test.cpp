// The cover over the key window in the background: its picture and lines, when it shows (iOS 7
// only, not with the screen locked, not when switched off remotely), its fade on the return, the
// way the shell reaches it, and its pictures.

#include "battery/background/background_task_mask_view.h"

#include <gtest/gtest.h>

#include "battery/background/background_task_manager.h"
#include "battery/battery_module.h"
#include "net/config/real_time_switch_config.h"
#include "net/config/remote_switch_config.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/relaunch.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

// The cleaning modules shown: with them hidden the background charging alert is off, cover and all.
void showCleaningModules() {
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<const RemoteSwitchConfig>(platform::Value::dictionary({{"i.s.c", true}})));
}

// Copies the current device profile and changes just the system version in it, so the rest of the
// device stays as the test found it.
void useSystem(const char* version) {
  platform::DeviceProfile profile = platform::Device::current().profile();
  profile.systemVersion = version;
  platform::Device::setProfile(profile);
}

class BackgroundTaskMaskViewTest : public ::testing::Test {
 protected:
  // The screen size is set before a test first asks for the mask, because the mask takes its frame
  // from the screen when it is made and does not follow later changes. The layout test counts on
  // the height of 480 given here.
  void SetUp() override {
    showCleaningModules();
    showWindow(480);
  }

  // The window is made key because show adds the cover to the key window. The fixture holds the
  // window, so a second call replaces the one from the call before.
  void showWindow(double height) {
    platform::Screen::setMainBounds({320, height});
    window = std::make_shared<platform::Window>();
    window->setRootViewController(std::make_shared<platform::ViewController>());
    window->makeKeyAndVisible();
  }

  BackgroundTaskMaskView& mask() { return BackgroundTaskMaskView::sharedSingleton(); }
  // Being in the window is not enough: a cover that has begun to fade may still sit there with an
  // alpha below 1, and it does not count as covering.
  bool covering() { return mask().superview().get() == window.get() && mask().alpha() == 1; }

  std::shared_ptr<platform::Window> window;
};

TEST_F(BackgroundTaskMaskViewTest, ThePictureAndTwoLinesStandWhereTheyBelong) {
  BackgroundTaskMaskView& view = mask();
  EXPECT_EQ(view.frame(), platform::Rect(0, 0, 320, 480));
  const platform::Rect picture = view.picture().frame();
  ASSERT_TRUE(view.picture().image());
  EXPECT_EQ(picture.size, view.picture().image()->size());
  // The positions are written as plain numbers, not as the view's constants, so a changed constant
  // fails here.
  EXPECT_EQ(picture.origin, platform::Point((320 - picture.width()) / 2, 100));
  EXPECT_EQ(view.firstLine().frame(), platform::Rect(0, 320, 320, 30));
  EXPECT_EQ(view.secondLine().frame(), platform::Rect(0, 360, 320, 30));
  EXPECT_EQ(view.firstLine().text(), platform::localizedString("home_background_notification1"));
  EXPECT_EQ(view.secondLine().text(), platform::localizedString("home_background_notification2"));
  EXPECT_FALSE(view.firstLine().text().empty());
  EXPECT_FALSE(view.secondLine().text().empty());
  for (platform::Label* line : {&view.firstLine(), &view.secondLine()}) {
    EXPECT_EQ(line->textColor(), platform::Color::fromRGB255(123, 193, 60));
    EXPECT_EQ(line->font().pointSize(), 24);
    EXPECT_EQ(line->textAlignment(), platform::TextAlignment::Center);
    EXPECT_EQ(line->shadowOffset(), platform::Size(0, -1));
  }
  EXPECT_EQ(&BackgroundTaskMaskView::sharedSingleton(), &view) << "one view for the process";
}

TEST_F(BackgroundTaskMaskViewTest, ShowsOnSystemSevenOnlyAndNotOverALockedScreen) {
  // The first two rows differ just in the lock, and the last two try a system below and one above
  // iOS 7. The cover is expected in the first row alone.
  struct Case {
    const char* system;
    bool locked;
    bool shown;
  } cases[] = {{"7.0.4", false, true}, {"7.0.4", true, false}, {"6.1", false, false}, {"8.0", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + (c.locked ? " locked" : ""));
    useSystem(c.system);
    BackgroundTaskManager::sharedSingleton().setIsStateInactiveInBackground(c.locked);
    // The mask is shared, so the cover put up by the first row would still be in the window during
    // the second and pass for a new showing. Each row starts with it taken out.
    mask().removeFromSuperview();
    mask().show();
    EXPECT_EQ(covering(), c.shown);
  }
  // The last row left system 8.0 set, which by itself keeps the cover away. The lock and the
  // system are put back to a state that would show it, so that the remote switch is the one reason
  // left for it to stay off.
  BackgroundTaskManager::sharedSingleton().setIsStateInactiveInBackground(false);
  useSystem("7.0.4");
  RealTimeSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<RealTimeSwitchConfig>(platform::Value::dictionary({{"i.b.c", true}})));
  mask().removeFromSuperview();
  mask().show();
  EXPECT_FALSE(covering()) << "switched off remotely";
}

TEST_F(BackgroundTaskMaskViewTest, TheShellsCallsShowItAndFadeItOutOnTheReturn) {
  useSystem("7.0.4");
  installBatteryModule();
  BackgroundTaskMaskView::sharedSingleton().show();
  ASSERT_TRUE(covering());
  BackgroundTaskMaskView::sharedSingleton().hide();
  // After 0.2 s the delay is just over and the fade has its 0.3 s still to run, so the view has
  // not been removed.
  platform::RunLoop::main().advanceBy(BackgroundTaskMaskView::kHideDelay);
  EXPECT_EQ(mask().superview().get(), window.get()) << "still there through the delay";
  // 0.2 + 0.35 = 0.55 s have now passed, beyond the end of the fade at 0.5 s, and the completion
  // has taken the view out.
  platform::RunLoop::main().advanceBy(BackgroundTaskMaskView::kHideSeconds + 0.05);
  EXPECT_EQ(mask().superview(), nullptr);
  EXPECT_EQ(mask().alpha(), 0);
  // The fade left the alpha at 0, so covering() holds again just because show sets it back to 1.
  BackgroundTaskMaskView::sharedSingleton().show();
  EXPECT_TRUE(covering()) << "shown again at the next departure";
}

TEST_F(BackgroundTaskMaskViewTest, PicturesForPeopleToLookAt) {
  useSystem("7.0.4");
  for (const char* language : {"zh-Hans", "en"}) {
    for (const double height : {480.0, 568.0}) {
      // The cover takes the screen's size when it is made: a new process for each screen.
      platform::testing::relaunchProcess();
      // What was set up before the relaunch does not count for the new process, so the switches,
      // system, language and window are all set again. The mask must not be asked for until that
      // is done, since its frame and texts are fixed when it is made.
      showCleaningModules();
      useSystem("7.0.4");
      platform::Languages::setPreferred({language});
      // Strings looked up in the previous language are dropped, so that the labels get their texts
      // in this one.
      platform::dropLocalizedStringCache();
      showWindow(height);
      mask().show();
      ASSERT_TRUE(covering());
      // For example, "en" at height 568 gives background_task_mask_en_4inch.png, so the four
      // pictures do not overwrite one another.
      const std::string name = std::string("background_task_mask_") + language + (height > 480 ? "_4inch" : "_35inch") + ".png";
      EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(name)));
    }
  }
}

}  // namespace
