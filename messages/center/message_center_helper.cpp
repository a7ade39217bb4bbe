// The message producers: creation, battery callbacks, the notifications of other subsystems, the
// recommended-app and jailbroken-edition rules, new medals and the badge.

#include "messages/center/message_center_helper.h"

#include <limits>

#include "apps/modules/app_module_data_source.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "common/foundation/cvn_sys_info.h"
#include "common/foundation/user_defaults_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/helpers/predicate_utility.h"
#include "medals/medals_module.h"
#include "messages/center/message_center_manage.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "messages/center/recommended_apps.h"
#include "net/config/app_check_versions_manage.h"
#include "net/config/commom_url.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/report_manager.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/stored_count.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"

using platform::Array;
using platform::Notification;
using platform::Value;

namespace {

// Dropped until the launch created the recorder.
void trackMessageCenterFunction(std::string_view function) {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(function);
}

// Lets the zero-delay check queued in the same call go first; the later one removes the
// recommendation whatever the outcome of the first.
constexpr double kRecommendInstallCheckDelaySeconds = 3.0;
// The module preview of the recommended market app, and its download button.
constexpr int kMarketPreviewTag = 1;
constexpr int kPreviewDownloadButton = 1;
constexpr double kVersionCheckDelaySeconds = 3.0;
// How long a deleted jailbroken-edition message keeps the rule from posting a new one.
constexpr double kJailbrokenEditionPauseSeconds = 432000;

// The URL schemes that tell the first two recommended apps are installed.
constexpr const char* kRecommendedAppScheme1 = "vantrel-tessolin://";
// Tried only for a stored recommendation of subtype 2, as the scheme above is only for subtype 1;
// a recommendation of another subtype is not tested for installation.
constexpr const char* kRecommendedAppScheme2 = "vantrel-quillmere://";

MessagesManage& producerStore() { return MessagesManage::sharedSingleton(); }

}  // namespace

MessageCenterHelper& MessageCenterHelper::sharedSingleton() {
  return platform::Singleton<MessageCenterHelper>::get("messages.MessageCenterHelper");
}

// Wires up everything except the weather. The facade is given a shared pointer to this object,
// which a constructor cannot supply for itself, so that registration waits for
// onApplicationDidFinishLaunching(). The literal names must match the posters' spelling exactly,
// or the handler is simply not called.
MessageCenterHelper::MessageCenterHelper() {
  BatteryCharging::sharedInstance().addObserver(this);
  observe("onCheckHasNewAppVersion.notification", &MessageCenterHelper::onCheckHasNewAppversion);
  observe("onAppModuleDataSourceUpdate.notification", &MessageCenterHelper::onAppModuleDataSourceUpdate);
  observe("hasNewPushMessage.notification", &MessageCenterHelper::onHasPushMessage);
  observe("hasNewAppVersionMessage.notification", &MessageCenterHelper::onHasAppVersionMessage);
  observe("onAppModulesViewButtonClick.notification", &MessageCenterHelper::onAppModulesViewButtonClick);
  observe(MessagesManage::kCountChangeNotification, &MessageCenterHelper::onMessagesCountChange);
  observe("onBackgroundTaskManagerDidBecomeActive.notification",
          &MessageCenterHelper::onBackgroundTaskManagerDidBecomeActive);
  observe("ShowMedalTip.notification", &MessageCenterHelper::onShowMedalTipNotifcation);
}

// Cancels the calls queued under this object's own address, such as the delayed checkUpdate. The
// checks queued under weakSelf_ need no cancelling, since they depend on that member.
MessageCenterHelper::~MessageCenterHelper() {
  platform::cancelPerformRequests(this);
}

// The callback captures a bare `this`, which is sound only because the observation is stored in
// observations_ and ends with the object. Dropping the returned value or keeping it elsewhere
// would break that tie.
void MessageCenterHelper::observe(const char* name, void (MessageCenterHelper::*operation)(const Notification&)) {
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      name, nullptr, [this, operation](const Notification& notification) { (this->*operation)(notification); }));
}

