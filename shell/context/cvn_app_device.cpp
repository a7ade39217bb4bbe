// The runtime context's device values, folders and small helpers.

#include <algorithm>

#include "platform/device/carrier.h"
#include "platform/device/device.h"
#include "platform/device/network_interfaces.h"
#include "platform/device/reachability.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/random.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_state.h"

using platform::Value;

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr int kUdidLength = 40;

// Reads a value worked out once: the cached text when set, else computes it outside the lock (it
// may ask for other cached values) and keeps the first result.
template <class Compute>
std::string cached(std::mutex& mutex, std::string& slot, Compute compute) {
  {
    std::lock_guard lock(mutex);
    if (!slot.empty()) return slot;
  }
  std::string value = compute();
  std::lock_guard lock(mutex);
  if (slot.empty()) slot = std::move(value);
  return slot;
}

}  // namespace

std::uint32_t CvnApp::timeTick() const { return platform::nowSince1970Whole(); }

std::string CvnApp::currentLanguage() const { return platform::Languages::preferred().front(); }

std::string CvnApp::currentLocale() const { return platform::Locale::current().identifier(); }

std::string CvnApp::currentTimezone() const { return platform::TimeZone::local().name(); }

std::string CvnApp::udid() const {
  std::string fromDevice = platform::Device::current().deviceIdentifier();
  if (!fromDevice.empty()) return fromDevice;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  Value stored = defaults.objectForKey("udid");
  if (stored.isText() && !stored.text().empty()) return stored.text();
  std::string made = generateRandomStringWithLength(kUdidLength, kHexDigits);
  defaults.setObject(Value(made), "udid");
  defaults.synchronize();
  return made;
}

std::string CvnApp::deviceID() const {
  return cached(cache_->mutex, cache_->deviceID, [this] {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    Value stored = defaults.objectForKey("deviceIdentifier");
    if (!stored.isNil()) return stored.stringValue();
    std::string made = pureWifiMacAddress() + "|" + udid();
    defaults.setObject(Value(made), "deviceIdentifier");
    defaults.synchronize();
    return made;
  });
}

std::string CvnApp::wifiMacAddress() const {
  std::lock_guard lock(cache_->mutex);
  if (!cache_->wifiMacAddress) {
    std::optional<platform::NetworkInterface> wifi = platform::NetworkInterfaces::primary();
    bool readable = wifi && wifi->hardwareAddress.size() == 6;
    cache_->wifiMacAddress = readable ? platform::hardwareAddressText(wifi->hardwareAddress, false) : "";
  }
  return *cache_->wifiMacAddress;
}

std::string CvnApp::pureWifiMacAddress() const {
  std::string address = wifiMacAddress();
  address.erase(std::remove(address.begin(), address.end(), '-'), address.end());
  return platform::asciiLowercase(address);
}

std::string CvnApp::deviceModel() const {
  return cached(cache_->mutex, cache_->deviceModel, [] { return platform::Device::current().modelIdentifier(); });
}

std::string CvnApp::systemVersion() const { return platform::Device::current().systemVersion(); }

std::string CvnApp::carrier() const {
  std::optional<platform::CarrierInfo> carrier = platform::Carrier::current();
  return carrier ? carrier->carrierName : std::string();
}

std::string CvnApp::getDocumentsPath() const { return platform::Sandbox::current().documentsPath(); }

std::string CvnApp::getLibraryPath() const { return platform::Sandbox::current().libraryPath(); }

std::string CvnApp::getCachesPath() const {
  std::string path = platform::Sandbox::current().cachesPath();
  platform::files::createDirectories(path);
  return path;
}

std::string CvnApp::getPackagesPath() const {
  std::string path = getLibraryPath() + "/cvnpackages";
  platform::files::createDirectories(path);
  return path;
}

std::string CvnApp::getPackagePath(std::string_view name) const { return getPackagesPath() + "/" + std::string(name); }

const std::string& CvnApp::documentsPath() const {
  cached(cache_->mutex, cache_->documentsPath, [this] { return getDocumentsPath(); });
  return cache_->documentsPath;
}

const std::string& CvnApp::libraryPath() const {
  cached(cache_->mutex, cache_->libraryPath, [this] { return getLibraryPath(); });
  return cache_->libraryPath;
}

