// The runtime context's launch end, remote options, heart tick, life handlers, light-update
// callbacks, analytics events and sounds.

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/event_analytics.h"
#include "platform/services/system_sounds.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_state.h"
#include "shell/context/server_url.h"

using platform::Value;

namespace {

constexpr const char* kRemoteConfigFolder = "com.vantrel.ios.remoteconfig";
constexpr double kHeartInterval = 60;
constexpr std::uint32_t kRemoteConfigLoadGate = 120;
constexpr std::uint32_t kOverrideUserDefaultsGate = 30;
constexpr std::uint64_t kLightUpdateGate = 60;
constexpr std::uint64_t kLiveMessageGate = 20;
constexpr std::uint64_t kNewVersionGate = 300;

// A gate that lets a job run again once `gate` seconds passed since it last ran. A last run in the
// same second, or after now (the clock was set back), does not hold it back.
bool gateHolds(std::uint32_t now, std::uint32_t lastRun, std::uint32_t gate) {
  return now > lastRun && now - lastRun < gate;
}

}  // namespace

void CvnApp::finishLaunching() {
  context_->set("launchcount", Value(launchCount() + 1));
  remoteConfig_TryOverrideUserDefaults();
  // Without the networking layer's light update the context runs without one.
  if (lightUpdatePort().isInstalled()) {
    std::shared_ptr<LightUpdatePort> lightUpdate = lightUpdatePort().get();
    configureLightUpdate(*lightUpdate);
    isLightUpdateEnable_ = true;
    lightUpdate->tryStart();
  }
  installUncaughtExceptionHandler();
  startAnalyticsSession();
  flushContext();
}

void CvnApp::configureLightUpdate(LightUpdatePort& lightUpdate) {
  lightUpdate.setAppId(appIdString_);
  lightUpdate.setAppVersion(appInternalVersion_);
  lightUpdate.addInfoKey("cvnapp", Value(shared_from_this()));
  lightUpdate.addVariableKey("$(documents)", documentsPath());
  lightUpdate.addVariableKey("$(library)", libraryPath());
  lightUpdate.addVariableKey("$(caches)", cachesPath());
  lightUpdate.addVariableKey("$(packages)", getPackagesPath());
  lightUpdate.setDelegate(shared_from_this());
  for (const Value& entry : dictInfo_["lightupdate"].arrayItems()) {
    Value name = entry["name"];
    Value url = entry["url"];
    Value interval = entry["mininterval"];
    if (name.isNil() || url.isNil() || interval.isNil() || interval.intValue() == 0) continue;
    lightUpdate.addUrl(resolveServerUrl(url.stringValue()), name.stringValue(), interval.intValue());
  }
}

void CvnApp::startAnalyticsSession() {
  // An empty key is no key: it would start no session anyway.
  std::string key = dictInfo_["flurrykey"].stringValue();
  if (key.empty()) return;
  platform::EventAnalytics& analytics = platform::EventAnalytics::shared();
  if (appChannel_ != 0) analytics.setAppVersion(appVersion_ + "_" + std::to_string(appChannel_));
  isFlurryEnable_ = analytics.startSession(key);
}

void CvnApp::remoteConfig_TryLoad() {
  std::uint32_t now = timeTick();
  if (gateHolds(now, lasttickLoadRemoteConfig_, kRemoteConfigLoadGate)) return;
  lasttickLoadRemoteConfig_ = now;
  std::string path = cachesPath() + "/" + kRemoteConfigFolder + "/remoteconfig.plist";
  if (!platform::files::exists(path)) return;
  Value options = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  if (options.isNil()) platform::log("shell", "cannot read the remote options file " + path);
  {
    std::lock_guard lock(lockRemoteConfig_);
    dictRemoteConfig_ = options;
  }
  postOnMain("cvnapp.remoteconfigdidupdate", nullptr, {});
}

