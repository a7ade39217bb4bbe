#pragma once
// Shared by the engine's tests: a delegate that writes down what the engine tells it, and a
// fixture with the runtime context started, the weather host pointed at the loopback server, the
// network up, location allowed and a position set.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/net_test_support.h"
#include "platform/device/location_manager.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "weather/core/weather_test_replies.h"
#include "weather/engine/weather_manager_v2.h"

namespace weathertest {

// The weather's tests wait for the engine only through the settle point: a refresh crosses the
// location receiver's turns, the loopback server and the HTTP workers before it ends.
using platform::testing::settle;
using platform::testing::settleFor;

// Every call as a short line: "status 1", "error 14", "refreshed", "check" (or "check e" for a
// flagged result), "alert ok 3", "alert failed 3", "cities 2" (or "cities none"), "switch 1 0".
class RecordingWeatherDelegate : public WeatherManagerV2Delegate {
 public:
  std::vector<std::string> events;

  void weatherManagerError(WeatherManagerV2&, int error) override { add("error " + std::to_string(error)); }
  void weatherManagerWeatherStatusChange(WeatherManagerV2&, int status) override {
    add("status " + std::to_string(status));
  }
  void weatherManagerCheckResult(WeatherManagerV2&, const platform::Value& result) override {
    add(result["wc.e"].isNil() ? "check" : "check e");
  }
  void weatherManagerToggleBadWeatherReportSwitchResult(WeatherManagerV2&, bool result, bool state) override {
    add("switch " + std::to_string(result) + " " + std::to_string(state));
  }
  void weatherInfoRefreshed(WeatherManagerV2&) override { add("refreshed"); }
  void weatherManagerCitiesFound(WeatherManagerV2&, const std::optional<CityList>& cities) override {
    add(cities ? "cities " + std::to_string(cities->size()) : "cities none");
  }
  void weatherAlertRequestSucceed(WeatherManagerV2&, int tag) override { add("alert ok " + std::to_string(tag)); }
  void weatherAlertRequestFailed(WeatherManagerV2&, int tag) override { add("alert failed " + std::to_string(tag)); }

  bool saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

 private:
  void add(std::string event) { events.push_back(std::move(event)); }
};

inline const std::string kBeijing = "101010100";
inline const std::string kShanghai = "101020100";

class WeatherEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::startApp();
    platform::ServerHosts::shared().set("weather", server.url(""));
    platform::Languages::setPreferred({"zh-Hans"});
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    platform::LocationManager::setLocationServicesEnabled(true);
    platform::LocationManager::setAuthorizationStatus(platform::AuthorizationStatus::Authorized);
    platform::LocationManager::setSimulatedLocation(platform::Coordinate{39.9042, 116.4074});
    serveCity(kBeijing);
    server.route("/api/forecasts", jsonReply(forecastReply(kBeijing, 5, 24, true)));
    server.route("/api/alert", jsonReply(alertReply(kBeijing)));
  }

  WeatherManagerV2& engine() {
    WeatherManagerV2& shared = WeatherManagerV2::sharedInstance();
    shared.addToDelegates(delegate);
    return shared;
  }

  static platform::testing::Reply jsonReply(const Value& reply) { return {200, {}, json(reply)}; }

  void serveCity(const std::string& code) {
    server.route("/api/city/locate",
                 jsonReply(cityReply({cityObject(code, "Asia/Shanghai", code == kBeijing ? "北京" : "上海", "")})));
  }

  // Spins the main loop until the delegate has seen the event.
  bool waitFor(const std::string& event) {
    return platform::RunLoop::main().runUntil([&] { return delegate->saw(event); }, 10);
  }

  std::shared_ptr<CityInfo> city(const std::string& code, const char* name) {
    return std::make_shared<CityInfo>(code, platform::TimeZone::named("Asia/Shanghai"), "中国", "北京", name, "",
                                      std::nullopt);
  }

  // Location off with the city as the only chosen one.
  void showChosenCity(const std::string& code) {
    engine().setLocationEnabled(false);
    engine().saveUserDefinedCityInfos({city(code, "上海")});
  }

  platform::testing::HttpTestServer server;
  std::shared_ptr<RecordingWeatherDelegate> delegate = std::make_shared<RecordingWeatherDelegate>();
};

using Events = std::vector<std::string>;

}  // namespace weathertest
