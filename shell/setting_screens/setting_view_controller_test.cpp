/*
 * Drives the settings page the way a person or the system would and checks the outcome on screen,
 * in the stored settings and in the mails, links and reports that leave it. A case puts stored
 * values, language or system version in place, shows a page in the fixture's navigation
 * controller, acts by calling the page or by tapping, and lets the run loop advance before it
 * looks, since pushes, alerts and delayed work finish there. Settings, mail composer, link opener
 * and pasteboard are shared by the process, so cases set their own starting values or compare
 * against a count taken earlier.
 */
#include "shell/setting_screens/setting_view_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "medals/medals_heard_test_support.h"
#include "messages/center/messages_manage.h"
#include "messages/share/share_setting_page.h"
#include "plans/night/night_weather_port.h"
#include "plans/night/screen_safe_lock_time_view_controller.h"
#include "plans/night/screen_safe_view_controller.h"
#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/app_info.h"
#include "platform/foundation/format.h"
#include "platform/graphics/image.h"
#include "platform/services/mail_composer.h"
#include "platform/services/mail_composer_sheet.h"
#include "platform/services/pasteboard.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "plans/night/screen_safe_color.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/notification_banner.h"
#include "platform/ui/text_view.h"
#include "platform/ui/touch.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "shell/setting_screens/setting_general_view_controller.h"
#include "shell/setting_screens/setting_view_helper.h"
#include "shell/setting_screens/settings_screens_test_support.h"
#include "shell/setting_screens/weather_settings_page_port.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"
#include "weather/engine/weather_manager_v2.h"

namespace {

using platform::Value;
using settings_testing::text;
using settings_testing::useLanguage;

class SettingViewControllerTest : public settings_testing::SettingsScreenFixture {
 protected:
  // Replaces the page held by the fixture with a new one and shows it. Cases that loop over
  // languages or versions call it again in each round, so the member is the newest page.
  void open() {
    page = SettingViewController::create();
    show(page);
  }
  // Copies the current profile and changes only the version, which leaves the rest of the
  // simulated device as it was.
  void useSystemVersion(const char* version) {
    platform::DeviceProfile profile = platform::Device::current().profile();
    profile.systemVersion = version;
    platform::Device::setProfile(profile);
  }
  std::shared_ptr<SettingViewController> page;
};

// The third section has four rows in English and Japanese and six in either Chinese: the share and
// EULA rows stand between the rating row and the version row, which stays last.
TEST_F(SettingViewControllerTest, TheLastSectionFollowsTheInterfaceLanguage) {
  struct Case {
    const char* language;
    std::vector<const char*> keys;
  };
  const std::vector<const char*> everywhere{"localization_setting_intoduct", "send_feedback", "rank_in_app_store"};
  const Case cases[] = {
      {"en", {"localization_setting_intoduct", "send_feedback", "rank_in_app_store", "app_version"}},
      {"ja", {"localization_setting_intoduct", "send_feedback", "rank_in_app_store", "app_version"}},
      {"zh-Hans",
       {"localization_setting_intoduct", "send_feedback", "rank_in_app_store", "share_setting", "EULA", "app_version"}},
      {"zh-Hant",
       {"localization_setting_intoduct", "send_feedback", "rank_in_app_store", "share_setting", "EULA", "app_version"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The language is switched before the page is made and before the expected titles are looked
    // up, so both come from the same translation.
    useLanguage(c.language);
    open();
    std::vector<std::string> expected;
    for (const char* key : c.keys) expected.push_back(text(key));
    EXPECT_EQ(rowTitles(*page->tableView(), 2), expected);
    EXPECT_EQ(page->tableView()->numberOfSections(), 3);
    EXPECT_EQ(page->title(), text("setting_navigationitem_title"));
  }
}

// Follows two switches in both directions: a made cell takes its state from the store, and a flip
// writes the store and reports one event. Making cells must neither write a setting nor report a
// flip.
TEST_F(SettingViewControllerTest, SwitchesShowTheStoreAndStoreOnlyWhatTheUserFlips) {
  CAppSetting& setting = CAppSetting::sharedInstance();
  // The two switches start in opposite states and each is flipped once, so a switch that ignored
  // the store, or one wired to the other's setting, would show.
  setting.setBNoInterrupt(true);
  setting.setBScreenAutoDisplay(false);
  int raised = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, MessagesManage::kCountChangeNotification, nullptr, [&raised](const platform::Notification&) { ++raised; });
  open();
  // Making the cells reports only the lock-time row's text, each time that cell is made.
  const std::string lockTime = "设置.自动关闭屏幕时间" + text("lock_time_never");
  // A stored -1 means that the screen never locks, so the event expected from making the row ends
  // in the translated "never" text.
  platform::UserDefaults::standard().setObject(Value(-1), "General.lockScreenTime");
  // The reports made while opening are left out of the count; the reload alone has to add exactly
  // one, the lock-time text.
  const std::size_t opened = eventLabels().size();
  page->tableView()->reloadData();
  page->tableView()->layoutIfNeeded();
  ASSERT_EQ(eventLabels().size(), opened + 1);
  EXPECT_EQ(eventLabels().back(), lockTime);
  // Marks where the flips begin, so that the slice compared below holds their reports and nothing
  // made by the opening or the reload.
  const std::size_t beforeFlips = eventLabels().size();

  std::shared_ptr<ListUI_Switch> noInterrupt = switchAt(*page->tableView(), 0, 1);
  std::shared_ptr<ListUI_Switch> autoDisplay = switchAt(*page->tableView(), 1, 0);
  ASSERT_TRUE(noInterrupt && autoDisplay);
  EXPECT_TRUE(noInterrupt->on());
  EXPECT_FALSE(autoDisplay->on());

  noInterrupt->setOn(false, true);
  EXPECT_FALSE(setting.bNoInterrupt());
  // The count-change notification is looked at only after the run loop has had a second to deliver
  // it, and one flip must give one notification.
  platform::testing::settleFor(1);
  EXPECT_EQ(raised, 1) << "badges follow the new setting";
  // The observer's block holds the local counter by reference, so it has to be removed before this
  // function returns.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  autoDisplay->setOn(true, true);
  EXPECT_TRUE(setting.bScreenAutoDisplay());
  const std::vector<std::string> all = eventLabels();
  // Each flip is reported as the setting's label, a question mark and the new state: turning the
  // first off gives "?0", turning the second on gives "?1". The exact comparison also rules out
  // further reports.
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(beforeFlips), all.end()),
            (std::vector<std::string>{"接收但不提示消息?0", "充电屏保自动打开?1"}));

