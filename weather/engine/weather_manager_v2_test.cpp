/*
 * Exercises the weather engine against a routed test server, a movable clock and a simulated
 * position, and checks the reports that a recording listener collects as short texts. A test sets
 * up routes and platform state, starts a refresh, waits for a named event and often compares the
 * whole list in order, so an extra report fails it as much as a missing one. The list keeps
 * growing until it is cleared, which is why several tests wait and clear before the step they
 * measure. The number in an alert event is the tag of the forecast request behind it.
 */
#include "weather/engine/weather_manager_v2.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/test_environment.h"
#include "weather/core/weather_cache_manager.h"
#include "weather/core/weather_helper.h"
#include "weather/engine/weather_engine_test_support.h"

namespace weathertest {
namespace {

using platform::testing::Reply;

TEST_F(WeatherEngineTest, AFullRefreshLocatesNamesFetchesAndAsksForAlerts) {
  engine().refreshWeatherIfExceedsInterval(14400);
  // The alert reply closes the chain, so once it has come the forecast, the cache and the stored
  // position can be checked without further waiting.
  ASSERT_TRUE(waitFor("alert ok 1"));
  // The order is the path of one refresh: status 1 at the start, status 2 when a position is
  // accepted, status 0 for the forecast request, then the stored forecast, the check result and
  // the alerts.
  EXPECT_EQ(delegate->events, (Events{"status 1", "status 2", "status 0", "refreshed", "check", "alert ok 1"}));
  EXPECT_EQ(engine().getCurrentCityInfo()->getDisplayName(), "北京");
  EXPECT_EQ(engine().getWeatherInfoForCity(kBeijing)->size(), 5u);
  EXPECT_EQ(engine().getWeatherAlertInfosWithCityCode(kBeijing)->size(), 1u);
  EXPECT_TRUE(WeatherCacheManager::isCached());
  EXPECT_EQ(WeatherCacheManager::loadCache()->weatherInfos.days.at(kBeijing).size(), 5u);
  EXPECT_DOUBLE_EQ(platform::UserDefaults::standard().doubleForKey("WeatherLocationLatitude"), 39.9042);
  EXPECT_EQ(server.hits("/api/alert"), 1);
}

TEST_F(WeatherEngineTest, ARefreshIsDueOnlyAfterFourHours) {
  engine().refreshWeatherIfExceedsInterval(14400);
  ASSERT_TRUE(waitFor("alert ok 1"));
  delegate->events.clear();
  // At 14399 s the forecast still counts as fresh and only status 4 is told. Two more seconds make
  // 14401, past the limit of 14400, and status 1 shows a new refresh starting.
  platform::testing::clock().advance(14399);
  engine().refreshWeatherIfExceedsInterval(14400);
  EXPECT_EQ(delegate->events, (Events{"status 4"}));
  platform::testing::clock().advance(2);
  engine().refreshWeatherIfExceedsInterval(14400);
  EXPECT_EQ(delegate->events, (Events{"status 4", "status 1"}));
  // The refresh just started still has work under way; it is given time to finish before the test
  // ends.
  settle();
}

TEST_F(WeatherEngineTest, WithTheFeatureOffOnlyStatusSixIsTold) {
  engine().refreshWeatherIfExceedsInterval(14400);
  ASSERT_TRUE(waitFor("alert ok 1"));
  // The second pass removes the cache file first, so a missing cache is shown not to win over the
  // switched-off state.
  for (bool withFile : {true, false}) {
    if (!withFile) platform::files::remove(WeatherCacheManager::getArchivedFilePath());
    engine().setEnabled(false);
    // Cleared after setEnabled(), because switching off reports a status of its own that would
    // otherwise be mixed with the refresh's.
    delegate->events.clear();
    engine().refreshWeatherIfExceedsInterval(14400);
    EXPECT_EQ(delegate->events, (Events{"status 6"})) << withFile;
  }
  // The one hit belongs to the refresh at the top; neither pass with the feature off reached the
  // server.
  EXPECT_EQ(server.hits("/api/forecasts"), 1);
}

TEST_F(WeatherEngineTest, LocationPermissionAndNetworkDecideWhatARefreshTells) {
  struct Case {
    const char* what;
    platform::AuthorizationStatus permission;
    bool servicesOn;
    bool network;
    bool automatic;
    Events events;
  };
  using platform::AuthorizationStatus;
  // With services off or no network, a refresh the user asked for reports error 14 or 0, while an
  // automatic one stays quiet. Undecided permission differs: there the automatic refresh reports
  // error 14 and the user's gets status 1.
  const Case cases[] = {
      {"undecided, asked by the user", AuthorizationStatus::NotDetermined, true, true, false, {"status 1"}},
      {"undecided, automatic", AuthorizationStatus::NotDetermined, true, true, true, {"error 14"}},
      {"denied", AuthorizationStatus::Denied, true, true, false, {"error 14"}},
      {"services off", AuthorizationStatus::Authorized, false, true, false, {"error 14"}},
      {"services off, automatic", AuthorizationStatus::Authorized, false, true, true, {}},
      {"no network", AuthorizationStatus::Authorized, true, false, false, {"error 0"}},
      {"no network, automatic", AuthorizationStatus::Authorized, true, false, true, {}},
  };
  for (const Case& c : cases) {
    platform::LocationManager::setAuthorizationStatus(c.permission);
    platform::LocationManager::setLocationServicesEnabled(c.servicesOn);
    platform::Reachability::setOverride(c.network ? platform::NetworkStatus::ReachableViaWiFi
                                                  : platform::NetworkStatus::NotReachable);
    delegate->events.clear();
    engine().refreshAll(c.automatic);
    // Compared without waiting, so a row lists only what is told before refreshAll() returns;
    // later reports of the first row are not part of it.
    EXPECT_EQ(delegate->events, c.events) << c.what;
    // Lets this row's work run out before the next row changes the permission and network under
    // it.
    settle();
  }
}

TEST_F(WeatherEngineTest, APositionNineSecondsOldIsUsedAndOneTenSecondsOldIsNot) {
  platform::LocationManager stand;
  const double now = platform::testing::clock().now();
  // The age limit is exclusive: a position exactly 10 s old is dropped without any report, while
  // one of 9.9 s is accepted, gives status 2 and has its coordinates stored.
  engine().locationManagerDidUpdateLocation(stand, {{31.23, 121.47}, now - 10}, std::nullopt);
  EXPECT_TRUE(delegate->events.empty());
  engine().locationManagerDidUpdateLocation(stand, {{31.23, 121.47}, now - 9.9}, std::nullopt);
  EXPECT_EQ(delegate->events, (Events{"status 2"}));
  EXPECT_DOUBLE_EQ(platform::UserDefaults::standard().doubleForKey("WeatherLocationLongitude"), 121.47);
  settle();
}

TEST_F(WeatherEngineTest, AFailedFixLeavesTheReceiverRunningForAPositionFoundLater) {
  engine().refreshAll(false);
  ASSERT_TRUE(waitFor("check"));
  // Lets the first refresh finish entirely, so that its late replies cannot be taken for results
  // of the failing one.
  settle();
  platform::LocationManager::setSimulatedLocation(std::nullopt);
  engine().refreshAll(false);
  ASSERT_TRUE(waitFor("error 3"));
  delegate->events.clear();
  // The position turns up after the failure: it is located and its forecast fetched.
  platform::LocationManager::setSimulatedLocation(platform::Coordinate{31.2304, 121.4737});
  ASSERT_TRUE(waitFor("check"));
  EXPECT_EQ(delegate->events.front(), "status 2");
  // One hit for the first refresh and one for the position that came late; the failed fix had no
  // coordinates to look up and added none.
  EXPECT_EQ(server.hits("/api/city/locate"), 2);
  EXPECT_DOUBLE_EQ(platform::UserDefaults::standard().doubleForKey("WeatherLocationLatitude"), 31.2304);
}

TEST_F(WeatherEngineTest, ASecondForecastWhileOneIsInFlightSendsNothing) {
  showChosenCity(kShanghai);
  server.route("/api/forecasts", jsonReply(forecastReply(kShanghai, 4)));
  engine().refreshAll(false);
  // Called before the first request has been answered. It must neither repeat status 0 nor advance
  // the tag, which is checked at once, and the hit count confirms it after everything has settled.
  engine().refreshAll(false);
  EXPECT_EQ(delegate->events, (Events{"status 0"}));
  EXPECT_EQ(engine().requestWeatherTag(), 1);
  ASSERT_TRUE(waitFor("check"));
  settle();
  EXPECT_EQ(server.hits("/api/forecasts"), 1);
  EXPECT_FALSE(engine().isRequestingWeather());
}

// One forecast reply feeds both the stored forecast the screens read and the check result the
// message center keeps: its body is parsed once.
TEST_F(WeatherEngineTest, AForecastReplyIsParsedOnceForTheScreensAndTheCheckResult) {
  showChosenCity(kShanghai);
  server.route("/api/forecasts", jsonReply(forecastReply(kShanghai, 4)));
  settle();
  // The counter is static and already includes earlier replies, so only the difference across this
  // refresh says anything. Settling first keeps a late parse from slipping into it.
  const std::uint64_t before = WeatherHelper::parsedReplyCount();
  engine().refreshAll(false);
  ASSERT_TRUE(waitFor("check"));
  settle();
  EXPECT_EQ(server.hits("/api/forecasts"), 1);
  EXPECT_EQ(engine().getWeatherInfoForCity(kShanghai)->size(), 4u);
  EXPECT_EQ(WeatherHelper::parsedReplyCount() - before, 1u);
}

TEST_F(WeatherEngineTest, AnEnglishInterfaceAsksForNoAlerts) {
  platform::Languages::setPreferred({"en"});
  engine().refreshAll(false);
  ASSERT_TRUE(waitFor("check"));
  // An absent request can only be shown once no work is left; checking straight after the forecast
  // could pass too early.
  settle();
  EXPECT_EQ(server.hits("/api/alert"), 0);
  EXPECT_FALSE(delegate->saw("alert ok 1"));
}

TEST_F(WeatherEngineTest, AnAlertReplyOfAnOlderForecastCarriesTheOlderTag) {
  engine().refreshAll(false);
  ASSERT_TRUE(waitFor("check"));
  // From here the shown city changes to Shanghai while the alert request of the first forecast may
  // still be open.
  engine().setLocationEnabled(false);
  engine().saveUserDefinedCityInfos({city(kShanghai, "上海")});
  engine().refreshAll(false);
  EXPECT_EQ(engine().requestWeatherTag(), 2);
  // The engine's tag is already 2, yet the first forecast's alert reply must still be reported as
  // 1, so a listener can tell which forecast it belongs to.
  ASSERT_TRUE(waitFor("alert ok 1"));
  settle();
}

TEST_F(WeatherEngineTest, FailedRepliesAreReportedAsFailures) {
  struct Case {
    const char* what;
    Reply forecast;
    Reply alert;
    Events events;
  };
  // Three days are too few where four are accepted, and an HTTP 500 fails although its body is a
  // good forecast. A bad alert reply comes after the forecast was stored, so "refreshed" and
  // "check" still precede the alert failure.
  const Case cases[] = {
      {"forecast of three days", jsonReply(forecastReply(kShanghai, 3)), jsonReply(alertReply(kShanghai)),
       {"status 0", "error 13"}},
      {"forecast HTTP 500", Reply{500, {}, json(forecastReply(kShanghai, 4))}, jsonReply(alertReply(kShanghai)),
       {"status 0", "error 13"}},
      {"alert of type 15", jsonReply(forecastReply(kShanghai, 4, 0, true)), jsonReply(alertReply(kShanghai, 15)),
       {"status 0", "refreshed", "check", "alert failed 3"}},
      {"alert not JSON", jsonReply(forecastReply(kShanghai, 4, 0, true)), Reply{200, {}, "{\"rc\":1,"},
       {"status 0", "refreshed", "check", "alert failed 4"}},
  };
  showChosenCity(kShanghai);
  int tag = 0;
  for (const Case& c : cases) {
    server.route("/api/forecasts", c.forecast);
    server.route("/api/alert", c.alert);
    delegate->events.clear();
    engine().clearLastRefreshTime();
    engine().refreshAll(false);
    // Counts the refreshes because the alert events carry the tag: the alert rows are the third
    // and fourth, hence "alert failed 3" and "alert failed 4".
    ++tag;
    ASSERT_TRUE(settle()) << c.what;
    EXPECT_EQ(delegate->events, c.events) << c.what;
  }
  // Holds only if the two failed forecasts advanced the tag as well: four rows, tag 4.
  EXPECT_EQ(tag, engine().requestWeatherTag());
}

TEST_F(WeatherEngineTest, AChosenCitysReplyKeepsTheShownCitysForecast) {
  showChosenCity(kShanghai);
  server.route("/api/forecasts", jsonReply(forecastReply(kShanghai, 4)));
  engine().refreshAll(false);
  ASSERT_TRUE(waitFor("check"));
  // Six days for Beijing against four for Shanghai, so the sizes below show which reply was stored
  // under which city.
  server.route("/api/forecasts", jsonReply(forecastReply(kBeijing, 6)));
  delegate->events.clear();
  engine().refreshWeatherInfoWithCityCode(city(kBeijing, "北京"), false);
  EXPECT_TRUE(engine().isRequestingWeather());
  ASSERT_TRUE(waitFor("check"));
  EXPECT_EQ(engine().getWeatherInfoForCity(kShanghai)->size(), 4u);
  EXPECT_EQ(engine().getWeatherInfoForCity(kBeijing)->size(), 6u);
  EXPECT_FALSE(engine().isRequestingWeather());
  // A forecast for a city picked by code marks the engine as requesting but leaves the tag at the
  // value of the shown city's refresh.
  EXPECT_EQ(engine().requestWeatherTag(), 1);
}

TEST_F(WeatherEngineTest, AnAlertIsInForceUntilItsEndSecondIncluded) {
  // Cut to whole seconds, because the start and end of an alert are passed as integer texts.
  const auto now = static_cast<long long>(platform::testing::clock().now());
  auto alert = [](int type, int level, long long start, long long end) {
    return std::make_shared<WeatherAlertInfo>(type, level, std::to_string(start), std::to_string(end), "", "", "");
  };
  // The end second still counts and the one after it does not; a start equal to now counts too.
  // Type 15 and level 4 are accepted, type 16 and level 5 refused, each inside a running period so
  // that only that value can decide.
  EXPECT_TRUE(WeatherManagerV2::alertInfoIsValid(alert(3, 2, now - 100, now)));
  EXPECT_FALSE(WeatherManagerV2::alertInfoIsValid(alert(3, 2, now - 100, now - 1)));
  EXPECT_TRUE(WeatherManagerV2::alertInfoIsValid(alert(15, 4, now, now + 1)));
  EXPECT_FALSE(WeatherManagerV2::alertInfoIsValid(alert(16, 2, now - 100, now + 100)));
  EXPECT_FALSE(WeatherManagerV2::alertInfoIsValid(alert(3, 5, now - 100, now + 100)));

  platform::Value reply = alertReply(kBeijing);
  // Replaces the alert data with one whose period runs from 60 s before to 60 s after the test's
  // present, so it is in force when checked.
  reply.set("data", platform::Value::dictionary({{kBeijing, platform::Value::array({alertObject(
                                                                 3, std::to_string(now - 60), std::to_string(now + 60))})}}));
  server.route("/api/alert", jsonReply(reply));
  engine().refreshAll(false);
  ASSERT_TRUE(waitFor("alert ok 1"));
  EXPECT_TRUE(engine().isHaveEffectiveAlert(kBeijing));
  platform::Languages::setPreferred({"en"});
  // The language decides only this yes-or-no answer; the list of alerts in force still returns the
  // stored one.
  EXPECT_FALSE(engine().isHaveEffectiveAlert(kBeijing));
  EXPECT_EQ(engine().getEffectiveWeatherAlertInfos(kBeijing).size(), 1u);
}

TEST_F(WeatherEngineTest, TheBadWeatherSwitchIsStoredAndAnswered) {
  EXPECT_FALSE(engine().isBadWeatherReportSwitchOn());
  engine().toggleBadWeatherReportSwitch(true);
  // Repeating the same value changes nothing, but the listener is answered again, so both calls
  // show up as "switch 1 1".
  engine().toggleBadWeatherReportSwitch(true);
  EXPECT_EQ(delegate->events, (Events{"switch 1 1", "switch 1 1"}));
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("badWeatherReportFlag"));
  EXPECT_TRUE(engine().isBadWeatherReportSwitchOn());
}

// Nothing here sends the switch request, so its replies are fed by hand: each starts from a
// switch the user turned on whose stored default has not been written yet.
TEST_F(WeatherEngineTest, TheSwitchRepliesStoreOnSuccessTurnBackOnFailureAndKeepSilentRequestsQuiet) {
  struct Case {
    const char* what;
    const char* body;  // null: the request failed
    bool silent;
    Events events;
    bool flag;
    std::string stored;  // the user default afterwards: "on", "off" or "absent"
  };
  // "[0]" parses as JSON but is no object, so it counts as a failure. In the silent rows nothing
  // is told or stored and the flag stays on, even for the failed request.
  const Case cases[] = {
      {"success", R"({"errno":0})", false, {"switch 1 1"}, true, "on"},
      {"errno 1", R"({"errno":1})", false, {"switch 0 0"}, false, "absent"},
      {"not an object", "[0]", false, {"switch 0 0"}, false, "absent"},
      {"failure", nullptr, false, {"switch 0 0"}, false, "absent"},
      {"silent success", R"({"errno":0})", true, {}, true, "absent"},
      {"silent failure", nullptr, true, {}, true, "absent"},
  };
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  for (const Case& c : cases) {
    // A failed row leaves the flag off, and this puts it back on for the next one. After a row
    // that left it on, the call changes nothing but still reports, which is why the events are
    // cleared below.
    engine().toggleBadWeatherReportSwitch(true);
    // Switching on may have written the default, so it is removed here; "on" afterwards can then
    // only come from the reply handler.
    defaults.removeObjectForKey(WeatherManagerV2::kBadWeatherReportFlagKey);
    delegate->events.clear();
    auto request = WeatherHelper::buildHttpRequest(server.url("/api/switch"), nullptr);
    // The handler reads the silence mark from the request's own user info, under "data", not from
    // the server's reply.
    if (c.silent) request->setUserInfo({{"data", Value::dictionary({{"silence", Value(true)}})}});
    if (c.body) {
      server.route("/api/switch", Reply{200, {}, c.body});
      request->sendSynchronously();
      engine().onHttpToggleBadWeatherReportSwitch(*request);
    } else {
      engine().onHttpFailToToggleBadWeatherReportSwitch(*request);
    }
    EXPECT_EQ(delegate->events, c.events) << c.what;
    EXPECT_EQ(engine().isBadWeatherReportSwitchOn(), c.flag) << c.what;
    const Value stored = defaults.objectForKey(WeatherManagerV2::kBadWeatherReportFlagKey);
    // An absent value is kept apart from a stored "off", because a failure must leave the default
    // unwritten rather than write false.
    EXPECT_EQ(stored.isNil() ? "absent" : stored.boolValue() ? "on" : "off", c.stored) << c.what;
  }
}

// Leaves the engine's list while it is being told.
class LeavingDelegate : public RecordingWeatherDelegate {
 public:
  // Records first and leaves afterwards, so the list proves that the report during which it left
  // was still delivered.
  void weatherManagerWeatherStatusChange(WeatherManagerV2& engine, int status) override {
    RecordingWeatherDelegate::weatherManagerWeatherStatusChange(engine, status);
    engine.removeFromDelegates(this);
  }
};

// The leaving listener was added twice but records a single status 6, so adding it again has no
// effect, and it misses the status 0 that follows. The one released beforehand is skipped, and the
// fixture's own listener hears both.
TEST_F(WeatherEngineTest, DelegatesMayLeaveDuringACallAndAreHeldWeakly) {
  auto leaving = std::make_shared<LeavingDelegate>();
  auto gone = std::make_shared<RecordingWeatherDelegate>();
  engine().addToDelegates(leaving);
  engine().addToDelegates(leaving);
  engine().addToDelegates(gone);
  gone.reset();
  engine().setEnabled(false);
  engine().setEnabled(true);
  EXPECT_EQ(leaving->events, (Events{"status 6"}));
  EXPECT_EQ(delegate->events, (Events{"status 6", "status 0"}));
}

TEST_F(WeatherEngineTest, CitySearchesAnswerWithTheCitiesFound) {
  // Two cities are sent but only one is expected back: the entry whose time zone does not exist is
  // left out.
  server.route("/api/city/search",
               jsonReply(cityReply({cityObject("1", "Europe/Paris", "Paris", "", "en_us"),
                                    cityObject("2", "Nowhere/Land", "Atlantis", "", "en_us")})));
  engine().searchCities("Paris");
  ASSERT_TRUE(waitFor("cities 1"));
  // A failed search must still answer, with no list rather than an empty one, and must end the
  // searching state so that another can start.
  server.route("/api/city/search", Reply{404, {}, "not here"});
  engine().searchCities("Paris");
  ASSERT_TRUE(waitFor("cities none"));
  EXPECT_FALSE(engine().isSearchingCities());
}

}  // namespace
}  // namespace weathertest
