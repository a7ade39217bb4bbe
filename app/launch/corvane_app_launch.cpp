// The launch handler, the deferred launch and the jobs they leave for later.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "app/launch/corvane_app_launch.h"
#include "appearance/skin/skin_manager.h"
#include "apps/apps_module.h"
#include "apps/info/app_info_data_loader.h"
#include "apps/info/app_info_manager_helper.h"
#include "apps/modules/we_chat_show_data.h"
#include "battery/background/background_task_manager.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/charging_history.h"
#include "battery/core/charging_history_updater.h"
#include "battery/core/un_charge_state.h"
#include "common/foundation/cvn_sys_info.h"
#include "common/foundation/main_thread_timer.h"
#include "common/helpers/common.h"
#include "common/helpers/web_image_views.h"
#include "market/data/ads/k_ad_mgr_helper.h"
#include "market/data/hub/medal_network.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/data/newer/function_state_market_data.h"
#include "market/data/outside/market_reports.h"
#include "medals/engine/medal_data_source.h"
#include "medals/medals_module.h"
#include "medals/screens/medal_screens_module.h"
#include "messages/center/local_message_checkers.h"
#include "messages/center/message_center_helper.h"
#include "messages/center/message_center_manage.h"
#include "net/config/app_check_versions_manage.h"
#include "net/config/real_time_switch_config.h"
#include "net/package_install.h"
#include "net/config/remote_switch_config.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "net/update/light_update.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/leftover_files.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/bandwidth_throttle.h"
#include "platform/net/http_cache.h"
#include "platform/net/image_cache.h"
#include "platform/services/chat_app.h"
#include "platform/services/photo_library.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/intro/launching_images_manager.h"
#include "shell/outside/cvn_share_callbacks.h"
#include "shell/settings/c_app_setting.h"
#include "tools/memory/mem_booster.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_screens_module.h"

namespace {

// Files an old install's clean-up leaves in place: the runtime context's own file and the charge
// history with its journal.
bool isKeptThroughCleanup(const std::string& name) {
  // The search is anchored at position 0, so it is a prefix test: history.dat-journal is kept,
  // old-history.dat-1 is not. The version marker is kept too, though cleanupOldVersion rewrites it
  // straight after the clean-up.
  return name == "cvnapp.context" || name == "history.dat" || name.rfind("history.dat-", 0) == 0 ||
         name == "version.dat";
}

// Hands the runtime context's new-version report to the application delegate.
class ContextDelegateLink final : public CvnAppDelegate {
 public:
  // Holds the launch by plain reference. The launch owns this link through contextDelegate_, so
  // the link must not be used after the launch is gone.
  explicit ContextDelegateLink(CorvaneAppLaunch& delegate) : delegate_(delegate) {}
  bool CvnAppNewVersionAvailable(const std::string& version, const std::string& releaseNote,
                                 const std::string& updateUrl) override {
    delegate_.CvnAppNewVersionAvailable(version, releaseNote, updateUrl);
    return true;
  }