  // The person's flip left this setting off. It is turned on in the store behind the switch's
  // back, so the remade cell can show on only by reading the store again.
  setting.setBNoInterrupt(true);
  page->tableView()->reloadData();
  EXPECT_TRUE(switchAt(*page->tableView(), 0, 1)->on()) << "a remade cell reads the store again";
}

// Three stored states give three texts: nothing stored reads as 1 minute, -1 as never, and 5 as 5
// minutes. Asking for the text also reports it, which is why reading the row adds an event.
TEST_F(SettingViewControllerTest, TheLockTimeRowReadsTheStoredMinutes) {
  open();
  const std::string minutes = text("lock_time_min");
  EXPECT_EQ(page->onAction_getScreenSafeLockTime(), "1" + minutes) << "absent";
  ASSERT_FALSE(eventLabels().empty());
  EXPECT_EQ(eventLabels().back(), "设置.自动关闭屏幕时间1" + minutes) << "the text made is reported";
  platform::UserDefaults::standard().setObject(Value(-1), "General.lockScreenTime");
  EXPECT_EQ(page->onAction_getScreenSafeLockTime(), text("lock_time_never"));
  platform::UserDefaults::standard().setObject(Value(5), "General.lockScreenTime");
  EXPECT_EQ(page->onAction_getScreenSafeLockTime(), "5" + minutes);
}

TEST_F(SettingViewControllerTest, TheWeatherRowReadsTheWeatherSwitch) {
  open();
  EXPECT_EQ(page->onAction_getWeatherEnable(), text("screen_safe_alarm_clock_open")) << "on in a new installation";
  // The switch is changed after the page was opened, so the row's word has to be read from the
  // weather manager at each call and not kept from the opening.
  WeatherManagerV2::sharedInstance().setEnabled(false);
  EXPECT_EQ(page->onAction_getWeatherEnable(), text("screen_safe_alarm_clock_close"));
}

// The lock-time row opens the night screen's lock-time page; a pick there shows on the row once
// the person is back.
TEST_F(SettingViewControllerTest, TheLockTimeRowPushesTheLockTimePageAndShowsThePick) {
  open();
  // Index paths are section first, then row: {1, 1} is the second row of the second section, the
  // one that holds the lock time.
  page->didSelectRowAtIndexPath(*page->tableView(), {1, 1});
  platform::testing::settleFor(1);
  auto picker = std::dynamic_pointer_cast<ScreenSafeLockTimeViewController>(navigation->topViewController());
  ASSERT_TRUE(picker) << "the lock-time page is pushed";
  // The second entry of the lock-time page stands for five minutes, which the row has to show
  // after the return.
  picker->didSelectRowAtIndexPath(picker->tableView(), {0, 1});
  // Popping without animation and then settling gives the settings page its chance to appear again
  // and refresh the row.
  navigation->popViewControllerAnimated(false);
  platform::testing::settleFor(1);
  EXPECT_EQ(page->onAction_getScreenSafeLockTime(), "5" + text("lock_time_min"));
  // The text is also read from the cell on screen, because the method above would answer "5" even
  // if the table had not been refreshed.
  auto cell = page->tableView()->cellForRowAtIndexPath({1, 1});
  ASSERT_TRUE(cell && cell->accessoryView());
  std::vector<std::string> shown;
  // The accessory view holds an arrow as well as the value, so only its labels are collected and
  // the value is searched among them.
  for (const auto& view : cell->accessoryView()->subviews()) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(view)) shown.push_back(label->text());
  }
  EXPECT_NE(std::find(shown.begin(), shown.end(), "5" + text("lock_time_min")), shown.end()) << "the row shows the pick";
}

// The lock-time page's back button brings the person back to the settings.
TEST_F(SettingViewControllerTest, TheLockTimePagesBackButtonReturnsToTheSettings) {
  open();
  page->didSelectRowAtIndexPath(*page->tableView(), {1, 1});
  platform::testing::settleFor(1);
  auto picker = std::dynamic_pointer_cast<ScreenSafeLockTimeViewController>(navigation->topViewController());
  ASSERT_TRUE(picker);
  std::shared_ptr<platform::BarButtonItem> back = picker->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(back && back->customView());
  // The tap goes through the touch dispatcher to the button's own view, so the case fails if the
  // button cannot be reached by a finger, not only if its handler is wrong.
  EXPECT_TRUE(platform::TouchDispatcher::shared().tap(*back->customView()));
  platform::testing::settleFor(1);
  EXPECT_EQ(navigation->topViewController(), page);
}

// Counts the night screen's requests for fresh weather.
class CountingNightWeather final : public NightWeatherPort {
 public:
  void refreshWeather() override { ++refreshes; }
  int refreshes = 0;
};

