/*
 * Builds an alarm settings table from row descriptions whose actions are named by strings, and
 * maps those strings to methods when a cell is built, a switch changes or a row is tapped. The
 * user defaults are the state shared by the rows, the time picker and the repeat-day list, so a
 * reload is what brings the table back in line with them. Choosing a time or repeat days also
 * turns the alarm on or reschedules it through AlarmClockManager. The flag bIsPushView_ separates
 * being covered by the choice list from really leaving, which decides when the night screen's
 * status bar changes and when the delegate hears of changes on leaving.
 */
#include "plans/screens/screen_safe_setting_alarm_clock_view_controller.h"

#include <cmath>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/foundation/date_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_switch.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/services/audio_player.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "plans/edit/alarm_clock_setting_model.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/total_screen.h"
#include "plans/ring/alarm_clock_manager.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_tab_bar_item.h"

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

// cellForRowAtIndexPath tests only for the switch type; a row with another type is built as a
// value row and must be able to supply its text through getTextAction.
constexpr int kAlarmSettingSwitchRow = 2;
constexpr int kAlarmSettingValueRow = 3;
const Color kAlarmSettingGrey = Color::fromRGB255(153, 153, 153);

// Lives in a process-wide singleton, so the tab item outlives the page that first asked for it.
struct AlarmSettingShared {
  std::shared_ptr<KTabBarItem> tabItem;
};

AlarmSettingShared& alarmSettingShared() {
  return platform::Singleton<AlarmSettingShared>::get("plans.ScreenSafeSettingAlarmClock");
}

// actionKey is the dictionary key the action is stored under: "switchAction" for switch rows,
// "getTextAction" for value rows. The optional entries are left out altogether when null, so
// readers of "selectedAction" and "tag" must cope with a missing key.
Value alarmSettingRow(const char* titleKey, int type, const char* actionKey, const char* action,
                      const char* selected = nullptr, const char* tag = nullptr) {
  platform::Dictionary row{
      {"title", Value(platform::localizedString(titleKey))}, {"type", Value(type)}, {actionKey, Value(action)}};
  if (selected) row["selectedAction"] = Value(selected);
  if (tag) row["tag"] = Value(tag);
  return Value(std::move(row));
}

// Empty when the skin gives no colour for this key. The callers then choose their own default:
// white for row titles, grey for value texts and the footer.
std::optional<Color> alarmSettingSkinColor() {
  return SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_SETTING_cell"));
}

// Joins today's date with the stored "HH:mm" text and parses the result, so a stored "07:30"
// becomes half past seven today. With nothing stored it gives midnight, and text that does not
// parse gives the current moment, so the picker receives a usable date in each case.
platform::Date alarmSettingStoredTimeToday() {
  namespace ext = NSDate_CvnExtension;
  const platform::Date now = platform::Date::fromSince1970(platform::nowSince1970());
  const std::string stored = platform::UserDefaults::standard().stringForKey(kAlarmClockTimeKey).value_or("00:00");
  const std::string today = ext::toStringWithFormat(now, "yyyy-MM-dd").value_or("");
  return ext::fromString(today + " " + stored, "yyyy-MM-dd HH:mm").value_or(now);
}

// The night screen, when it was made: its time follows a new alarm; its status bar shows while this
// page is over it.
void refreshNightScreenAlarm() {
  if (auto screen = platform::Singleton<TotalScreen>::existing()) screen->refreshTime();
}

void setNightScreenStatusBarHidden(bool hidden) {
  if (auto nightScreen = platform::Singleton<ScreenSafeViewController>::existing()) {
    nightScreen->setStatusBarHidden(hidden, true);
  }
}

}  // namespace

std::shared_ptr<ScreenSafeSettingAlarmClockViewController> ScreenSafeSettingAlarmClockViewController::initInViewIndex(
    int index) {
  auto page = std::make_shared<ScreenSafeSettingAlarmClockViewController>();
  page->fatherIndex_ = index == 2 ? 1 : index;
  // The rows are built here rather than in viewDidLoad, so arrayListUI() can be read before the
  // view is loaded.
  page->buildRows();
  return page;
}

