// The home tab's tip checks, market badge, review prompt, jailbreak record, message badge and ad
// strip.

#include "battery/core/charging_history.h"
#include "common/helpers/language_check.h"
#include "market/data/older/check_free_limited_count.h"
#include "messages/center/message_center_manage.h"
#include "messages/center/messages_manage.h"
#include "net/config/remote_switch_config.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/home/function_direction_view.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/app_tab_bar.h"

using platform::Value;

namespace {

constexpr double kTipsKeepOpenSeconds = 864000;
constexpr double kTipsFullChargeSeconds = 2592000;
constexpr double kTipsReviewAfterSeconds = 259200;
constexpr const char* kTipsLastLaunchKey = "TopTipView.CheckLastLaunchDate";
constexpr const char* kTipsFullChargeKey = "TopTipView.CheckFullChargeDate";

double& lastTipCheckTime() {
  static auto* last = [] {
    auto* made = new double(0);
    platform::registerReset("home.NewStateViewController.lastTipCheck", [made] { *made = 0; });
    return made;
  }();
  return *last;
}

platform::Date tipsNow() { return platform::Date::fromSince1970(platform::nowSince1970()); }

// The stored date is due when it lies in the future (clock set back) or at least that long ago.
bool tipsDateDue(const platform::Date& stored, double seconds) {
  const double since = platform::nowSince1970() - stored.since1970();
  return since < 0 || since >= seconds;
}

}  // namespace

void NewStateViewController::customTopTip() {
  if (hasCustomed_ || platform::nowSince1970() - lastTipCheckTime() < kTipCheckSpacingSeconds) return;
  hasCustomed_ = true;
  customTopTipThread();
  hasCustomed_ = false;
  lastTipCheckTime() = platform::nowSince1970();
}

void NewStateViewController::customTopTipThread() {
  if (isCustoming_) return;
  isCustoming_ = true;
  if (!LanguageCheck::isJanpanese()) needFreeLimitedTip();
  if (needOpenTip()) customTopTipToKeepOpen();
  if (needFullChargeTip()) customTopTipToFullcharge();
  isCustoming_ = false;
}

bool NewStateViewController::needOpenTip() {
  auto& defaults = platform::UserDefaults::standard();
  auto stored = defaults.dateForKey(kTipsLastLaunchKey);
  if (!stored) {
    defaults.setObject(Value(tipsNow()), kTipsLastLaunchKey);
    return false;
  }
  return tipsDateDue(*stored, kTipsKeepOpenSeconds);
}

bool NewStateViewController::needFullChargeTip() {
  auto& defaults = platform::UserDefaults::standard();
  auto fullCycle = ChargingHistory::sharedInstance().getLastFullCycleChargingDate();
  auto checked = defaults.dateForKey(kTipsFullChargeKey);
  if (fullCycle && platform::nowSince1970() - fullCycle->since1970() < kTipsFullChargeSeconds) return false;
  if (!checked) {
    defaults.setObject(Value(tipsNow()), kTipsFullChargeKey);
    return false;
  }
  return tipsDateDue(*checked, kTipsFullChargeSeconds);
}

void NewStateViewController::customTopTipToKeepOpen() {
  platform::UserDefaults::standard().setObject(Value(tipsNow()), kTipsLastLaunchKey);
}

void NewStateViewController::customTopTipToFullcharge() {
  platform::UserDefaults::standard().setObject(Value(tipsNow()), kTipsFullChargeKey);
  MessageCenterManage::PostNeedFullChargeMsg();
}

void NewStateViewController::needFreeLimitedTip() {
  if (isWaitingMarketCheck_) return;
  std::weak_ptr<platform::ViewController> alive = weak_from_this();
  // The class, not this page's method of the same name.
  std::shared_ptr<::CheckFreeLimitedCount> check = ::CheckFreeLimitedCount::create();
  check->setCompletion([this, alive](bool succeeded, int count, const std::string& name) {
    if (!alive.expired()) CheckFreeLimitedCount(succeeded, count, name);
  });
  // Waiting until the answer, which may come before start returns; none comes when nothing was sent.
  isWaitingMarketCheck_ = true;
  const bool sent = check->start();
  if (!sent) isWaitingMarketCheck_ = false;
}

