// Registering the device with the maker's push server.

#include <cstdio>
#include <memory>
#include <utility>

#include "common/helpers/common.h"
#include "platform/device/device.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"
#include "shell/ports/shell_ports.h"
#include "shell/ports/weather_facade_port.h"
#include "shell/push/cvn_remote_push.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"

namespace {

// Every text goes as it is, an empty one too (the advertising identifier is always empty): only a
// value the weather does not know is left out.
void putPushText(platform::Dictionary& fields, const char* key, std::string value) {
  // Assigns by key, so a later call with the same key replaces the earlier value instead of adding
  // a second one.
  fields[key] = platform::Value(std::move(value));
}

}  // namespace

// The two flags go out as numbers, unlike the fixed flags of registrationFields, which are the
// texts "1" and "0".
void CvnRemotePush::putWeatherFields(platform::Dictionary& fields) {
  std::shared_ptr<WeatherFacadePort> weather = weatherFacadePort().get();
  // Weather pushes are wanted when the feature and its push switch are both on.
  fields["we"] = platform::Value(weather->isEnabled() && weather->remoteNotificationSwitchOn() ? 1 : 0);
  // The flag is inverted: Celsius gives 0, the other unit 1.
  fields["corf"] = platform::Value(weather->bGetIsC() ? 0 : 1);
  for (const auto& [key, value] : weather->targetCityFields()) {
    // A city value that is nil or no text leaves its key out of the form, so an unknown district
    // is absent rather than empty. A key already in the form would be overwritten here.
    if (value.isText()) fields[key] = value;
  }
}

CvnRemotePush& CvnRemotePush::shared() { return platform::Singleton<CvnRemotePush>::get("shell.CvnRemotePush"); }

// The form is built from the fresh hex text and not from the stored token, so storing it can come
// after the request. Each byte gives two lowercase digits: a token of 32 bytes becomes 64
// characters.
void CvnRemotePush::didRegisterForRemoteNotificationsWithDeviceToken(const platform::Data& token) {
  std::string hex;
  for (std::uint8_t byte : token) {
    // Two digits and the terminating zero.
    char digits[3];
    // The zero padding keeps the width fixed: byte 9 must become "09", since a lone "9" would
    // shift the digits after it.
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  activeAPNS(hex);
  saveDeviceToken(hex);
}

void CvnRemotePush::didFailToRegisterForRemoteNotificationsWithError(int code) {
  CvnApp::currentApp().logEvent("apns_registerfailed", platform::Value::dictionary({{"errorcode", code}}));
  platform::UserDefaults::standard().removeObjectForKey(kMessageIdKey);
}

void CvnRemotePush::saveDeviceToken(const std::string& token) {
  platform::UserDefaults::standard().setObject(platform::Value(token), kDeviceTokenKey);
  platform::UserDefaults::standard().synchronize();
}

// Reads the pending message id from the user defaults, so it must run before activeAPNS removes
// that id. The time range covers the whole day.
platform::Dictionary CvnRemotePush::registrationFields(const std::string& token) {
  CvnApp& app = CvnApp::currentApp();
  platform::Dictionary fields{{"appflag", platform::Value("corvane")}, {"badge", platform::Value("1")},
                              {"alert", platform::Value("1")},      {"sound", platform::Value("1")},
                              {"timerangestart", platform::Value("00:00:00")},
                              {"timerangeend", platform::Value("24:00:00")},
                              {"enable", platform::Value("1")}};
  putPushText(fields, "version", app.appVersion());
  putPushText(fields, "deviceuid", app.deviceID());
  putPushText(fields, "devicetoken", token);
  putPushText(fields, "devicemodel", app.deviceModel());
  putPushText(fields, "devicename", platform::Device::current().name());
  putPushText(fields, "deviceversion", app.systemVersion());
  fields["channel"] = platform::Value(std::to_string(app.appChannel()));
  fields["isow"] = platform::Value(app.isJailBreakDevice() ? "1" : "0");
  putPushText(fields, "lan", app.currentLanguage());
  putPushText(fields, "idfa", app.advertisingIdentifier());
  const platform::Value messageId = platform::UserDefaults::standard().objectForKey(kMessageIdKey);
  // The key is sent even when no message is pending, then with an empty text. An id stored as the
  // number 42 goes out as "42".
  fields["msgid"] = platform::Value(messageId.isText() || messageId.isNumber() ? messageId.stringValue() : "");
  putWeatherFields(fields);
  putPushText(fields, "tz", platform::TimeZone::local().name());
  return fields;
}

// Differs from the registration form in enable "0" and in a time range that starts and ends at
// 00:00:00; it carries no message id, weather or time zone.
platform::Dictionary CvnRemotePush::deactivationFields(const std::string& token) {
  CvnApp& app = CvnApp::currentApp();
  platform::Dictionary fields{{"appflag", platform::Value("corvane")}, {"badge", platform::Value("1")},
                              {"alert", platform::Value("1")},      {"sound", platform::Value("1")},
                              {"timerangestart", platform::Value("00:00:00")},
                              {"timerangeend", platform::Value("00:00:00")},
                              {"enable", platform::Value("0")}};
  putPushText(fields, "version", app.appVersion());
  putPushText(fields, "deviceuid", app.deviceID());
  putPushText(fields, "devicetoken", token);
  putPushText(fields, "deviceversion", app.systemVersion());
  putPushText(fields, "idfa", app.advertisingIdentifier());
  return fields;
}

void CvnRemotePush::deactiveAPNS() {
  const std::string token = common::deviceToken("");
  if (token.empty()) return;
  pushRegistrationPort().get()->requestDeactiveAPNS(deactivationFields(token));
}

void CvnRemotePush::activeAPNS(const std::string& token) {
  // The reply may come after this object is gone, so the callback holds it weakly and then does
  // nothing.
  std::weak_ptr<CvnRemotePush> weak = weak_from_this();
  pushRegistrationPort().get()->requestActiveAPNS(registrationFields(token), [weak](bool took) {
    const std::shared_ptr<CvnRemotePush> alive = weak.lock();
    if (alive && took) alive->activeAPNSuccess();
    if (alive && !took) alive->activeAPNFailed();
  });
  // The form above already holds the message id, so it is removed here whatever the reply, and the
  // next registration does not report the same message again. Moving this line before the request
  // would send an empty id.
  platform::UserDefaults::standard().removeObjectForKey(kMessageIdKey);
}

void CvnRemotePush::activeAPNSuccess() { weatherFacadePort().get()->setReportToken(false); }

void CvnRemotePush::willActiveAPNS() {
  // Returning here also leaves a pending message id stored for a later registration.
  if (!KTabBarControllerExtension::isNetworkAvailable()) return;
  activeAPNS(common::deviceToken(""));
}