// A change in the weather settings makes the night screen ask for fresh weather.
TEST_F(SettingViewControllerTest, AWeatherSettingsChangeAsksTheNightScreenForFreshWeather) {
  auto weather = std::make_shared<CountingNightWeather>();
  nightWeatherPort().install(weather);
  ScreenSafeViewController::sharedInstance().view();
  open();
  // Loading the night screen and the settings may ask for weather too, so only the difference made
  // by the call below counts.
  const int before = weather->refreshes;
  page->userChangeWeatherConfig();
  EXPECT_EQ(weather->refreshes - before, 1);
}

// A plain row's arrow is its accessory at the right of the cell; a row with a value holds its arrow
// 11 points in from the right of the value's view, 160 wide; a section header is a label at (0, 5.5), 120 by
// 25, its text starting at its left edge.
TEST_F(SettingViewControllerTest, TheArrowsStandAtTheRightAndHeadersAtTheirLabelsEdge) {
  open();
  platform::TableView& table = *page->tableView();
  // Cells and frames are read straight from the table, so the layout has to be done first.
  table.layoutIfNeeded();
  // "Charge complete" has a plain arrow, "Dim and lock after" a value beside its arrow.
  auto plain = table.cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(plain);
  plain->layoutIfNeeded();
  auto arrow = std::dynamic_pointer_cast<platform::ImageView>(plain->accessoryView());
  ASSERT_TRUE(arrow) << "the arrow itself is the accessory";
  EXPECT_EQ(arrow->image(), UIImage_Skin::imageForName("accessory.png"));
  // The arrow is shown at its picture's own size, neither stretched nor cropped.
  EXPECT_EQ(arrow->frame().size, arrow->image()->size());
  auto valued = table.cellForRowAtIndexPath({1, 1});
  ASSERT_TRUE(valued && valued->accessoryView());
  const platform::View& holder = *valued->accessoryView();
  EXPECT_EQ(holder.frame().size.width, 160);
  bool found = false;
  for (const auto& view : holder.subviews()) {
    // The value's label shares the holder with the arrow and is passed over; the flag makes the
    // case fail if no arrow was there to measure.
    if (!std::dynamic_pointer_cast<platform::ImageView>(view)) continue;
    // Measured in the holder's own coordinates: 160 wide less 11 puts the arrow's right edge at
    // 149.
    EXPECT_DOUBLE_EQ(view->frame().maxX(), 160 - 11);
    found = true;
  }
  EXPECT_TRUE(found);
  auto header = std::dynamic_pointer_cast<platform::Label>(page->viewForHeaderInSection(table, 1));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame(), platform::Rect(0, 5.5, 120, 25));
  EXPECT_EQ(header->textRectForBounds(header->bounds(), 1).minX(), 0);
}

// A finger on a row lays the selected pattern under it; lifting it, the unselected one.
TEST_F(SettingViewControllerTest, AFingerOnARowLaysTheSelectedPatternAndLiftingItTheUnselectedOne) {
  useLanguage("en");
  open();
  platform::TableView& table = *page->tableView();
  table.layoutIfNeeded();
  // One switch row and one action row are tried, {0, 1} and {2, 2}, since the pattern under the
  // finger must not depend on the kind of row.
  for (const platform::IndexPath path : {platform::IndexPath{0, 1}, platform::IndexPath{2, 2}}) {
    SCOPED_TRACE(path.row);
    std::shared_ptr<platform::TableViewCell> cell = table.cellForRowAtIndexPath(path);
    ASSERT_TRUE(cell);
    // The cell's bounds are converted to screen coordinates because the dispatcher takes a point
    // on the screen; the finger lands 40 points in from the left edge, at half the row's height.
    const platform::Rect onScreen = cell->convertRectToView(cell->bounds(), nullptr);
    const platform::Point point(onScreen.minX() + 40, onScreen.midY());
    platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
    ASSERT_TRUE(touches.touch(point, platform::TouchPhase::Began));
    EXPECT_EQ(cell->backgroundColor(), platform::Color::fromPatternImage(UIImage_Skin::imageForName("cell_bg_selected.png")));
    // A cancelled touch is no tap, so the pattern goes back without the row being chosen, and the
    // next round still finds the settings on top.
    touches.touch(point, platform::TouchPhase::Cancelled);
    EXPECT_EQ(cell->backgroundColor(), platform::Color::fromPatternImage(UIImage_Skin::imageForName("cell_bg_unselected.png")));
  }
}

TEST_F(SettingViewControllerTest, TheTranslationHelpMailGoesToItsOwnMailboxWithItsSubjectOnly) {
  // With mail available the page takes the composer branch; otherwise it would open a mailto link
  // and no composer would be presented.
  platform::MailComposer::setCanSendMail(true);
  open();
  page->onAction_HelpLocalization();
  std::shared_ptr<platform::MailComposer> mail = platform::MailComposer::presented();
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->toRecipients(), (std::vector<std::string>{SettingViewController::kLocalizationMailbox}));
  EXPECT_EQ(mail->subject(), platform::localizedString("helpus_title"));
  EXPECT_EQ(mail->messageBody(), "");
}

