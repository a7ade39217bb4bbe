// Notifications shown while the application is away: the banner over the screen (a picture goes
// to gallery/screen_notification_banner.png under the folder the tests run in), its sound, its
// tap that opens the notification, pushes with an alert, and the notification fired early by hand.

#include "platform/ui/notification_banner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// The calls the application's delegate hears, each with the state it was made in.
class BannerDelegate : public ApplicationDelegate {
 public:
  // In the order heard, as "call@state", for example "push:m7@background".
  std::vector<std::string> calls;

  void didBecomeActive(Application& app) override { note("didBecomeActive", app); }
  void didReceiveLocalNotification(Application& app, const LocalNotification& n) override {
    note("local:" + n.alertBody, app);
  }
  void didReceiveRemoteNotification(Application& app, const Dictionary& payload) override {
    note("push:" + valueFor(payload, "id").stringValue(), app);
  }

 private:
  void note(const std::string& call, Application& app) {
    // Read during the call itself, because the state may have moved on by the time a test looks at
    // the list.
    const ApplicationState state = app.applicationState();
    calls.push_back(call + (state == ApplicationState::Active     ? "@active"
                            : state == ApplicationState::Inactive ? "@inactive"
                                                                  : "@background"));
  }
};

// Starts the shared application in the foreground with a plain page on screen, and collects the
// delegate's calls and the names of the sounds played. The delegate, the lists and the window are
// new for each test, while the application is the one shared object.
class NotificationBannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.setDelegate(delegate);
    app.setShowsNotificationBanners(true);
    // Only the name is noted; a test compares the names with those in its notifications.
    app.setNotificationSoundPlayer([this](const std::string& name) { sounds.push_back(name); });
    // The application's screen: a pale page with a line of text where the banner will come.
    screen = std::make_shared<Window>();
    // Its red of 236 lies above the 200 the picture checks use for the page, while the banner's
    // white of 0.1 is about 26, below their 60. The two labels cover the heights 30 to 54 and 90
    // to 114, so the points sampled at 4, 60 and 70 miss the page's text.
    screen->setBackgroundColor(Color::fromRGB255(236, 240, 244));
    auto label = std::make_shared<Label>(Rect(20, 30, 280, 24));
    label->setText("Charging: 80 % in 12 minutes");
    screen->addSubview(label);
    auto below = std::make_shared<Label>(Rect(20, 90, 280, 24));
    below->setText("Battery 80 %, charging");
    screen->addSubview(below);
    screen->makeKeyAndVisible();
    app.launch();
    app.becomeActive();
    // Lets calls posted by the launch come in before the list is cleared, so a test sees only what
    // it causes itself.
    run();
    delegate->calls.clear();
  }

  // Runs what is waiting on the loop; to let timers and slides pass, the tests use advanceBy
  // instead.
  void run() { RunLoop::main().runUntilIdle(); }

  void goToBackground() {
    app.enterBackground();
    run();
    // The calls made on the way to the background are dropped as well.
    delegate->calls.clear();
  }

  static LocalNotification reminder(const std::string& body, double inSeconds) {
    LocalNotification n;
    // Counted from the platform's current time, so advancing the run loop by the same number of
    // seconds reaches the date.
    n.fireDate = Date::fromSince1970(nowSince1970() + inSeconds);
    n.alertBody = body;
    n.alertAction = "Unplug";
    n.soundName = "charge-complete.caf";
    return n;
  }

  Application& app = Application::shared();
  std::shared_ptr<BannerDelegate> delegate = std::make_shared<BannerDelegate>();
  std::vector<std::string> sounds;
  std::shared_ptr<Window> screen;
};