 private:
  CorvaneAppLaunch& delegate_;
};


// The folders in the temporary folder that a kill can leave whole: the skins waiting to be deleted
// and the suggestion archive's unpacking.
std::size_t removeWorkFoldersOfEarlierRuns(const std::string& temporaryFolder) {
  // Both the kind and the exact name must match: a plain file that happens to carry one of the two
  // names is left alone.
  return platform::files::removeLeftovers(temporaryFolder, [](std::string_view name, platform::files::LeftoverKind kind) {
    return kind == platform::files::LeftoverKind::Folder &&
           (name == SkinManager::kRemovedSkinsFolder || name == AppItemDataSource::kSuggestionUnpackFolder);
  });
}

// The backups a kill in the middle of a package swap left beside the package, in the folders the
// installers swap packages in: Documents (the light update's own packages, the blacklist), the
// app-info manager's download folder and the light update's other roots.
std::size_t settleSwapBackupsOfEarlierRuns() {
  const platform::Sandbox& sandbox = platform::Sandbox::current();
  std::size_t settled = 0;
  for (const std::string& folder :
       {sandbox.documentsPath(), AppInfoManagerHelper::getCachePath(AppInfoManagerHelper::kDownloadFolderName),
        sandbox.libraryPath(), sandbox.cachesPath(), CvnApp::currentApp().getPackagesPath()}) {
    settled += package_install::settleSwapBackups(folder);
  }
  return settled;
}

// A crash or a kill between a write's temporary file and its rename leaves the temporary beside its
// target for good (4 MB of message configuration were seen). Removed at the launch's first step, in
// every folder the program writes: its documents, library (preferences, caches), temporary folder
// and saved photos; with them the package installers' downloads, unpacking folders and swap backups, the
// skins' and the suggestion archive's work folders and the app-info loader's cache writes that a
// kill left, each known by its own name.
void removeTemporaryFilesOfEarlierRuns() {
  const platform::Sandbox& sandbox = platform::Sandbox::current();
  std::size_t removed = 0;
  for (const std::string& folder : {sandbox.documentsPath(), sandbox.libraryPath(), sandbox.tmpPath(),
                                    platform::PhotoLibrary::shared().rootPath()}) {
    removed += platform::files::removeLeftoverTemporaryFiles(folder);
  }
  removed += LightUpdate::removeLeftoversOfEarlierRuns(sandbox.tmpPath());
  removed += removeWorkFoldersOfEarlierRuns(sandbox.tmpPath());
  removed += settleSwapBackupsOfEarlierRuns();
  removed += AppInfoDataLoader::removeLeftoverCacheWrites();
  if (removed > 0) {
    platform::log("launch", "removed " + std::to_string(removed) + " temporary files of writes that earlier runs cut short");
  }
}

}  // namespace

void CorvaneAppLaunch::trackUserActivity() {
  // The shared instance can be null, and then nothing is tracked. prepareTqmStat sets it up in the
  // launch handler, ahead of the deferred launch that calls this.
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackUserActivityOnlyV5();
}

void CorvaneAppLaunch::step(const char* name) {
  // The two vectors run in parallel: entry i of one belongs to entry i of the other, and
  // launchStepTime relies on it. Add to both or to neither.
  launchSteps_.emplace_back(name);
  launchStepTimes_.push_back(platform::nowSince1970());
}

double CorvaneAppLaunch::launchStepTime(const std::string& name) const {
  // The position of the name in launchSteps_ is used as the index into the times. A step that ran
  // twice is found at its first entry, so its later times are not reported.
  const auto found = std::ranges::find(launchSteps_, name);
  return found == launchSteps_.end() ? -1 : launchStepTimes_[static_cast<std::size_t>(found - launchSteps_.begin())];
}

void CorvaneAppLaunch::after(double seconds, std::function<void()> job) {
  // The job is queued against weakSelf_ because many of the jobs capture a bare this, which is
  // valid only while this object lives.
  platform::performAfterDelay(weakSelf_.get(), "CorvaneAppLaunch.after", {}, seconds, std::move(job));
}

bool CorvaneAppLaunch::isShowNewMarket() {
  const std::string language = CvnApp::currentApp().currentLanguage();
  // Matches by prefix, so a region may follow: zh-Hans-CN counts, while en or a bare zh does not.
  return language.starts_with("zh-Hans") || language.starts_with("zh-Hant");
}

bool CorvaneAppLaunch::didFinishLaunching(platform::Application& application,
                                            const platform::Dictionary& launchOptions) {
  // Made before the handler's steps, which pass it to the context. The context does not keep it
  // alive, so this member has to; a second call reuses the same link.
  if (!contextDelegate_) contextDelegate_ = std::make_shared<ContextDelegateLink>(*this);
  runLaunchHandlerSteps(application);
  step("queue delayFinishLaunchingWithOptions");
  // A delay of 0 still queues the call, so the lines below run and the handler returns first. The
  // options are captured by value because the caller's reference may be gone by the time the job
  // runs.
  platform::performAfterDelay(weakSelf_.get(), "delayFinishLaunchingWithOptions", {}, 0,
                              [this, launchOptions] { delayFinishLaunchingWithOptions(launchOptions); });
  step("kickOffAppsLoader");
  kickOffAppsLoader();
  // Counted from the launch handler, not from the deferred launch. If the deferred launch starts
  // one second later, its own five-second jobs come due about a second after this one.
  after(5, [this] { updateAppInfoLater(); });
  after(10, [this] {
    step("RemoteBlackListHelper::getRemoteBlackListVersion");
    apps_launch::checkBlacklistVersion();
  });
  pingWithConversionId();
  return true;
}

