#include "shell/setting_screens/setting_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "battery/ports/medal_events_port.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_switch.h"
#include "medals/medals_module.h"
#include "shell/intro/eula_view_controllers.h"
#include "shell/intro/new_introduction_view_controller.h"
#include "messages/share/share_setting_page.h"
#include "net/config/commom_url.h"
#include "net/stats/ga_tracker.h"
#include "messages/center/messages_manage.h"
#include "messages/share/share_setting_page.h"
#include "net/stats/tqm_stat.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_saver_mode.h"
#include "plans/night/screen_safe_view_controller.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/services/pasteboard.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/control.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"
#include "shell/setting_screens/alert_sound_select.h"
#include "shell/setting_screens/setting_general_view_controller.h"
#include "shell/setting_screens/setting_view_helper.h"
#include "shell/setting_screens/static_list_edit_view_controller.h"
#include "shell/setting_screens/weather_settings_page_port.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "weather/facade/weather_sync_adapter.h"

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

struct SettingPageShared {
  std::shared_ptr<KTabBarItem> tabItem;
};

SettingPageShared& settingPageShared() {
  return platform::Singleton<SettingPageShared>::get("shell.SettingViewController");
}

std::string settingOnOff(const std::string& pattern, bool on) { return platform::format(pattern, {Value(on ? 1 : 0)}); }

// A row's cell: a finger on it lays the "cell_bg_selected.png" pattern under the row, and lifting
// or losing it the "cell_bg_unselected.png" one.
class SettingTouchCell final : public KTableViewCell {
 public:
  using KTableViewCell::KTableViewCell;

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override {
    std::shared_ptr<platform::View> keep = shared_from_this();
    KTableViewCell::touchesBegan(touches, event);
    usePattern("cell_bg_selected.png");
  }
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override {
    // The row's action may reload the table, which lets go of this cell.
    std::shared_ptr<platform::View> keep = shared_from_this();
    KTableViewCell::touchesEnded(touches, event);
    usePattern("cell_bg_unselected.png");
  }
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override {
    std::shared_ptr<platform::View> keep = shared_from_this();
    KTableViewCell::touchesCancelled(touches, event);
    usePattern("cell_bg_unselected.png");
  }

 private:
  void usePattern(const char* name) {
    if (std::shared_ptr<platform::Image> pattern = UIImage_Skin::imageForName(name)) {
      setBackgroundColor(Color::fromPatternImage(pattern));
    }
  }
};

}  // namespace

std::shared_ptr<SettingViewController> SettingViewController::create() {
  return std::make_shared<SettingViewController>();
}

SettingViewController::SettingViewController()
    : ivNew_(std::make_shared<platform::ImageView>(platform::Image::named("badge_new.png"))) {
  buildList();
  skinObservation_ = platform::NotificationCenter::defaultCenter().observe(
      "skin.notification.didChange", nullptr, [this](const platform::Notification&) { skinDidChange(); });
}

SettingViewController::~SettingViewController() {
  platform::cancelPerformRequests(this);
  if (composer_) composer_->setDelegate(nullptr);
  if (uiBigImageView_ && uiBigImageView_->isViewLoaded()) uiBigImageView_->view()->removeFromSuperview();
}

std::shared_ptr<KTabBarItem> SettingViewController::customTabBarItem() {
  SettingPageShared& shared = settingPageShared();
  if (!shared.tabItem) {
    shared.tabItem = KTabBarItem::createWithTitle(platform::localizedString("setting"), "tab_icon_proc.png",
                                                  "tab_icon_proc_selected.png");
  }
  return shared.tabItem;
}