// Follows one feedback mail from the action to the medal: the composed text, the alert after
// sending, the tap on its button, and the report that comes half a second later.
TEST_F(SettingViewControllerTest, TheFeedbackMailLeavesMissingValuesOutAndASentMailEarnsTheMedal) {
  platform::MailComposer::setCanSendMail(true);
  // The listener has to exist before the mail is answered, or the report would be made with nobody
  // to note it.
  auto medals = std::make_shared<MedalsHeard>();
  open();
  page->onAction_FeedBack();
  std::shared_ptr<platform::MailComposer> mail = platform::MailComposer::presented();
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->toRecipients(), (std::vector<std::string>{SettingViewController::kFeedbackMailbox}));
  EXPECT_EQ(mail->subject(), page->feedbackSubject());
  EXPECT_NE(mail->subject().find(CvnApp::currentApp().appVersion()), std::string::npos);
  EXPECT_FALSE(mail->isHTML());
  const std::string& body = mail->messageBody();
  // A missing value must take its whole line with it, so neither a placeholder nor a bare name may
  // turn up in the text.
  EXPECT_EQ(body.find("(null)"), std::string::npos) << body;
  EXPECT_EQ(body.find("City:"), std::string::npos) << "no weather city known";
  EXPECT_EQ(body.find("Latitude:"), std::string::npos) << "no location stored";
  EXPECT_NE(body.find("DeviceModel: " + CvnApp::currentApp().deviceModel()), std::string::npos);
  // A backward search from position 0 can match only at the very start, so this reads as "begins
  // with"; the details must not precede the room for writing.
  EXPECT_EQ(body.rfind("\n\n\n\n---------\n", 0), 0u);

  // Finishing the composer calls the page's mailComposerDidFinish with this result, which raises
  // the alert and dismisses the sheet.
  mail->finish(platform::MailComposeResult::Sent);
  platform::testing::settleFor(1);
  auto alerts = platform::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), text("mail_send_success"));
  // The tag is what clickedButtonAtIndex tells the alert by; without it the tap below would earn
  // nothing.
  EXPECT_EQ(alerts[0]->tag(), SettingViewController::kMailSentAlertTag);
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*alerts[0]->buttonAtIndex(0)));
  // The report is due 0.5 s after the tap: nothing may be heard at 0.4 s, and exactly one channel
  // at 0.6 s.
  platform::RunLoop::main().advanceBy(0.4);
  EXPECT_TRUE(medals->channels.empty());
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(medals->channels, (std::vector<std::string>{"feedback.email"}));
}

TEST_F(SettingViewControllerTest, TheCityLineHoldsTheKnownPartsAndWithoutMailAMailtoLinkOpens) {
  // The weather shows the chosen city: location off.
  WeatherManagerV2& weather = WeatherManagerV2::sharedInstance();
  weather.setLocationEnabled(false);
  // Only province and city are filled in and the county is empty. The expected line breaks right
  // after "Shenzhen", so a space left behind for the missing county would fail the case.
  weather.saveUserDefinedCityInfos({std::make_shared<CityInfo>("101280601", platform::TimeZone::named("Asia/Shanghai"),
                                                               "China", "Guangdong", "Shenzhen", "", std::nullopt)});
  // Only the latitude is stored, which shows that each coordinate is left out on its own: the
  // latitude line is written and the longitude line is not.
  platform::UserDefaults::standard().setObject(Value(22.5), "WeatherLocationLatitude");
  open();
  const std::string body = page->feedbackBody();
  EXPECT_NE(body.find("City: Guangdong Shenzhen\n"), std::string::npos) << body;
  EXPECT_NE(body.find("Latitude: 22.500000\n"), std::string::npos) << body;
  EXPECT_EQ(body.find("Longitude:"), std::string::npos) << body;

  // Without mail the same action goes to the mailto link, so no composer is involved from here on.
  platform::MailComposer::setCanSendMail(false);
  page->onAction_FeedBack();
  const auto opened = platform::UrlOpener::shared().openedURLs();
  ASSERT_FALSE(opened.empty());
  // The comparison ends at "?subject=", so it covers the mailbox and the order of the link's parts
  // but not how the subject and body are encoded.
  EXPECT_EQ(opened.back().rfind(std::string("mailto:") + SettingViewController::kFeedbackMailbox + "?subject=", 0), 0u);
}

TEST_F(SettingViewControllerTest, TheReviewLinkDependsOnTheSystemVersion) {
  const std::string id = std::to_string(CvnApp::currentApp().appId());
  struct Case {
    const char* version;
    std::string url;
  };
  const Case cases[] = {
      {"7.0.4", "itms-apps://itunes.apple.com/cn/app/id" + id + "?mt=8"},
      {"6.1.3",
       "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + id},
  };
  // One page serves both versions: the system version changes after it is opened, so the link has
  // to be chosen when the action runs.
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    useSystemVersion(c.version);
    page->onAction_WriteReview();
    ASSERT_FALSE(platform::UrlOpener::shared().openedURLs().empty());
    // The opener keeps the links of earlier rounds, so only the last one belongs to this version.
    EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), c.url);
  }
}

TEST_F(SettingViewControllerTest, TheVersionRowOpensTheStoreOnlyWhileANewerVersionIsKnown) {
  useSystemVersion("5.1");
  open();
  // The length of the section depends on the language, four rows or six, so the version row is
  // found as the last one and not by a fixed number.
  const int versionRow = page->tableView()->numberOfRowsInSection(2) - 1;
  auto badgeOf = [this, versionRow] {
    // The cell is asked of the data source and not of the table, which fills it from the settings
    // as they stand at this moment, without a reload.
    auto cell = page->tableView()->dataSource()->cellForRowAtIndexPath(*page->tableView(), {2, versionRow});
    auto label = std::dynamic_pointer_cast<platform::Label>(cell->accessoryView());
    // The "new" badge is a subview of the version label, so counting subviews tells whether it is
    // there. 99 stands for a missing label and fits neither expected count.
    return label ? label->subviews().size() : 99u;
  };
  // Opened links add up over the process, so the taps below are judged by how far this number
  // grows: not at all, then by one.
  const std::size_t before = platform::UrlOpener::shared().openedURLs().size();
  EXPECT_EQ(badgeOf(), 0u);
  page->didSelectRowAtIndexPath(*page->tableView(), {2, versionRow});
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), before);

  // A version far above the application's own makes the newer-version check true, which brings
  // both the badge and the store link.
  CAppSetting::sharedInstance().setNewestAppVersion("99.0");
  ASSERT_TRUE(CAppSetting::sharedInstance().bHasNewVersion());
  EXPECT_EQ(badgeOf(), 1u);
  page->didSelectRowAtIndexPath(*page->tableView(), {2, versionRow});
  ASSERT_EQ(platform::UrlOpener::shared().openedURLs().size(), before + 1);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(),
            "itms-apps://itunes.apple.com/app/id" + std::to_string(CvnApp::currentApp().appId()) + "?mt=8");
}

