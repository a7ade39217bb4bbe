/*
 * Drives the alarm settings page through its public methods, then reads the results from user
 * defaults, the scheduled local notifications, the page's own views and a counting listener. The
 * first fixture pushes the page onto a navigation controller in a window, under a fixed clock; the
 * second opens it from the night screen and checks what becomes of that screen. Stored settings
 * the page should start from are written before show(). The tests advance the main run loop by
 * hand so that transitions, delayed table changes and sound playback have run before they are
 * checked.
 */
#include "plans/screens/screen_safe_setting_alarm_clock_view_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/widgets/k_switch.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/text.h"
#include "platform/services/audio_player.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/window.h"
#include "plans/night/night_screen_test_support.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/plans_test_support.h"
#include "plans/ring/alarm_clock_manager.h"

namespace {

using namespace plans_testing;
using platform::Value;

class AlarmSettingListener : public ScreenSafeSettingAlarmClockViewControllerDelegate {
 public:
  void userCancelInAlarmClockSetting() override { ++cancels; }
  void userChangeAlarmConfig() override { ++changes; }
  int cancels = 0;
  int changes = 0;
};

class ScreenSafeSettingAlarmClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useTestResources();
    useZone("UTC");
    // Wednesday 21:00 UTC. The expected "21:00" and the choice of the next day for a 07:45 alarm
    // both depend on this instant, and the UTC zone makes a stored time equal the hours added to
    // midnight.
    setNow(kWednesdayMidnightUtc + 21 * kHour);
  }
  // Not part of SetUp, so that a test can write defaults first and have the page start from them.
  void show() {
    page = ScreenSafeSettingAlarmClockViewController::initInViewIndex(1);
    page->setDelegate(listener);
    // The plain controller at the bottom of the stack gives the page something to be popped back
    // to, which the repeat-days test relies on.
    navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    navigation->pushViewController(page, false);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    platform::RunLoop::main().advanceBy(1);
  }
  platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

  std::shared_ptr<AlarmSettingListener> listener = std::make_shared<AlarmSettingListener>();
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  std::shared_ptr<platform::NavigationController> navigation;
  std::shared_ptr<ScreenSafeSettingAlarmClockViewController> page;
};

TEST_F(ScreenSafeSettingAlarmClockTest, TheDetailsShowOnlyWhileTheAlarmIsOnAndSwitchingItOnSchedulesIt) {
  show();
  EXPECT_EQ(page->tableView()->numberOfSections(), 1);
  ASSERT_TRUE(page->alarmEnableSwitch());
  EXPECT_FALSE(page->alarmEnableSwitch()->on());
  // Changing the switch from code is enough to reach the listener, the defaults and the scheduler;
  // no tap is simulated.
  page->alarmEnableSwitch()->setOn(true, true);
  EXPECT_EQ(listener->changes, 1);
  EXPECT_EQ(defaults().stringForKey(kAlarmClockTimeKey), "21:00") << "no time was stored: now";
  EXPECT_EQ(defaults().stringForKey(kAlarmClockAudioKey), "audio0.caf");
  EXPECT_EQ(platform::Application::shared().scheduledLocalNotifications().size(), 3u);
  // The second section is checked only after half a second of run loop time, whereas the stored
  // values and notifications above are already there when setOn returns.
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(page->tableView()->numberOfSections(), 2);
  EXPECT_EQ(page->name(), "clock");
}

TEST_F(ScreenSafeSettingAlarmClockTest, RepeatDaysComeBackFromTheChoiceListInDayOrder) {
  // Days are stored as indexes joined by semicolons, with 0 for Monday. The order here is
  // deliberately not ascending: the list is expected to hand the keys back as stored, "2" before
  // "0".
  defaults().setObject(Value("2;0"), kAlarmClockRepeatKey);
  show();
  page->onAction_getAlarmClockSelectedRepeatTime();
  auto list = std::dynamic_pointer_cast<ScreenSafeSettingSelectTableViewController>(navigation->topViewController());
  ASSERT_TRUE(list) << "the night screen's choice list is pushed";
  list->view();
  EXPECT_EQ(list->strTag(), "repeatTime");
  EXPECT_EQ(list->numberOfRowsInSection(list->tableView(), 0), 7);
  EXPECT_EQ(list->selectedKeys(), (std::vector<std::string>{"2", "0"}));
  platform::RunLoop::main().advanceBy(1);

  // Calls the list's callback directly with the tag the list carries. The keys arrive as 4, 0, 2
  // and must be stored sorted, as "0;2;4".
  page->tableControllerUserSelectedKeys("repeatTime", {Value("4"), Value("0"), Value("2")});
  EXPECT_EQ(defaults().stringForKey(kAlarmClockRepeatKey), "0;2;4") << "Monday, Wednesday, Friday";
  EXPECT_TRUE(defaults().boolForKey(kAlarmClockEnableKey)) << "choosing days turns the alarm on";
  // Clearing all days stores an empty string, and the page must then show its localized "none"
  // text.
  page->tableControllerUserSelectedKeys("repeatTime", {});
  EXPECT_EQ(defaults().stringForKey(kAlarmClockRepeatKey), "");
  EXPECT_EQ(page->onAction_getAlarmClockRepeat(), platform::localizedString("screen_saver_alarm_clock_alarm_none"));

  // The first pop removes the choice list and the second removes the page itself, which is the
  // moment the listener is checked for.
  navigation->popViewControllerAnimated(false);
  navigation->popViewControllerAnimated(false);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_GE(listener->changes, 1) << "the change is told when the page leaves";
}

