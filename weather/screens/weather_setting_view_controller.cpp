/*
 * Drives a settings table from data: arrayList_ describes the rows, and each row names its actions
 * as strings that are matched to methods when a cell is built, flipped or tapped. Cells read their
 * state from the weather facade as they are built, so a change is written to the facade first and
 * the table reloaded afterwards. Status callbacks from the facade take the same path through
 * wStatus_ and a reload. Flags gather what the user changed until the view disappears, when the
 * push registration and the delegate are served. Child screens go through pushChild and popChild,
 * so that covering this screen is not taken for leaving it.
 */
#include "weather/screens/weather_setting_view_controller.h"

#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_switch.h"
#include "net/stats/tqm_stat.h"
#include "plans/night/total_screen.h"
#include "platform/device/location_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/touch_dispatcher.h"
#include "shell/push/cvn_remote_push.h"
#include "shell/setting_screens/setting_view_helper.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_show_view_controller.h"

using platform::Rect;
using platform::Value;

namespace {

// These keys identify the two units in the selection list and come back in
// tableControllerUserSelectedKey, where they are compared by content; both places must use the
// same constants.
constexpr const char* kCelsiusKey = "w.u.c";
constexpr const char* kFahrenheitKey = "w.u.f";

weather::WeatherSyncAdapter& settingsFacade() { return weather::WeatherSyncAdapter::sharedInstance(); }

// Builds one row of arrayList_. The action values are plain strings compared literally in
// runSwitchAction, valueText and runSelectedAction, so renaming one means changing both ends; a
// string without a match does nothing or gives an empty text.
Value weatherSettingRow(const char* titleKey, int type, std::initializer_list<std::pair<const char*, const char*>> actions) {
  Value row = SettingViewHelper::row(titleKey, type);
  for (const auto& [key, action] : actions) row.set(key, action);
  return row;
}

// Only the address counts, as the target under which the delayed steps are filed; the value is not
// read. Being static, it outlives any screen, and the destructor's cancel, made for the screen
// itself, does not name it.
const char kFlipStepsTarget = 0;

// Back may be tapped at once after the weather switch is flipped, and the screen then goes before
// the switch reaches the facade: these steps hold only the facade call and the state of the flip,
// so the user's change is kept. Nothing cancels them.
void afterFlip(const char* name, double delay, std::function<void()> step) {
  platform::performAfterDelay(&kFlipStepsTarget, name, {}, delay, std::move(step));
}

// Turns two plain callbacks into the delegate interface, for openers that do not implement it.
// Calling an empty std::function throws, so each one is tested before its call.
class WeatherSettingCalls final : public WeatherSettingViewControllerDelegate {
 public:
  WeatherSettingCalls(std::function<void()> cancelled, std::function<void()> changed)
      : cancelled_(std::move(cancelled)), changed_(std::move(changed)) {}
  void userCancelInWeatherSetting() override {
    if (cancelled_) cancelled_();
  }
  void userChangeWeatherConfig() override {
    if (changed_) changed_();
  }

 private:
  std::function<void()> cancelled_;
  std::function<void()> changed_;
};

}  // namespace

// delegate_ is weak, so ownedListener_ must hold the new object or it would be gone as soon as
// this method returns. A delegate given through setDelegate has no such owner here and must be
// kept alive by the opener.
void WeatherSettingViewController::setListener(std::function<void()> cancelled, std::function<void()> changed) {
  ownedListener_ = std::make_shared<WeatherSettingCalls>(std::move(cancelled), std::move(changed));
  delegate_ = ownedListener_;
}

// Registering with the facade takes a shared pointer to the finished object, which a constructor
// cannot yet supply. A screen made directly through the constructor skips this step.
std::shared_ptr<WeatherSettingViewController> WeatherSettingViewController::create(int fatherIndex) {
  auto screen = std::make_shared<WeatherSettingViewController>(fatherIndex);
  settingsFacade().addToDelegates(screen);
  return screen;
}

WeatherSettingViewController::WeatherSettingViewController(int fatherIndex) : fatherIndex_(fatherIndex) {
  initWeatherSettingList();
}

// The view hierarchy can hold the table too, so it is detached from its data source and delegate
// before the screen goes. tableView_ is null when the view was never loaded.
WeatherSettingViewController::~WeatherSettingViewController() {
  platform::cancelPerformRequests(this);
  if (tableView_) {
    tableView_->setDataSource({});
    tableView_->setDelegate({});
  }
}