TEST_F(SettingViewControllerTest, TheGeneralRowPushesTheChargeCompleteSettingsAndReports) {
  open();
  page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
  platform::testing::settleFor(1);
  auto general = std::dynamic_pointer_cast<SettingGeneralViewController>(navigation->topViewController());
  ASSERT_TRUE(general);
  EXPECT_TRUE(general->isShowChargeCellStyle());
  const std::vector<std::string> labels = eventLabels();
  // Counted over all reports, so a row that reported its opening twice would fail as well as one
  // that kept silent.
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "设置.打开充电相关设置"), 1);
  EXPECT_EQ(page->name(), "setting");
  EXPECT_EQ(page->customTabBarItem(), page->customTabBarItem()) << "one item for the process";
}

// Stands in for the weather screens' settings page and notes the opener it was made for.
class WeatherPageStandIn final : public WeatherSettingsPagePort {
 public:
  std::shared_ptr<platform::ViewController> makeWeatherSettingsPage(
      const std::shared_ptr<platform::ViewController>& opener) override {
    openers.push_back(opener);
    // A blank page is enough: the case only needs something other than the settings page to arrive
    // on the navigation stack.
    return std::make_shared<platform::ViewController>();
  }
  std::vector<std::shared_ptr<platform::ViewController>> openers;
};

// Brings the row with the title on screen and taps it; answers the page on top afterwards.
std::shared_ptr<platform::ViewController> tapRow(SettingViewController& page, platform::NavigationController& navigation,
                                                 const std::string& title) {
  platform::TableView& table = *page.tableView();
  for (int section = 0; section < table.numberOfSections(); ++section) {
    for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
      // Rows are brought to the middle one after another, without animation, and the screen is
      // settled before it is searched, because a title scrolled out of view cannot be found or
      // tapped.
      table.scrollToRowAtIndexPath({section, row}, platform::TableViewScrollPosition::Middle, false);
      platform::testing::settle();
      // The search looks at the whole screen and not at this row alone, so the title may be found
      // while a neighbouring row is in the middle. The tap goes to the title itself, so the right
      // row is still chosen.
      if (!platform::testing::UserPath().shows(title)) continue;
      platform::testing::UserPath().tap(title);
      platform::testing::settleFor(1);
      // A row that pushes nothing answers the settings page itself, and callers compare with that
      // to show that the tap had no page to open.
      return navigation.topViewController();
    }
  }
  // A title found nowhere marks the case as failed but does not stop it; the null answer then
  // fails the caller's own check too.
  ADD_FAILURE() << title << " is on no row";
  return nullptr;
}

// The share row shows in a Chinese interface only.
TEST_F(SettingViewControllerTest, TheShareRowPushesTheShareSettingsAndTheWeatherRowTheWeatherScreensPage) {
  useLanguage("zh-Hans");
  open();
  EXPECT_TRUE(std::dynamic_pointer_cast<ShareSettingViewController>(tapRow(*page, *navigation, text("share_setting"))));
  // The settings must be on top again before the next row is sought, since tapRow scrolls this
  // page's table and searches the screen.
  navigation->popToViewController(*page, false);
  platform::testing::settle();

  EXPECT_EQ(tapRow(*page, *navigation, text("screen_safe_setting_weather_cell_title")), page)
      << "nothing pushed while the weather screens have not installed their page";
  auto weather = std::make_shared<WeatherPageStandIn>();
  // Installed while the page is already open, so the page has to ask the port at the tap and not
  // when it is made.
  weatherSettingsPagePort().install(weather);
  std::shared_ptr<platform::ViewController> pushed = tapRow(*page, *navigation, text("screen_safe_setting_weather_cell_title"));
  EXPECT_NE(pushed, page);
  // The page passes itself as the opener, which is how the weather page can tell it of a change or
  // a cancel.
  EXPECT_EQ(weather->openers, std::vector<std::shared_ptr<platform::ViewController>>{page}) << "the settings page hears changes";
  page->userCancelInWeatherSetting();
  platform::testing::settleFor(1);
  EXPECT_EQ(navigation->topViewController(), page) << "closed, the weather page goes back to the settings";
}

// The feedback row, on a device that can send mail, shows the composer's sheet with the mail the
// page built; Send reports the send's outcome, a failed one included, and Cancel reports nothing.
// Each answer takes the sheet away.
TEST_F(SettingViewControllerTest, TheFeedbackRowShowsTheMailSheetWhoseSendAndCancelAnswer) {
  platform::MailComposer::setCanSendMail(true);
  useLanguage("zh-Hans");
  open();
  platform::testing::UserPath person;
  struct Case {
    bool sendsSucceed;
    const char* button;
    const char* alert;  // none for a cancel
  };
  // Three rounds: a send that works, a send that fails, and a cancel. The cancel runs with sending
  // set to succeed, so the absence of an alert comes from the button and not from a failed send.
  for (const Case& c : {Case{true, "mail_sheet_send", "mail_send_success"}, Case{false, "mail_sheet_send", "mail_send_fail"},
                        Case{true, "mail_sheet_cancel", nullptr}}) {
    SCOPED_TRACE(c.button + std::string(c.sendsSucceed ? "" : " failing"));
    // Decides the outcome that the sheet's Send button will report, so it is set before the button
    // is tapped.
    platform::MailComposer::setSendsSucceed(c.sendsSucceed);
    tapRow(*page, *navigation, text("send_feedback"));
    std::shared_ptr<platform::MailComposer> mail = platform::MailComposer::presented();
    ASSERT_TRUE(mail && mail->sheet());
    EXPECT_TRUE(person.shows(text("mail_sheet_to") + " " + SettingViewController::kFeedbackMailbox));
    EXPECT_TRUE(person.shows(text("mail_sheet_subject") + " " + page->feedbackSubject()));
    // The page builds the text again for the comparison; nothing it reads changes in between, so
    // both texts must be equal to the last character.
    EXPECT_EQ(mail->sheet()->bodyView()->text(), page->feedbackBody());
    person.tap(text(c.button));
    platform::testing::settleFor(1);
    EXPECT_FALSE(mail->sheet()) << "the page dismissed the composer";
    EXPECT_FALSE(person.shows(text("mail_sheet_send")));
    auto alerts = platform::AlertView::visibleAlerts();
    // A null alert in the table means that none may be visible; otherwise exactly one, so a second
    // alert for the same answer would fail too.
    ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
    if (!c.alert) continue;
    EXPECT_EQ(alerts[0]->message(), text(c.alert));
    // The alert is taken away before the next round, which counts the visible alerts and would
    // otherwise find this one among them.
    alerts[0]->dismissWithClickedButtonIndex(alerts[0]->cancelButtonIndex(), false);
    platform::testing::settleFor(1);
  }
}