const std::string& CvnApp::cachesPath() const {
  cached(cache_->mutex, cache_->cachesPath, [this] { return getCachesPath(); });
  return cache_->cachesPath;
}

std::optional<std::string> CvnApp::pathForFile(std::string_view fileName) const {
  std::size_t dot = fileName.rfind('.');
  std::string_view name = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
  std::string_view type = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot + 1);
  std::string path = platform::Resources::pathForResource(name, type);
  if (path.empty()) return std::nullopt;
  return path;
}

Value CvnApp::getLanguageSpecial(const Value& dictionary) const {
  return languageSpecial(dictionary, currentLanguage());
}

Value CvnApp::languageSpecial(const Value& dictionary, const std::string& language) {
  if (!dictionary.isDictionary()) return Value();
  if (Value entry = dictionary[language]) return entry;
  for (char separator : {'-', '_'}) {
    std::size_t at = language.find(separator);
    if (at == std::string::npos || at == 0) continue;
    if (Value entry = dictionary[std::string_view(language).substr(0, at)]) return entry;
  }
  return dictionary["default"];
}

Value CvnApp::getUIKitSymbol(std::string_view name) {
  static constexpr const char* kExported[] = {
      platform::kLaunchOptionsLocalNotificationKey,
      platform::kLaunchOptionsRemoteNotificationKey,
      platform::kApplicationDidFinishLaunchingNotification,
      platform::kApplicationWillResignActiveNotification,
      platform::kApplicationDidEnterBackgroundNotification,
      platform::kApplicationWillEnterForegroundNotification,
      platform::kApplicationDidBecomeActiveNotification,
      platform::kApplicationWillTerminateNotification,
      platform::kApplicationDidReceiveMemoryWarningNotification,
  };
  for (const char* symbol : kExported) {
    if (name == symbol) return Value(symbol);
  }
  return Value();
}

std::string CvnApp::generateRandomStringWithLength(int length, std::string_view characters) {
  if (characters.empty()) characters = kHexDigits;
  std::string text;
  for (int i = 0; i < length; ++i) text += characters[platform::random::arc4random() % characters.size()];
  return text;
}

Value CvnApp::valueForKey(std::string_view key) const {
  auto optionalText = [](const std::optional<std::string>& text) { return text ? Value(*text) : Value(); };
  if (key == "appId") return Value(appId_);
  if (key == "appChannel") return Value(appChannel_);
  if (key == "launchCount") return Value(launchCount());
  if (key == "timeTick") return Value(timeTick());
  if (key == "isJailBreakDevice") return Value(isJailBreakDevice_ ? 1 : 0);
  if (key == "isInSimulator") return Value(isInSimulator_ ? 1 : 0);
  if (key == "isFlurryEnable") return Value(isFlurryEnable_ ? 1 : 0);
  if (key == "isLightUpdateEnable") return Value(isLightUpdateEnable_ ? 1 : 0);
  if (key == "appVersion") return Value(appVersion_);
  if (key == "appInternalVersion") return Value(appInternalVersion_);
  if (key == "appName") return Value(appName_);
  if (key == "appInternalName") return Value(appInternalName_);
  if (key == "appIdString") return Value(appIdString_);
  if (key == "deviceModel") return Value(deviceModel());
  if (key == "systemVersion") return Value(systemVersion());
  if (key == "currentLanguage") return Value(currentLanguage());
  if (key == "currentLocale") return Value(currentLocale());
  if (key == "currentTimezone") return Value(currentTimezone());
  if (key == "deviceID") return Value(deviceID());
  if (key == "udid") return Value(udid());
  if (key == "carrier") return Value(carrier());
  if (key == "advertisingIdentifier") return Value(advertisingIdentifier());
  if (key == "installType") return optionalText(installType());
  if (key == "appLastVersion") return optionalText(appLastVersion());
  if (key == "appLastChannel") return appLastChannel() ? Value(*appLastChannel()) : Value();
  if (key == "firstLaunchTime") return firstLaunchTime() ? Value(*firstLaunchTime()) : Value();
  if (key == "documentsPath") return Value(documentsPath());
  if (key == "libraryPath") return Value(libraryPath());
  if (key == "cachesPath") return Value(cachesPath());
  return Value();
}

bool CvnApp::isConnectedToHost(const std::string& hostName) {
  return platform::Reachability::forHostName(hostName)->isReachable();
}