std::shared_ptr<platform::ViewController> NightScreenAlarmClockSetting::makeSettingPage(
    std::weak_ptr<ScreenSafeSettingAlarmClockViewControllerDelegate> delegate) {
  std::shared_ptr<ScreenSafeSettingAlarmClockViewController> page =
      ScreenSafeSettingAlarmClockViewController::initInViewIndex(0);
  page->setDelegate(std::move(delegate));
  return page;
}

ScreenSafeSettingAlarmClockViewController::~ScreenSafeSettingAlarmClockViewController() {
  // reloadTableAfter registers its delayed reloads under this pointer; they are withdrawn here so
  // that none stays registered under the address of a destroyed page.
  platform::cancelPerformRequests(this);
}

std::shared_ptr<KTabBarItem> ScreenSafeSettingAlarmClockViewController::customTabBarItem() {
  AlarmSettingShared& shared = alarmSettingShared();
  // Made on the first call and reused by later pages, so the title keeps the language that was
  // current at that first call.
  if (!shared.tabItem) {
    shared.tabItem = KTabBarItem::createWithTitle(platform::localizedString("Alarm"), "tab_icon_alarmclock.png",
                                                  "tab_icon_alarmclock_selected.png");
  }
  return shared.tabItem;
}

unsigned ScreenSafeSettingAlarmClockViewController::supportedInterfaceOrientations() const {
  return platform::InterfaceOrientationMask::kPortrait;
}

void ScreenSafeSettingAlarmClockViewController::buildRows() {
  // The enable switch has a section to itself, because numberOfSectionsInTableView drops what
  // follows the first section while the alarm is off and this row must stay reachable to turn it
  // on again.
  platform::Array enable{alarmSettingRow("screen_saver_alarm_clock_enable", kAlarmSettingSwitchRow, "switchAction",
                                         "onAction_bAlarmEnable:action:")};
  platform::Array details{
      alarmSettingRow("screen_saver_alarm_clock_time", kAlarmSettingValueRow, "getTextAction",
                      "onAction_getAlarmClockTime", "onAction_showSelectedAlarmClockTimeSelected", "time"),
      alarmSettingRow("screen_saver_alarm_clock_repeat", kAlarmSettingValueRow, "getTextAction",
                      "onAction_getAlarmClockRepeat", "onAction_getAlarmClockSelectedRepeatTime", "repeat"),
      alarmSettingRow("screen_saver_alarm_clock_alarm_shake", kAlarmSettingSwitchRow, "switchAction",
                      "onAction_bAlarmShake:action:")};
  arrayListUI_ = {Value(platform::Dictionary{{"list", Value(std::move(enable))}}),
                  Value(platform::Dictionary{{"list", Value(std::move(details))}})};
}

void ScreenSafeSettingAlarmClockViewController::viewDidLoad() {
  setTitle(platform::localizedString("screen_safe_alarm_clock_title"));
  view()->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  tableView_ = std::make_shared<platform::TableView>(view()->bounds());
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleHeight);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(Color::clearColor());
  auto background = std::make_shared<platform::View>(tableView_->bounds());
  background->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  tableView_->setBackgroundView(background);
  // The data source and delegate pointers are made with the aliasing constructor: they point at
  // the page's interface parts but share the page's own reference count. This needs the page to be
  // held by a shared_ptr already, as initInViewIndex arranges.
  auto self = std::static_pointer_cast<ScreenSafeSettingAlarmClockViewController>(shared_from_this());
  tableView_->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, self.get()));
  tableView_->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, self.get()));
  view()->addSubview(tableView_);
  addNavigationButtons();
  // Added after the table so that the dimming button and the picker lie above it.
  addTimePicker();
}