// The rate row's store link opens the store's page of the application, on its reviews before
// system version 7, inside the application: its name and icon, stars to tap and a review to write
// and send; Done closes it.
TEST_F(SettingViewControllerTest, TheRateRowShowsTheApplicationsStorePageWithAReviewToWrite) {
  ASSERT_TRUE(CvnApp::currentApp().initialize()) << "as the launch does: the application knows its store id";
  platform::testing::UserPath person;
  // One version from each side of 7, because the page builds a different link for older systems
  // and the store sheet opens on a different part.
  for (const char* version : {"7.0.4", "6.1.3"}) {
    SCOPED_TRACE(version);
    useSystemVersion(version);
    open();
    tapRow(*page, *navigation, text("rank_in_app_store"));
    ASSERT_FALSE(platform::UrlOpener::shared().openedURLs().empty()) << "the recording opener took the link";
    EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back().rfind("itms-apps://", 0), 0u);
    EXPECT_TRUE(person.shows(platform::AppInfo::displayName()));
    // The sheet has a text that names an item by its id. It must not be shown here, where the
    // application's own name is expected.
    EXPECT_FALSE(person.shows(platform::format(text("store_sheet_item"), {Value(CvnApp::currentApp().appIdString())})));
    const std::shared_ptr<const platform::Image> icon = platform::NotificationBanner::applicationIcon();
    EXPECT_FALSE(person.findAll([&icon](const platform::View& view) {
                   const auto* image = dynamic_cast<const platform::ImageView*>(&view);
                   // Compares the picture objects themselves, so a view showing some other picture
                   // of the same size does not pass for the icon.
                   return image && image->image() == icon;
                 }).empty()) << "the application's icon";
    // The first character of the version picks the expected part: "7.0.4" opens on the details,
    // "6.1.3" on the reviews.
    EXPECT_TRUE(person.shows(text(version[0] == '7' ? "store_sheet_details" : "store_sheet_reviews")));
    EXPECT_TRUE(person.shows(text("store_sheet_tap_to_rate")));
    std::vector<std::shared_ptr<platform::View>> stars =
        person.findAll([](const platform::View& view) { return platform::testing::shownText(view) == "☆"; });
    ASSERT_EQ(stars.size(), 5u);
    // The order in which views are found need not be their order on screen, so the stars are
    // sorted by their left edges before one is picked by its number.
    std::ranges::sort(stars, {}, [](const auto& star) { return platform::testing::visibleRectOnScreen(*star)->minX(); });
    // Index 3 is the fourth star from the left, so a tap on it has to fill four of the five.
    person.tap(*stars[3]);
    EXPECT_EQ(person.findAll([](const platform::View& view) { return platform::testing::shownText(view) == "★"; }).size(), 4u);
    person.tap(text("store_sheet_write_review"));
    // Typing needs a text field that takes the input, which the tap on the write button has just
    // brought up; the result tells whether the text was accepted.
    EXPECT_TRUE(person.type("Keeps my old phone going."));
    person.tap(text("store_sheet_send"));
    EXPECT_TRUE(person.shows(text("store_sheet_review_thanks")));
    person.tap(text("store_sheet_done"));
    platform::testing::settleFor(1);
    EXPECT_FALSE(person.shows(text("store_sheet_done")));
    EXPECT_TRUE(person.shows(text("rank_in_app_store"))) << "back on the settings";
  }
}

TEST_F(SettingViewControllerTest, ASkinChangeBehindAnotherPageRebuildsTheViewOnReturn) {
  open();
  // Pushes another page, so that the settings are off the screen when the skin changes.
  page->onAction_ChargeComplete();
  platform::testing::settleFor(1);
  // Holding the old table keeps its memory in use, so a table made later cannot have the same
  // address and the comparison of the two pointers is reliable.
  const std::shared_ptr<platform::TableView> before = page->tableView();
  platform::NotificationCenter::defaultCenter().post("skin.notification.didChange");
  // The view is dropped as soon as the notification is posted, before the run loop advances; it is
  // made again when the page comes back.
  EXPECT_FALSE(page->isViewLoaded());
  navigation->popViewControllerAnimated(false);
  platform::testing::settleFor(1);
  ASSERT_TRUE(page->tableView());
  EXPECT_NE(page->tableView(), before) << "a new table in the new skin";
  EXPECT_EQ(page->tableView()->numberOfSections(), 3);
}