TEST_F(NotificationBannerTest, InTheBackgroundABannerSlidesInOverTheScreenWithItsSoundAndGoesAfterAFewSeconds) {
  goToBackground();
  app.scheduleLocalNotification(reminder("Charging complete. Unplug the charger to protect the battery.", 60));
  // Ends just as the notification fires, so the banner exists but its slide has only begun.
  RunLoop::main().advanceBy(60);

  std::shared_ptr<NotificationBanner> banner = NotificationBanner::current();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->content().title, "Battery Care");
  EXPECT_EQ(banner->content().action, "Unplug");
  EXPECT_EQ(sounds, std::vector<std::string>{"charge-complete.caf"});
  EXPECT_TRUE(delegate->calls.empty()) << "the delegate hears of it only when it is opened";

  // Half-way through the slide the banner's lower part shows at the top; once in, all of it.
  RunLoop::main().advanceBy(NotificationBanner::kSlideSeconds / 2);
  Snapshot sliding = snapshotScreen();
  // The banner is 68 high and comes down from above, so its lower edge must by now be past 4 but
  // not yet at 60.
  EXPECT_LT(sliding.at(Point(160, 4)).red, 60);
  EXPECT_GT(sliding.at(Point(160, 60)).red, 200) << "the page still shows where the banner will end";
  RunLoop::main().advanceBy(NotificationBanner::kSlideSeconds / 2);

  std::filesystem::path folder = std::filesystem::current_path() / "gallery";
  // The folder may not be there yet; one that already exists is no error.
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(renderScreenToPNG((folder / "screen_notification_banner.png").string()));
  Snapshot shot = snapshotScreen();
  EXPECT_LT(shot.at(Point(160, 4)).red, 60) << "the banner covers the top of the screen";
  // Height 60 falls below the two lines of text, which end at 59, so the banner's own background
  // is sampled.
  EXPECT_LT(shot.at(Point(300, 60)).red, 60);
  // Just 2 below the banner's lower edge at 68.
  EXPECT_GT(shot.at(Point(160, 70)).red, 200) << "the page shows below the banner";
  // A bright part of the icon: the shipped icon's battery, or the drawn tile's.
  Rgba8 icon = shot.at(Point(20, 24));
  // The point lies inside the icon, which covers 12 to 32 across and 10 to 30 down.
  EXPECT_FALSE(icon.red > 200 && icon.green < 60 && icon.blue > 200) << "never the magenta placeholder";
  EXPECT_GT(std::max({icon.red, icon.green, icon.blue}), 100) << "an icon is drawn";

  // The stay timer started with the slide, so 5 of its 5.3 seconds are left here; the other 0.3
  // are for the slide away.
  RunLoop::main().advanceBy(NotificationBanner::kShownSeconds + NotificationBanner::kSlideSeconds);
  EXPECT_FALSE(NotificationBanner::current());
  EXPECT_GT(snapshotScreen().at(Point(160, 4)).red, 200);
  // Gone by itself, it stays on the list of notifications shown, as in the phone's centre.
  EXPECT_EQ(app.deliveredWhileInBackground().size(), 1u);
  EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(NotificationBannerTest, TappingTheBannerBringsTheApplicationBackAndDeliversTheNotificationAsOpened) {
  goToBackground();
  app.scheduleLocalNotification(reminder("Time to charge", 10));
  // Ten seconds until it fires, then the whole slide, so the banner is tapped at rest.
  RunLoop::main().advanceBy(10 + NotificationBanner::kSlideSeconds);
  std::shared_ptr<NotificationBanner> banner = NotificationBanner::current();
  ASSERT_TRUE(banner);

  // The tap reports the view that took it: the banner itself, as its labels and icon take no
  // touches.
  EXPECT_EQ(TouchDispatcher::shared().tap(*banner), banner);
  run();
  // The notification arrives while the application is still inactive, before it becomes active,
  // which is how a delegate can tell an opened notification from one that fires in the foreground.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"local:Time to charge@inactive", "didBecomeActive@active"}));
  // Opening a notification takes it off the list of those shown; one whose banner goes by itself
  // stays there.
  EXPECT_TRUE(app.deliveredWhileInBackground().empty());
  // The tap only starts the slide away; the banner remains the current one until that has run.
  RunLoop::main().advanceBy(NotificationBanner::kSlideSeconds);
  EXPECT_FALSE(NotificationBanner::current());

  // A second tap while it slides away, or a later one, opens nothing more.
  TouchDispatcher::shared().tap(*banner);
  run();
  // The test's own pointer keeps the banner object alive after it has left the screen. Its leaving
  // mark is never taken back, so a further touch does not post the callback again.
  EXPECT_EQ(delegate->calls.size(), 2u);
}

TEST_F(NotificationBannerTest, InTheForegroundTheDelegateGetsItAndNothingIsShownOrHeard) {
  app.scheduleLocalNotification(reminder("Battery at 20 %", 5));
  RunLoop::main().advanceBy(5);
  // Heard at once in the active state, with no tap needed.
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"local:Battery at 20 %@active"});
  EXPECT_FALSE(NotificationBanner::current());
  EXPECT_TRUE(sounds.empty());
}