void SettingViewController::buildList() {
  using H = SettingViewHelper;
  platform::Array general{H::row("chargingComplete", kSettingActionRow, "action", "onAction_ChargeComplete"),
                          H::row("noInterrupt", kSettingSwitchRow, "switchAction", "onAction_NoInterrupt:action:")};
  Value lockTime =
      H::row("screen_safe_setting_lock_screen_cell_title", kSettingActionRow, "action", "intoSelectedTimeLockScreen");
  lockTime.mutableDictionary()["getTextAction"] = Value("onAction_getScreenSafeLockTime");
  Value weather =
      H::row("screen_safe_setting_weather_cell_title", kSettingActionRow, "action", "intoSelectedWeatherSetting");
  weather.mutableDictionary()["getTextAction"] = Value("onAction_getWeatherEnable");
  platform::Array screenSafe{H::row("charge_screen_saver_auto_display", kSettingSwitchRow, "switchAction",
                                    "onAction_isOpenWhenCharging:action:"),
                             lockTime, weather};
  platform::Array other{H::row("localization_setting_intoduct", kSettingActionRow, "action", "onAction_introductView"),
                        H::row("send_feedback", kSettingActionRow, "action", "onAction_FeedBack"),
                        H::row("rank_in_app_store", kSettingActionRow, "action", "onAction_WriteReview")};
  if (LanguageCheck::isChinese()) {
    other.push_back(H::row("share_setting", kSettingActionRow, "action", "onAction_ShareSetting"));
  }
  if (LanguageCheck::isSimplifiedChinese() || LanguageCheck::isTraditionalChinese()) {
    other.push_back(H::row("EULA", kSettingActionRow, "action", "onAction_EULA"));
  }
  Value version = H::row("app_version", kSettingValueRow, "action", "onOpenNewVersionUrl");
  version.mutableDictionary()["text"] = Value(CvnApp::currentApp().appVersion() + "  ");
  version.mutableDictionary()["newMark"] = Value("badge_new.png");
  other.push_back(version);
  auto section = [](const char* title, platform::Array list) {
    return Value(
        platform::Dictionary{{"title", Value(platform::localizedString(title))}, {"list", Value(std::move(list))}});
  };
  arrayListUI_ = {section("setting_general_setting", std::move(general)),
                  section("setting_screensafe_setting", std::move(screenSafe)),
                  section("other_setting", std::move(other))};
}

// --- View ---------------------------------------------------------------------------------------------

void SettingViewController::viewDidLoad() {
  setTitle(platform::localizedString("setting_navigationitem_title"));
  view()->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  tableView_ = std::make_shared<platform::TableView>(view()->bounds());
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleHeight);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setSeparatorColor(Color::fromRGB255(17, 17, 21));
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setBackgroundColor(Color::clearColor());
  auto background = std::make_shared<platform::View>(tableView_->bounds());
  background->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  tableView_->setBackgroundView(background);
  auto self = std::static_pointer_cast<SettingViewController>(shared_from_this());
  tableView_->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, self.get()));
  tableView_->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, self.get()));
  view()->addSubview(tableView_);
  std::weak_ptr<SettingViewController> weak = self;
  platform::addGestureRecognizer(
      *view(), UtilityHelper::swipLeft(shared_from_this(), "swipBack:", [weak](platform::GestureRecognizer&) {
        if (auto page = weak.lock()) page->popBack();
      }));
}

void SettingViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  refreshAlarmBySound();
}

void SettingViewController::viewDidAppear(bool) {
  medalsOnUseSystemFuction(MedalFunctionSettings);
  if (tableView_) tableView_->reloadData();
  CvnApp::currentApp().logEvent("view.setting");
  kGATracker::sharedTracker().trackPageview("/设置");
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.setting");
}

void SettingViewController::skinDidChange() {
  if (!isViewLoaded()) return;
  tableView_.reset();
  setView(nullptr);
}

// --- Table --------------------------------------------------------------------------------------------

int SettingViewController::numberOfSectionsInTableView(platform::TableView&) {
  return static_cast<int>(arrayListUI_.size());
}

int SettingViewController::numberOfRowsInSection(platform::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(arrayListUI_.size())) return 0;
  return static_cast<int>(arrayListUI_[section]["list"].count());
}

std::shared_ptr<platform::View> SettingViewController::viewForHeaderInSection(platform::TableView& table, int section) {
  return SettingViewHelper::getHeaderView(table, section, arrayListUI_);
}

