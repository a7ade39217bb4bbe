#include "shell/setting_screens/setting_general_view_controller.h"

#include "battery/core/charging_history.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_switch.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/setting_screens/setting_view_helper.h"
#include "shell/setting_screens/static_list_edit_view_controller.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"

using platform::Color;
using platform::Rect;
using platform::Value;

std::shared_ptr<SettingGeneralViewController> SettingGeneralViewController::create(bool isShowChargeCellStyle) {
  return std::make_shared<SettingGeneralViewController>(isShowChargeCellStyle);
}

SettingGeneralViewController::SettingGeneralViewController(bool isShowChargeCellStyle)
    : isShowChargeCellStyle_(isShowChargeCellStyle) {
  buildList();
  alertHandlers().setButtonHandler(std::string(kClearHistoryPrefix) + ":clickedButtonAtIndex:",
                                   [this](UIAlertView2&, int index) { alertClearCharginHistory(index); });
}

SettingGeneralViewController::~SettingGeneralViewController() = default;

unsigned SettingGeneralViewController::supportedInterfaceOrientations() const {
  return platform::InterfaceOrientationMask::kPortrait;
}

void SettingGeneralViewController::buildList() {
  using H = SettingViewHelper;
  const Value clear = H::row("clear_charging_history", kSettingActionRow, "action", "onAction_ClearCharingHistory");
  if (isShowChargeCellStyle_) {
    platform::Array list{
        H::row("charge_complete_notify", kSettingSwitchRow, "switchAction",
               "onAction_bAlertWhenChargeComplete:action:"),
        H::row("choose_disturb_time", kSettingSwitchRow, "switchAction", "onAction_bAlarmInNight:action:"), clear};
    arrayListUI_ = {Value(platform::Dictionary{
        {"list", Value(std::move(list))},
        {"f.nodisturbingTitle", Value(platform::localizedString("setting_foot_title_aftercharging"))},
        {"f.chargingTitle", Value(platform::localizedString("setting_foot_title_charging_finish_off"))}})};
    return;
  }
  Value sound = H::row("sound_alert", kSettingSwitchRow, "switchAction", "onAction_bAlarmBySound:action:");
  sound.mutableDictionary()["id"] = Value("bAlarmBySound");
  arrayListUI_ = {Value(platform::Dictionary{{"title", Value(platform::localizedString("setting_head_title_system"))},
                                             {"list", Value(platform::Array{sound, clear})}})};
}

void SettingGeneralViewController::viewDidLoad() {
  setTitle(platform::localizedString(isShowChargeCellStyle_ ? "chargingComplete" : "cellAboutSystem"));
  auto self = std::static_pointer_cast<SettingGeneralViewController>(shared_from_this());
  tableView_ = SettingViewHelper::addSlateTable(*view(), std::shared_ptr<platform::TableViewDataSource>(self, self.get()),
                                                std::shared_ptr<platform::TableViewDelegate>(self, self.get()));
  std::weak_ptr<SettingGeneralViewController> weak = self;
  navigationItem().setLeftBarButtonItem(
      UtilityHelper::marketNavBackButton(shared_from_this(), "leftButtonPressed:", [weak](platform::Control&) {
        if (auto page = weak.lock()) page->popBack();
      }));
  platform::addGestureRecognizer(
      *view(), UtilityHelper::swipLeft(shared_from_this(), "leftButtonPressed:", [weak](platform::GestureRecognizer&) {
        if (auto page = weak.lock()) page->popBack();
      }));
  footerLabel_ = std::make_shared<platform::Label>(Rect(30, 0, 260, 40));
  footerLabel_->setNumberOfLines(2);
  footerLabel_->setTextAlignment(platform::TextAlignment::Center);
  footerLabel_->setFont(platform::Font::named("Arial", 13));
  footerLabel_->setTextColor(Color::fromWhite(0.6));
  footerLabel_->setBackgroundColor(Color::clearColor());
  configFooterText();
}