void ScreenSafeSettingAlarmClockViewController::addNavigationButtons() {
  if (fatherIndex_ == 1) {
    navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(
        shared_from_this(), "cancel:", [this](platform::Control&) { sendCancel(); }));
  }
  if (fatherIndex_ != 0) return;
  // The origin and starting width depend on the system style; the width is only a minimum, as the
  // title measured below may enlarge it.
  auto done = std::make_shared<platform::Button>(common::isIos7() ? Rect(10, 0, 34, 30) : Rect(0, 0, 66, 30),
                                                 platform::ButtonType::Custom);
  done->setTitle(platform::localizedString("setting_done_title"), platform::ControlState::kNormal);
  done->titleLabel().setFont(platform::Font::boldSystemFont(15));
  // A title wider than the button (English "Done" on iOS 7) would be cut short: the button grows to
  // hold it with 5 points either side.
  const double titleWidth = platform::measureText(done->titleLabel().text(), done->titleLabel().font()).width;
  // Growth starts only when the text alone is wider than the button. On a 34-point button a
  // 30-point title changes nothing, while a title of 38.4 points gives ceil(48.4), a width of 49.
  if (titleWidth > done->frame().size.width) {
    done->setFrame(Rect(done->frame().origin.x, 0, std::ceil(titleWidth + 10), 30));
  }
  done->setTitleColor(Color::blackColor(), platform::ControlState::kNormal);
  const std::pair<const char*, platform::ControlStates> images[] = {
      {"kNavigationButton_selected.png", platform::ControlState::kNormal},
      {"kNavigationButton_selected1.png", platform::ControlState::kHighlighted}};
  for (const auto& [name, state] : images) {
    // A skin without the image leaves that state with no background, and the button still works by
    // its title.
    if (auto image = UIImage_Skin::imageForName(name)) done->setBackgroundImage(image->stretchable(10, 15), state);
  }
  // Done and the back button do the same thing. Nothing is left to confirm here, since the row
  // actions store their changes as they are made and an open picker is stored in
  // viewWillDisappear.
  done->addTarget(
      shared_from_this(), "done:", [this](platform::Control&) { sendCancel(); },
      platform::ControlEvent::kTouchUpInside);
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(done));
}

void ScreenSafeSettingAlarmClockViewController::addTimePicker() {
  // The dimming layer behind the picker, which is also the way to close it: a tap saves the time.
  // It starts transparent and disabled so that it neither shows nor acts until the picker is
  // opened.
  hiddenPickerBtn_ = std::make_shared<platform::Button>(Rect(0, 0, 320, 480), platform::ButtonType::Custom);
  hiddenPickerBtn_->setBackgroundColor(Color::blackColor());
  hiddenPickerBtn_->setAlpha(0);
  hiddenPickerBtn_->setEnabled(false);
  hiddenPickerBtn_->addTarget(
      shared_from_this(), "onAction_saveUserSelectedTime",
      [this](platform::Control&) { onAction_saveUserSelectedTime(); }, platform::ControlEvent::kTouchUpInside);
  view()->addSubview(hiddenPickerBtn_);
  // Added after the dimming button so that it lies above it and its wheels are not dimmed. It
  // waits just below the visible part of the page, and the flexible top margin keeps it at the
  // foot when the view changes height.
  timePicker_ = std::make_shared<platform::DatePicker>(Rect(0, pickerRestingTop(), 320, 216));
  timePicker_->setAutoresizingMask(platform::Autoresizing::kFlexibleTopMargin);
  timePicker_->setDatePickerMode(platform::DatePickerMode::Time);
  view()->addSubview(timePicker_);
}

// Only tells the delegate; closing the page is left to it. With no delegate, or one already
// destroyed, the buttons do nothing.
void ScreenSafeSettingAlarmClockViewController::sendCancel() {
  if (auto listener = delegate_.lock()) listener->userCancelInAlarmClockSetting();
}

void ScreenSafeSettingAlarmClockViewController::reloadTableAfter(double delay) {
  // The delayed block holds the table weakly and does not touch the page, so a waiting reload
  // neither keeps the table alive nor reaches a destroyed one.
  std::weak_ptr<platform::TableView> weakTable = tableView_;
  platform::performAfterDelay(this, "reloadData", Value(delay), delay, [weakTable] {
    if (auto table = weakTable.lock()) table->reloadData();
  });
}

// --- Table ------------------------------------------------------------------------------------------

