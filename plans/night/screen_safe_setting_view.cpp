#include "plans/night/screen_safe_setting_view.h"

#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_switch.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "plans/night/charge_plan_screen_port.h"
#include "plans/night/night_weather_port.h"
#include "plans/night/night_settings_cells.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/screen_saver_choice_view.h"
#include "plans/night/screen_saver_mode.h"
#include "plans/night/total_screen.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"

namespace {

constexpr const char* kNightSettingCellIdentifier = "ScreenSafeSettingCell";
constexpr const char* kSettingsChargePlanSwitchChanged = "cp.cs";
constexpr double kNightSettingRowHeight = 40;
constexpr double kNightStyleRowHeight = 220;

void countNightSetting(const std::string& usage, const std::string& action, const std::string& label) {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(usage);
  CvnApp::sharedInstance().logEvent(usage);
  kGATracker::sharedTracker().trackEvent("Operation", action, label, 1);
}

}  // namespace

ScreenSafeSettingView::ScreenSafeSettingView(int fatherIndex) : fatherIndex_(fatherIndex) { buildRows(); }

ScreenSafeSettingView::~ScreenSafeSettingView() = default;

unsigned ScreenSafeSettingView::supportedInterfaceOrientations() const {
  return platform::InterfaceOrientationMask::kPortrait;
}

void ScreenSafeSettingView::buildRows() {
  arrayListUI_.push_back({
      {"charge_plan_title", RowType::Value, [this] { return onAction_getAlarmClockEnable(); },
       [this] { intoSelectedAlarmClockSetting(); }},
      {"screen_safe_setting_weather_cell_title", RowType::Value, [this] { return onAction_getWeatherEnable(); },
       [this] { intoSelectedWeatherSetting(); }},
  });
  if (fatherIndex_ != kFromSettings) {
    arrayListUI_.push_back({
        {"charge_screen_saver_auto_display", RowType::Switch, {}, {}},
        {"screen_safe_setting_lock_screen_cell_title", RowType::Value, [this] { return onAction_getScreenSafeLockTime(); },
         [this] { intoSelectedTimeLockScreen(); }},
    });
  }
  arrayListUI_.push_back({{"", RowType::Style, {}, {}}});
}

void ScreenSafeSettingView::viewDidLoad() {
  const double height = platform::Screen::main().bounds().size.height;
  tableView_ = night_settings::makeTable(platform::Rect(0, 0, 320, height - 64));
  tableView_->setDataSource(std::dynamic_pointer_cast<platform::TableViewDataSource>(shared_from_this()));
  tableView_->setDelegate(std::dynamic_pointer_cast<platform::TableViewDelegate>(shared_from_this()));
  view()->setBackgroundColor(platform::Color::clearColor());
  view()->addSubview(tableView_);
  setTitle(platform::localizedString(fatherIndex_ == kFromSettings ? "charge_screen_saver_plugs_setting_title"
                                                                   : "charge_screen_saver_setting_title"));
  configureNavigation();
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kSettingsChargePlanSwitchChanged, nullptr, [this](const platform::Notification&) {
        if (tableView_) tableView_->reloadData();
      }));
}

void ScreenSafeSettingView::configureNavigation() {
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  auto cancel = [weak](platform::Control&) {
    if (auto self = std::static_pointer_cast<ScreenSafeSettingView>(weak.lock())) self->cancelButtonClick();
  };
  if (fatherIndex_ != kFromNightScreen) {
    navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "cancelButtonClick", cancel));
    return;
  }
  auto button = std::make_shared<platform::Button>(common::isIos7() ? platform::Rect(10, 0, 34, 54)
                                                                    : platform::Rect(0, 0, 54, 54));
  button->setImage(platform::Image::named("chargeplan_button_save.png"), platform::ControlState::kNormal);
  button->addTarget(shared_from_this(), "cancelButtonClick", cancel, platform::ControlEvent::kTouchUpInside);
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(button));
}