void MessageCenterHelper::onApplicationDidFinishLaunching() {
  // A repeated launch call must not put the same delegate into the facade twice. The flag is set
  // only after registering, so a call that gave up below can be made again.
  if (registeredWithWeather_) return;
  // Fetches the owning pointer of the instance that already exists instead of creating one. If
  // there is none yet, or it owns another object, nothing is registered and the flag stays false.
  std::shared_ptr<MessageCenterHelper> self = platform::Singleton<MessageCenterHelper>::existing();
  if (self.get() != this) return;
  weather::WeatherSyncAdapter::sharedInstance().addToDelegates(self);
  registeredWithWeather_ = true;
}

// --- Battery -----------------------------------------------------------------------------------------

void MessageCenterHelper::onChargingStateChange(BatteryCharging& machine, ChargingState currentState,
                                                ChargingState newState) {
  // The bus message carries the state's number.
  MessageCenterManage::PostBatteryChargingStateChangeMsg(chargingStateNumber(newState));
  // A jump straight from NotCharging to Complete is a device plugged in when already full: the
  // state message above goes out, but no completion is announced. Reaching Complete from another
  // state announces it.
  if (newState != ChargingState::Complete || currentState == ChargingState::NotCharging) return;
  // Compared as the float it is kept in, so a charge begun at 20 % counts as begun at or below it.
  const bool startedLow = machine.fBatteryLevelWhenStartCharging() <= 0.2f;
  // A charge begun at 0.20 sends 1 and one begun at 0.21 sends 2. With a double 0.2 on the right
  // the first would fail, because 0.2f widens to about 0.200000003.
  MessageCenterManage::PostChargingCompleteMsg(startedLow ? 1 : 2);
}

void MessageCenterHelper::onBatteryLevelChange(BatteryCharging&, float, float newLevel) {
  MessageCenterManage::PostBatteryLeveChangeMsg(newLevel);
}

// Replays the present state and level as if both had just changed. It posts to the bus directly
// and not through onChargingStateChange(), so a battery already full does not announce a second
// completion.
void MessageCenterHelper::checkBatteryStatusMessage() {
  MessageCenterManage::PostBatteryChargingStateChangeMsg(chargingStateNumber(BatteryCharging::sharedInstance().State()));
  MessageCenterManage::PostBatteryLeveChangeMsg(Battery::sharedInstance().getLevel());
}

// --- Version, modules, push messages --------------------------------------------------------------

void MessageCenterHelper::onCheckHasNewAppversion(const Notification&) { MessageCenterManage::PostHasNewVersionMsg(); }

void MessageCenterHelper::onHasAppVersionMessage(const Notification& notification) {
  const platform::Dictionary& info = notification.userInfo;
  producerStore().updateHasNewVersionInfoMsg(valueFor(info, "a.t"), valueFor(info, "a.c"), valueFor(info, "l.i"));
}

void MessageCenterHelper::onAppModuleDataSourceUpdate(const Notification& notification) {
  // Only an update of type 2 leads to messages; type 1, for instance, ends here.
  if (valueFor(notification.userInfo, "type").integerValue() != 2) return;
  // Even with a delay of zero the work is queued, so the module list is read after the poster has
  // returned and not in the middle of its update.
  platform::performAfterDelay(weakSelf_.get(), "makeAppModuleDataSourceUpdateMessage", Value(), 0,
                              [this] { makeAppModuleDataSourceUpdateMessage(); });
}