// The order of the sections matters: the first holds the weather switch alone and stays visible
// while the weather is off, the second holds the four detail rows. numberOfSectionsInTableView
// hides the details by counting only the first section.
void WeatherSettingViewController::initWeatherSettingList() {
  Value general = Value::dictionary({{"title", ""}, {"list", Value::array({weatherSettingRow(
                                                       "screen_saver_weather_enable", kSettingSwitchRow,
                                                       {{"switchAction", "onAction_bWeatherEnable:action:"}})})}});
  Value details = Value::dictionary(
      {{"title", platform::localizedString("weather_detail_setting")},
       {"list", Value::array({weatherSettingRow("weather_need_location", kSettingSwitchRow,
                                                {{"switchAction", "onAction_bNeedLocation:action:"}}),
                              weatherSettingRow("weather_location_manual", kSettingValueRow,
                                                {{"getTextAction", "onAction_getCityName"},
                                                 {"selectedAction", "onAction_getSelectedCity"}}),
                              weatherSettingRow("weather_uint", kSettingValueRow,
                                                {{"getTextAction", "onAction_getWeatherUnit"},
                                                 {"selectedAction", "onAction_getSelectedWeatherUnit"}}),
                              weatherSettingRow("weather_refresh", kSettingValueRow,
                                                {{"getTextAction", "onAction_getRefreshinfo"},
                                                 {"selectedAction", "onAction_getSelectedWeatherRefresh"}})})}});
  arrayList_ = {general, details};
}

void WeatherSettingViewController::viewDidLoad() {
  setTitle(platform::localizedString("screen_safe_weather_title"));
  auto self = std::static_pointer_cast<WeatherSettingViewController>(shared_from_this());
  // The aliasing constructor makes pointers that share the screen's ownership count but point at
  // its table interfaces. It needs a screen already held by a shared_ptr, as create() provides.
  tableView_ = SettingViewHelper::addSlateTable(*view(), std::shared_ptr<platform::TableViewDataSource>(self, self.get()),
                                                std::shared_ptr<platform::TableViewDelegate>(self, self.get()));
  tableView_->setSeparatorColor(platform::Color::fromRGB255(17, 17, 21));
  auto footer = std::make_shared<platform::View>(Rect(0, 0, 320, 50));
  footerLabel_ = std::make_shared<platform::Label>(Rect(10, 0, 300, 60));
  footerLabel_->setNumberOfLines(3);
  footerLabel_->setTextAlignment(platform::TextAlignment::Center);
  footerLabel_->setFont(platform::Font::named("Arial", 13));
  footerLabel_->setTextColor(platform::Color::fromRGB255(153, 153, 153));
  footerLabel_->setBackgroundColor(platform::Color::clearColor());
  footer->addSubview(footerLabel_);
  tableView_->setTableFooterView(footer);
  // The back button and the gesture hang on objects the screen owns, so their handlers hold it
  // weakly; a strong capture would close a cycle. The pointer locked inside a handler also keeps
  // the screen alive while whenBackButtonPressed pops it.
  std::weak_ptr<WeatherSettingViewController> weak = self;
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "goBack:", [weak](platform::Control&) {
    if (auto page = weak.lock()) page->whenBackButtonPressed();
  }));
  configFooterText();
  platform::addGestureRecognizer(
      *view(), UtilityHelper::swipLeft(shared_from_this(), "swipeRight", [weak](platform::GestureRecognizer&) {
        if (auto page = weak.lock()) page->whenBackButtonPressed();
      }));
  // Opened from a weather screen's stack without an opener named: that weather screen listens.
  if (!delegate_.lock()) {
    if (auto below = WeatherShowViewController::weatherScreenBelow(*this)) delegate_ = below;
  }
}

// For steps that use the raw this pointer: they are filed under the screen as a weak target,
// unlike those of afterFlip, which must outlast it. The destructor cancels the screen's pending
// requests.
void WeatherSettingViewController::after(const char* name, double delay, std::function<void()> step) {
  std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
  platform::performAfterDelay(weakSelf, name, {}, delay, std::move(step));
}