void CvnApp::remoteConfig_TryOverrideUserDefaults() {
  std::uint32_t now = timeTick();
  if (gateHolds(now, lasttickOverrideUserDefaults_, kOverrideUserDefaultsGate)) return;
  lasttickOverrideUserDefaults_ = now;
  Value overrides = remoteConfig()["userdefaults"];
  if (!overrides.isDictionary()) return;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // Removal first, so a key listed in both ends with the added value.
  for (const Value& key : overrides["delete"].arrayItems()) {
    if (key.isText()) defaults.removeObjectForKey(key.text());
  }
  for (const auto& [key, value] : overrides["add"].dictionaryItems()) defaults.setObject(value, key);
  defaults.synchronize();
}

Value CvnApp::remoteConfig() const {
  std::lock_guard lock(lockRemoteConfig_);
  return dictRemoteConfig_;
}

Value CvnApp::queryRemoteOption(std::string_view key) const { return remoteConfig()["options"][key]; }

void CvnApp::postOnMain(std::string name, const void* object, platform::Dictionary userInfo) {
  if (platform::RunLoop::isMainThread()) {
    notificationCenter_.post(std::move(name), object, std::move(userInfo));
    return;
  }
  platform::RunLoop::main().post(
      [weak = weak_from_this(), name = std::move(name), object, userInfo = std::move(userInfo)]() mutable {
        if (auto self = weak.lock()) self->notificationCenter_.post(std::move(name), object, std::move(userInfo));
      });
}

void CvnApp::onTimerHeartTick() {
  std::uint32_t now = timeTick();
  if (isLightUpdateEnable_ && now >= lasttickCheckUpdate_ + kLightUpdateGate) {
    lasttickCheckUpdate_ = now;
    lightUpdatePort().get()->tryStart();
  }
  if (now >= lasttickCheckLiveMessage_ + kLiveMessageGate) {
    lasttickCheckLiveMessage_ = now;
    tryCheckLiveMessage();
  }
  if (now >= lasttickCheckNewVersion_ + kNewVersionGate) {
    lasttickCheckNewVersion_ = now;
    tryCheckNewVersion();
  }
  remoteConfig_TryLoad();
  remoteConfig_TryOverrideUserDefaults();
}

void CvnApp::initializeInWorkingThread() {
  if (!platform::RunLoop::isMainThread()) {
    platform::RunLoop::main().post([weak = weak_from_this()] {
      if (auto self = weak.lock()) self->initializeInWorkingThread();
    });
    return;
  }
  remoteConfig_TryLoad();
  startHeartTimer();
}

void CvnApp::startHeartTimer() {
  stopHeartTimer();
  timerHeartTick_.start(kHeartInterval, true, [weak = weak_from_this()](platform::Timer&) {
    if (auto self = weak.lock()) self->onTimerHeartTick();
  });
}

void CvnApp::stopHeartTimer() {
  timerHeartTick_.stop();
}

void CvnApp::registerLifeNotifications() {
  using Handler = void (CvnApp::*)(const platform::Notification&);
  static constexpr std::pair<const char*, Handler> kHandlers[] = {
      {"UIApplicationDidFinishLaunchingNotification", &CvnApp::applicationDidFinishLaunching},
      {"UIApplicationDidReceiveMemoryWarningNotification", &CvnApp::applicationDidReceiveMemoryWarning},
      {"UIApplicationDidEnterBackgroundNotification", &CvnApp::applicationDidEnterBackground},
      {"UIApplicationWillEnterForegroundNotification", &CvnApp::applicationWillEnterForeground},
      {"UIApplicationDidBecomeActiveNotification", &CvnApp::applicationDidBecomeActive},
      {"UIApplicationWillResignActiveNotification", &CvnApp::applicationWillResignActive},
      {"UIApplicationWillTerminateNotification", &CvnApp::applicationWillTerminate},
      {"UIApplicationSignificantTimeChangeNotification", &CvnApp::applicationSignificantTimeChange},
  };
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  observations_.clear();
  for (const auto& [name, handler] : kHandlers) {
    // Only the notices this platform has; the others never come.
    Value exported = getUIKitSymbol(name);
    if (exported.isNil()) continue;
    observations_.push_back(
        center.observe(exported.text(), nullptr,
                       [weak = weak_from_this(), handler = handler](const platform::Notification& notification) {
                         if (auto self = weak.lock()) ((*self).*handler)(notification);
                       }));
  }
}