void ScreenSafeSettingView::viewWillAppear(bool) {
  if (fatherIndex_ == kFromNightScreen && !bIsPushView_) {
    ScreenSafeViewController::sharedInstance().setStatusBarHidden(false, true);
  }
  bIsPushView_ = false;
  if (choiceView_) choiceView_->viewWillHide();
  if (tableView_) tableView_->reloadData();
}

void ScreenSafeSettingView::viewWillDisappear(bool) {
  if (fatherIndex_ == kFromNightScreen && !bIsPushView_) {
    ScreenSafeViewController::sharedInstance().setStatusBarHidden(true, true);
  }
  platform::UserDefaults::standard().synchronize();
}

// --- Rows ---------------------------------------------------------------------------------------

const ScreenSafeSettingView::Row& ScreenSafeSettingView::rowAt(const platform::IndexPath& path) const {
  return arrayListUI_[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)];
}

int ScreenSafeSettingView::numberOfSectionsInTableView(platform::TableView&) {
  return static_cast<int>(arrayListUI_.size());
}

int ScreenSafeSettingView::numberOfRowsInSection(platform::TableView&, int section) {
  return static_cast<int>(arrayListUI_[static_cast<std::size_t>(section)].size());
}

double ScreenSafeSettingView::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
  return rowAt(path).type == RowType::Style ? kNightStyleRowHeight : kNightSettingRowHeight;
}

std::shared_ptr<platform::TableViewCell> ScreenSafeSettingView::cellForRowAtIndexPath(platform::TableView&,
                                                                                      const platform::IndexPath& path) {
  // Each configuration makes its cell afresh: the switch and the chooser belong to one row.
  auto cell = std::make_shared<KTableViewCell>(platform::TableViewCellStyle::Subtitle, kNightSettingCellIdentifier);
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  cell->setBackgroundView(night_settings::separatorBackground());
  cell->textLabel()->setFont(platform::Font::named("Arial", 14));
  cell->textLabel()->setBackgroundColor(platform::Color::clearColor());
  cell->textLabel()->setTextColor(night_settings::cellTextColor(platform::Color::whiteColor()));
  const Row& row = rowAt(path);
  cell->textLabel()->setText(row.titleKey.empty() ? "" : platform::localizedString(row.titleKey));
  if (row.type == RowType::Value) {
    configureValueRow(*cell, row);
  } else if (row.type == RowType::Switch) {
    configureSwitchRow(*cell);
  } else {
    choiceView_ = std::make_shared<ScreenSaverChoiceView>(platform::Rect(10, 0, 300, kNightStyleRowHeight));
    cell->contentView()->addSubview(choiceView_);
  }
  return cell;
}

void ScreenSafeSettingView::configureValueRow(KTableViewCell& cell, const Row& row) {
  auto accessory = std::make_shared<platform::View>(platform::Rect(140, 0, 160, 44));
  auto arrowImage = platform::Image::named("accessory.png");
  const platform::Size arrow = arrowImage ? arrowImage->size() : platform::Size{8, 13};
  auto arrowView = std::make_shared<platform::ImageView>(arrowImage);
  arrowView->setFrame(platform::Rect(160 - 11 - arrow.width, (44 - arrow.height) / 2, arrow.width, arrow.height));
  auto value = std::make_shared<platform::Label>(platform::Rect(0, 7, 160 - arrow.width - 15, 30));
  value->setFont(platform::Font::named("Arial", 13));
  value->setTextAlignment(platform::TextAlignment::Right);
  value->setBackgroundColor(platform::Color::clearColor());
  value->setTextColor(night_settings::cellTextColor(platform::Color::fromRGB255(153, 153, 153)));
  value->setText(row.getText());
  accessory->addSubview(arrowView);
  accessory->addSubview(value);
  cell.setAccessoryView(accessory);
  cell.setCanHightBackground(true);
}

void ScreenSafeSettingView::configureSwitchRow(KTableViewCell& cell) {
  auto toggle = std::make_shared<ListUI_Switch>(platform::Rect(0, 0, 80, 40));
  onAction_isOpenWhenCharging(*toggle, true);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  toggle->setUserTarget(shared_from_this());
  toggle->setUserAction([weak](ListUI_Switch& sender, bool flag) {
    if (auto self = std::static_pointer_cast<ScreenSafeSettingView>(weak.lock())) self->onAction_isOpenWhenCharging(sender, flag);
  });
  cell.setAccessoryView(toggle);
  cell.setCanHightBackground(false);
}

