// The lock screen of the desktop host: the time and the notifications that arrive while locked,
// unlocking by sliding its bottom strip, and opening a notification from it. Pictures go to
// gallery/screen_lock_*.png under the folder the tests run in.

#include "platform/ui/lock_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// 2023-11-15 09:41:30 UTC.
constexpr double kLockMorning = 1700041290.0;

// Writes each callback down as a string in the order it arrives, so a test can compare a whole
// sequence with one expected vector.
class LockDelegate : public ApplicationDelegate {
 public:
  std::vector<std::string> calls;
  void didBecomeActive(Application&) override { calls.push_back("didBecomeActive"); }
  void didEnterBackground(Application&) override { calls.push_back("didEnterBackground"); }
  void didReceiveLocalNotification(Application&, const LocalNotification& n) override {
    calls.push_back("local:" + n.alertBody);
  }
};

class LockScreenTest : public ::testing::Test {
 protected:
  // The zone, locale and clock are fixed before a test locks the screen, since the expected label
  // texts depend on all three. The loop is then run idle and the launch callbacks dropped, so a
  // test starts with an empty record.
  void SetUp() override {
    TimeZone::setDefault(*TimeZone::named("UTC"));
    Locale::setCurrent("en_US");
    testing::clock().set(kLockMorning);
    app.setDelegate(delegate);
    app.setShowsNotificationBanners(true);
    app.setNotificationSoundPlayer([this](const std::string& name) { sounds.push_back(name); });
    page = std::make_shared<Window>();
    page->setBackgroundColor(Color::fromRGB255(236, 240, 244));
    page->makeKeyAndVisible();
    app.launch();
    app.becomeActive();
    RunLoop::main().runUntilIdle();
    delegate->calls.clear();
  }

  // Sets the fire date `seconds` ahead of the present clock and advances the loop by the same
  // amount, so the notification has come due on return. Calls add up, each counting from where the
  // last one left the clock.
  void notifyIn(const std::string& body, double seconds) {
    LocalNotification n;
    n.fireDate = Date::fromSince1970(nowSince1970() + seconds);
    n.alertBody = body;
    // Named so that the player installed in SetUp has a sound to receive; the first test counts
    // them.
    n.soundName = "charge-complete.caf";
    app.scheduleLocalNotification(n);
    RunLoop::main().advanceBy(seconds);
  }

  // Drags one finger level at height `y`. With `fromX` equal to `toX` it serves as a tap. Running
  // the loop idle lets the outcome settle before the test looks at it.
  void slide(double fromX, double toX, double y) {
    TouchDispatcher& touches = TouchDispatcher::shared();
    touches.touch({fromX, y}, TouchPhase::Began);
    touches.touch({toX, y}, TouchPhase::Moved);
    touches.touch({toX, y}, TouchPhase::Ended);
    RunLoop::main().runUntilIdle();
  }

  Application& app = Application::shared();
  std::shared_ptr<LockDelegate> delegate = std::make_shared<LockDelegate>();
  std::vector<std::string> sounds;
  std::shared_ptr<Window> page;
};