TEST_F(NotificationBannerTest, APushWithAnAlertShowsABannerAndItsTapDeliversThePayloadAgainAsOpened) {
  goToBackground();
  // The alert is given as a dictionary, and the text shown comes from its "body".
  Dictionary payload{{"id", "m7"},
                     {"aps", Value(Dictionary{{"alert", Value(Dictionary{{"body", "A new message"}})},
                                              {"sound", "default.caf"}})}};
  app.deliverRemoteNotification(payload);
  run();
  // The delegate hears of it in the background as before (it may fetch), and the person sees it.
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"push:m7@background"});
  std::shared_ptr<NotificationBanner> banner = NotificationBanner::current();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->content().body, "A new message");
  EXPECT_EQ(sounds, std::vector<std::string>{"default.caf"});

  RunLoop::main().advanceBy(NotificationBanner::kSlideSeconds);
  TouchDispatcher::shared().tap(*banner);
  run();
  // The same payload is heard twice, told apart by the state: once on arrival and once when the
  // banner is opened.
  EXPECT_EQ(delegate->calls,
            (std::vector<std::string>{"push:m7@background", "push:m7@inactive", "didBecomeActive@active"}));

  // A push without an alert shows nothing.
  goToBackground();
  // The tapped banner is still sliding away; without this wait the check below could find it
  // instead of a new one.
  RunLoop::main().advanceBy(NotificationBanner::kSlideSeconds);
  app.deliverRemoteNotification({{"id", "silent"}, {"aps", Value(Dictionary{{"content-available", 1}})}});
  run();
  EXPECT_FALSE(NotificationBanner::current());
}

TEST_F(NotificationBannerTest, ANewBannerReplacesTheShownOneAndFiringByHandTakesTheEarliestFirst) {
  goToBackground();
  // Scheduled out of date order, 3600, 60 and then 120 seconds ahead, so taking them in the order
  // they were added would fail.
  LocalNotification later = reminder("in an hour", 3600);
  LocalNotification sooner = reminder("in a minute", 60);
  LocalNotification daily = reminder("every day", 120);
  daily.repeatInterval = RepeatInterval::Day;
  app.scheduleLocalNotification(later);
  app.scheduleLocalNotification(sooner);
  app.scheduleLocalNotification(daily);

  app.fireNextLocalNotificationNow();
  run();
  ASSERT_TRUE(NotificationBanner::current());
  EXPECT_EQ(NotificationBanner::current()->content().body, "in a minute");
  // The first banner is still up, so this also shows the replacement: the current one changes
  // without waiting for the old one to go.
  app.fireNextLocalNotificationNow();
  run();
  EXPECT_EQ(NotificationBanner::current()->content().body, "every day");
  // The one fired by hand has left the schedule, while the daily one is still in it.
  EXPECT_EQ(app.scheduledLocalNotifications(), (std::vector<LocalNotification>{later, daily}))
      << "a repeating notification stays for its next day";

  // The one fired early does not fire again at its date; the daily one next fires a day on.
  std::size_t shown = app.deliveredWhileInBackground().size();
  // The clock passes the dates of all three, yet just one more is delivered: at 60 and 120 seconds
  // nothing fires again, and at 3600 the last one does.
  RunLoop::main().advanceBy(3600);
  EXPECT_EQ(app.deliveredWhileInBackground().size(), shown + 1);
  EXPECT_EQ(app.deliveredWhileInBackground().back(), later);

  app.cancelAllLocalNotifications();
  // Has to exist before the call below for its log line to be caught.
  LogCapture log;
  app.fireNextLocalNotificationNow();
  run();
  EXPECT_TRUE(log.contains("app: no local notification is scheduled"));
}

// Works on the resources alone, so it needs neither the application nor a screen. Each half points
// the resource root at a folder of its own.
TEST(NotificationBannerIcon, TheIconNamedInInfoPlistIsUsedAndWithoutOneADrawnTile) {
  const std::string empty = testing::makeTemporaryFolder();
  Resources::setRoot(empty);
  // The folder has no Info.plist, so only the usual names are tried, and none of them is there.
  std::shared_ptr<Image> drawn = NotificationBanner::applicationIcon();
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->size(), Size(20, 20)) << "no icon file among the resources: the drawn tile";
  std::filesystem::remove_all(empty);

  const std::string root = testing::makeTemporaryFolder();
  // 20 points at scale 2 give 40 pixels a side, which fits the "@2x" in the file name below.
  GraphicsContext context(Size(20, 20), 2);
  context.setFillColor(Color::fromRGB255(0, 0, 255));
  context.fillRect(Rect(0, 0, 20, 20));
  std::optional<Data> png = context.makeImage()->pngData();
  ASSERT_TRUE(png);
  ASSERT_TRUE(files::writeFile(root + "/BannerTestIcon@2x.png",
                               std::string_view(reinterpret_cast<const char*>(png->data()), png->size())));
  ASSERT_TRUE(files::writeFile(root + "/Info.plist", std::string_view(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIconFiles</key><array><string>BannerTestIcon.png</string></array></dict></plist>)")));
  Resources::setRoot(root);
  std::shared_ptr<Image> named = NotificationBanner::applicationIcon();
  ASSERT_TRUE(named);
  // Plain opaque blue can only come from the file written above; the drawn tile is green and
  // white.
  EXPECT_EQ(named->pixels().at(10, 10), (Rgba8{0, 0, 255, 255}));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace platform