int ScreenSafeSettingAlarmClockViewController::numberOfSectionsInTableView(platform::TableView&) {
  // Read from the defaults and not from the switch, so turning the alarm on or off changes the
  // number of sections only once the default is written and the table is reloaded.
  const bool enabled = platform::UserDefaults::standard().boolForKey(kAlarmClockEnableKey);
  return enabled ? static_cast<int>(arrayListUI_.size()) : 1;
}

int ScreenSafeSettingAlarmClockViewController::numberOfRowsInSection(platform::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(arrayListUI_.size())) return 0;
  return static_cast<int>(arrayListUI_[section]["list"].count());
}

// A section out of range gives an empty value. The row index is not checked here, so it should
// come from the table, which got its count from numberOfRowsInSection.
Value ScreenSafeSettingAlarmClockViewController::rowAt(const platform::IndexPath& path) const {
  if (path.section < 0 || path.section >= static_cast<int>(arrayListUI_.size())) return {};
  return arrayListUI_[path.section]["list"][path.row];
}

// Makes a new cell on each call instead of reusing one. A reload therefore also replaces the
// enable switch and the time label, and sAlarmEnable_ and timeLabel_ are pointed at the new ones
// as their rows are built.
std::shared_ptr<platform::TableViewCell> ScreenSafeSettingAlarmClockViewController::cellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
  const Value row = rowAt(path);
  auto cell = std::make_shared<KTableViewCell>(platform::TableViewCellStyle::Subtitle, "ScreenSafeSettingCell");
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  if (auto separator = UIImage_Skin::imageForName("state_cell_separator.png")) {
    cell->setBackgroundView(std::make_shared<platform::ImageView>(separator->stretchable(10, 10)));
  }
  cell->textLabel()->setFont(platform::Font::named("Arial", 14));
  cell->textLabel()->setTextColor(alarmSettingSkinColor().value_or(Color::whiteColor()));
  cell->textLabel()->setBackgroundColor(Color::clearColor());
  cell->textLabel()->setText(row["title"].text());
  if (row["type"].integerValue() == kAlarmSettingSwitchRow) {
    configureSwitchRow(*cell, row);
  } else {
    const std::string tag = row["tag"].text();
    // The value text is fetched while the cell is built, so a change in the defaults shows only
    // after a reload or, for the time, through timeLabel_.
    cell->setAccessoryView(valueAccessory(runTextAction(row["getTextAction"].text()), tag));
    cell->setCanHightBackground(true);
  }
  return cell;
}

std::shared_ptr<platform::View> ScreenSafeSettingAlarmClockViewController::valueAccessory(const std::string& text,
                                                                                          const std::string& tag) {
  // Both shapes end at the same right edge, 150 + 150 and 85 + 215 both being 300; the wider one
  // leaves room for a list of week days.
  const bool narrow = tag == "time" || tag == "audio";
  auto accessory =
      std::make_shared<platform::View>(narrow ? Rect(150, 0, 150, kRowHeight) : Rect(85, 0, 215, kRowHeight));
  const double width = accessory->frame().size.width;
  std::shared_ptr<platform::Image> arrow = UIImage_Skin::imageForName("accessory.png");
  const platform::Size arrowSize = arrow ? arrow->size() : platform::Size();
  auto arrowView = std::make_shared<platform::ImageView>(arrow);
  // Puts the arrow 11 points from the right edge and centres it vertically. In a 150-point
  // accessory an arrow of 8 by 12 lands at x 131, y 16, and the label below gets 150 - 8 - 15 =
  // 127 points, which leaves a gap of 4 before the arrow. Without an image the arrow size counts
  // as zero.
  arrowView->setFrame(
      Rect(width - 11 - arrowSize.width, (kRowHeight - arrowSize.height) / 2, arrowSize.width, arrowSize.height));
  accessory->addSubview(arrowView);
  auto label = std::make_shared<platform::Label>(Rect(0, 7, width - arrowSize.width - 15, 30));
  label->setFont(platform::Font::named("Arial", 13));
  label->setTextAlignment(platform::TextAlignment::Right);
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(alarmSettingSkinColor().value_or(kAlarmSettingGrey));
  label->setText(text);
  accessory->addSubview(label);
  // Kept so that storePickerTime can show a new time without reloading the table.
  if (tag == "time") timeLabel_ = label;
  return accessory;
}