void WeatherSettingViewController::onAction_bWeatherEnable(ListUI_Switch& sender, bool query) {
  // Runs for queries too, so each newly built weather cell replaces the remembered switch and
  // showWeatherSwitchOn acts on the latest one.
  sWeatherEnable_ = std::static_pointer_cast<ListUI_Switch>(sender.shared_from_this());
  if (query) {
    sender.setOn(settingsFacade().isEnabled());
    return;
  }
  const bool on = sender.isOn();
  const int v = on ? 1 : 0;
  SettingViewHelper::reportAction("Setting.WeatherEnble." + std::to_string(v), "开关点击", "天气预报开关?" + std::to_string(v));
  // The delays set the order. After a flip to on, the facade is enabled at 0.3 s; the reload at
  // 0.5 s then finds it on and shows two sections instead of one, the refresh is due at the same
  // 0.5 s, and the footer follows at 1.0 s. Reloading before 0.3 s would still draw the old state.
  afterFlip("setWeatherSyncAdapterEnabled:", kEnableDelay, [on] { settingsFacade().setEnabled(on); });
  after("reloadData", kReloadDelay, [this] { tableView_->reloadData(); });
  if (on) afterFlip("refreshWeather", kReloadDelay, [] { settingsFacade().refreshWeather(); });
  bIsChangeConfig_ = true;
  isReport_ = true;
  after("configFooterText", kFooterDelay, [this] { configFooterText(); });
}

void WeatherSettingViewController::onAction_bNeedLocation(ListUI_Switch& sender, bool query) {
  if (query) {
    sender.setOn(settingsFacade().isLocationEnabled());
    return;
  }
  const bool on = sender.isOn();
  SettingViewHelper::reportAction("Setting.LocationWeatherEnble." + std::to_string(on ? 1 : 0), "开关点击",
                                  "当地天气?" + std::to_string(on ? 1 : 0));
  // Written at once, not after a delay as for the weather switch, so a reload from here on already
  // shows the name of the located city or the chosen one, as the flip decides.
  settingsFacade().setLocationEnabled(on);
  if (on) {
    showWeatherSwitchOn();
    // Touches are ignored across the application from here until 0.8 s, which spans enableLocation
    // at 0.5 s. Each begin needs its matching end, or the application would stay deaf to touches.
    platform::TouchDispatcher::shared().beginIgnoringInteractionEvents();
    after("enableLocation", kReloadDelay, [this] { enableLocation(); });
    // The pause belongs to the application: it ends even when the screen is gone by then.
    platform::performAfterDelay(&kTouchPause, "setViewUserInteractionEnabel", {}, kTouchPause,
                                [] { platform::TouchDispatcher::shared().endIgnoringInteractionEvents(); });
  } else {
    // Drops the weather stored for the located city. No refresh is started on this branch; the
    // reload at 0.5 s makes the city row show the chosen city again.
    settingsFacade().clearLastRefreshTimeAndWeatherInfoCache();
    after("reloadData", kReloadDelay, [this] { tableView_->reloadData(); });
  }
  bIsChangeConfig_ = true;
  isReport_ = true;
  after("configFooterText", kFooterDelay, [this] { configFooterText(); });
}

void WeatherSettingViewController::onAction_bRemoteNotification(ListUI_Switch& sender, bool query) {
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsing("WeatherRemoteNotification", "click");
  if (query) {
    sender.setOn(settingsFacade().remoteNotificationSwitchOn());
    return;
  }
  settingsFacade().toggleRemoteNotificationSwinch(sender.isOn());
  bIsChangeConfig_ = true;
  isReport_ = true;
}

// The switch reports every change, ours too; its row's action is the user's flip (statistics, the
// facade's switch, the opener's config report), so the switch is set with the action held back.
void WeatherSettingViewController::showWeatherSwitchOn() {
  // Null until a weather cell has been built, as the switch is remembered only when its row is
  // queried or flipped.
  if (!sWeatherEnable_) return;
  ListUI_Switch::UserAction action = sWeatherEnable_->userAction();
  sWeatherEnable_->setUserAction({});
  sWeatherEnable_->setOn(true, true);
  sWeatherEnable_->setUserAction(std::move(action));
}

// Locating needs the weather itself on, so the facade is enabled first. The stored time and
// weather are cleared before the refresh, so that it does not start from data of the earlier city.
void WeatherSettingViewController::enableLocation() {
  settingsFacade().setEnabled(true);
  settingsFacade().clearLastRefreshTimeAndWeatherInfoCache();
  weather::WeatherSyncAdapter::sharedInstance().refreshWeather();
}

