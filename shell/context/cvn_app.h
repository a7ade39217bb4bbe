#pragma once
// The runtime context: one object for the life of the process that knows which application this is
// (ids, names, versions, channel), which device it runs on, how often and since when it has been
// launched, whether this install is new or an upgrade, and where its folders are. It keeps the
// remote options that a light-update package delivers, lets them override user defaults, and runs
// the 60 s heart tick while the application is active.
//
// Two files: the information file "cvnapp.info" among the resources (read once, never written)
// and the context file "cvnapp.context" in Documents (written whole and atomically). A context file
// that exists but cannot be read leaves the context empty for the process and is never written
// over, so the identity it holds survives for a later look; the fault is logged.
//
// Its own notices ("cvnapp.remoteconfigdidupdate", "cvnapp.packagedidupdate") go to its own
// notification center, always on the main thread.
//
// The entry function creates it and calls initialize() on the main thread before anything else; the
// identity values are fixed from then on and may be read from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "shell/context/cvn_app_delegate.h"
#include "shell/context/light_update_port.h"

namespace platform {
class Timer;
}

class CvnRecommendAppLocalItem;
class UIAlertView2;
class UIAlertView2Delegate;

class CvnApp final : public platform::ValueObject,
                     public LightUpdateDelegate,
                     public std::enable_shared_from_this<CvnApp> {
 public:
  static CvnApp& sharedInstance();
  // The same object; the name every caller uses.
  static CvnApp& currentApp();

  // --- Life, in the order the launch calls them --------------------------------------------------
  bool initialize();
  void preFinishLaunching();
  // Announces, once, a version change seen by initialize ("cvnapp.needResetConfigToNewInstall").
  void postFinishLaunching();

  // --- Identity, fixed by initialize -------------------------------------------------------------
  const std::string& appInternalName() const { return appInternalName_; }
  const std::string& appName() const { return appName_; }
  const std::string& appInternalVersion() const { return appInternalVersion_; }
  const std::string& appVersion() const { return appVersion_; }
  std::uint32_t appChannel() const { return appChannel_; }
  std::uint32_t appId() const { return appId_; }
  const std::string& appIdString() const { return appIdString_; }
  bool isJailBreakDevice() const { return isJailBreakDevice_; }
  bool isInSimulator() const { return isInSimulator_; }
  bool isFlurryEnable() const { return isFlurryEnable_; }
  bool isLightUpdateEnable() const { return isLightUpdateEnable_; }

  // From the context file; empty when the file could not be read.
  std::optional<platform::Date> firstLaunchTime() const;
  std::uint32_t launchCount() const;
  std::optional<std::string> installType() const;
  std::optional<std::string> appLastVersion() const;
  std::optional<std::int64_t> appLastChannel() const;

  // --- Device -------------------------------------------------------------------------------------
  std::uint32_t timeTick() const;
  std::string currentLanguage() const;
  std::string currentLocale() const;
  std::string currentTimezone() const;
  std::string udid() const;
  std::string deviceID() const;
  std::string wifiMacAddress() const;
  std::string pureWifiMacAddress() const;
  // The device profile's model identifier ("iPhone5,2"), not this machine's uname.
  std::string deviceModel() const;
  std::string systemVersion() const;
  std::string carrier() const;
  // Always empty: only the ad network's own code looks the identifier up.
  std::string advertisingIdentifier() const { return {}; }

  // --- Folders --------------------------------------------------------------------------------------
  std::string getDocumentsPath() const;
  std::string getLibraryPath() const;
  std::string getCachesPath() const;
  // Library/cvnpackages, where light-update packages live.
  std::string getPackagesPath() const;
  std::string getPackagePath(std::string_view name) const;
  // The three folders above, computed on first use and kept.
  const std::string& documentsPath() const;
  const std::string& libraryPath() const;
  const std::string& cachesPath() const;
  // The resource of that name and extension ("alarm.caf"), or nothing.
  std::optional<std::string> pathForFile(std::string_view fileName) const;

  // --- Files --------------------------------------------------------------------------------------
  void loadInfo();
  // The information file's value under the key (the product's configuration: tracking ids, the CPA
  // key), nil when absent.
  platform::Value infoValue(std::string_view key) const { return dictInfo_[std::string(key)]; }
  void loadContext();
  void flushContext();

  // --- Helpers --------------------------------------------------------------------------------------
  // The entry for the current language, else for its part before "-", else before "_", else
  // "default"; nil for a value that is no dictionary.
  platform::Value getLanguageSpecial(const platform::Value& dictionary) const;
  // The same for a language given: any thread.
  static platform::Value languageSpecial(const platform::Value& dictionary, const std::string& language);
  // The UI kit's constant of that name, nil when this platform does not export it.
  static platform::Value getUIKitSymbol(std::string_view name);
  // Characters picked at random from the given ones (hexadecimal digits when empty).
  static std::string generateRandomStringWithLength(int length, std::string_view characters = {});
  // Whether the network can reach that host now (this platform answers for the internet route).
  static bool isConnectedToHost(const std::string& hostName);
  // The context's properties by name, for the light update's branch filters: numbers for the
  // numeric and flag properties, texts, dates or nil for the others, nil for unknown names.
  platform::Value valueForKey(std::string_view key) const override;

  // --- Launch end, remote options, heart tick --------------------------------------------------------
  void finishLaunching();
  // Reloads the remote options, at most every 120 s.
  void remoteConfig_TryLoad();
  // Applies the remote options' user-defaults overrides, at most every 30 s.
  void remoteConfig_TryOverrideUserDefaults();
  // Any thread. The value under the key in the remote options' "options", nil when none.
  platform::Value queryRemoteOption(std::string_view key) const;
  platform::NotificationCenter& notificationCenter() { return notificationCenter_; }
  void onTimerHeartTick();
  // Any thread. Loads the remote options and starts the heart timer in the caller's run loop; the
  // main loop is the one run loop of this platform, so a worker's call is carried out there.
  void initializeInWorkingThread();

  // Life handlers, registered on the default center by initialize. Finishing the launch and memory
  // warnings need nothing of the context: the context holds no cache that a warning could free.
  void applicationDidFinishLaunching(const platform::Notification&) {}
  void applicationDidReceiveMemoryWarning(const platform::Notification&) {}
  void applicationDidBecomeActive(const platform::Notification&);
  void applicationWillResignActive(const platform::Notification&);
  void applicationWillTerminate(const platform::Notification&);
  void applicationSignificantTimeChange(const platform::Notification&);
  void applicationDidEnterBackground(const platform::Notification&);
  void applicationWillEnterForeground(const platform::Notification&);

  // Light-update delegate: only a finished package matters here.
  void luWillCheckUrl(const std::string&, const std::string&) override {}
  void luDidCheckUrl(const std::string&, const std::string&) override {}
  void luWillCheckBranch(const platform::Value&) override {}
  void luDidCheckBranch(const platform::Value&, bool) override {}
  void luWillUpdatePackage(const std::string&, const platform::Value&) override {}
  void luDidUpdatePackage(const std::string& localPath, const platform::Value& branch, bool update) override;

  // --- Analytics events and sounds ------------------------------------------------------------------
  // Sent only when the analytics session was started by finishLaunching.
  void logEvent(std::string_view name);
  void logEvent(std::string_view name, const platform::Value& parameters);
  // A number names a system sound; anything else a sound file among the resources.
  void playAudioWithFileName(std::string_view name);
  void playAudioWithFilePath(const std::string& path);
  void clearSystemSoundCache();

  // --- Live messages, the new-version check and store links (cvn_app_messages.cpp) ---------------
  static constexpr const char* kLiveMessageFolder = "livemessage";
  void setDelegate(std::weak_ptr<CvnAppDelegate> delegate) { delegate_ = std::move(delegate); }
  // Replaces a pending check with one 1.5 s from now.
  void tryCheckLiveMessage();
  void doCheckLiveMessage();
  void CvnAppNewLiveMessage(const CvnLiveMessage& message, const std::string& messageId);
  void alertLiveMessage(UIAlertView2& alert, int buttonIndex);
  // Starts the check on a worker thread when the internet is reachable; a newer version is told to
  // the delegate on the main loop.
  void tryCheckNewVersion();
  void checkNewVersion_CallDelegate(const platform::Value& entry);
  void CvnAppNewVersionAvailable(const std::string& version, const std::string& releaseNote,
                                 const std::string& updateUrl);
  // The report of an uncaught exception: the device and system, then the first 40 return addresses
  // of its call stack (and how many there were beyond), logged to the analytics service as the
  // error "UncaughtException" whether or not event logging is on.
  static std::string uncaughtExceptionReport(std::string_view machine, std::string_view systemVersion,
                                             const std::vector<std::uintptr_t>& callStack);
  void uncaughtException(std::string_view description, const std::vector<std::uintptr_t>& callStack);
  // The process's handler of an exception nobody caught: it reports the exception and its call
  // stack through uncaughtException, then the process ends as it would have. The launch end
  // installs it.
  static void installUncaughtExceptionHandler();
  std::string iTunesUrlForAppId(std::uint32_t appId) const;
  std::string urlForWriteAReview() const;
  void openAppStoreWithAppId(std::uint32_t appId) const;
  // The same for an id given as text; the text is escaped, so it stays the one path segment.
  void openAppStoreWithAppIdString(std::string_view appId) const;

  // --- Client information and the local recommended apps (cvn_app_client_info.cpp) -------------
  // The client's identity as a query ("aname=...&aid=...&dlocale=..."), encrypted with raw RSA
  // under the key of the certificate among the resources ("clientinfo.cer", DER): "e=1;" and the
  // Base64 of the encrypted blocks, or "e=0;" and the Base64 of the plain text when there is no
  // usable certificate or a block fails. Computed once and kept.
  const std::string& getClientInfo();
  // The query that getClientInfo encrypts.
  std::string clientInfoQuery() const;
  // The maker's other apps from the first "apprecommend.plist" found (the light-update package
  // "apprecommend", Documents/apprecommend, the resources and their folders), without this app;
  // empty when none reads as a list. Computed once and kept.
  const std::vector<std::shared_ptr<CvnRecommendAppLocalItem>>& recommendAppList();

  CvnApp();
  ~CvnApp() override;
  CvnApp(const CvnApp&) = delete;
  CvnApp& operator=(const CvnApp&) = delete;

 private:
  struct Context;
  struct Cache;

  void settleIdentity();
  void settleInstallType();
  void registerLifeNotifications();
  void startHeartTimer();
  void stopHeartTimer();
  void configureLightUpdate(LightUpdatePort& lightUpdate);
  void startAnalyticsSession();
  void postOnMain(std::string name, const void* object, platform::Dictionary userInfo);
  platform::Value remoteConfig() const;
  void shutDown();

  std::string appInternalName_;
  std::string appName_;
  std::string appInternalVersion_;
  std::string appVersion_;
  std::uint32_t appChannel_ = 0;
  std::uint32_t appId_ = 0;
  std::string appIdString_;
  bool isJailBreakDevice_ = false;
  // Set by the launch end while the light update's worker may already read them.
  std::atomic<bool> isFlurryEnable_ = false;
  std::atomic<bool> isLightUpdateEnable_ = false;
  bool isInSimulator_ = false;
  bool bNeedPostRestNotification_ = false;

  platform::Value dictInfo_;
  std::unique_ptr<Context> context_;
  std::unique_ptr<Cache> cache_;

  std::weak_ptr<CvnAppDelegate> delegate_;
  platform::MemberTimer timerLiveMessage_;
  std::uint32_t lasttickCheckLiveMessage_ = 0;
  std::uint32_t lasttickCheckNewVersion_ = 0;
  std::shared_ptr<UIAlertView2Delegate> liveMessageAlertHandlers_;
  platform::MemberTimer timerHeartTick_;
  std::uint32_t lasttickCheckUpdate_ = 0;
  std::uint32_t lasttickLoadRemoteConfig_ = 0;
  std::uint32_t lasttickOverrideUserDefaults_ = 0;
  std::optional<std::string> clientInfo_;
  std::optional<std::vector<std::shared_ptr<CvnRecommendAppLocalItem>>> recommendApps_;

  mutable std::mutex lockRemoteConfig_;
  platform::Value dictRemoteConfig_;

  platform::NotificationCenter notificationCenter_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