void ScreenSafeSettingAlarmClockViewController::configureSwitchRow(platform::TableViewCell& cell, const Value& row) {
  auto toggle = std::make_shared<ListUI_Switch>(Rect(0, 0, 80, 40));
  const std::string action = row["switchAction"].text();
  // The stored state is put into the switch before its user action is attached, so filling in the
  // row cannot run the path meant for a change by the user.
  runSwitchAction(action, *toggle, true);
  // The page owns the enable switch through sAlarmEnable_, so a strong pointer captured in the
  // switch's action would make a cycle. A change that comes after the page is gone is ignored.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  toggle->setUserTarget(platform::ActionTarget(shared_from_this()));
  toggle->setUserAction([weak, action](ListUI_Switch& sender, bool) {
    if (auto page = std::static_pointer_cast<ScreenSafeSettingAlarmClockViewController>(weak.lock())) {
      page->runSwitchAction(action, sender, false);
    }
  });
  cell.setAccessoryView(toggle);
  // Other actions look at this switch to learn whether the alarm is on and flip it when it is not.
  // It stays null until the enable row has been built.
  if (action == "onAction_bAlarmEnable:action:") sAlarmEnable_ = toggle;
}

// Section index 1 is the details section, so the tip below it goes away together with the time,
// repeat and shake rows while the alarm is off.
double ScreenSafeSettingAlarmClockViewController::heightForFooterInSection(platform::TableView&, int section) {
  return section == 1 ? kFooterHeight : 0;
}

std::shared_ptr<platform::View> ScreenSafeSettingAlarmClockViewController::viewForFooterInSection(platform::TableView&,
                                                                                                  int section) {
  if (section != 1) return nullptr;
  auto footer = std::make_shared<platform::View>(Rect(0, 0, 320, kFooterHeight));
  footerLabel_ = std::make_shared<platform::Label>(Rect(13, 8, 298, 100));
  footerLabel_->setFont(platform::Font::named("Arial", 13));
  footerLabel_->setNumberOfLines(0);
  footerLabel_->setBackgroundColor(Color::clearColor());
  footerLabel_->setTextColor(alarmSettingSkinColor().value_or(kAlarmSettingGrey));
  footerLabel_->setText(platform::localizedString("alarm_tip_text"));
  footer->addSubview(footerLabel_);
  return footer;
}

// Switch rows have no "selectedAction", so tapping them matches neither name and only clears the
// selection.
void ScreenSafeSettingAlarmClockViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                                        const platform::IndexPath& path) {
  const std::string selected = rowAt(path)["selectedAction"].text();
  if (selected == "onAction_showSelectedAlarmClockTimeSelected") onAction_showSelectedAlarmClockTimeSelected();
  if (selected == "onAction_getAlarmClockSelectedRepeatTime") onAction_getAlarmClockSelectedRepeatTime();
  table.deselectRowAtIndexPath(path, true);
}

// With initialise true the action loads the stored state into the switch; with false it takes the
// switch's new state and acts on it. A name not listed here is ignored, so a new switch row needs
// its own line.
void ScreenSafeSettingAlarmClockViewController::runSwitchAction(const std::string& action, ListUI_Switch& sender,
                                                                bool initialise) {
  if (action == "onAction_bAlarmEnable:action:") onAction_bAlarmEnable(sender, initialise);
  if (action == "onAction_bAlarmShake:action:") onAction_bAlarmShake(sender, initialise);
}

// A name not listed here gives an empty text, so a new value row needs its own line or it shows no
// value.
std::string ScreenSafeSettingAlarmClockViewController::runTextAction(const std::string& action) {
  if (action == "onAction_getAlarmClockTime") return onAction_getAlarmClockTime();
  if (action == "onAction_getAlarmClockRepeat") return onAction_getAlarmClockRepeat();
  return {};
}

