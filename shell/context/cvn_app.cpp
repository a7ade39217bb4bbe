/*
 * Brings up the runtime context: reads the information file from the resources and the context
 * file from Documents, derives the identity from the first and checks it against the version
 * recorded in the second to tell a new install from an upgrade. The steps of initialize depend on
 * their order: settleIdentity reads the dictInfo_ that loadInfo fills, and settleInstallType needs
 * both the context_ from loadContext and the appInternalVersion_ from settleIdentity. An upgrade
 * leaves bNeedPostRestNotification_ set until postFinishLaunching announces it. The accessors at
 * the end ask context_ on each call, so they follow later changes.
 */
#include "shell/context/cvn_app.h"

#include "common/foundation/version_string.h"
#include "platform/device/device.h"
#include "platform/foundation/app_info.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/ui/store_listings.h"
#include "shell/context/cvn_app_state.h"
#include "shell/settings/c_app_setting.h"

using platform::Value;

namespace {

// Shared by the kept place, loadContext and flushContext, so that all three name the same file.
constexpr const char* kContextFileName = "cvnapp.context";
const platform::KeptPlace appContextKept([] { return platform::Sandbox::current().documentsPath() + "/" + kContextFileName; });

}  // namespace

CvnApp& CvnApp::sharedInstance() {
  return platform::Singleton<CvnApp>::get(
      "shell.CvnApp", [] { return std::make_shared<CvnApp>(); }, [](CvnApp& app) { app.shutDown(); });
}

CvnApp& CvnApp::currentApp() { return sharedInstance(); }

CvnApp::CvnApp() : context_(std::make_unique<Context>()), cache_(std::make_unique<Cache>()) {}

// Nothing to undo here: the reset between tests runs shutDown, and every callback the context hands
// out holds it weakly, so late calls after its end do nothing.
CvnApp::~CvnApp() = default;

void CvnApp::shutDown() {
  stopHeartTimer();
  observations_.clear();
  clearSystemSoundCache();
}

// The result is true even when a file could not be read: loadInfo then falls back to an empty
// dictionary and loadContext to an empty context, and each logs the fault itself.
bool CvnApp::initialize() {
  loadInfo();
  loadContext();
  settleIdentity();
  isJailBreakDevice_ = platform::Device::current().isJailbroken();
  settleInstallType();
  registerLifeNotifications();
  // Lowercasing first makes the match independent of case: "iPhone Simulator" becomes "iphone
  // simulator" and is found.
  isInSimulator_ =
      platform::asciiLowercase(platform::Device::current().model()).find("simulator") != std::string::npos;
  remoteConfig_TryLoad();
  startHeartTimer();
  return true;
}

void CvnApp::preFinishLaunching() { finishLaunching(); }

void CvnApp::postFinishLaunching() {
  if (!bNeedPostRestNotification_) return;
  // Cleared before the post, so an observer that gets back here does not announce the change a
  // second time.
  bNeedPostRestNotification_ = false;
  platform::NotificationCenter::defaultCenter().post("cvnapp.needResetConfigToNewInstall");
}

// A missing file passes silently and an unreadable one is logged. Both end in an empty dictionary,
// so dictInfo_ is a dictionary by the time settleIdentity looks for its keys.
void CvnApp::loadInfo() {
  std::string path = platform::Resources::pathForResource("cvnapp", "info");
  dictInfo_ = path.empty() ? Value() : platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  if (dictInfo_.isNil()) {
    if (!path.empty()) platform::log("shell", "cannot read the information file " + path + "; using defaults");
    dictInfo_ = Value(platform::Dictionary());
  }
}

void CvnApp::loadContext() {
  std::string path = documentsPath() + "/" + kContextFileName;
  if (!platform::files::exists(path)) {
    // No file means a first launch. The fresh context has no "appcurrentversion", which is what
    // sends settleInstallType down its new-install branch.
    context_->replace(
        Value::dictionary({{"firstlaunchtime", Value(platform::Date::fromSince1970(platform::nowSince1970()))},
                           {"launchcount", Value(0)}}));
    flushContext();
    return;
  }
  Value dictionary = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  context_->replace(dictionary);
  if (dictionary.isNil()) {
    // The identity it holds is not ours to destroy: the file stays as it is and nothing is
    // written over it while this process runs.
    platform::log("shell", "cannot read the context file " + path +
                               "; it is left untouched and this launch runs without a context");
  }
}

