/*
 * Reports a running charge to the push server while the application is not active, at a limited
 * rate. The entry point first asks whether a report is due, then whether the battery is in a
 * charging stage, and only then sends. The time and level of the last accepted report are kept in
 * the user defaults, and the next decision is made from them.
 */
#include "battery/background/post_charging_info_to_server.h"

#include <cmath>

#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/charging_rules.h"
#include "common/foundation/string_extensions.h"
#include "common/helpers/common.h"
#include "net/config/commom_url.h"
#include "net/config/real_time_switch_config.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/stored_count.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_request.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"

using platform::Value;

namespace {

constexpr const char* kTimeKey = "userDefaultSaveTime";
constexpr const char* kLevelKey = "userDefaultSaveBatteryLevel";
constexpr double kUsualInterval = 3600;
constexpr double kLevelMovedInterval = 600;
constexpr float kLevelMoved = 0.2f;
constexpr int kExpiryMargin = 600;

Value queryValue(const std::string& text) { return Value(NSString_CvnExtension::urlEncode(text)); }

// Every value is escaped as a query component, so that no value can add or change a parameter.
std::string chargingInfoUrl() {
  CvnApp& app = CvnApp::currentApp();
  // The time left is cut to a whole number before the margin is added: 3000.7 gives 3000 + 600 =
  // 3600.
  const int expired = static_cast<int>(BatteryCharging::sharedInstance().getTotalTimeLeft()) + kExpiryMargin;
  // The values fill the address by position, so their order has to match the configured format.
  return platform::format(
      CommomURL::sharedMyURL().get_PostChargingInfoToSever_URL(),
      {queryValue("corvane"), queryValue(common::deviceToken("")), Value(expired), queryValue(app.deviceID()),
       queryValue(app.advertisingIdentifier()), queryValue(app.appVersion()), queryValue(app.deviceModel()),
       queryValue(app.systemVersion())});
}

}  // namespace

void PostChargingInfoToServer::startPostChargingInfoToServer() {
  if (isNeedPostChargingInfoToServer() && charging_rules::isChargingStage(BatteryCharging::sharedInstance().State())) {
    postChargingInfoToServer();
  }
}

bool PostChargingInfoToServer::isNeedPostChargingInfoToServer() {
  if (platform::Application::shared().applicationState() == platform::ApplicationState::Active) return false;
  if (!common::isIos7Later()) return false;
  if (RealTimeSwitchConfigManager::sharedSingleton().config()->isCancelBackgroundChargingAlert()) return false;
  const float stored = getBatteryLebelFromDefault();
  const float current = Battery::sharedInstance().getLevel();
  // A stored level of 0 means none is kept, so it does not count as a move. From 0.5 to 0.75
  // shortens the wait to 600 seconds; from 0.5 to 0.6 leaves it at 3600.
  const bool levelMoved = stored > 0 && std::fabs(stored - current) >= kLevelMoved;
  const double interval = levelMoved ? kLevelMovedInterval : kUsualInterval;
  const std::optional<platform::Date> last = getPostTimeFromDefault();
  // Without a stored time no report has been accepted yet, so one is due at once.
  return !last || platform::nowSince1970() - last->since1970() >= interval;
}

// Only a success status moves the stored time. After a refusal or a lost connection the old time
// stands, so the next start may try again without waiting out a new interval.
void PostChargingInfoToServer::postChargingInfoToServer() {
  auto request = platform::HttpRequest::create(chargingInfoUrl());
  request->onFinished([](platform::HttpRequest& finished) {
    if (finished.response().isSuccessStatus()) {
      setPostTimeAndLevelToDefault();
    } else {
      platform::log("battery",
                    "the push server refused the charge report: " + std::to_string(finished.response().status));
    }
  });
  request->onFailed(
      [](platform::HttpRequest&) { platform::log("battery", "the charge report did not reach the push server"); });
  request->start();
}

// Runs when the answer arrives, so both values are those of that moment and not of the sending.
// They are written together because the level decides which interval is measured from the time.
void PostChargingInfoToServer::setPostTimeAndLevelToDefault() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(Value(platform::Date::fromSince1970(platform::nowSince1970())), kTimeKey);
  defaults.setFloat(Battery::sharedInstance().getLevel(), kLevelKey);
}

float PostChargingInfoToServer::getBatteryLebelFromDefault() {
  // A level is a fraction; anything else reads as none kept.
  const double level = platform::storedAmount(platform::UserDefaults::standard().objectForKey(kLevelKey), 1).value_or(0);
  return static_cast<float>(level);
}

std::optional<platform::Date> PostChargingInfoToServer::getPostTimeFromDefault() {
  return platform::UserDefaults::standard().dateForKey(kTimeKey);
}