// --- Actions ----------------------------------------------------------------------------------------

void ScreenSafeSettingAlarmClockViewController::onAction_bAlarmEnable(ListUI_Switch& sender, bool initialise) {
  // Loading stops here, so that drawing the row is not counted as usage, does not mark the
  // settings as changed and does not call the delegate.
  if (initialise) {
    sender.setOn(platform::UserDefaults::standard().boolForKey(kAlarmClockEnableKey), false);
    return;
  }
  const int on = sender.on() ? 1 : 0;
  const std::string usage = platform::format("Setting.AlarmEnble.%d", {Value(on)});
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(usage);
  CvnApp::currentApp().logEvent(usage);
  kGATracker::sharedTracker().trackEvent("Operation", "开关点击",
                                         platform::format("屏保页面是否开启闹钟?%d", {Value(on)}), 1);
  AlarmClockSettingModel::setAlarmEnabled(sender.on());
  // The reload adds or removes the details section. It waits half a second because it also builds
  // a new enable switch, which would otherwise replace the one just tapped straight away.
  reloadTableAfter(0.5);
  bIsChangeConfig_ = true;
  // The delegate hears of this change at once; because bIsChangeConfig_ is now set, it is told
  // again when the page leaves.
  if (auto listener = delegate_.lock()) listener->userChangeAlarmConfig();
}

void ScreenSafeSettingAlarmClockViewController::onAction_bAlarmShake(ListUI_Switch& sender, bool initialise) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (initialise) {
    const Value stored = defaults.objectForKey(kAlarmClockShakeKey);
    // A setting that was never stored counts as on, which boolForKey alone could not tell from a
    // stored false.
    sender.setOn(stored.isNil() || stored.boolValue(), false);
    return;
  }
  defaults.setBool(sender.on(), kAlarmClockShakeKey);
  bIsChangeConfig_ = true;
  if (sAlarmEnable_ && !sAlarmEnable_->on()) sAlarmEnable_->setOn(true, true);
}

std::string ScreenSafeSettingAlarmClockViewController::onAction_getAlarmClockTime() {
  return AlarmClockSettingModel::onAction_getAlarmClockTime();
}

std::string ScreenSafeSettingAlarmClockViewController::onAction_getAlarmClockRepeat() {
  return AlarmClockSettingModel::onAction_getAlarmClockRepeat();
}

// Just below the page's own foot (above the tab bar's 48 points when the opener's opener is a tab):
// the page may lie under the navigation bar or, over the night screen, fill the window from the top.
double ScreenSafeSettingAlarmClockViewController::pickerRestingTop() {
  // A view 480 points high gives 432 when fatherFatherIndex_ is 1 and 480 otherwise. It is worked
  // out afresh on each call because the view's height may have changed since the picker was made.
  return view()->bounds().size.height - (fatherFatherIndex_ == 1 ? 48 : 0);
}

void ScreenSafeSettingAlarmClockViewController::onAction_showSelectedAlarmClockTimeSelected() {
  const double rest = pickerRestingTop();
  hiddenPickerBtn_->setEnabled(true);
  // The resting frame is set outside the animation so that the slide starts from the present foot
  // of the page, even if the view was resized since the last use.
  timePicker_->setFrame(Rect(0, rest, 320, 216));
  timePicker_->setDate(alarmSettingStoredTimeToday());
  platform::View::animate(kPickerSlideDuration, [this, rest] {
    hiddenPickerBtn_->setAlpha(0.6);
    // Moves up by the picker's full height: from a resting top of 480 it goes to 264, so its lower
    // edge meets the page's foot.
    timePicker_->setFrame(Rect(0, rest - 216, 320, 216));
  });
  bIsTimePickerShow_ = true;
}