// The located city and the chosen one are kept apart in the facade, and the location switch
// decides which is shown. Without a city, or without a short name for it, the row's value is
// empty.
std::string WeatherSettingViewController::onAction_getCityName() const {
  std::shared_ptr<CityInfo> city =
      settingsFacade().isLocationEnabled() ? settingsFacade().getTargetCityInfo() : settingsFacade().getSelectedCityInfo();
  return city ? city->getShortenDisplayName().value_or("") : std::string();
}

std::string WeatherSettingViewController::onAction_getWeatherUnit() const {
  return platform::localizedString(settingsFacade().bGetIsC() ? "weather_unit_c" : "weather_unit_f");
}

// Drawing the row changes state: a final status is shown once and ends the refresh. With
// bIsRefresh_ set, status 2 gives the "weather_refresh_now" text and leaves the flag alone; status
// 5 gives the error text and clears it, so the next reload draws an empty value and the row
// accepts a new tap. A status outside 0 to 6 gives an empty text and leaves the flag set.
std::string WeatherSettingViewController::onAction_getRefreshinfo() {
  if (!settingsFacade().isEnabled() || !bIsRefresh_) return {};
  if (wStatus_ >= 0 && wStatus_ <= 3) return platform::localizedString("weather_refresh_now");
  const char* key = wStatus_ == 4 ? "weather_refresh_OK" : wStatus_ == 5 ? "weather_refresh_error" : wStatus_ == 6 ? "weather_no_city" : nullptr;
  if (!key) return {};
  bIsRefresh_ = false;
  return platform::localizedString(key);
}

void WeatherSettingViewController::onAction_getSelectedCity() {
  SettingViewHelper::reportAction("WeatherSearchCity", "城市搜索", "1");
  std::shared_ptr<WeatherSearchCityViewController> search = WeatherSearchCityViewController::create();
  search->setDelegate(std::static_pointer_cast<WeatherSettingViewController>(shared_from_this()));
  pushChild(search);
}

void WeatherSettingViewController::onAction_getSelectedWeatherUnit() {
  SettingViewHelper::reportAction("WeatherUnit", "温度单位", "1");
  auto list = std::make_shared<ScreenSafeSettingSelectTableViewController>();
  list->setTitle(platform::localizedString("weather_uint"));
  list->setBIsSingSelected(true);
  // The last argument is the key ticked at the start, taken from the facade's present unit.
  list->setdataSourceArray({{kCelsiusKey, platform::localizedString("weather_unit_c"), std::nullopt},
                            {kFahrenheitKey, platform::localizedString("weather_unit_f"), std::nullopt}},
                           {settingsFacade().bGetIsC() ? kCelsiusKey : kFahrenheitKey});
  list->setDelegate(std::static_pointer_cast<WeatherSettingViewController>(shared_from_this()));
  pushChild(list);
}

void WeatherSettingViewController::onAction_getSelectedWeatherRefresh() {
  SettingViewHelper::reportAction("WeatherRefresh", "手动刷新", "1");
  // The tap is reported even when it is refused here. A refresh is refused while the weather is
  // off or while the result of the previous one has not yet been drawn.
  if (bIsRefresh_ || !settingsFacade().isEnabled()) return;
  bIsRefresh_ = true;
  // Clears only the time of the last refresh, not the stored weather, because the city has not
  // changed.
  weather::WeatherSyncAdapter::sharedInstance().clearLastRefreshTime();
  weather::WeatherSyncAdapter::sharedInstance().refreshWeather();
  if (tableView_) tableView_->reloadData();
}

void WeatherSettingViewController::pushChild(std::shared_ptr<platform::ViewController> child) {
  auto navigation = navigationController();
  if (!navigation) return;
  // Set before the push, since the push makes viewWillDisappear run and that must see the flag to
  // keep from telling the delegate. Without a navigation controller nothing is pushed and the flag
  // stays as it was.
  bIsPushView_ = true;
  navigation->pushViewController(std::move(child), true);
}