void SettingGeneralViewController::popBack() {
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}

// --- Table --------------------------------------------------------------------------------------------

int SettingGeneralViewController::numberOfRowsInSection(platform::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(arrayListUI_.size())) return 0;
  return static_cast<int>(arrayListUI_[section]["list"].count());
}

std::shared_ptr<platform::TableViewCell> SettingGeneralViewController::cellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
  const Value row = SettingViewHelper::rowAt(arrayListUI_, path.section, path.row);
  auto cell = std::make_shared<KTableViewCell>(platform::TableViewCellStyle::Value1, "");
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  SettingViewHelper::styleCell(*cell, row);
  switch (row["type"].integerValue()) {
    case kSettingSwitchRow:
      cell->setAccessoryView(
          SettingViewHelper::actionSwitch(*this, &SettingGeneralViewController::runSwitchAction, row["switchAction"].text()));
      break;
    case kSettingValueRow: {
      auto label = std::make_shared<platform::Label>(Rect(0, 0, 120, 40));
      label->setTextAlignment(platform::TextAlignment::Right);
      label->setBackgroundColor(Color::clearColor());
      label->setText(row["text"].text());
      cell->setAccessoryView(label);
      cell->setCanHightBackground(true);
      break;
    }
    default:
      cell->setAccessoryView(SettingViewHelper::arrowOnly(false));
      cell->setCanHightBackground(true);
      break;
  }
  return cell;
}

void SettingGeneralViewController::runSwitchAction(const std::string& action, ListUI_Switch& sender, bool refresh) {
  if (action == "onAction_bAlertWhenChargeComplete:action:") onAction_bAlertWhenChargeComplete(sender, refresh);
  if (action == "onAction_bAlarmInNight:action:") onAction_bAlarmInNight(sender, refresh);
  if (action == "onAction_bAlarmBySound:action:") onAction_bAlarmBySound(sender, refresh);
}

double SettingGeneralViewController::heightForFooterInSection(platform::TableView&, int) {
  return isShowChargeCellStyle_ ? kFooterHeight : 0;
}

std::shared_ptr<platform::View> SettingGeneralViewController::viewForFooterInSection(platform::TableView&, int) {
  if (!isShowChargeCellStyle_ || !footerLabel_) return nullptr;
  auto footer = std::make_shared<platform::View>(Rect(0, 0, 320, kFooterHeight));
  footerLabel_->removeFromSuperview();
  footer->addSubview(footerLabel_);
  return footer;
}

void SettingGeneralViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                           const platform::IndexPath& path) {
  const Value row = SettingViewHelper::rowAt(arrayListUI_, path.section, path.row);
  const long long type = row["type"].integerValue();
  const std::string action = row["action"].text();
  if (type == kSettingActionRow || type == kSettingCustomRow) {
    if (action == "onAction_ClearCharingHistory") onAction_ClearCharingHistory();
    if (action == "onAction_AlertSoundSelect") onAction_AlertSoundSelect();
    if (action == "onAction_StateList") onAction_StateList();
  }
  table.deselectRowAtIndexPath(path, true);
}

void SettingGeneralViewController::configFooterText() {
  if (!footerLabel_ || arrayListUI_.empty()) return;
  const CAppSetting& setting = CAppSetting::sharedInstance();
  const Value section = arrayListUI_[0];
  if (!setting.bAlertWhenChargeComplete()) {
    footerLabel_->setText(section["f.chargingTitle"].text());
  } else {
    footerLabel_->setText(setting.bAlarmInNight() ? section["f.nodisturbingTitle"].text() : "");
  }
}

// --- Switches -----------------------------------------------------------------------------------------