// Only moves the picker away. Storing the time and clearing bIsTimePickerShow_ are left to
// onAction_saveUserSelectedTime, so calling this alone still leaves the time to be stored by
// viewWillDisappear.
void ScreenSafeSettingAlarmClockViewController::onAction_hiddenTimePickerView() {
  const double rest = pickerRestingTop();
  platform::View::animate(kPickerSlideDuration, [this, rest] {
    hiddenPickerBtn_->setAlpha(0);
    timePicker_->setFrame(Rect(0, rest, 320, 216));
  });
  // Disabled at once and not at the end of the slide, so a second tap while the layer fades does
  // not save again.
  hiddenPickerBtn_->setEnabled(false);
}

// Stores the picked hour and minute as zero-padded text, the form alarmSettingStoredTimeToday
// parses back. Five past seven is 7 * 60 + 5 = 425 minutes, which splits into 7 and 5 and is
// stored as "07:05".
void ScreenSafeSettingAlarmClockViewController::storePickerTime() {
  const platform::Date picked = timePicker_->date();
  const int minutes = NSDate_Additions::getHourNumber(picked) * 60 + NSDate_Additions::getMinNumber(picked);
  platform::UserDefaults::standard().setObject(
      Value(platform::format("%02d:%02d", {Value(minutes / 60), Value(minutes % 60)})), kAlarmClockTimeKey);
  // Must follow the write to the defaults, as the label takes its text from the model and not from
  // the picker. The label is null until the time row has been built.
  if (timeLabel_) timeLabel_->setText(onAction_getAlarmClockTime());
  bIsChangeConfig_ = true;
}

// If the switch is there and off, it is flipped on and nothing more is done here. The night
// screen's refresh and the rescheduling below run when the switch is already on or has not been
// built yet.
void ScreenSafeSettingAlarmClockViewController::turnAlarmOnOrReschedule() {
  if (sAlarmEnable_ && !sAlarmEnable_->on()) {
    sAlarmEnable_->setOn(true, true);
    return;
  }
  refreshNightScreenAlarm();
  AlarmClockManager::sharedInstance().removeAndResetAlarmNotificationByNotice(false);
}

void ScreenSafeSettingAlarmClockViewController::onAction_saveUserSelectedTime() {
  onAction_hiddenTimePickerView();
  storePickerTime();
  // The time and the enabled flag are both in the defaults before anything is rescheduled, so the
  // new schedule can be made from the new settings.
  platform::UserDefaults::standard().setBool(true, kAlarmClockEnableKey);
  turnAlarmOnOrReschedule();
  // Cleared so that viewWillDisappear does not take the closed picker for an open one and store
  // its time a second time.
  bIsTimePickerShow_ = false;
}

void ScreenSafeSettingAlarmClockViewController::onAction_getAlarmClockSelectedRepeatTime() {
  // The keys "0" to "6" identify the days in the list and also complete the string-table key of
  // each day's title.
  std::vector<ScreenSafeChoice> days;
  for (int day = 0; day < 7; ++day) {
    const std::string key = std::to_string(day);
    days.push_back({key, platform::localizedString("screen_saver_alarm_clock_alarm_day" + key), std::nullopt});
  }
  std::vector<std::string> selected;
  const std::string stored = platform::UserDefaults::standard().stringForKey(kAlarmClockRepeatKey).value_or("");
  // Splits the stored days at semicolons. For "0;2;5" the ends are found at 1, 3 and, with no
  // further semicolon, at the size 5, which gives "0", "2" and "5". A semicolon at the very end
  // adds no empty entry.
  for (std::size_t start = 0; start < stored.size();) {
    const std::size_t end = std::min(stored.find(';', start), stored.size());
    selected.push_back(stored.substr(start, end - start));
    start = end + 1;
  }
  auto list = std::make_shared<ScreenSafeSettingSelectTableViewController>();
  list->setTitle(platform::localizedString("screen_saver_alarm_clock_repeat"));
  // The tag comes back with the answer, and tableControllerUserSelectedKeys accepts the days only
  // under this tag.
  list->setStrTag(kRepeatListTag);
  list->setBIsSingSelected(false);
  list->setdataSourceArray(std::move(days), std::move(selected));
  list->setDelegate(std::static_pointer_cast<ScreenSafeSettingAlarmClockViewController>(shared_from_this()));
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation) return;
  // Set before the push because viewWillDisappear reads it, and only once a navigation controller
  // is known to exist; otherwise it would stay set with no list shown and a later leaving would
  // pass for a push.
  bIsPushView_ = true;
  navigation->pushViewController(list, true);
}