void MessageCenterHelper::makeAppModuleDataSourceUpdateMessage() {
  appModuleDataSource& modules = appModuleDataSource::sharedSingleton();
  // Lives until the function returns and so spans the whole loop. Declared inside the loop, it
  // would make a batch of its own for each module.
  MessagesManage::ChangeBatch storeOnce(producerStore());
  for (int index = 0; index < modules.getAppModuleCount(); ++index) {
    Value item = modules.getAppModuleWithIndex(index);
    // A module earns a message only if it is marked new, has both a synopsis and update titles,
    // and may be shown. Earlier messages are not looked up, so a second update with the same marks
    // adds the module's news again.
    if (appModuleDataSource::getAppModuleItemIsNew(item) == 0) continue;
    if (appModuleDataSource::getAppModuleItemSynopsis(item).isNil() ||
        appModuleDataSource::getAppModuleItemUpdateTitles(item).isNil()) {
      continue;
    }
    if (!modules.appModuleItemIsCanShow(item)) continue;
    addAppModuleMessage(modules, item);
  }
}

// The texts are passed on unresolved, together with the module list's language indexes, so no
// language is chosen at this point.
void MessageCenterHelper::addAppModuleMessage(const appModuleDataSource& modules, const Value& item) {
  producerStore().addAppModuleHasNewMsg(appModuleDataSource::getAppModuleItemId(item),
                                        appModuleDataSource::getAppModuleItemSynopsis(item),
                                        appModuleDataSource::getAppModuleItemUpdateTitles(item),
                                        modules.getAppModuleLanguageIndexs());
}

void MessageCenterHelper::onHasPushMessage(const Notification& notification) {
  const platform::Dictionary& item = notification.userInfo;
  if (item.empty()) return;
  // Only a rule written as text is a rule; it runs only in the closed predicate evaluator, where one
  // that does not parse or reads an unknown key does not hold.
  Value rule = valueFor(item, "exp");
  // An absent rule, an empty text or a non-text value such as the number 1 counts as no rule, and
  // the item is stored. Only non-empty text can hold an item back.
  const bool hasRule = rule.isText() && !rule.text().empty();
  if (hasRule && !PredicateUtility::predicateCheck(rule)) return;
  Value icon = valueFor(item, "icon");
  // The "s" field becomes the message's subtype and may come as text: "3" is stored as the number
  // 3. A missing or non-text icon is stored as a single space.
  producerStore().addPushMessage(valueFor(item, "t"), valueFor(item, "c"), valueFor(item, "s").integerValue(),
                                 valueFor(item, "u"), valueFor(item, "t.u"), valueFor(item, "l.i"),
                                 icon.isText() ? icon : Value(" "));
}

void MessageCenterHelper::onMessagesCountChange(const Notification&) {
  // The badge is a flag and not a count: two new messages and one new message both show 1, and 0
  // clears it.
  UIApplication_MyExtension::setIconBadgeNumber(producerStore().newMessageCount() != 0 ? 1 : 0);
}

void MessageCenterHelper::onBackgroundTaskManagerDidBecomeActive(const Notification&) {
  checkBatteryStatusMessage();
  checkUpdateRecommendMessage();
  // Queued under `this` and not weakSelf_, so it is the destructor's cancel call that withdraws
  // it. The callback itself touches no member.
  platform::performAfterDelay(this, "checkUpdate", Value(), kVersionCheckDelaySeconds,
                              [] { appCheckVersionsManage::sharedSingleton().checkUpdate(); });
}

// --- Recommended apps ------------------------------------------------------------------------------------

void MessageCenterHelper::checkUpdateRecommendMessage() {
  platform::performAfterDelay(weakSelf_.get(), "checkIsNeedDeleteRecommendAppMessage", Value(), 0,
                              [this] { checkIsNeedDeleteRecommendAppMessage(); });
  platform::performAfterDelay(weakSelf_.get(), "onCheckDefaultRecommendAppIsInstall", Value(),
                              kRecommendInstallCheckDelaySeconds, [this] { onCheckDefaultRecommendAppIsInstall(); });
}