void ScreenSafeSettingView::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  const Row& row = rowAt(path);
  if (row.selected) row.selected();
  table.deselectRowAtIndexPath(path, true);
}

// --- Values and switches ------------------------------------------------------------------------

std::string ScreenSafeSettingView::onAction_getAlarmClockEnable() {
  countNightSetting("ScreenSaverSetting.AlarmClick", "按钮点击", "屏保.屏幕保护设置.定时提醒");
  return platform::localizedString(CvnChargePlan::sharedInstance().getChargePlanEnable() ? "screen_safe_alarm_clock_open"
                                                                                        : "screen_safe_alarm_clock_close");
}

std::string ScreenSafeSettingView::onAction_getWeatherEnable() {
  return platform::localizedString(nightWeatherPort().get()->isWeatherEnabled() ? "screen_safe_alarm_clock_open"
                                                                               : "screen_safe_alarm_clock_close");
}

std::string ScreenSafeSettingView::onAction_getScreenSafeLockTime() {
  countNightSetting("ScreenSaver.ScreenSafeLockTimeClick", "按钮点击", "屏保.屏幕保护设置.自动关闭屏幕时间点击数");
  const std::int64_t minutes = NightScreenLockTime::value();
  if (minutes == NightScreenLockTime::kNever) return platform::localizedString("lock_time_never");
  return platform::format("%@%@", {platform::Value(std::to_string(minutes)),
                                   platform::Value(platform::localizedString("lock_time_min"))});
}

void ScreenSafeSettingView::onAction_isOpenWhenCharging(ListUI_Switch& toggle, bool initialise) {
  CAppSetting& settings = CAppSetting::sharedInstance();
  if (initialise) {
    toggle.setOn(settings.bScreenAutoDisplay(), false);
    return;
  }
  const int on = toggle.isOn() ? 1 : 0;
  countNightSetting(platform::format("Setting.ScreenSaverAutoOpen.%d", {platform::Value(on)}), "开关点击",
               platform::format("充电屏保自动打开?%d", {platform::Value(on)}));
  settings.setBScreenAutoDisplay(on == 1);
}

// --- Sub-screens --------------------------------------------------------------------------------

void ScreenSafeSettingView::pushSubScreen(std::shared_ptr<platform::ViewController> screen) {
  if (!screen || !navigationController()) return;
  bIsPushView_ = true;
  navigationController()->pushViewController(std::move(screen), true);
}

void ScreenSafeSettingView::onAction_isChange24hShow(ListUI_Switch& toggle, bool initialise) {
  CAppSetting& settings = CAppSetting::sharedInstance();
  if (initialise) {
    toggle.setOn(settings.bScreenAuto24HourDisplay(), false);
    return;
  }
  settings.setBScreenAuto24HourDisplay(toggle.isOn());
  TotalScreen::sharedInstance().refreshTime();
}

void ScreenSafeSettingView::switchStartScreenSafeWhenCharge(ListUI_Switch& toggle) {
  CAppSetting::sharedInstance().setBScreenAutoDisplay(toggle.isOn());
}

void ScreenSafeSettingView::switchChange24hShow(ListUI_Switch& toggle) {
  CAppSetting::sharedInstance().setBScreenAuto24HourDisplay(toggle.isOn());
}

std::string ScreenSafeSettingView::onAction_getScreenSafeThemeTitle() const {
  return ScreenSafeColor::sharedInstance().getCurrentColorName().value_or(std::string());
}

void ScreenSafeSettingView::intoSelectedScreenSafeColor() {
  bIsPushView_ = true;
  auto themes = ScreenSafeSettingSelectTableViewController::getDefaultScreenSafeSettingSelectTableViewController();
  themes->setBIsSingSelected(true);
  themes->setDelegate(std::dynamic_pointer_cast<ScreenSafeSettingSelectTableViewControllerDelegate>(shared_from_this()));
  pushSubScreen(themes);
}