// Clears the flag before going back, so the next disappearance of this screen counts as leaving
// it.
void WeatherSettingViewController::popChild() {
  bIsPushView_ = false;
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The hint about the weather switch comes before the one about location, which matters only with
// the weather on. When neither applies, the empty text wipes an earlier hint. The label is null
// until the view has loaded.
void WeatherSettingViewController::configFooterText() {
  if (!footerLabel_) return;
  std::string text;
  if (!settingsFacade().isEnabled()) {
    text = platform::localizedString("please_turnon_weatherSwitch");
  } else if (settingsFacade().isLocationEnabled() &&
             (!platform::LocationManager::locationServicesEnabled() ||
              platform::LocationManager::authorizationStatus() == platform::AuthorizationStatus::Denied)) {
    text = platform::localizedString("weather_set_no_location");
  }
  footerLabel_->setText(text);
}

bool WeatherSettingViewController::hasWeatherPush() { return LanguageCheck::isSimplifiedChinese(); }

void WeatherSettingViewController::didReportWeatherRemotePushChanged() {
  if (!hasWeatherPush()) return;
  // Marked before the network check, so the facade knows a report is due even when it cannot be
  // sent now. An early return leaves isReport_ set, and the next disappearance tries again.
  weather::WeatherSyncAdapter::setReportToken(true);
  if (!WeatherManagerV2::isNetworkAvailable()) return;
  weather::WeatherSyncAdapter::setReportTime();
  isReport_ = false;
  CvnRemotePush::shared().activeAPNS(common::deviceToken(""));
}

// The push registration runs on every disappearance with a pending report, even when a child
// screen covers this one. The delegate is told only when no child was pushed.
void WeatherSettingViewController::viewWillDisappear(bool animated) {
  platform::ViewController::viewWillDisappear(animated);
  if (isReport_ && hasWeatherPush()) didReportWeatherRemotePushChanged();
  if (bIsChangeConfig_ && !bIsPushView_) {
    if (auto told = delegate_.lock()) told->userChangeWeatherConfig();
  }
}

void WeatherSettingViewController::whenBackButtonPressed() {
  auto navigation = navigationController();
  if (settingsFacade().isEnabled()) {
    if (navigation) navigation->popViewControllerAnimated(true);
    return;
  }
  // Locked before any pop, so the delegate is held by this call and can still be told after the
  // screen has left the stack.
  std::shared_ptr<WeatherSettingViewControllerDelegate> told = delegate_.lock();
  switch (fatherIndex_) {
    // The screen goes without animation before the delegate is told, so the delegate acts on a
    // stack that no longer holds it.
    case 0:
    case 3:
      if (navigation) navigation->popViewControllerAnimated(false);
      if (told) told->userCancelInWeatherSetting();
      break;
    // Nothing is popped here: the delegate alone decides how the screen is left.
    case 1:
      if (told) told->userCancelInWeatherSetting();
      break;
    case 2:
    case 4:
      if (navigation) navigation->popViewControllerAnimated(true);
      break;
    default:
      break;
  }
}

void WeatherSettingViewController::weatherManagerWeatherStatusChange(weather::WeatherSyncAdapter&, int status) {
  // Stored before the reload because onAction_getRefreshinfo reads it while the cells are built.
  // The table may still be null, since create() registers the screen before its view loads.
  wStatus_ = status;
  if (tableView_) tableView_->reloadData();
}

void WeatherSettingViewController::weatherManagerError(weather::WeatherSyncAdapter&, int) {
  // Every error code ends as status 5, which the refresh row shows as its error text; the code
  // itself is dropped.
  wStatus_ = 5;
  if (tableView_) tableView_->reloadData();
}

void WeatherSettingViewController::userCancel() { popChild(); }

void WeatherSettingViewController::tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController&,
                                                                  const std::string& key, bool isSave) {
  // An unsaved choice changes nothing, not even the flags that cause a report on leaving. The list
  // is not closed here; that happens through userCancel.
  if (!isSave) return;
  if (key == kCelsiusKey) settingsFacade().setCelsius(true);
  if (key == kFahrenheitKey) settingsFacade().setCelsius(false);
  bIsChangeConfig_ = true;
  isReport_ = true;
  if (tableView_) tableView_->reloadData();
}

void WeatherSettingViewController::userCancelWeatherSearch() { popChild(); }

void WeatherSettingViewController::userSelectedCityInfo() {
  // Choosing a city by hand ends locating; otherwise onAction_getCityName would go on showing the
  // located city.
  settingsFacade().setLocationEnabled(false);
  if (tableView_) tableView_->reloadData();
  if (!settingsFacade().isEnabled()) {
    // The facade is enabled directly because showWeatherSwitchOn holds back the switch action that
    // would otherwise do it.
    settingsFacade().setEnabled(true);
    showWeatherSwitchOn();
  }
  // Only the user's flips of the switches set the footer; a city choice may have turned the weather on.
  configFooterText();
  // The stored weather belongs to the previous place, so it is cleared before the refresh. The
  // night screen, if there is one, is refreshed after that.
  settingsFacade().clearLastRefreshTimeAndWeatherInfoCache();
  weather::WeatherSyncAdapter::sharedInstance().refreshWeather();
  if (auto night = TotalScreen::sharedPointer()) night->refreshWeather();
  isReport_ = true;
  popChild();
}