std::shared_ptr<platform::TableViewCell> SettingViewController::cellForRowAtIndexPath(platform::TableView&,
                                                                                      const platform::IndexPath& path) {
  const Value row = SettingViewHelper::rowAt(arrayListUI_, path.section, path.row);
  auto cell = std::make_shared<SettingTouchCell>(platform::TableViewCellStyle::Default, "SettingNoneEditIdentifier");
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  SettingViewHelper::styleCell(*cell, row);
  const int type = static_cast<int>(row["type"].integerValue());
  if (type == kSettingSwitchRow) {
    cell->setAccessoryView(
        SettingViewHelper::actionSwitch(*this, &SettingViewController::runSwitchAction, row["switchAction"].text()));
    return cell;
  }
  if (type == kSettingValueRow) {
    configureValueRow(*cell, row);
    return cell;
  }
  cell->setCanHightBackground(true);
  const std::string textAction = row["getTextAction"].text();
  if (!textAction.empty()) {
    const bool theme = row["tag"].text() == "theme";
    cell->setAccessoryView(SettingViewHelper::textWithArrow(runTextAction(textAction), theme ? 160 : 140,
                                                            theme ? 140 : 160, kRowHeight, true));
  } else {
    cell->setAccessoryView(SettingViewHelper::arrowOnly(true));
  }
  return cell;
}

void SettingViewController::configureValueRow(platform::TableViewCell& cell, const Value& row) {
  auto label = std::make_shared<platform::Label>(Rect(0, 0, 136, 40));
  label->setFont(platform::Font::named("Arial", 14));
  label->setTextAlignment(platform::TextAlignment::Right);
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(SettingViewHelper::cellTextColor().value_or(Color::whiteColor()));
  const std::string text = row["text"].text();
  label->setText(text);
  const std::string mark = row["newMark"].text();
  std::shared_ptr<platform::Image> badge = mark.empty() ? nullptr : UIImage_Skin::imageForName(mark);
  if (badge && CAppSetting::sharedInstance().bHasNewVersion()) {
    const double textWidth = platform::measureText(text, platform::Font::named("Arial", 14)).width;
    const platform::Size size = badge->size();
    auto badgeView = std::make_shared<platform::ImageView>(badge);
    badgeView->setFrame(Rect(136 - textWidth - 5 - size.width, (40 - size.height) / 2, size.width, size.height));
    label->addSubview(badgeView);
  }
  cell.setAccessoryView(label);
}

void SettingViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  const Value row = SettingViewHelper::rowAt(arrayListUI_, path.section, path.row);
  const std::string action = row["action"].text();
  const int type = static_cast<int>(row["type"].integerValue());
  clearWeChatNewBadge(action);
  if (type == kSettingValueRow) {
    if (!action.empty() && CAppSetting::sharedInstance().bHasNewVersion()) runAction(action);
  } else if (type == kSettingActionRow) {
    runAction(action);
  }
  table.deselectRowAtIndexPath(path, true);
}

void SettingViewController::clearWeChatNewBadge(const std::string& action) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (action != "onAttentionWeiXin" || !defaults.boolForKey(kShowNewOnWechatKey)) return;
  defaults.setBool(false, kShowNewOnWechatKey);
  ivNew_->setHidden(true);
  ivNew_->removeFromSuperview();
}

void SettingViewController::runSwitchAction(const std::string& action, ListUI_Switch& sender, bool refresh) {
  if (action == "onAction_NoInterrupt:action:") onAction_NoInterrupt(sender, refresh);
  if (action == "onAction_isOpenWhenCharging:action:") onAction_isOpenWhenCharging(sender, refresh);
  if (action == "onAction_bAlarmBySound:action:") onAction_bAlarmBySound(sender, refresh);
}

std::string SettingViewController::runTextAction(const std::string& action) {
  if (action == "onAction_getScreenSafeLockTime") return onAction_getScreenSafeLockTime();
  if (action == "onAction_getWeatherEnable") return onAction_getWeatherEnable();
  if (action == "onAction_getScreenSafeThemeTitle") return onAction_getScreenSafeThemeTitle();
  if (action == "onAction_getAlarmClockEnable") return onAction_getAlarmClockEnable();
  return {};
}