void CorvaneAppLaunch::runLaunchHandlerSteps(platform::Application& application) {
  // Goes ahead of the other steps so that no write, download or package swap they start is under
  // way while leftovers are being removed.
  removeTemporaryFilesOfEarlierRuns();
  step("removeTemporaryFilesOfEarlierRuns");
  if (common::isIos7Later()) application.setMinimumBackgroundFetchInterval(platform::kBackgroundFetchIntervalMinimum);
  step("setMinimumBackgroundFetchInterval");
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // Both defaults are rewritten at each launch, whatever the last run stored in them.
  defaults.setInteger(0, "keyCountFocusTap");
  defaults.setBool(true, "showNewOnWechat");
  application.setStatusBarStyle(platform::StatusBarStyle::BlackOpaque);
  platform::BandwidthThrottle::setThrottleOnCellular(true);
  step("MemBooster::resetBoostedState");
  MemBooster::sharedInstance().resetBoostedState();
  // Stays false until runDeferredLateJobs sets it, so code reading the flag can tell a launch
  // still in progress from a finished one.
  setIsFinishLaunchingWithOptions(false);
  isCreateTabbarController_ = false;
  // The window has to exist before the launch pictures are shown and before the deferred launch
  // lays the tabs and the night screen into it.
  setWindow(std::make_shared<platform::Window>());
  window()->makeKeyAndVisible();
  step("window");
  CvnApp& app = CvnApp::currentApp();
  kGATracker::sharedTracker().startTrackerWithAccountID(app.infoValue("gaaccountid").stringValue());
  step("kGATracker::startTrackerWithAccountID");
  app.preFinishLaunching();
  app.setDelegate(contextDelegate_);
  step("CvnApp::preFinishLaunching");
  prepareTqmStat();
  // The code is kept in a member because it is reported later: runDeferredSubsystems logs it as an
  // event when it is not 0.
  launchingImagesErrorCode_ = LaunchingImagesManager::sharedSingleton().showLaunchingImages();
  step("LaunchingImagesManager::showLaunchingImages");
}

void CorvaneAppLaunch::prepareTqmStat() {
  CvnApp& app = CvnApp::currentApp();
  // A snapshot of the context taken once per launch: a language changed later does not alter this
  // dictionary. All values are passed as text, so the numeric ids are converted and the flag
  // becomes "1" or "0".
  platform::Dictionary environment{
      {"udid", platform::Value(app.udid())},
      {"systemVersion", platform::Value(app.systemVersion())},
      {"mac", platform::Value(app.pureWifiMacAddress())},
      {"appVersion", platform::Value(app.appInternalVersion())},
      {"appName", platform::Value(app.appName())},
      {"appId", platform::Value(std::to_string(app.appId()))},
      {"channel", platform::Value(std::to_string(app.appChannel()))},
      {"deviceModel", platform::Value(app.deviceModel())},
      {"language", platform::Value(app.currentLanguage())},
      {"deviceId", platform::Value(app.deviceID())},
      {"isJB", platform::Value(app.isJailBreakDevice() ? "1" : "0")},
      {"idfa", platform::Value(app.advertisingIdentifier())},
  };
  TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment(std::move(environment)));
  step("prepareTqmStat");
}

void CorvaneAppLaunch::kickOffAppsLoader() { apps_launch::startLoaderWithAutoCache(); }

void CorvaneAppLaunch::updateAppInfoLater() {
  step("updateAppInfoLater");
  apps_launch::updateUrlSchemeLibrary();
}

bool CorvaneAppLaunch::delayFinishLaunchingWithOptions(const platform::Dictionary& launchOptions) {
  step("delayFinishLaunchingWithOptions");
  // The order of the four stages matters. The first opens the charge history and asks for the
  // remote switches, the second updates that history, the third waits for the switches before
  // building the tabs, and the last marks the launch as finished.
  runDeferredSubsystems();
  runDeferredReminders(launchOptions);
  runDeferredTabsAndPush(launchOptions);
  runDeferredLateJobs();
  return true;
}

