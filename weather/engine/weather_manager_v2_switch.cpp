/*
 * Keeps the bad-weather push switch: a changed setting goes to the user defaults and the listeners
 * hear the current value even when nothing changed. The two reply handlers clear the uploading
 * mark and leave the outcome to request(), which turns the flag back after a failure, stores it
 * after a success and then informs the listeners.
 */
#include <functional>

#include "platform/foundation/user_defaults.h"
#include "weather/core/weather_helper.h"
#include "weather/engine/weather_manager_v2.h"

// --- Bad-weather push switch -------------------------------------------------------------------------

void WeatherManagerV2::toggleBadWeatherReportSwitch(bool on) {
  if (on != badWeatherReportFlag_) {
    badWeatherReportFlag_ = on;
    storeBadWeatherReportFlag();
    sendRequestToToggleBadWeatherReportSwitch(on, false);
  }
  callToggleSwitchDelegate(true, badWeatherReportFlag_);
}

void WeatherManagerV2::storeBadWeatherReportFlag() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(badWeatherReportFlag_, kBadWeatherReportFlagKey);
  defaults.synchronize();
}

void WeatherManagerV2::sendRequestToToggleBadWeatherReportSwitch(bool /*on*/, bool /*silence*/) {}

void WeatherManagerV2::onHttpToggleBadWeatherReportSwitch(const platform::HttpRequest& switchRequest) {
  isUploading_ = false;
  const platform::Value reply = WeatherHelper::parseResponseJSON(switchRequest);
  // A reply that is not a JSON object is no success, whatever it holds.
  const bool succeeded = reply.isDictionary() && WeatherHelper::looseInteger(reply["errno"]) == 0;
  std::function<void()> storeFlag;
  if (succeeded) storeFlag = [this] { storeBadWeatherReportFlag(); };
  request(switchRequest, succeeded, storeFlag);
}

void WeatherManagerV2::onHttpFailToToggleBadWeatherReportSwitch(const platform::HttpRequest& switchRequest) {
  isUploading_ = false;
  request(switchRequest, false, nullptr);
}

void WeatherManagerV2::request(const platform::HttpRequest& switchRequest, bool retFlag,
                               const std::function<void()>& informDelegatesIfNotSilence) {
  const platform::Value data = platform::valueFor(switchRequest.userInfo(), "data");
  // Returning ahead of the flip and the store means a silent request leaves both the flag and its
  // stored default as they were, even when it failed.
  if (data.isDictionary() && data["silence"].boolValue()) return;
  // The flag already holds the user's new value while a reply is awaited, so a failure inverts it:
  // on goes back to off, and listeners get that restored value.
  if (!retFlag) badWeatherReportFlag_ = !badWeatherReportFlag_;
  if (informDelegatesIfNotSilence) informDelegatesIfNotSilence();
  callToggleSwitchDelegate(retFlag, badWeatherReportFlag_);
}