TEST_F(LockScreenTest, WhileLockedNotificationsWaitOnTheLockScreenNewestFirstInsteadOfBanners) {
  // Read before locking, because the locked screen has brightness 0 and unlocking must bring this
  // value back.
  const double brightness = Screen::main().brightness();
  LockScreen::lock();
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(LockScreen::isLocked());
  EXPECT_EQ(app.applicationState(), ApplicationState::Background);
  EXPECT_EQ(Screen::main().brightness(), 0);
  std::shared_ptr<LockScreen> locked = LockScreen::current();
  EXPECT_EQ(locked->timeLabel().text(), "9:41");
  EXPECT_EQ(locked->dateLabel().text(), "Wednesday, November 15");

  notifyIn("Charging complete. Unplug the charger.", 10);
  // 10 and then 20 seconds after 9:41:30 is exactly 9:42:00, the minute's start at which the time
  // label must change.
  notifyIn("Time to charge", 20);
  EXPECT_FALSE(NotificationBanner::current());
  ASSERT_EQ(locked->notificationCount(), 2u);
  EXPECT_EQ(locked->notificationAt(0).body, "Time to charge");
  EXPECT_EQ(locked->notificationAt(1).body, "Charging complete. Unplug the charger.");
  EXPECT_EQ(sounds.size(), 2u) << "the sound still plays";
  EXPECT_EQ(locked->timeLabel().text(), "9:42") << "the clock turned with the minute";
  Snapshot shot = snapshotScreen();
  // The page's own red is 236, so a value under 100 at this point means something dark lies over
  // it. The same point is read again after unlocking.
  EXPECT_LT(shot.at(Point(160, 300)).red, 100) << "the lock screen covers the application's page";

  // A short drag along the strip leaves it locked; a long one unlocks.
  slide(20, 60, 450);
  // From 20 to 60 is 40 points, short of the 80 in kUnlockSlide.
  EXPECT_TRUE(LockScreen::isLocked());
  // From 20 to 200 is 180 points, well past the 80 needed.
  slide(20, 200, 450);
  EXPECT_FALSE(LockScreen::isLocked());
  EXPECT_EQ(app.applicationState(), ApplicationState::Active);
  EXPECT_EQ(Screen::main().brightness(), brightness);
  EXPECT_GT(snapshotScreen().at(Point(160, 300)).red, 200);
}

TEST_F(LockScreenTest, TappingANotificationUnlocksAndOpensIt) {
  LockScreen::lock();
  notifyIn("Time to charge", 5);
  // Forgets the calls made by locking, so that only what the tap causes is compared below.
  delegate->calls.clear();
  // The first row lies at the top of the list.
  slide(160, 160, LockScreen::kListTop + 20);
  EXPECT_FALSE(LockScreen::isLocked());
  // The order counts: the delegate hears of the notification before the application is active
  // again.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"local:Time to charge", "didBecomeActive"}));
  EXPECT_TRUE(app.deliveredWhileInBackground().empty());
}

// One case of the gallery. `name` goes into both the picture's file name and the test's name, so
// it must be unique and use only letters, digits and underscores.
struct LockPicture {
  const char* name;
  const char* language;
  const char* locale;
  double height;
};

class LockScreenGallery : public LockScreenTest, public ::testing::WithParamInterface<LockPicture> {};

TEST_P(LockScreenGallery, TheLockScreenWithTwoNotifications) {
  const LockPicture& picture = GetParam();
  // Size, language and locale are set before lock(), so that the lock screen is built with them.
  Screen::setMainBounds({320, picture.height});
  Languages::setPreferred({picture.language});
  Locale::setCurrent(picture.locale);
  dropLocalizedStringCache();
  LockScreen::lock();
  // The cases below use only "en" and "zh-Hans", so the first letter is enough to tell them apart.
  const bool chinese = picture.language[0] == 'z';
  notifyIn(chinese ? "充电已完成，请拔下充电器以保护电池。" : "Charging complete. Unplug the charger to protect the battery.", 5);
  notifyIn(chinese ? "该充电了：您设定的充电计划时间到了。" : "Time to charge: your charge plan starts now.", 5);
  EXPECT_EQ(LockScreen::current()->notificationCount(), 2u);
  EXPECT_TRUE(renderScreenToPNG(testing::galleryPicturePath(std::string("screen_lock_") + picture.name + ".png")));
}

// Each language is drawn at both heights, 480 and 568. The last argument names each test after its
// picture instead of its index.
INSTANTIATE_TEST_SUITE_P(Pictures, LockScreenGallery,
                         ::testing::Values(LockPicture{"en_480", "en", "en_US", 480},
                                           LockPicture{"zh_568", "zh-Hans", "zh_CN", 568},
                                           LockPicture{"en_568", "en", "en_GB", 568},
                                           LockPicture{"zh_480", "zh-Hans", "zh_CN", 480}),
                         [](const ::testing::TestParamInfo<LockPicture>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