void MessageCenterHelper::checkIsNeedDeleteRecommendAppMessage() {
  MessagesManage& store = producerStore();
  Value message = store.findRecommendAppMsg();
  if (message.isNil()) return;
  // Passes -1 where a subtype would stand, because the message has to go whichever app it
  // recommends.
  if (!LanguageCheck::isChinese()) return store.deleteRecommendAppMsg(-1);
  const int subType = MessagesItem::subtype(message);
  const platform::UrlOpener& opener = platform::UrlOpener::shared();
  // The scheme must belong to the app the message recommends: with subtype 1 stored, having only
  // the second app installed leaves the message in place.
  if ((subType == 1 && opener.canOpenURL(kRecommendedAppScheme1)) ||
      (subType == 2 && opener.canOpenURL(kRecommendedAppScheme2))) {
    store.deleteRecommendAppMsg(-1);
  }
}

// Tests neither installation nor language before the deletion. The module clean-up comes first and
// may return early for Chinese, but the recommendation is removed in both cases.
void MessageCenterHelper::onCheckDefaultRecommendAppIsInstall() {
  onCheckServerRecommendAppModuleMessage();
  producerStore().deleteRecommendAppMsg(-1);
}

void MessageCenterHelper::onCheckServerRecommendAppModuleMessage() {
  if (LanguageCheck::isChinese()) return;
  MessagesManage& store = producerStore();
  store.deleteFreeLimitedMsg();
  appModuleDataSource& modules = appModuleDataSource::sharedSingleton();
  const Value moduleMessages = store.findAppModuleHasNewMessages();
  for (const Value& message : moduleMessages.arrayItems()) {
    // The -1 is the fallback for a message without a module id; such a message is left alone.
    const std::int64_t moduleId = MessagesItem::moduleid(message, -1);
    if (moduleId == -1) continue;
    Value item = modules.getAppModuleWithModuleId(static_cast<int>(moduleId));
    // Only a module that is still listed but may no longer be shown loses its message. If the id
    // is not found in the list, the message stays.
    if (!item.isNil() && !modules.appModuleItemIsCanShow(item)) store.deleteAppModuleHasNewMsg(static_cast<int>(moduleId));
  }
}

void MessageCenterHelper::onAppModulesViewButtonClick(const Notification& notification) {
  Value moduleId = valueFor(notification.userInfo, "id");
  if (moduleId.isNil()) return;
  MessagesManage& store = producerStore();
  // Removes one message per press: with two pieces of news stored for the module, the newest goes
  // and the other remains.
  store.deleteAppModuleHasNewMsg(moduleId.intValue());
  CvnApp::currentApp().logEvent("more.showVantrelAPP");
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", "更多.展示VantrelApp", 1);
  trackMessageCenterFunction("more.showVantrelAPP");
  // The pressed module may also be one of the recommended apps. Its id is then translated into the
  // subtype under which the recommendation is stored, and that message is deleted too.
  for (const recommended_apps::RecommendedApp& app : recommended_apps::kApps) {
    if (moduleId.integerValue() == app.appId) store.deleteRecommendAppMsg(app.subType);
  }
}

void MessageCenterHelper::AppModulePreviewViewControllerCloseButtonType(int previewTag, int buttonType) {
  if (previewTag != kMarketPreviewTag || buttonType != kPreviewDownloadButton) return;
  const std::string link = CommomURL::sharedMyURL().get_AppModulePreview_Open_URL();
  // Systems before 6 have no in-app store sheet: the click link itself leads on to the store.
  if (common::isIos6Later()) {
    // Relies on the recommended-app table holding an entry of subtype 4, since the result is
    // dereferenced at once. Removing that entry from the table means changing this line as well.
    common::ShowAppStoreViewWithAppId(static_cast<std::uint64_t>(recommended_apps::forSubType(4)->appId));
    kReportManager::sharedSingleton().addAppModulesPopularizeReport(link, true);
  } else {
    platform::UrlOpener::shared().openURL(kReportManager::buildReportUrl(link, false));
  }
}