void CvnApp::flushContext() {
  Value dictionary = context_->snapshot();
  // A nil snapshot is the state loadContext leaves after an unreadable file; returning here is
  // what keeps that file from being overwritten.
  if (dictionary.isNil()) return;
  std::string path = documentsPath() + "/" + kContextFileName;
  std::string error;
  if (!platform::writePropertyList(dictionary, path, &error)) {
    platform::log("shell", "cannot write the context file " + path + ": " + error);
  }
}

void CvnApp::settleIdentity() {
  Value appId = dictInfo_["appid"];
  // Without an "appid" the id is 0 and its text "0".
  appId_ = appId.isNil() ? 0 : static_cast<std::uint32_t>(appId.integerValue());
  appIdString_ = std::to_string(appId_);
  // The store's page of this id is the application's own: its name, its icon, a review to write.
  platform::StoreListings::setApplicationItemId(appIdString_);
  Value internalName = dictInfo_["appinternalname"];
  appInternalName_ = internalName.isNil() ? platform::AppInfo::valueForKey("CFBundleExecutable").stringValue()
                                          : internalName.stringValue();
  appName_ = platform::AppInfo::displayName();
  appInternalVersion_ = platform::AppInfo::build();
  Value version = dictInfo_["appversion"];
  // Falls back to the bundle's build, so appInternalVersion_ has to be set before this line.
  appVersion_ = version.isNil() ? appInternalVersion_ : version.stringValue();
  appChannel_ = static_cast<std::uint32_t>(dictInfo_["appchannel"].integerValue());
}

// Ends in one of three ways: nothing recorded makes a new install (type "0"), an equal version
// changes nothing, and a different one makes an upgrade (type "1"). The version recorded and
// compared is the bundle's build, not appVersion_.
void CvnApp::settleInstallType() {
  bNeedPostRestNotification_ = false;
  Value recorded = context_->get("appcurrentversion");
  if (recorded.isNil() || recorded.stringValue() == "0.0.0.0") {
    context_->set("appcurrentversion", Value(appInternalVersion_));
    context_->set("appcurrentchannel", Value(appChannel_));
    context_->set("installtype", Value("0"));
    context_->set("alreadyreportinstall", Value(false));
    return;
  }
  // Any difference counts, a lower bundle version included.
  if (CompareVersionStrings(recorded.stringValue(), appInternalVersion_) == 0) return;
  // Read before "appcurrentchannel" is overwritten below. For example, a record of "2.8" on
  // channel 5 met by build "2.9" on channel 7 leaves "2.8" and 5 as the last pair, "2.9" and 7 as
  // the current one.
  Value recordedChannel = context_->get("appcurrentchannel");
  context_->set("applastversion", recorded);
  context_->set("applastchannel", recordedChannel.isNil() ? Value(0) : recordedChannel);
  context_->set("appcurrentversion", Value(appInternalVersion_));
  context_->set("appcurrentchannel", Value(appChannel_));
  context_->set("installtype", Value("1"));
  context_->set("alreadyreportinstall", Value(false));
  bNeedPostRestNotification_ = true;
  CAppSetting::sharedInstance().setBRemindWriteAReview(true);
  // Time and count start afresh with an upgrade, so both describe the current version and not the
  // whole life of the install.
  context_->set("firstlaunchtime", Value(platform::Date::fromSince1970(platform::nowSince1970())));
  context_->set("launchcount", Value(0));
}

std::optional<platform::Date> CvnApp::firstLaunchTime() const {
  Value time = context_->get("firstlaunchtime");
  if (!time.isDate()) return std::nullopt;
  return time.date();
}

std::uint32_t CvnApp::launchCount() const {
  return static_cast<std::uint32_t>(context_->get("launchcount").integerValue());
}

std::optional<std::string> CvnApp::installType() const {
  Value type = context_->get("installtype");
  if (type.isNil()) return std::nullopt;
  return type.stringValue();
}

// Empty on a new install, since only the upgrade branch of settleInstallType records a last
// version.
std::optional<std::string> CvnApp::appLastVersion() const {
  Value version = context_->get("applastversion");
  if (version.isNil()) return std::nullopt;
  return version.stringValue();
}

std::optional<std::int64_t> CvnApp::appLastChannel() const {
  Value channel = context_->get("applastchannel");
  // A channel stored as anything but a number, text included, is treated as absent.
  if (!channel.isNumber()) return std::nullopt;
  return channel.integerValue();
}