void SettingViewController::runAction(const std::string& action) {
  static const std::pair<const char*, void (SettingViewController::*)()> kSettingActions[] = {
      {"onAction_ChargeComplete", &SettingViewController::onAction_ChargeComplete},
      {"intoSelectedTimeLockScreen", &SettingViewController::intoSelectedTimeLockScreen},
      {"intoSelectedWeatherSetting", &SettingViewController::intoSelectedWeatherSetting},
      {"onAction_introductView", &SettingViewController::onAction_introductView},
      {"onAction_FeedBack", &SettingViewController::onAction_FeedBack},
      {"onAction_WriteReview", &SettingViewController::onAction_WriteReview},
      {"onAction_ShareSetting", &SettingViewController::onAction_ShareSetting},
      {"onAction_EULA", &SettingViewController::onAction_EULA},
      {"onOpenNewVersionUrl", &SettingViewController::onOpenNewVersionUrl},
      {"onAction_AlertSoundSelect", &SettingViewController::onAction_AlertSoundSelect},
      {"onAction_ScreenSaverPlugs", &SettingViewController::onAction_ScreenSaverPlugs},
      {"intoSelectedScreenSafeColor", &SettingViewController::intoSelectedScreenSafeColor},
      {"onAttentionWeiXin", &SettingViewController::onAttentionWeiXin},
  };
  for (const auto& [name, operation] : kSettingActions) {
    if (action == name) (this->*operation)();
  }
}

// --- Operations ---------------------------------------------------------------------------------------

void SettingViewController::push(std::shared_ptr<platform::ViewController> page) {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (page && navigation) navigation->pushViewController(std::move(page), true);
}

void SettingViewController::popBack() {
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}

void SettingViewController::onAction_ChargeComplete() {
  SettingViewHelper::reportAction("settings.showSettingGeneralView", "按钮点击", "设置.打开充电相关设置");
  push(SettingGeneralViewController::create(true));
}

void SettingViewController::onAction_NoInterrupt(ListUI_Switch& sender, bool refresh) {
  if (refresh) {
    sender.setOn(CAppSetting::sharedInstance().bNoInterrupt(), false);
    return;
  }
  CAppSetting::sharedInstance().setBNoInterrupt(sender.on());
  SettingViewHelper::reportAction(settingOnOff("Setting.MessageCenterNoInterruptEnble.%d", sender.on()), "开关点击",
                                  settingOnOff("接收但不提示消息?%d", sender.on()),
                                  "Setting.MessageCenterNoInterruptEnble");
  MessagesManage::sharedSingleton().raiseMessageCountChangeNotification();
}

void SettingViewController::onAction_isOpenWhenCharging(ListUI_Switch& sender, bool refresh) {
  if (refresh) {
    sender.setOn(CAppSetting::sharedInstance().bScreenAutoDisplay(), false);
    return;
  }
  SettingViewHelper::reportAction(settingOnOff("Setting.ScreenSaverAutoOpen.%d", sender.on()), "开关点击",
                                  settingOnOff("充电屏保自动打开?%d", sender.on()));
  CAppSetting::sharedInstance().setBScreenAutoDisplay(sender.on());
}

std::string SettingViewController::onAction_getScreenSafeLockTime() {
  const Value stored = platform::UserDefaults::standard().objectForKey("General.lockScreenTime");
  const long long minutes = stored.isNil() ? 1 : stored.integerValue();
  const std::string shown = minutes == -1 ? platform::localizedString("lock_time_never")
                                          : std::to_string(minutes) + platform::localizedString("lock_time_min");
  SettingViewHelper::reportAction("Setting.getScreenSafeLockTime" + shown, "开关点击", "设置.自动关闭屏幕时间" + shown);
  return shown;
}

void SettingViewController::intoSelectedTimeLockScreen() {
  SettingViewHelper::reportAction("settings.timeLockScreen", "按钮点击", "设置.自动关闭屏幕时间");
  auto picker = std::make_shared<ScreenSafeLockTimeViewController>();
  picker->setDelegate(std::static_pointer_cast<SettingViewController>(shared_from_this()));
  push(std::move(picker));
}

void SettingViewController::userSelectedLockTime() {
  if (tableView_) tableView_->reloadData();
}

std::string SettingViewController::onAction_getWeatherEnable() {
  return platform::localizedString(weather::WeatherSyncAdapter::sharedInstance().isEnabled()
                                       ? "screen_safe_alarm_clock_open"
                                       : "screen_safe_alarm_clock_close");
}

void SettingViewController::intoSelectedWeatherSetting() {
  SettingViewHelper::reportAction("settings.weatherShow", "按钮点击", "设置.打开天气预报");
  push(weatherSettingsPagePort().get()->makeWeatherSettingsPage(shared_from_this()));
}