// --- The jailbroken edition -----------------------------------------------------------------------------

void MessageCenterHelper::checkNeedRcommend_JDVersion() {
  // When this gate is closed nothing is touched, so an offer stored earlier stays where it is.
  if (!common::isRecommendJDVersion()) return;
  MessagesManage& store = producerStore();
  Value stored = store.findMsgWithType(MessageType::JailbrokenEdition, 0);
  // Past the gate, an offer that can no longer be taken up is withdrawn: the edition is already
  // installed, the system is not 6, or it cannot be installed automatically.
  if (common::isInstallJB_Version() || !common::isIos6() || !common::isCanAutoInstallJBVersion()) {
    if (!stored.isNil()) store.deleteMessage(stored);
    return;
  }
  // At most one offer at a time; a stored one blocks the next until it is deleted.
  if (!stored.isNil()) return;
  std::optional<platform::Date> deleted = NSUserDefaults_CvnExtension::dateVal("JD_messageDelete_Date");
  // 432000 s is five days: a deletion four days ago still holds the rule back, one six days ago
  // does not. Without a stored date there is no pause. A date ahead of the clock gives a negative
  // difference and holds it back too.
  if (deleted && platform::nowSince2001() - deleted->sinceReferenceDate < kJailbrokenEditionPauseSeconds) return;
  std::int64_t index = platform::storedCount(platform::UserDefaults::standard().objectForKey("JD_subtypeIndex"),
                                             std::numeric_limits<std::int64_t>::max())
                           .value_or(0);
  // Indexes 2, 5 and 8 leave remainder 2 and restart at 0 unless the language check allows them; 3
  // and 4 pass unchanged. The index is only read here, not advanced.
  if (!LanguageCheck::isChineseInForeignVersion() && index % 3 == 2) index = 0;
  // Goes out over the bus, so the store has no offer yet when this function returns.
  MessageCenterManage::PostMessage(MessageCenterManage::kNeedRecommendJDVersion,
                                   Value::dictionary({{"JD_subtypeIndex", Value(index)}}));
  kGATracker::sharedTracker().trackEvent("Operation", "消息中心.展示推荐越狱消息",
                                         platform::format("index=%d", {Value(index)}), 1);
  const std::string event = platform::format("MessageCenter.jdRecommShowMsg?index=%d", {Value(index)});
  CvnApp::currentApp().logEvent(event);
  trackMessageCenterFunction(event);
}

// --- New medals ---------------------------------------------------------------------------------------

void MessageCenterHelper::onShowMedalTipNotifcation(const Notification& notification) {
  Value medals = valueFor(notification.userInfo, "ShowMedalTip.Info.Medals.notification");
  // A payload that is not an array is ignored, so nothing reaches the bus.
  if (medals.isArray()) MessageCenterManage::PostHasNewMedals(medals.arrayItems());
}

// Answers from the first visible new-medals message alone and does not add up several. The result
// is 0 when there is none or when the message carries no count.
std::int64_t MessageCenterHelper::hasNewMedalsCount() const {
  for (const Value& message : producerStore().messages()) {
    if (MessagesItem::type(message) == MessageType::NewMedals && MessagesItem::isVisible(message)) {
      return MessagesItem::count(message, 0);
    }
  }
  return 0;
}

// Gives one record per visible message, built from its info, and not one per medal. After two
// medals arrive together hasNewMedalsCount() is 2 while this array has one element. Messages whose
// info is missing or makes no record are skipped.
Array MessageCenterHelper::getNewMedalsArray() const {
  Array medals;
  for (const Value& message : producerStore().messages()) {
    if (MessagesItem::type(message) != MessageType::NewMedals || !MessagesItem::isVisible(message)) continue;
    if (MessagesItem::info(message).isNil()) continue;
    Value record = medalRecordFromDictionary(MessagesItem::info(message));
    if (!record.isNil()) medals.push_back(record);
  }
  return medals;
}