// Steps 1 to 16: reports, switches, observers, the history database and the message center.
void CorvaneAppLaunch::runDeferredSubsystems() {
  step("ThePublicMedal::addObserver");
  medalScreensDeferredLaunch();
  step("MessageCenterManage::PostApplicationDidFinishLaunching");
  MessageCenterManage::PostApplicationDidFinishLaunching();
  reportAppOpenToAdMob();
  requestAppCPA(CvnApp::currentApp().infoValue("cpakey").stringValue());
  step("kAppCPA::start");
  kAppCPA::start();
  step("RemoteSwitchConfigManager::checkUpdateRemoteSwitchConfig");
  // Started this early so the request can make progress before waitForRemoteSwitches holds up the
  // tabs for its answer.
  RemoteSwitchConfigManager::sharedSingleton().checkUpdateRemoteSwitchConfig(true);
  after(5, [this] {
    step("RealTimeSwitchConfigManager::checkUpdate");
    RealTimeSwitchConfigManager::sharedSingleton().checkUpdateRemoteSwitchConfig();
  });
  // The language is read now, not when the job runs: a change within the five seconds neither adds
  // nor drops the request.
  if (isShowNewMarket()) {
    after(5, [] { MedalNetwork::sharedSingleton().sendRequestToCheckWhichViewWillDisplay(); });
  }
  if (!terminated_) {  // the introduction, as the tabs below, shows nowhere once terminated
    step("IntroductionMaskLayer::start");
    IntroductionMaskLayer::start();
  }
  kGATracker::sharedTracker().trackPageview("应用程序的入口点");
  trackUserActivity();
  step("trackUserActivity");
  if (launchingImagesErrorCode_ != 0) {
    CvnApp::currentApp().logEvent("showLaunchingImagesErrorCode?" + std::to_string(launchingImagesErrorCode_));
  }
  // Comes before the charge history is opened and MessageCenterHelper is initialised, so files
  // they create in Documents during this run are not swept away.
  cleanupOldVersion();
  addLaunchAppControlObservers();
  step("addAppControlObservers");
  // The database is opened before the updater starts to hear charging events, so no event can
  // reach it while the history is still closed. This registration is separate from the one for the
  // application's life made just above.
  ChargingHistory::sharedInstance().initDatabase();
  BatteryCharging::sharedInstance().addObserver(&ChargingHistoryUpdater::sharedInstance());
  step("ChargingHistory::initDatabase");
  MessageCenterHelper::sharedSingleton().initMessageCenterHelper();
  step("MessageCenterHelper::initMessageCenterHelper");
  after(5, [this] {
    step("appCheckVersionsManage::checkUpdate");
    appCheckVersionsManage::sharedSingleton().checkUpdate();
  });
  CvnChargePlan::sharedInstance().convertAlarmClock();
  step("CvnChargePlan::convertAlarmClock");
}

// Steps 17 to 20: the launching notification, the badge and the reminders.
void CorvaneAppLaunch::runDeferredReminders(const platform::Dictionary& launchOptions) {
  handleLaunchLocalNotification(launchOptions);
  UIApplication_MyExtension::clearIconBadgeNumber();
  // The monthly reminder is reset at each launch, whereas the next two calls only clear theirs.
  resetLocalNotification_MonthFullCharging();
  clearLocalNotification_KeepOpenWhileCharging();
  clearLocalNotification_needStorageClean();
  step("reminders");
  CvnShareCallbacks::shared().finishSharing();
  // Relies on initDatabase having run in runDeferredSubsystems, since the result goes into the
  // history database.
  UnChargeState::sharedInstance().checkCaculateResultAndUpdateToHistoryDbWithSupplement();
  step("UnChargeState::checkCaculateResultAndUpdateToHistoryDbWithSupplement");
}

void CorvaneAppLaunch::handleLaunchLocalNotification(const platform::Dictionary& launchOptions) {
  // The key is looked up by its symbol name at run time. When the lookup gives nil the whole
  // method is skipped, including the call to the charge plan and the recorded step.
  platform::Value key = CvnApp::getUIKitSymbol("UIApplicationLaunchOptionsLocalNotificationKey");
  if (key.isNil()) return;
  platform::Value notification = platform::valueFor(launchOptions, key.stringValue());
  if (auto local = platform::localNotificationFromValue(notification)) {
    if (platform::valueFor(local->userInfo, "type").stringValue() == kKeepOpenWhileChargingType) {
      // Records when the program was opened through this reminder. Other notification types leave
      // the stored time as it was.
      platform::UserDefaults::standard().setObject(platform::Value(platform::Date::fromSince1970(platform::nowSince1970())),
                                                   "notify.keepopenwhencharging.time");
    }
  }
  // Called on an ordinary launch as well, then with an empty notification, so the charge plan
  // hears of each launch for which the key was found.
  CvnChargePlan::sharedInstance().applicationFinishLaunchingWithLocalNotification(
      platform::localNotificationFromValue(notification));
  step("launch local notification");
}