TEST_F(ScreenSafeSettingAlarmClockTest, ThePickedTimeIsStoredAndTurnsTheAlarmOn) {
  // 06:15 is 6.25 hours after midnight, which is how the picker's expected date below is written.
  defaults().setObject(Value("06:15"), kAlarmClockTimeKey);
  show();
  page->onAction_showSelectedAlarmClockTimeSelected();
  EXPECT_TRUE(page->isTimePickerShown());
  // The picker puts the stored time on the current day, Wednesday, even though 06:15 has already
  // passed at 21:00.
  EXPECT_EQ(page->timePicker()->date(), at(kWednesdayMidnightUtc + 6.25 * kHour)) << "the stored time";
  // 7.75 hours is 07:45. Setting the date alone stores nothing that is checked here; the save
  // action that follows does the storing and closes the picker.
  page->timePicker()->setDate(at(kWednesdayMidnightUtc + 7.75 * kHour));
  page->onAction_saveUserSelectedTime();
  platform::RunLoop::main().advanceBy(1);
  EXPECT_FALSE(page->isTimePickerShown());
  EXPECT_EQ(defaults().stringForKey(kAlarmClockTimeKey), "07:45");
  EXPECT_TRUE(defaults().boolForKey(kAlarmClockEnableKey));
  EXPECT_TRUE(page->alarmEnableSwitch()->on());
  const auto scheduled = platform::Application::shared().scheduledLocalNotifications();
  ASSERT_FALSE(scheduled.empty());
  // At 21:00 on Wednesday 07:45 is over for the day, so the first notification must fall one day
  // later.
  EXPECT_EQ(scheduled[0].fireDate, at(kWednesdayMidnightUtc + kDay + 7.75 * kHour)) << "tomorrow 07:45";
}

}  // namespace

namespace {

// Follows one sound from default to stored value: choosing a row only starts a preview, and the
// key is written when the list is popped. The player object outlives its playback and is dropped
// once the page is back on top.
TEST_F(ScreenSafeSettingAlarmClockTest, AChosenSoundPlaysOnceAsAPreviewAndIsStoredWhenTheListLeaves) {
  show();
  EXPECT_EQ(page->onAction_getAlarmClockAudio(), platform::localizedString("screen_saver_alarm_clock_alarm_audio0"));
  page->onAction_getAlarmClockSelectedAudio();
  auto list = std::dynamic_pointer_cast<ScreenSafeSettingSelectTableViewController>(navigation->topViewController());
  ASSERT_TRUE(list);
  list->view();
  EXPECT_EQ(list->strTag(), "audio");
  // Asserted rather than expected, because row 0 is selected further down and has to exist.
  ASSERT_EQ(list->numberOfRowsInSection(list->tableView(), 0), 1);
  platform::RunLoop::main().advanceBy(1);
  list->didSelectRowAtIndexPath(list->tableView(), platform::IndexPath::forRow(0, 0));
  ASSERT_TRUE(page->audioPlayer());
  EXPECT_TRUE(page->audioPlayer()->isPlaying());
  // Keeps what follows the last slash, so the check does not depend on the folder the sound is
  // loaded from. A path without a slash would be compared whole, since npos + 1 wraps to 0.
  EXPECT_EQ(page->audioPlayer()->path().substr(page->audioPlayer()->path().rfind('/') + 1), "audio0.caf");
  EXPECT_FALSE(defaults().objectForKey(kAlarmClockAudioKey)) << "stored only when the list leaves";
  // The extra 0.1 seconds carries the clock past the end of the sound, where a looping player
  // would still be playing.
  platform::RunLoop::main().advanceBy(page->audioPlayer()->duration() + 0.1);
  EXPECT_FALSE(page->audioPlayer()->isPlaying()) << "played once";

  navigation->popViewControllerAnimated(false);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(defaults().stringForKey(kAlarmClockAudioKey), "audio0.caf");
  EXPECT_EQ(page->audioPlayer(), nullptr) << "the page released its preview on coming back";
}

TEST_F(ScreenSafeSettingAlarmClockTest, TheSnoozeSwitchAndThePickerSource) {
  show();
  ListUI_Switch snooze;
  // The same action works in both directions. With true it copies the stored value into the
  // switch; with false it stores the switch's state. Starting from a stored true makes the later
  // false proof that the second call wrote it.
  defaults().setBool(true, ScreenSafeSettingAlarmClockViewController::kLittleSleepKey);
  page->onAction_bLittleSleep(snooze, true);
  EXPECT_TRUE(snooze.on());
  snooze.setOn(false, false);
  page->onAction_bLittleSleep(snooze, false);
  EXPECT_FALSE(defaults().boolForKey(ScreenSafeSettingAlarmClockViewController::kLittleSleepKey));
  EXPECT_TRUE(page->isConfigChanged());

  platform::PickerView picker;
  EXPECT_EQ(page->numberOfComponentsInPickerView(picker), 2);
  EXPECT_EQ(page->pickerViewNumberOfRowsInComponent(picker, 0), 24);
  EXPECT_EQ(page->pickerViewNumberOfRowsInComponent(picker, 1), 60);
  // Titles are padded to two digits, so row 7 reads "07". Row 59 is the last of the 60 in
  // component 1.
  EXPECT_EQ(page->pickerViewTitleForRow(picker, 7, 1), "07");
  EXPECT_EQ(page->pickerViewTitleForRow(picker, 59, 1), "59");
}

// On iOS 7 the design's Done button is 34 points wide: English "Done" in bold 15 needs 38, so the
// button grows to hold it; a title that fits keeps the design's width.
TEST_F(ScreenSafeSettingAlarmClockTest, TheDoneButtonGrowsOnlyForATitleItCannotHold) {
  platform::DeviceProfile profile;
  profile.modelIdentifier = "iPhone5,2";
  profile.model = "iPhone";
  profile.systemVersion = "7.0.4";
  // Set before any page is created, so that the pages built in the loop see the iOS 7 device.
  platform::Device::setProfile(profile);
  const struct {
    const char* language;
    bool grows;
  } cases[] = {{"en", true}, {"zh-Hans", false}};
  for (const auto& c : cases) {
    platform::Languages::setPreferred({c.language});
    // Strings cached for the previous language would otherwise be reused, and the second case
    // would measure the English title again.
    platform::dropLocalizedStringCache();
    auto done = ScreenSafeSettingAlarmClockViewController::initInViewIndex(0);
    // Asks for the view first, so that the page is loaded before its navigation item is read.
    done->view();
    auto button = std::dynamic_pointer_cast<platform::Button>(done->navigationItem().rightBarButtonItem()->customView());
    ASSERT_TRUE(button) << c.language;
    const double title = platform::measureText(button->titleLabel().text(), button->titleLabel().font()).width;
    // A title measuring 38 gives a button of 48, which is the title plus 10, rounded up. A title
    // that fits leaves the width at 34.
    EXPECT_EQ(button->frame().size.width, c.grows ? std::ceil(title + 10) : 34) << c.language;
    EXPECT_LE(title, button->frame().size.width) << c.language;
  }
}

}  // namespace