int WeatherSettingViewController::numberOfSectionsInTableView(platform::TableView&) {
  return settingsFacade().isEnabled() ? static_cast<int>(arrayList_.size()) : 1;
}

// An index outside arrayList_, or a section without a list array, counts as empty. For the list
// built here, section 0 gives 1 row and section 1 gives 4.
int WeatherSettingViewController::numberOfRowsInSection(platform::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(arrayList_.size())) return 0;
  const platform::Array* rows = arrayList_[section]["list"].asArray();
  return rows ? static_cast<int>(rows->size()) : 0;
}

double WeatherSettingViewController::heightForHeaderInSection(platform::TableView&, int section) {
  return section == 0 ? 0 : 30;
}

std::shared_ptr<platform::View> WeatherSettingViewController::viewForHeaderInSection(platform::TableView& table, int section) {
  return SettingViewHelper::getHeaderView(table, section, arrayList_);
}

// A new cell is made on each call, so values and switch states are snapshots from that moment and
// change only with a reload. Switch rows return early, as they have no getTextAction to read.
std::shared_ptr<platform::TableViewCell> WeatherSettingViewController::cellForRowAtIndexPath(platform::TableView&,
                                                                                             const platform::IndexPath& path) {
  const Value row = SettingViewHelper::rowAt(arrayList_, path.section, path.row);
  auto cell = std::make_shared<KTableViewCell>(platform::TableViewCellStyle::Subtitle, "ScreenSafeSettingCell");
  SettingViewHelper::styleCell(*cell, row);
  if (row["type"].integerValue() == kSettingSwitchRow) {
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    configureSwitchRow(*cell, row);
    return cell;
  }
  cell->setCanHightBackground(true);
  cell->setAccessoryView(SettingViewHelper::textWithArrow(valueText(row["getTextAction"].text()), 0, 150, 44, true));
  return cell;
}

void WeatherSettingViewController::configureSwitchRow(platform::TableViewCell& cell, const Value& row) {
  auto toggle = std::make_shared<ListUI_Switch>(Rect(0, 0, 80, 40));
  const std::string action = row["switchAction"].text();
  // The first state is set before the user action is attached. The switch reports every change, so
  // the other order would make this look like a flip by the user.
  runSwitchAction(action, *toggle, true);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  toggle->setUserTarget(platform::ActionTarget(shared_from_this()));
  // The screen can hold this switch through its table and through sWeatherEnable_, so the action
  // holds the screen weakly and does nothing once it is gone.
  toggle->setUserAction([weak, action](ListUI_Switch& sender, bool query) {
    if (auto page = std::static_pointer_cast<WeatherSettingViewController>(weak.lock())) page->runSwitchAction(action, sender, query);
  });
  cell.setAccessoryView(toggle);
}

void WeatherSettingViewController::runSwitchAction(const std::string& action, ListUI_Switch& sender, bool query) {
  if (action == "onAction_bWeatherEnable:action:") onAction_bWeatherEnable(sender, query);
  if (action == "onAction_bNeedLocation:action:") onAction_bNeedLocation(sender, query);
}

std::string WeatherSettingViewController::valueText(const std::string& action) {
  if (action == "onAction_getCityName") return onAction_getCityName();
  if (action == "onAction_getWeatherUnit") return onAction_getWeatherUnit();
  if (action == "onAction_getRefreshinfo") return onAction_getRefreshinfo();
  return {};
}

void WeatherSettingViewController::runSelectedAction(const std::string& action) {
  if (action == "onAction_getSelectedCity") onAction_getSelectedCity();
  if (action == "onAction_getSelectedWeatherUnit") onAction_getSelectedWeatherUnit();
  if (action == "onAction_getSelectedWeatherRefresh") onAction_getSelectedWeatherRefresh();
}

void WeatherSettingViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  const Value row = SettingViewHelper::rowAt(arrayList_, path.section, path.row);
  // Switch rows have no selectedAction, so a tap on them only clears the selection.
  if (row["selectedAction"].isText()) runSelectedAction(row["selectedAction"].text());
  table.deselectRowAtIndexPath(path, true);
}