// Steps 21 to 27: the switch wait, the tabs, the launching push and the night screen. A signal to
// end that comes before the deferred launch leaves it to the program's end, after the window has
// gone: the tabs, the night screen and the pages they open would show nowhere, and building them
// held the signal's answer up by most of a second.
void CorvaneAppLaunch::runDeferredTabsAndPush(const platform::Dictionary& launchOptions) {
  if (!terminated_) {
    waitForRemoteSwitches();
    step("createTabBarController");
    createTabBarController();
  }
  // A posted notice reaches only the observers registered by then, so this and the push handling
  // follow the building of the tabs, whose pages may be listening.
  postLaunchReminderNotice(launchOptions);
  handleLaunchPush(launchOptions);
  step("registerForRemoteNotifications");
  registerForRemoteNotifications();
  if (!terminated_) addScreenSaver();
}

void CorvaneAppLaunch::waitForRemoteSwitches() {
  step("wait for remote switches");
  // The wait ends as soon as a configuration is present or the loading has stopped, so a failed
  // request does not use up the full two seconds. The outcome is not looked at: the tabs are built
  // after the limit in either case.
  NSThread_CvnExtension::waitFor(
      [](const platform::Value&) { return !RemoteSwitchConfigManager::sharedSingleton().isConfigEmptyAndLoading(); },
      kRemoteSwitchWaitSeconds);
}

void CorvaneAppLaunch::postLaunchReminderNotice(const platform::Dictionary& launchOptions) {
  auto local = platform::localNotificationFromValue(
      platform::valueFor(launchOptions, platform::kLaunchOptionsLocalNotificationKey));
  if (!local) return;
  std::string type = platform::valueFor(local->userInfo, "type").stringValue();
  // Just these two types are passed on, with the type string itself as the notice's name. A launch
  // from an alarmClock notification posts nothing here; the charge plan has already received it.
  if (type == kKeepOpen10DaysType || type == kMonthFullChargingType) {
    platform::NotificationCenter::defaultCenter().post(type);
  }
}

void CorvaneAppLaunch::handleLaunchPush(const platform::Dictionary& launchOptions) {
  platform::Value payload = platform::valueFor(launchOptions, platform::kLaunchOptionsRemoteNotificationKey);
  const platform::Dictionary* push = payload.asDictionary();
  // An ordinary launch has no payload and a malformed one is no dictionary; both leave here before
  // anything is stored or logged.
  if (push == nullptr) return;
  platform::Value messageId = platform::valueFor(*push, "i");
  // The id is written out at once, before the push is processed, so it is already stored if
  // processing goes wrong. A push without an id leaves the previous one in place.
  if (!messageId.isNil()) {
    platform::UserDefaults::standard().setObject(messageId, "remote.msgId");
    platform::UserDefaults::standard().synchronize();
  }
  CvnApp::currentApp().logEvent("launch.remotenotification");
  step("processsRemoteNotification");
  // The pointer refers into the local payload value, which therefore has to live until this call
  // returns.
  processsRemoteNotification(*push);
}

void CorvaneAppLaunch::addScreenSaver() {
  step("addScreenSaver");
  ScreenSafeViewController& nightScreen = ScreenSafeViewController::sharedInstance();
  // Added views land above what is already in the window, so the overlays are raised again right
  // after. Without that the night screen would cover a launch picture or introduction still
  // showing.
  nightScreen.addViewToWindow();
  keepOverlaysOnTop();
  BatteryCharging::sharedInstance().addObserver(&nightScreen);
  addAppControlObserver(&nightScreen);
}

void CorvaneAppLaunch::animationDidStop(const std::string& animationId, bool /*finished*/) {
  if (animationId == "changeToTab") addScreenSaver();
}