// The list has no follow row; a row given its action shows what a touch of it does: the first touch
// after a launch clears the launch's mark, takes the "new" badge away and runs the action; other rows
// leave both.
TEST_F(SettingViewControllerTest, TouchingAFollowRowClearsTheLaunchMarkAndTakesTheNewBadgeAway) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(true, SettingViewController::kShowNewOnWechatKey);  // as each launch leaves it
  // With no uses counted the action still opens its page; after three it would show a banner
  // instead and nothing would be pushed.
  defaults.setInteger(0, SettingViewController::kFocusTapCountKey);
  open();
  // Puts a row with the follow action at the end of the third section, after the version row. The
  // page's own list is changed in place, so the table needs the reload below to show it.
  page->arrayListUI()[2].mutableDictionary()["list"].mutableArray().push_back(
      SettingViewHelper::row("corvane_wechat_feedback", kSettingActionRow, "action", "onAttentionWeiXin"));
  page->tableView()->reloadData();
  // The badge is put on the page by hand, so that its removal by the right row can be seen.
  page->view()->addSubview(page->ivNew());

  // A row without the follow action comes first: the version row opens nothing, as no newer
  // version is known, and both the mark and the badge have to outlast it.
  EXPECT_EQ(tapRow(*page, *navigation, text("app_version")), page);
  EXPECT_TRUE(defaults.boolForKey(SettingViewController::kShowNewOnWechatKey));
  EXPECT_EQ(page->ivNew()->superview(), page->view());

  // One touch does three things that are checked in turn: it pushes the page, clears the stored
  // mark, and both hides the badge and takes it out of its parent view.
  EXPECT_TRUE(std::dynamic_pointer_cast<JumpToWeChatViewController>(
      tapRow(*page, *navigation, text("corvane_wechat_feedback"))));
  EXPECT_FALSE(defaults.boolForKey(SettingViewController::kShowNewOnWechatKey));
  EXPECT_TRUE(page->ivNew()->isHidden());
  EXPECT_EQ(page->ivNew()->superview(), nullptr);
}

TEST_F(SettingViewControllerTest, TheFollowOperationOpensThePageThriceThenShowsTheBanner) {
  auto medals = std::make_shared<MedalsHeard>();
  // The count of uses is kept in the stored settings, so it is put back to 0 to make the first
  // three uses really the first.
  platform::UserDefaults::standard().setInteger(0, SettingViewController::kFocusTapCountKey);
  open();
  for (int use = 1; use <= 3; ++use) {
    SCOPED_TRACE(use);
    page->onAttentionWeiXin();
    platform::testing::settleFor(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<JumpToWeChatViewController>(navigation->topViewController()));
    // Each round goes back to the settings, so the page seen in the next round was pushed by that
    // use and is not left over from the last.
    navigation->popViewControllerAnimated(false);
    platform::testing::settleFor(1);
  }
  // A known text on the pasteboard shows that the account found there afterwards was copied by the
  // fourth use and not by an earlier one.
  platform::Pasteboard::general().setString("before");
  page->onAttentionWeiXin();
  platform::testing::settleFor(1);
  EXPECT_EQ(navigation->topViewController(), page) << "the fourth use shows the banner instead";
  // The account is expected only once the banner has ended, so the run loop gets two more seconds
  // before the pasteboard is read.
  platform::RunLoop::main().advanceBy(2);
  EXPECT_EQ(platform::Pasteboard::general().string(), SettingViewController::kWeChatAccount)
      << "the banner's end copies the account";
  // Every use is counted, three that opened the page and one that showed the banner, so the medal
  // does not depend on which of the two appeared.
  EXPECT_EQ(medals->channels.size(), 4u);
}

}  // namespace