void SettingGeneralViewController::onAction_bAlertWhenChargeComplete(ListUI_Switch& sender, bool refresh) {
  if (refresh) {
    sender.setOn(CAppSetting::sharedInstance().bAlertWhenChargeComplete(), false);
    return;
  }
  const int on = sender.on() ? 1 : 0;
  SettingViewHelper::reportAction(platform::format("Setting.ChargingCompleteAlert.%d", {Value(on)}), "开关点击",
                                  platform::format("充电完成响铃?%d", {Value(on)}));
  CAppSetting::sharedInstance().setBAlertWhenChargeComplete(sender.on());
  configFooterText();
}

void SettingGeneralViewController::onAction_bAlarmInNight(ListUI_Switch& sender, bool refresh) {
  if (!isShowChargeCellStyle_) return;
  const int on = refresh ? (CAppSetting::sharedInstance().bAlarmInNight() ? 1 : 0) : (sender.on() ? 1 : 0);
  if (refresh) {
    sender.setOn(on != 0, false);
  } else {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setObject(Value(on), kAlarmInNightKey);
    defaults.synchronize();
  }
  // Each making of the switch's cell reports the stored state, as each flip reports the new one.
  configFooterText();
  const std::string event = platform::format("ChargingSetting.NotDisturb %d", {Value(on)});
  CvnApp::currentApp().logEvent(event);
  kGATracker::sharedTracker().trackEvent("Operation", "充电相关设置.夜间完成充电免打扰",
                                         platform::format("夜间完成充电免打扰开关?%d", {Value(on)}), 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
}

void SettingGeneralViewController::onAction_bAlarmBySound(ListUI_Switch& sender, bool refresh) {
  if (refresh) {
    sender.setOn(CAppSetting::sharedInstance().bAlarmBySound(), false);
    return;
  }
  CAppSetting::sharedInstance().setBAlarmBySound(sender.on());
}

// --- Clearing the history -----------------------------------------------------------------------------

void SettingGeneralViewController::onAction_ClearCharingHistory() {
  auto self = std::static_pointer_cast<SettingGeneralViewController>(shared_from_this());
  auto alert = std::make_shared<UIAlertView2>(
      platform::localizedString("clear_charging_history"), platform::localizedString("msg_clear_charging_history"),
      nullptr, platform::localizedString("cancel"), std::vector<std::string>{platform::localizedString("sure")});
  alert->setDelegate(
      std::weak_ptr<platform::AlertViewDelegate>(std::shared_ptr<platform::AlertViewDelegate>(self, self.get())));
  alert->setSelectorPrefix(kClearHistoryPrefix);
  alert->queue();
}

void SettingGeneralViewController::alertClearCharginHistory(int buttonIndex) {
  if (buttonIndex != 1) return;
  ChargingHistory::sharedInstance().clear();
  platform::NotificationCenter::defaultCenter().post("unChargeStateRefresh");
}

// --- Pages no row opens -------------------------------------------------------------------------------

void SettingGeneralViewController::onAction_AlertSoundSelect() {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation) return;
  auto chooser = AlertSoundSelect::create();
  auto self = std::static_pointer_cast<SettingGeneralViewController>(shared_from_this());
  chooser->setDelegate(std::shared_ptr<AlertSoundSelectDelegate>(self, self.get()));
  navigation->pushViewController(chooser, true);
}

void SettingGeneralViewController::onAction_StateList() {
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->pushViewController(StaticListEditViewController::create(), true);
  }
}

std::string SettingGeneralViewController::getAlarmName() {
  if (!alarmNameString_.empty()) return alarmNameString_;
  const std::string stored = CAppSetting::sharedInstance().strAlarmSoundFile();
  for (const Value& entry : AlertSoundSelect::soundList()) {
    if (entry["file"].text() == stored) alarmNameString_ = entry["name"].text();
  }
  return alarmNameString_;
}

void SettingGeneralViewController::userSelectedAlarmName(const std::string& name) {
  alarmNameString_ = name;
  if (tableView_) tableView_->reloadData();
}