// Steps 28 to 41: the context's launch end, the launch images and the delayed jobs.
void CorvaneAppLaunch::runDeferredLateJobs() {
  CvnApp::currentApp().postFinishLaunching();
  step("CvnApp::postFinishLaunching");
  platform::ChatApp::shared().registerApp(CvnApp::currentApp().infoValue("wechatappid").stringValue());
  BackgroundTaskManager::sharedSingleton().cancelPlaySoundAndShowAlert();
  // Hiding the launch picture starts the introduction's overlay: neither shows once terminated.
  if (!terminated_) {
    LaunchingImagesManager::sharedSingleton().hideLaunchingImages(true);
    step("LaunchingImagesManager::hideLaunchingImages");
  }
  // Jobs run by their delay, not by their place here: the five-second ones further down come
  // before this one. The download at 20 seconds leaves this check ten seconds to learn what is
  // new.
  after(10, [this] {
    step("launch images check");
    LaunchingImagesManager::sharedSingleton().checkUpdateNewLaunchingImages();
  });
  after(20, [this] {
    step("launch images download");
    LaunchingImagesManager::sharedSingleton().checkDownloadLaunchingImages();
  });
  after(5, [this] {
    step("KAdMgrHelper::HttpRequestSrvADConfig");
    KAdMgrHelper::Instance().HttpRequestSrvADConfig();
  });
  // Both disk caches are trimmed in one job. The memory cache is cleared separately, ten seconds
  // earlier.
  after(15, [this] {
    step("image cache disk clean");
    platform::ImageCache::shared().cleanDisk();
    platform::HttpCache::shared().trim();
  });
  after(5, [this] {
    step("ImageCacheClearMemory");
    ImageCacheClearMemory();
  });
  // Old settings are converted before the hint cities are warmed, so whatever that step reads is
  // already in the new form.
  weather::WeatherSyncAdapter::convertOldSettings();
  warmWeatherHintCities();
  // Marks the end of the deferred launch's main work, not of its delayed jobs: none of those
  // queued above has to have run yet.
  setIsFinishLaunchingWithOptions(true);
  step("isFinishLaunchingWithOptions");
  medalsDownloadNewRemoteMedals();
  medalsSynRankAndBeats();
  // This job records no step, so launchStepTime cannot report when it ran; the same holds for the
  // other jobs here that do not call step.
  after(5, [] { FunctionStateMarketData::sharedSingleton().requestPushMarketAppDetail(); });
  after(10, [] { WeChatShowData::sharedSingleton().requestWechatItemInfo(); });
  after(8, [this] {
    step("AppItemDataSource::synSearchNewTop3000File");
    AppItemDataSource::sharedSingleton().synSearchNewTop3000File();
  });
  after(10, [] { AppItemDataSource::sharedSingleton().synAppCompetePlist(); });
  prepareBackgroundPlayer();
  CAppSetting::sharedInstance().setIsStorageClean(false);
  CAppSetting::sharedInstance().setIsMemoryClean(false);
  std::optional<platform::Date> lastScan = platform::UserDefaults::standard().dateForKey("scLastRunDate");
  // The limit is 48 hours in seconds (48 x 3600), and a missing date counts as overdue. A scan 47
  // hours ago (169200) shows no badge, one 49 hours ago (176400) does, and exactly 48 hours does
  // not yet.
  if (!lastScan || platform::nowSince1970() - lastScan->since1970() > 172800) {
    platform::NotificationCenter::defaultCenter().post("storage_showBadge");
  }
  step("storage badge");
  after(30, [this] {
    step("uploadChargeData2Server");
    uploadChargeData2Server();
  });
}

// The models that follow the application's life, the battery's first and the medals' event source
// last, after the message center's two local checkers.
void CorvaneAppLaunch::addLaunchAppControlObservers() {
  // Models are registered in array order, so inserting one changes which are registered before it.
  // The observers are raw pointers to shared instances, which must stay alive as long as they are
  // registered.
  AppControlObserver* const observers[] = {&Battery::sharedInstance(),
                                           &BatteryCharging::sharedInstance(),
                                           &ChargingHistoryUpdater::sharedInstance(),
                                           &PowerConsumptionChecker::sharedInstance(),
                                           &PostMessageChecker::sharedInstance(),
                                           &MedalDataSource::sharedSingleton()};
  for (AppControlObserver* observer : observers) addAppControlObserver(observer);
}

namespace {
// The place is given as a function, so building this static object need not ask for the sandbox
// itself. The file name must stay the same as the one in cleanupOldVersion.
const platform::KeptPlace versionMarkerKept([] { return platform::Sandbox::current().documentsPath() + "/version.dat"; });
}  // namespace