void ScreenSafeSettingAlarmClockViewController::tableControllerUserSelectedKeys(
    ScreenSafeSettingSelectTableViewController& list, const std::vector<std::string>& keys) {
  // Repacks the list's plain strings as values and hands them to the overload that works by tag,
  // so both entry points share the same storing code.
  platform::Array values;
  for (const std::string& key : keys) values.push_back(Value(key));
  tableControllerUserSelectedKeys(list.strTag(), values);
}

void ScreenSafeSettingAlarmClockViewController::tableControllerUserSelectedKeys(const std::string& tag,
                                                                                const platform::Array& keys) {
  if (tag != kRepeatListTag) return;
  std::vector<std::string> days;
  for (const Value& key : keys) days.push_back(key.text());
  // Stored before the reload below, because the repeat row asks the model for its text while its
  // cell is being built.
  platform::UserDefaults::standard().setObject(Value(AlarmClockSettingModel::repeatTextForKeys(days)),
                                               kAlarmClockRepeatKey);
  bIsChangeConfig_ = true;
  tableView_->reloadData();
  // Choosing days while the switch is off turns the alarm on; with the switch on or not yet built,
  // the alarm is rescheduled directly.
  if (sAlarmEnable_ && !sAlarmEnable_->on()) {
    sAlarmEnable_->setOn(true, true);
  } else {
    AlarmClockManager::sharedInstance().removeAndResetAlarmNotificationByNotice(false);
  }
}

void ScreenSafeSettingAlarmClockViewController::userCancel() {
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    // Pops back to this page rather than popping one level, so whatever lies above it on the stack
    // is removed.
    navigation->popToViewController(*this, true);
  }
}

// --- Appearing and leaving --------------------------------------------------------------------------

void ScreenSafeSettingAlarmClockViewController::viewWillAppear(bool) {
  // Stopped before the pointer is dropped, since audioPlayer() hands out the shared pointer and
  // another holder could keep the player alive and sounding.
  if (audioPlayer_) audioPlayer_->stop();
  audioPlayer_.reset();
  // Coming back from the choice list skips this, matching viewWillDisappear, which left the status
  // bar alone when the list was pushed. The flag is cleared only after this test.
  if (fatherIndex_ == 0 && !bIsPushView_) setNightScreenStatusBarHidden(false);
  bIsPushView_ = false;
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->navigationBar().setClipsToBounds(true);
  }
  // Picks up settings that changed in the defaults while the page was covered or away.
  reloadTableAfter(0);
}

void ScreenSafeSettingAlarmClockViewController::viewWillDisappear(bool) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (fatherIndex_ == 0 && !bIsPushView_) setNightScreenStatusBarHidden(true);
  // Leaving with the picker still open counts as accepting its time: it is stored and the alarm is
  // enabled and rescheduled, as a tap on the dimming button would do.
  if (bIsTimePickerShow_) {
    storePickerTime();
    // The enabled flag is written straight to the defaults here and the switch is left as it is,
    // since the page is already going away.
    if (!sAlarmEnable_ || !sAlarmEnable_->on()) {
      defaults.setBool(true, kAlarmClockEnableKey);
      defaults.synchronize();
    }
    refreshNightScreenAlarm();
    AlarmClockManager::sharedInstance().removeAndResetAlarmNotificationByNotice(false);
  }
  // Pushing the choice list is not leaving, so the delegate is told only when the page itself
  // goes; bIsChangeConfig_ stays set meanwhile and no change is forgotten.
  if (bIsChangeConfig_ && !bIsPushView_) {
    if (auto listener = delegate_.lock()) listener->userChangeAlarmConfig();
  }
  // This and the synchronize below run on each disappearance, including the one caused by pushing
  // the choice list.
  AlarmClockManager::sharedInstance().changeAlarmToCallDelegate();
  defaults.synchronize();
}