void ScreenSafeSettingView::intoSelectedTimeLockScreen() {
  bIsPushView_ = true;
  countNightSetting("selectedTimeLockScreen", "选择自动关闭屏幕时间", "1");
  auto picker = std::make_shared<ScreenSafeLockTimeViewController>();
  picker->setDelegate(std::dynamic_pointer_cast<ScreenSafeLockTimeViewControllerDelegate>(shared_from_this()));
  pushSubScreen(picker);
}

void ScreenSafeSettingView::intoSelectedAlarmClockSetting() {
  countNightSetting("selectedAlarmClockSetting", "定时提醒", "1");
  pushSubScreen(chargePlanScreenPort().get()->makeChargePlanScreen({}));
}

void ScreenSafeSettingView::intoSelectedWeatherSetting() {
  countNightSetting("selectedWeatherSetting", "天气提醒设置", "1");
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<ScreenSafeSettingView>(weak.lock()); };
  pushSubScreen(nightWeatherPort().get()->makeWeatherSettings(
      fatherIndex_ == kFromSettings ? 1 : fatherIndex_,
      [self] {
        if (auto view = self()) view->userCancelInWeatherSetting();
      },
      [self] {
        if (auto view = self()) view->userChangeWeatherConfig();
      }));
}

void ScreenSafeSettingView::userCancelSelectedLockTime() {
  if (navigationController()) navigationController()->popToViewController(*this, true);
}

void ScreenSafeSettingView::userSelectedLockTime() {
  if (tableView_) tableView_->reloadData();
}

void ScreenSafeSettingView::userCancel() { userCancelSelectedLockTime(); }
void ScreenSafeSettingView::userCancelInWeatherSetting() { userCancelSelectedLockTime(); }

void ScreenSafeSettingView::userChangeWeatherConfig() {
  TotalScreen::sharedInstance().refreshWeather();
  ScreenSafeViewController::sharedInstance().startWeather();
}

void ScreenSafeSettingView::userCancelInAlarmClockSetting() { userCancelSelectedLockTime(); }

void ScreenSafeSettingView::userChangeAlarmConfig() {
  if (tableView_) tableView_->reloadData();
  TotalScreen::sharedInstance().refreshAlarmClock();
}

// --- Theme choice ---------------------------------------------------------------------------------

void ScreenSafeSettingView::tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController&,
                                                           const std::string& key, bool isSave) {
  if (isSave || key == ScreenSafeColor::sharedInstance().getCurrentColorKey()) return;
  ScreenSaverHelper::trackEventChangeSreenTheme(key);
  platform::View& over = navigationController() ? *navigationController()->view() : *view();
  std::shared_ptr<platform::ProgressHUD> hud = platform::ProgressHUD::showHUDAddedTo(over, true);
  hud->setLabelText(platform::localizedString("screen_safe_change_color_loading"));
  hud->setDimBackground(true);
  std::weak_ptr<platform::View> weakOver = over.weak_from_this();
  platform::performAfterDelay(weak_from_this(), "changeScreenSafeColorWithKey", platform::Value(key), 0.1,
                              [this, key, weakOver] {
                                changeScreenSafeColorWithKey(key);
                                if (auto shown = weakOver.lock()) platform::ProgressHUD::hideHUDForView(*shown, true);
                              });
  if (tableView_) tableView_->reloadData();
}

void ScreenSafeSettingView::changeScreenSafeColorWithKey(const std::string& key) {
  ScreenSafeColor::sharedInstance().changeHueToKey(key);
}

// --- Closing --------------------------------------------------------------------------------------

void ScreenSafeSettingView::cancelButtonClick() {
  // The goddess picture is chosen when the colourful mark is hidden.
  const bool goddess = choiceView_ ? choiceView_->colorfulSelectedView().isHidden() : ScreenSaverMode::isGoddessMode();
  platform::NotificationCenter::defaultCenter().post(kForeignModeNotification, nullptr,
                                                     {{"isForegin", platform::Value(goddess)}});
  if (auto delegate = delegate_.lock()) delegate->userSelectCancel();
}