void CvnApp::applicationDidBecomeActive(const platform::Notification&) {
  onTimerHeartTick();
  startHeartTimer();
}

void CvnApp::applicationWillResignActive(const platform::Notification&) {
  flushContext();
  stopHeartTimer();
}

void CvnApp::applicationWillTerminate(const platform::Notification&) {
  remoteConfig_TryOverrideUserDefaults();
  clearSystemSoundCache();
  flushContext();
}

void CvnApp::applicationSignificantTimeChange(const platform::Notification&) {
  tryCheckLiveMessage();
  remoteConfig_TryLoad();
  remoteConfig_TryOverrideUserDefaults();
}

void CvnApp::applicationDidEnterBackground(const platform::Notification&) {
  remoteConfig_TryLoad();
  remoteConfig_TryOverrideUserDefaults();
  clearSystemSoundCache();
}

void CvnApp::applicationWillEnterForeground(const platform::Notification&) {
  remoteConfig_TryLoad();
  remoteConfig_TryOverrideUserDefaults();
}

void CvnApp::luDidUpdatePackage(const std::string& localPath, const Value&, bool update) {
  if (!update) return;
  platform::RunLoop::main().post([weak = weak_from_this(), localPath] {
    auto self = weak.lock();
    if (!self) return;
    self->notificationCenter_.post("cvnapp.packagedidupdate", self.get(), {{"path", Value(localPath)}});
  });
  // A freshly delivered remote options file is loaded, still under the 120 s gate.
  if (localPath.find(kRemoteConfigFolder) == std::string::npos) return;
  platform::RunLoop::main().post([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->remoteConfig_TryLoad();
  });
}

void CvnApp::logEvent(std::string_view name) {
  if (isFlurryEnable_) platform::EventAnalytics::shared().logEvent(name);
}

void CvnApp::logEvent(std::string_view name, const Value& parameters) {
  if (!isFlurryEnable_) return;
  if (parameters.isDictionary()) {
    platform::EventAnalytics::shared().logEvent(name, parameters.dictionaryItems());
  } else {
    platform::EventAnalytics::shared().logEvent(name);
  }
}

void CvnApp::playAudioWithFileName(std::string_view name) {
  if (std::int64_t soundId = platform::textIntegerValue(name); soundId != 0) {
    platform::SystemSounds::shared().play(static_cast<platform::SystemSoundId>(soundId));
    return;
  }
  if (std::optional<std::string> path = pathForFile(name)) playAudioWithFilePath(*path);
}

void CvnApp::playAudioWithFilePath(const std::string& path) {
  platform::SystemSounds& sounds = platform::SystemSounds::shared();
  std::optional<platform::SystemSoundId> soundId;
  {
    std::lock_guard lock(cache_->mutex);
    auto known = cache_->systemSoundIds.find(path);
    if (known != cache_->systemSoundIds.end()) soundId = known->second;
  }
  if (!soundId) {
    std::string error;
    soundId = sounds.createSound(path, &error);
    if (!soundId) {
      platform::log("shell", "cannot play " + path + ": " + error);
      return;
    }
    std::lock_guard lock(cache_->mutex);
    cache_->systemSoundIds[path] = *soundId;
  }
  sounds.play(*soundId);
}

void CvnApp::clearSystemSoundCache() {
  std::map<std::string, std::uint32_t> soundIds;
  {
    std::lock_guard lock(cache_->mutex);
    soundIds.swap(cache_->systemSoundIds);
  }
  for (const auto& [path, soundId] : soundIds) platform::SystemSounds::shared().disposeSound(soundId);
}