void NewStateViewController::CheckFreeLimitedCount(bool succeeded, int count, const std::string& appName) {
  isWaitingMarketCheck_ = false;
  if (!succeeded || count == 0) return;
  const std::string badge = count < 10 ? platform::format("%d", {count}) : std::string("10+");
  platform::RunLoop::main().performOnMain([this, alive = weak_from_this(), badge] {
    if (!alive.expired()) addNewBadgeToMarketTabWithCount(badge);
  }, false);
  platform::Dictionary info{{"NewAddedApps", Value(count)}};
  if (!appName.empty()) info["oneNewAppName"] = Value(appName);
  platform::NotificationCenter::defaultCenter().post("onNewFreeLimited.notification", nullptr, info);
  if (!LanguageCheck::isJanpanese()) MessageCenterManage::PostHasFreeLimited();
}

void NewStateViewController::addNewBadgeToMarketTabWithCount(const std::string& count) {
  ::CheckFreeLimitedCount::setMarketHasNew(true);
  if (RemoteSwitchConfigManager::sharedSingleton().config()->isShowAppMarketModule()) AppTabBar::setBadge("market", count);
}

// --- Review prompt and jailbreak record ------------------------------------------------------------

void NewStateViewController::checkRemindWriteAReview() {
  CvnApp& app = CvnApp::currentApp();
  auto first = app.firstLaunchTime();
  if (app.launchCount() < 3 || !first || platform::nowSince1970() - first->since1970() < kTipsReviewAfterSeconds) return;
  if (!CAppSetting::sharedInstance().bRemindWriteAReview() || !isViewLoaded()) return;
  auto alert = std::make_shared<UIAlertView2>(
      platform::localizedString("msg_write_a_review$title"), platform::localizedString("msg_write_a_review$text"),
      &alertDelegate_, platform::localizedString("msg_write_a_review$btn_cancel"),
      std::vector<std::string>{platform::localizedString("msg_write_a_review$btn_ok")});
  alertDelegate_.alertHandlers().setButtonHandler(
      "alertRemindWriteAReview:clickedButtonAtIndex:",
      [this](UIAlertView2&, int index) { alertRemindWriteAReview(index); });
  alert->setSelectorPrefix("alertRemindWriteAReview");
  alert->queue();
  CAppSetting::sharedInstance().setBRemindWriteAReview(false);
}

void NewStateViewController::alertRemindWriteAReview(int buttonIndex) {
  if (buttonIndex != 1) return;
  CvnApp& app = CvnApp::currentApp();
  const long id = static_cast<long>(app.appId());
  std::string url;
  if (std::stof("0" + app.systemVersion()) >= 7) {
    url = platform::format("itms-apps://itunes.apple.com/cn/app/id%ld?mt=8", {id});
  } else {
    url = platform::format(
        "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=%ld", {id});
  }
  platform::UrlOpener::shared().openURL(url);
}

void NewStateViewController::trackerIsJailBreakDevice() {
  auto& defaults = platform::UserDefaults::standard();
  CvnApp& app = CvnApp::currentApp();
  auto stored = defaults.stringForKey("DeviceInfo.IsJailBreak");
  if (stored && *stored == app.appInternalVersion()) return;
  const int jailbroken = app.isJailBreakDevice() ? 1 : 0;
  const std::string event = platform::format("DeviceInfo.IsJailBreak.%d", {jailbroken});
  app.logEvent(event);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
  kGATracker::sharedTracker().trackEvent("Data", "设备信息", platform::format("是否已越狱?%d", {jailbroken}), 1);
  defaults.setObject(Value(app.appInternalVersion()), "DeviceInfo.IsJailBreak");
}