namespace {

TEST_F(SettingViewControllerTest, ANewThemeGoesOnBehindTheOverlayAndTheCurrentOneOrASaveDoesNothing) {
  // The theme is shared by the process, so a known one is set first: green has to be the current
  // one for the first tap to count as no change.
  ScreenSafeColor::sharedInstance().changeHueToKey("ss.color.green");
  open();
  page->intoSelectedScreenSafeColor();
  platform::testing::settleFor(1);
  auto themes = std::dynamic_pointer_cast<ScreenSafeSettingSelectTableViewController>(navigation->topViewController());
  ASSERT_TRUE(themes);
  platform::testing::UserPath user;
  user.tap(text("screen_safe_color_title_green"));  // the current theme: nothing to do
  EXPECT_FALSE(platform::ProgressHUD::HUDForView(*navigation->view()));

  user.tap(text("screen_safe_color_title_pink"));
  // The overlay has to be up at once while the old theme is still on; the change waits behind it,
  // so the person sees the loading text before the screen is redrawn.
  std::shared_ptr<platform::ProgressHUD> hud = platform::ProgressHUD::HUDForView(*navigation->view());
  ASSERT_TRUE(hud) << "over the whole navigation view";
  EXPECT_EQ(hud->labelText(), text("screen_safe_change_color_loading"));
  EXPECT_EQ(ScreenSafeColor::sharedInstance().getCurrentColorKey(), "ss.color.green") << "not before 0.1 s";
  // Advancing by the page's own delay keeps the case right if the constant changes, since the new
  // theme is due exactly then.
  platform::RunLoop::main().advanceBy(SettingViewController::kThemeChangeDelay);
  EXPECT_EQ(ScreenSafeColor::sharedInstance().getCurrentColorKey(), "ss.color.pink");
  platform::testing::settleFor(1);
  EXPECT_FALSE(platform::ProgressHUD::HUDForView(*navigation->view())) << "gone once the theme is on";
  EXPECT_EQ(page->onAction_getScreenSafeThemeTitle(), text("screen_safe_color_title_pink"));

  // The same callback with its last argument true means that the list is being left. The theme was
  // put on at the tap, so this call must not start another change, even with a different key.
  page->tableControllerUserSelectedKey(*themes, "ss.color.red", true);  // leaving the list saves: ignored
  EXPECT_FALSE(platform::ProgressHUD::HUDForView(*navigation->view()));
  page->userCancel();
  platform::testing::settleFor(1);
  EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(SettingViewControllerTest, TheNightSettingsOpenInTheirSettingsFormAndPopBack) {
  open();
  page->onAction_ScreenSaverPlugs();
  platform::testing::settleFor(1);
  auto night = std::dynamic_pointer_cast<ScreenSafeSettingView>(navigation->topViewController());
  ASSERT_TRUE(night);
  // The two ways out are tried one after the other: the night settings' cancel button first, then,
  // after opening them again, the page's answer to a save. Both have to end on the settings page.
  night->cancelButtonClick();
  platform::testing::settleFor(1);
  EXPECT_EQ(navigation->topViewController(), page);
  page->onAction_ScreenSaverPlugs();
  platform::testing::settleFor(1);
  page->userSelectSave();
  platform::testing::settleFor(1);
  EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(SettingViewControllerTest, TheAlarmClockWordAndTheRecommendationCellAndTheRightButton) {
  open();
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // A key that was never stored reads the same as a stored false, so the alarm clock counts as
  // closed in a new installation.
  EXPECT_EQ(page->onAction_getAlarmClockEnable(), text("screen_safe_alarm_clock_close")) << "absent";
  defaults.setBool(true, SettingViewController::kAlarmClockEnableKey);
  EXPECT_EQ(page->onAction_getAlarmClockEnable(), text("screen_safe_alarm_clock_open"));
  defaults.setBool(false, SettingViewController::kAlarmClockEnableKey);
  EXPECT_EQ(page->onAction_getAlarmClockEnable(), text("screen_safe_alarm_clock_close"));

  // The recommendation row has no cell and a height of 0, so it takes up no room in the table.
  EXPECT_FALSE(page->onAction_AppRecommend_Create(""));
  EXPECT_EQ(page->onAction_AppRecommend_GetHeigth(), Value(0.0));

  // The call must do nothing when the navigation item has no right button, so it runs once before
  // any button is installed.
  page->delayEnableButton();  // no right button: nothing to enable
  auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 30));
  // The button starts disabled, as otherwise its state after the call would prove nothing.
  button->setEnabled(false);
  page->navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(button));
  page->delayEnableButton();
  EXPECT_TRUE(button->isEnabled());
}

// Checks the helper on plain lists without a page: the chooser row belongs directly after the
// alert-sound row while alerts sound, and nowhere when they are silent. The list is changed in
// place and the answer tells which row came or went.
TEST(SettingAlarmSoundRow, TheChooserRowFollowsTheAlertSoundRowOfTheFirstSection) {
  using H = SettingViewHelper;
  // Takes the row by value, so the id goes onto a copy. Both the sound row and the chooser carry
  // ids, while the other row has none.
  auto withId = [](Value row, const char* id) {
    row.mutableDictionary()["id"] = Value(id);
    return row;
  };
  const Value sound = withId(H::row("sound_alert", kSettingSwitchRow), "bAlarmBySound");
  const Value chooser =
      withId(H::row("choose_alert_sound", kSettingActionRow, "action", "onAction_AlertSoundSelect"), "AlertSoundSelect");
  const Value other = H::row("chargingComplete", kSettingActionRow);
  auto sections = [](platform::Array list) {
    return platform::Array{Value(platform::Dictionary{{"title", Value("t")}, {"list", Value(std::move(list))}})};
  };
  struct Case {
    const char* what;
    platform::Array before;
    bool sounds;
    platform::Array after;
    // Row numbers within the first section, with -1 for no change. An inserted row is numbered as
    // it stands afterwards, a removed one as it stood before.
    int inserted, removed;
  };
  // In the first case the sound row is at 1, so the chooser goes in at 2 and pushes the last row
  // to 3; the third case takes it from 2 again. Without a sound row even a chooser already in the
  // list is left alone.
  const Case cases[] = {
      {"sounding adds the chooser after the sound row", {other, sound, other}, true, {other, sound, chooser, other}, 2, -1},
      {"already there", {sound, chooser}, true, {sound, chooser}, -1, -1},
      {"silent takes it away", {other, sound, chooser, other}, false, {other, sound, other}, -1, 2},
      {"silent and absent", {sound}, false, {sound}, -1, -1},
      {"no sound row: nothing", {other, chooser}, true, {other, chooser}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Array list = sections(c.before);
    const H::AlarmSoundRowChange change = H::syncAlarmSoundRow(list, c.sounds);
    EXPECT_EQ(list[0]["list"].arrayItems(), c.after);
    EXPECT_EQ(change.inserted, c.inserted);
    EXPECT_EQ(change.removed, c.removed);
  }
  platform::Array none;
  // A list without sections has no first section to look into, and the answer is again -1.
  EXPECT_EQ(H::syncAlarmSoundRow(none, true).inserted, -1);
}

TEST_F(SettingViewControllerTest, TheAlertSoundSwitchShowsTheStoreAndThePagesListHasNoSoundRow) {
  open();
  // Copied before anything is touched, so the later comparison finds a row added to or lost from
  // the page's own list.
  const platform::Array before = page->arrayListUI();
  ListUI_Switch toggle;
  page->onAction_bAlarmBySound(toggle, true);
  EXPECT_TRUE(toggle.isOn()) << "alerts always sound";
  // The switch is moved to off by hand and the page is told of it, yet the stored setting has to
  // stay on: this action does not store the flip.
  toggle.setOn(false, false);
  page->onAction_bAlarmBySound(toggle, false);
  page->refreshAlarmBySound();
  EXPECT_EQ(page->arrayListUI(), before) << "the first section has no alert-sound row";
  EXPECT_TRUE(CAppSetting::sharedInstance().bAlarmBySound());
}

}  // namespace