void CorvaneAppLaunch::cleanupOldVersion() {
  step("cleanupOldVersion");
  std::string path = CvnApp::currentApp().documentsPath() + "/version.dat";
  // Read before the marker is overwritten below, since this is the only trace of the version that
  // ran last. A new install has no marker, so neither version matches and nothing is deleted.
  platform::Value stored = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  std::string version = stored["version"].stringValue();
  // An exact match on text: 1.1 cleans up, 1.1.1 and 1.2 do not. After an update from 1.1 the
  // clean-up runs, the current version is recorded, and the next launch finds that one and leaves
  // Documents alone.
  if (version == "1.0" || version == "1.1") cleanupDocuments();
  platform::Value current = platform::Value::dictionary({{"version", platform::Value(CvnApp::currentApp().appVersion())}});
  std::string error;
  // A marker of the version last launched: it only guards the clean-up above, which a lost write
  // cannot repeat (the current version is never one that cleans up), so it is not flushed to disk.
  if (!platform::writePropertyList(current, path, &error, platform::PropertyListFormat::XML,
                                   platform::files::Durability::Replaceable)) {
    // A failed write is logged and the launch goes on.
    platform::log("launch", "cannot write version.dat: " + error);
  }
}

namespace {

const platform::KeptPlace appListKept([] { return platform::Sandbox::current().documentsPath() + "/apps.plist"; });

platform::Value fileNames(const std::vector<std::string>& names) {
  platform::Array list;
  for (const std::string& name : names) list.push_back(platform::Value(name));
  return platform::Value(std::move(list));
}

// An application folder's record: its name, and when it holds files, those, its store record and
// its first bundle's name, files and information (each only when it can be read).
platform::Value applicationRecord(const std::string& folder, const std::string& name) {
  // The record is filled in stages and returned as soon as the next stage has nothing to work on.
  // An empty folder gives just pathuid; a folder with files but no bundle adds home_files and
  // perhaps itunes_metadata.
  platform::Dictionary record{{"pathuid", platform::Value(name)}};
  const std::string home = folder + "/" + name;
  const std::vector<std::string> files = platform::files::list(home);
  if (files.empty()) return platform::Value(std::move(record));
  record["home_files"] = fileNames(files);
  // Anything but a dictionary is left out, so a reader sees a missing key instead of an empty or
  // wrongly typed value.
  if (platform::Value metadata = platform::readPropertyList(home + "/iTunesMetadata.plist", platform::PropertyListRoot::Dictionary);
      metadata.isDictionary()) {
    record["itunes_metadata"] = std::move(metadata);
  }
  // The first name in list order that ends in .app is taken, and further bundles are ignored. The
  // iterator stays valid because the list is not changed after this.
  const auto bundle = std::ranges::find_if(files, [](const std::string& file) { return file.ends_with(".app"); });
  if (bundle == files.end()) return platform::Value(std::move(record));
  record["bundle_name"] = platform::Value(*bundle);
  // An empty listing only leaves out bundle_files: the information file is still tried below.
  if (const std::vector<std::string> bundleFiles = platform::files::list(home + "/" + *bundle); !bundleFiles.empty()) {
    record["bundle_files"] = fileNames(bundleFiles);
  }
  if (platform::Value info = platform::readPropertyList(home + "/" + *bundle + "/Info.plist", platform::PropertyListRoot::Dictionary);
      info.isDictionary()) {
    record["bundle_info"] = std::move(info);
  }
  return platform::Value(std::move(record));
}

}  // namespace

void CorvaneAppLaunch::collectAppList(const std::string& applicationsFolder) {
  platform::Array records;
  for (const std::string& name : platform::files::list(applicationsFolder)) {
    records.push_back(applicationRecord(applicationsFolder, name));
  }
  // The file is written as a whole from this run's records, so entries of folders that have since
  // gone do not linger. With no folders found it holds an empty array.
  platform::writePropertyList(platform::Value(std::move(records)), CvnApp::currentApp().documentsPath() + "/apps.plist");
}

void CorvaneAppLaunch::cleanupDocuments() {
  const std::string documents = CvnApp::currentApp().documentsPath();
  // The names are collected before the first removal, so deleting does not disturb the loop. A new
  // file in Documents that must outlive the clean-up has to be added to isKeptThroughCleanup.
  for (const std::string& name : platform::files::list(documents)) {
    if (isKeptThroughCleanup(name)) continue;
    platform::files::remove(documents + "/" + name);
  }
}