void SettingViewController::userChangeWeatherConfig() {
  if (tableView_) tableView_->reloadData();
  // The night screen shows the changed weather at once and asks for fresh weather.
  ScreenSafeViewController::sharedInstance().refreshWeather();
  ScreenSafeViewController::sharedInstance().startWeather();
}

void SettingViewController::onAction_introductView() {
  SettingViewHelper::reportAction("Setting.IntroductViewClick", "按钮点击", "设置.新版本介绍点击数");
  if (uiBigImageView_ && uiBigImageView_->isViewLoaded()) uiBigImageView_->view()->removeFromSuperview();
  uiBigImageView_.reset();
  std::shared_ptr<platform::Window> window = platform::Window::keyWindow();
  if (!window) return;
  uiBigImageView_ = NewIntroductionViewController::create();
  const platform::Size screen = platform::Screen::main().bounds().size;
  std::shared_ptr<platform::View> overlay = uiBigImageView_->view();
  overlay->setFrame(Rect(screen.width, 0, screen.width, screen.height));
  overlay->setAlpha(1);
  window->addSubview(overlay);
  platform::View::animate(0.2, [overlay, screen] { overlay->setFrame(Rect(0, 20, screen.width, screen.height - 20)); });
}

void SettingViewController::onAction_WriteReview() {
  SettingViewHelper::reportAction("Setting.WriteReviewClick", "按钮点击", "设置.给Corvane打分点击数");
  const long long id = CvnApp::currentApp().appId();
  const std::string base = std::string("itms-apps://") + kStoreHost;
  const std::string url =
      common::isIos7Later()
          ? base + "/cn/app/id" + std::to_string(id) + "?mt=8"
          : base + "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + std::to_string(id);
  platform::UrlOpener::shared().openURL(url);
}

void SettingViewController::onAction_ShareSetting() {
  SettingViewHelper::reportAction("Setting.shareSettingClick", "按钮点击", "设置.分享设置点击数");
  push(ShareSettingViewController::create());
}

void SettingViewController::onAction_EULA() {
  SettingViewHelper::reportAction("Setting.EULAClick", "按钮点击", "设置.用户使用许可协议点击数");
  push(EULAViewController::create());
}

void SettingViewController::onOpenNewVersionUrl() {
  const std::uint32_t id = CvnApp::currentApp().appId();
  if (common::isIos6Later()) {
    common::ShowAppStoreViewWithAppId(id);
    return;
  }
  platform::UrlOpener::shared().openURL(std::string("itms-apps://") + kStoreHost + "/app/id" + std::to_string(id) +
                                        "?mt=8");
}

void SettingViewController::onAction_General() { push(SettingGeneralViewController::create(false)); }

void SettingViewController::onAction_StateList() { push(StaticListEditViewController::create()); }

void SettingViewController::onAction_AlertSoundSelect() { push(AlertSoundSelect::create()); }

void SettingViewController::onAction_ScreenSaverPlugs() {
  auto nightSettings = std::make_shared<ScreenSafeSettingView>(ScreenSafeSettingView::kFromSettings);
  auto self = std::static_pointer_cast<SettingViewController>(shared_from_this());
  nightSettings->setDelegate(std::shared_ptr<ScreenSafeSettingViewDelegate>(self, self.get()));
  push(std::move(nightSettings));
}

void SettingViewController::onAction_bAlarmBySound(ListUI_Switch& sender, bool refresh) {
  if (refresh) {
    sender.setOn(CAppSetting::sharedInstance().bAlarmBySound(), false);
    return;
  }
  CAppSetting::sharedInstance().setBAlarmBySound(sender.on());
  refreshAlarmBySound();
}

void SettingViewController::refreshAlarmBySound() {
  const SettingViewHelper::AlarmSoundRowChange change =
      SettingViewHelper::syncAlarmSoundRow(arrayListUI_, CAppSetting::sharedInstance().bAlarmBySound());
  if (!tableView_ || !isViewLoaded()) return;
  if (change.inserted >= 0) {
    tableView_->insertRowsAtIndexPaths({{0, change.inserted}}, platform::TableViewRowAnimation::Automatic);
  }
  if (change.removed >= 0) {
    tableView_->deleteRowsAtIndexPaths({{0, change.removed}}, platform::TableViewRowAnimation::Automatic);
  }
}