namespace {

// The night screen opens the page through the link the plans module installs, as its settings:
// the Done button brings the night screen back, with its lock count running again.
class OldAlarmFromTheNightScreenTest : public night_testing::NightScreenTest {
 protected:
  void SetUp() override {
    NightScreenTest::SetUp();
    useTestResources();
  }
  // Asks the night screen for its alarm settings, waits for the presentation, and unwraps the page
  // from the presented navigation controller. Gives null when nothing was presented, which the
  // unlinked test expects.
  std::shared_ptr<ScreenSafeSettingAlarmClockViewController> openPage() {
    controller().onAction_popAlarmSetting();
    platform::RunLoop::main().advanceBy(1);
    EXPECT_TRUE(platform::testing::settle());
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(controller().presentedViewController());
    return navigation ? std::dynamic_pointer_cast<ScreenSafeSettingAlarmClockViewController>(navigation->topViewController())
                      : nullptr;
  }
};

TEST_F(OldAlarmFromTheNightScreenTest, ItOpensOverTheNightScreenAndDoneComesBack) {
  // Installing the link is what lets the night screen open the page; the test below leaves it out
  // and nothing is presented.
  alarmClockSettingPort().install(std::make_shared<NightScreenAlarmClockSetting>());
  start();
  showNightScreen();
  // Raised before opening, so that the final check can see that coming back lowered it.
  ScreenSaverDataSource::shearedInstance().setIsShowSetting(true);
  std::shared_ptr<ScreenSafeSettingAlarmClockViewController> page = openPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->fatherIndex(), 0) << "opened as the night screen's settings are";
  EXPECT_FALSE(controller().isScreenSafeShow()) << "the lock count pauses under it";

  // Goes through the visible button rather than a method call, so a missing or unreachable "Done"
  // stops the test here.
  ASSERT_TRUE(platform::testing::UserPath().tap("Done"));
  platform::RunLoop::main().advanceBy(1);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(controller().presentedViewController());
  EXPECT_TRUE(controller().isScreenSafeShow());
  EXPECT_TRUE(ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow()) << "the show sequence runs again";
  EXPECT_FALSE(ScreenSaverDataSource::shearedInstance().IsShowSetting());
}

TEST_F(OldAlarmFromTheNightScreenTest, UnlinkedNothingOpensAndTheNightScreenStays) {
  start();
  showNightScreen();
  // The request must have no side effects either: nothing is presented and the lock count is still
  // running.
  EXPECT_FALSE(openPage());
  EXPECT_FALSE(controller().presentedViewController());
  EXPECT_TRUE(controller().isShowing());
  EXPECT_TRUE(controller().isScreenSafeShow());
}

}  // namespace