void SettingViewController::intoSelectedScreenSafeColor() {
  auto themes = ScreenSafeSettingSelectTableViewController::getDefaultScreenSafeSettingSelectTableViewController();
  themes->setBIsSingSelected(true);
  auto self = std::static_pointer_cast<SettingViewController>(shared_from_this());
  themes->setDelegate(std::shared_ptr<ScreenSafeSettingSelectTableViewControllerDelegate>(self, self.get()));
  push(std::move(themes));
}

void SettingViewController::tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController&,
                                                           const std::string& key, bool isSave) {
  if (isSave || key == ScreenSafeColor::sharedInstance().getCurrentColorKey()) return;
  ScreenSaverHelper::trackEventChangeSreenTheme(key);
  platform::View& over = navigationController() ? *navigationController()->view() : *view();
  std::shared_ptr<platform::ProgressHUD> hud = platform::ProgressHUD::showHUDAddedTo(over, true);
  hud->setLabelText(platform::localizedString("screen_safe_change_color_loading"));
  hud->setDimBackground(true);
  std::weak_ptr<platform::View> weakOver = over.weak_from_this();
  platform::performAfterDelay(weak_from_this(), "changeScreenSafeColor", Value(key), kThemeChangeDelay,
                              [key, weakOver] {
                                ScreenSafeColor::sharedInstance().changeHueToKey(key);
                                if (auto shown = weakOver.lock()) platform::ProgressHUD::hideHUDForView(*shown, true);
                              });
  if (tableView_) tableView_->reloadData();
}

std::string SettingViewController::onAction_getScreenSafeThemeTitle() const {
  return ScreenSafeColor::sharedInstance().getCurrentColorName().value_or(std::string());
}

std::string SettingViewController::onAction_getAlarmClockEnable() const {
  return platform::localizedString(platform::UserDefaults::standard().boolForKey(kAlarmClockEnableKey)
                                       ? "screen_safe_alarm_clock_open"
                                       : "screen_safe_alarm_clock_close");
}

std::shared_ptr<platform::TableViewCell> SettingViewController::onAction_AppRecommend_Create(const std::string&) {
  return cellAppRecommend_;
}

Value SettingViewController::onAction_AppRecommend_GetHeigth() const {
  return Value(cellAppRecommend_ ? cellAppRecommend_->frame().size.height : 0.0);
}

void SettingViewController::delayEnableButton() {
  std::shared_ptr<platform::BarButtonItem> right = navigationItem().rightBarButtonItem();
  if (!right) return;
  if (auto control = std::dynamic_pointer_cast<platform::Control>(right->customView())) control->setEnabled(true);
}

void SettingViewController::onAttentionWeiXin() {
  SettingViewHelper::reportAction("settings.jumpToWeiXin", "按钮点击", "设置.通过微信反馈问题");
  medalsOnFeedBackByChannel("feedback.weixin");
  const std::string url = CommomURL::sharedMyURL().get_onAttentionWeiXin_strUrl();
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const long long taps = defaults.integerForKey(kFocusTapCountKey);
  if (taps <= 2) {
    defaults.setInteger(taps + 1, kFocusTapCountKey);
    push(JumpToWeChatViewController::initWithUrlString(url, kWeChatAccount, 1));
    return;
  }
  std::shared_ptr<platform::Window> window = platform::Window::keyWindow();
  if (!window) return;
  auto banner = std::make_shared<AnimationWarningView>();
  auto self = std::static_pointer_cast<SettingViewController>(shared_from_this());
  banner->setDelegate(std::shared_ptr<AnimationWarningViewDelegate>(self, self.get()));
  window->addSubview(banner);
  banner->bannerEaseInOnYBottom(0);
}

void SettingViewController::animationWarningDidFinished() {
  platform::Pasteboard::general().setString(kWeChatAccount);
  const std::string url = CommomURL::sharedMyURL().get_onAttentionWeiXin_strUrl();
  if (url.empty()) return;
  platform::UrlOpener& opener = platform::UrlOpener::shared();
  opener.openURL(opener.canOpenURL(url) ? url : std::string(JumpToWeChatViewController::kChatAppStorePage));
}
