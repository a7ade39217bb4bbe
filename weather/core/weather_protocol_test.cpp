/*
 * Tests the path of a weather reply from URL to records. The first group works on replies built in
 * memory: it runs the checks, then the builders, then the check result handed on as "wc.*" values.
 * The second group uses a fixture that points the shared server hosts at a local HTTP server, so
 * that real requests carry the queries out and bring good or broken bodies back. Helpers change
 * one part of an otherwise valid reply, so a failed check can be laid to that part.
 */
#include "weather/core/weather_protocol.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/foundation/percent_escapes.h"
#include "net/net_test_support.h"
#include "platform/foundation/languages.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "weather/core/weather_helper.h"
#include "weather/core/weather_manager_helper.h"
#include "weather/core/weather_test_replies.h"

namespace {

using platform::Value;
using weathertest::forecastReply;

const std::string kCode = "101010100";

// Replaces one day of the reply's forecast list after the change.
Value withDay(Value reply, int index, const std::function<void(Value&)>& change) {
  // The changed list is put back level by level, days into the forecast and the forecast into the
  // reply, so the returned reply holds the change and stays valid elsewhere.
  Value days = reply["forecast"][kCode];
  platform::Array& list = days.mutableArray();
  change(list[static_cast<std::size_t>(index)]);
  Value forecast = reply["forecast"];
  forecast.set(kCode, days);
  reply.set("forecast", forecast);
  return reply;
}

Value with(Value reply, std::string_view key, Value value) {
  // Works on top-level keys only; an existing value such as "rc" is replaced, so the rest of the
  // reply still passes.
  reply.set(key, std::move(value));
  return reply;
}

TEST(WeatherProtocolTest, ForecastRepliesPassOnlyWhenEveryRuleHolds) {
  // `what` is printed when a case fails, since the table runs through a single expectation.
  struct Case {
    const char* what;
    Value reply;
    bool passes;
  };
  // Neighbouring cases fix where a rule begins: three days fail and four pass; a missing "tz"
  // fails on the first day but not on the second. The status "rc" must be a number above 0, so the
  // text "1" fails. "hourly_forecast" may be a list, while "alert" may not.
  const Case cases[] = {
      {"four days", forecastReply(kCode, 4), true},
      {"ten days", forecastReply(kCode, 10), true},
      {"three days", forecastReply(kCode, 3), false},
      {"first day without a zone", withDay(forecastReply(kCode, 4), 0, [](Value& d) { d.remove("tz"); }), false},
      {"second day without a zone", withDay(forecastReply(kCode, 4), 1, [](Value& d) { d.remove("tz"); }), true},
      {"first day's tn as text", withDay(forecastReply(kCode, 4), 0, [](Value& d) { d.set("tn", "8"); }), false},
      {"first day without wctd", withDay(forecastReply(kCode, 4), 0, [](Value& d) { d.remove("wctd"); }), false},
      {"later day with empty wctd", withDay(forecastReply(kCode, 4), 2, [](Value& d) { d.set("wctd", Value::array({})); }), false},
      {"a later day equal to the first, read as the first", withDay(forecastReply(kCode, 4), 2, [](Value& d) {
         d = forecastReply(kCode, 4)["forecast"][kCode][0];
       }), true},
      {"kph of numbers", withDay(forecastReply(kCode, 4), 1, [](Value& d) { d.set("kph", Value::array({12})); }), false},
      {"rc 0", with(forecastReply(kCode, 4), "rc", 0), false},
      {"rc as text", with(forecastReply(kCode, 4), "rc", "1"), false},
      {"hourly as a list", with(forecastReply(kCode, 4), "hourly_forecast", Value::array({1})), true},
      {"hourly item without uvi", with(forecastReply(kCode, 4), "hourly_forecast",
                                       Value::dictionary({{kCode, Value::array({Value::dictionary({{"h", "01"}})})}})), false},
      {"alert flags as a list", with(forecastReply(kCode, 4), "alert", Value::array({})), false},
      {"sun phase without sunset", with(forecastReply(kCode, 4), "sun_phase",
                                        Value::dictionary({{kCode, Value::dictionary({{"td", Value::dictionary({{"sr", "7"}})}})}})), false},
      {"not an object", Value::array({1, 2}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeatherManagerHelper::isLegalAboutWeatherInfoFromServer(c.reply), c.passes) << c.what;
  }
}

TEST(WeatherProtocolTest, AForecastBecomesDaysHoursAndTheAlertFlag) {
  // Gives the third day an empty text for "tn", which the checks let through on a later day but
  // would refuse as text on the first.
  Value reply = withDay(forecastReply(kCode, 5, 24, true), 2, [](Value& d) { d.set("tn", ""); });
  // An empty list in place of the object keyed by city passes the check and must simply yield no
  // hours.
  reply.set("hourly_forecast", Value::array({}));
  ASSERT_TRUE(WeatherManagerHelper::isLegalAboutWeatherInfoFromServer(reply));
  // Starts false, so the true expected below has to come from the builder.
  bool alert = false;
  auto forecasts = WeatherProtocol::buildWeatherInfos(reply, &alert);
  ASSERT_TRUE(forecasts);
  EXPECT_TRUE(alert);
  EXPECT_TRUE(forecasts->hours.empty());
  const WeatherDays& days = forecasts->days.at(kCode);
  ASSERT_EQ(days.size(), 5u);
  EXPECT_EQ(days[0]->toString(), "d: 2026-12-13 cc: 101010100 cur: 8 high: 11 low: 3 wc: 1 weekday: 3 pd: 57 wd: 4 wl: 2 kph: 12");
  EXPECT_EQ(days[0]->dataUpdateTimestamp, 1765584000);
  EXPECT_EQ(days[0]->weatherCodeToday, 7);
  // The empty "tn" has become 0 and the day is kept, so the list still holds five days.
  EXPECT_EQ(days[2]->curTemp, 0);
  EXPECT_EQ(days[2]->weatherCodeToday, 0);

  // `alert` is still true from the call above, so the false expected next shows that each call
  // writes the flag anew.
  auto withHours = WeatherProtocol::buildWeatherInfos(forecastReply(kCode, 4, 3), &alert);
  EXPECT_FALSE(alert);
  ASSERT_EQ(withHours->hours.at(kCode).size(), 3u);
  // The UV index prints as 0 because the builder leaves it at the constructor's default.
  EXPECT_EQ(withHours->hours.at(kCode)[2]->toString(), "h: 2 tm: 7 wc: 2 UV: 0");
  EXPECT_FALSE(WeatherProtocol::buildWeatherInfos(with(forecastReply(kCode, 4), "rc", 0), &alert));
}

TEST(WeatherProtocolTest, AlertAndCityRepliesAreCheckedBeforeUse) {
  // The alert type is bounded at both ends: 14 is the highest that passes, while 15 and 0 fail.
  EXPECT_TRUE(WeatherManagerHelper::isLegalAboutAlertInfoFromServer(weathertest::alertReply(kCode, 14)));
  EXPECT_FALSE(WeatherManagerHelper::isLegalAboutAlertInfoFromServer(weathertest::alertReply(kCode, 15)));
  EXPECT_FALSE(WeatherManagerHelper::isLegalAboutAlertInfoFromServer(weathertest::alertReply(kCode, 0)));
  // A reply whose "data" names no city fails too, although the builder alone would return an empty
  // table for it.
  EXPECT_FALSE(WeatherManagerHelper::isLegalAboutAlertInfoFromServer(with(weathertest::alertReply(kCode), "data", Value::dictionary({}))));
  auto alerts = WeatherProtocol::buildWeatherAlertInfo(weathertest::alertReply(kCode, 14));
  ASSERT_EQ(alerts->at(kCode).size(), 1u);
  EXPECT_EQ(alerts->at(kCode)[0]->alertType, 14);
  EXPECT_EQ(alerts->at(kCode)[0]->endTime, "1765677600");

  // The second city has a zone that does not exist. The check accepts the reply as a whole; it is
  // the builder that leaves that city out, hence one city from two.
  Value cities = weathertest::cityReply({weathertest::cityObject(kCode, "Asia/Shanghai", "北京", "海淀"),
                                         weathertest::cityObject("x1", "Mars/Olympus", "火星", "")});
  EXPECT_TRUE(WeatherManagerHelper::isLegalAboutCityInfoFromServer(cities));
  EXPECT_EQ(WeatherProtocol::buildCities(cities)->size(), 1u);
  // errno must be a number: the text "0" is refused by the check.
  EXPECT_FALSE(WeatherManagerHelper::isLegalAboutCityInfoFromServer(with(cities, "errno", "0")));
  EXPECT_FALSE(WeatherManagerHelper::isLegalAboutCityInfoFromServer(with(cities, "data", Value::array({}))));
  EXPECT_FALSE(WeatherProtocol::buildCities(with(cities, "errno", 3)));

  // Starts true, so the false expected below proves that the call wrote it.
  bool errnoFailed = true;
  auto located = WeatherProtocol::buildCityInfo(cities, &errnoFailed);
  EXPECT_FALSE(errnoFailed);
  ASSERT_TRUE(located);
  // The county is shown rather than the city, since it is not empty.
  EXPECT_EQ(located->getDisplayName(), "海淀");
  // Two different ends look alike in the return value: an unknown zone and errno 4 both give a
  // null city, and only the flag tells them apart.
  Value unknownFirst = weathertest::cityReply({weathertest::cityObject("x1", "Mars/Olympus", "火星", "")});
  EXPECT_FALSE(WeatherProtocol::buildCityInfo(unknownFirst, &errnoFailed));
  EXPECT_FALSE(errnoFailed);
  EXPECT_FALSE(WeatherProtocol::buildCityInfo(with(cities, "errno", 4), &errnoFailed));
  EXPECT_TRUE(errnoFailed);
}

TEST(WeatherProtocolTest, CheckResultsFlagNullValuesErrorsAndNonObjects) {
  // Takes the length from the view and not from a terminator, so an empty text becomes a body that
  // is present but empty, unlike the missing one.
  auto bytes = [](std::string_view text) { return std::optional<platform::Data>(platform::Data(text.begin(), text.end())); };
  struct Case {
    const char* what;
    std::optional<platform::Data> body;
    bool flagged;
    // The number of top-level keys expected in "wc.d", which shows whether the reply was kept or
    // replaced by an empty object.
    std::size_t keys;
  };
  // Flagged and kept are separate outcomes: a null value or an "error" key flags the reply but
  // leaves its keys in place, while a body that gives no object is flagged and leaves none. The
  // word null inside a city name flags nothing.
  const Case cases[] = {
      {"a good reply", bytes(R"({"rc":1,"forecast":{}})"), false, 2},
      {"a city named with null in it", bytes(R"({"rc":1,"c":"Nullarbor null"})"), false, 2},
      {"a JSON null value", bytes(R"({"rc":1,"forecast":{"1":[{"tn":null}]}})"), true, 2},
      {"an error key", bytes(R"({"error":"busy"})"), true, 1},
      {"an array", bytes("[1]"), true, 0},
      {"not JSON", bytes("<html>500</html>"), true, 0},
      {"not UTF-8", bytes("{\"c\":\"\xff\"}"), true, 0},
      {"empty", bytes(""), true, 0},
      {"missing", std::nullopt, true, 0},
  };
  for (const Case& c : cases) {
    Value result = WeatherProtocol::convertJSONResponse(c.body);
    EXPECT_EQ(result["wc.i"], Value("wc.i.rwi")) << c.what;
    // An unflagged result must lack "wc.e" altogether; looking up an absent key equals an empty
    // Value.
    EXPECT_EQ(result["wc.e"], c.flagged ? Value(1) : Value()) << c.what;
    EXPECT_TRUE(result["wc.d"].isDictionary()) << c.what;
    EXPECT_EQ(result["wc.d"].count(), c.keys) << c.what;
  }
}

// A reply's one-element lists: the first element read as the kind asked for, and the zero of that
// kind for a missing or empty list or one that starts with null.
TEST(WeatherProtocolTest, ListsGiveTheirFirstElementOrTheZeroOfTheirKind) {
  // The arrays below run parallel to this one, so a new list needs an entry in each. The text
  // "12.5" reads as 12.5, as the integer 12 and as itself; the number 7 reads as the text "7".
  const Value lists[] = {Value::array({Value("12.5"), Value(3)}), Value::array({Value(7)}), Value(),
                         Value::array({}), Value::array({Value::null()})};
  const float floats[] = {12.5f, 7, 0, 0, 0};
  const int integers[] = {12, 7, 0, 0, 0};
  const char* texts[] = {"12.5", "7", "", "", ""};
  for (std::size_t i = 0; i < std::size(lists); ++i) {
    // Adds the index to a failure message, as the lists have no names of their own.
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(WeatherHelper::validateFloatArray(lists[i]), floats[i]);
    EXPECT_EQ(WeatherHelper::validateIntegerArray(lists[i]), integers[i]);
    EXPECT_EQ(WeatherHelper::validateStringArray(lists[i]), texts[i]);
  }
}

TEST(WeatherProtocolTest, CityCodesAreJoinedByBars) {
  using Codes = std::vector<std::string>;
  EXPECT_EQ(WeatherProtocol::getCityCodesForRequest(Codes{"a", "b", "c"}), "a|b|c");
  EXPECT_EQ(WeatherProtocol::getCityCodesForRequest(Codes{"a"}), "a");
  // No codes must give nothing and not an empty text, so a caller can tell that there is nothing
  // to ask for.
  EXPECT_EQ(WeatherProtocol::getCityCodesForRequest(Codes{}), std::nullopt);
}

// Runs each test against a local server. The server is a member, so it exists before SetUp asks it
// for its addresses. Hosts, preferred languages and the default zone are set through shared or
// static calls, and SetUp sets them again for every test, because a test may change them, as the
// language test does.
class WeatherProtocolRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::startApp();
    platform::ServerHosts::shared().set("weather", server.url(""));
    // The added path "/push" makes the push host distinguishable from the weather host, though
    // both are the same server.
    platform::ServerHosts::shared().set("push", server.url("/push"));
    platform::Languages::setPreferred({"en"});
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
  }

  // The decoded fields of the URL's query.
  static std::map<std::string, std::string> queryOf(const std::string& url) {
    std::map<std::string, std::string> fields;
    // With no question mark, find returns npos and npos + 1 wraps to 0, so the whole text is read
    // as the query.
    std::string query = url.substr(url.find('?') + 1);
    std::size_t start = 0;
    // Each round cuts one field and moves past its "&". For "a=1&b=2", seven characters long, the
    // fields end at 3 and 7 and the start goes 0, 4, 8, which ends the loop.
    while (start <= query.size()) {
      std::size_t end = std::min(query.find('&', start), query.size());
      std::string field = query.substr(start, end - start);
      std::size_t equals = field.find('=');
      // A name that occurs twice keeps its last value, so this map cannot show duplicates. The
      // unescaped value is used without a test, so the URL has to be validly escaped.
      fields[field.substr(0, equals)] = *percent_escapes::unescape(field.substr(equals + 1), "UTF-8");
      start = end + 1;
    }
    return fields;
  }

  // Sends the request and waits for its end; true when it finished with a reply the engine reads.
  bool finishesReadable(const std::string& url, Value* reply) {
    auto request = WeatherHelper::buildHttpRequest(url, nullptr);
    bool ended = false;
    bool finished = false;
    // The callbacks write to this call's local variables, so they have to run before it returns;
    // settle below waits for them.
    request->onFinished([&](platform::HttpRequest&) { ended = finished = true; });
    request->onFailed([&](platform::HttpRequest&) { ended = true; });
    request->start();
    platform::testing::settle();
    // Checked apart from the result: a request that never ended would otherwise look like one that
    // was merely refused.
    EXPECT_TRUE(ended);
    // On this path *reply is left as the caller had it, so it may be used only after a true.
    if (!finished || !WeatherHelper::isReadableReply(*request)) return false;
    *reply = WeatherHelper::parseResponseJSON(*request);
    return true;
  }

  platform::testing::HttpTestServer server;
};

TEST_F(WeatherProtocolRequestTest, QueriesCarryTheLocaleOfTheInterfaceLanguage) {
  struct Case {
    const char* language;
    const char* locale;
  };
  // Japanese stands for the languages without a locale of their own: "locale" falls back to en_us
  // while "lang" below still carries ja.
  for (Case c : {Case{"zh-Hans", "zh_cn"}, Case{"zh-Hant", "zh_tw"}, Case{"en", "en_us"}, Case{"ja", "en_us"}}) {
    platform::Languages::setPreferred({c.language});
    EXPECT_EQ(WeatherProtocol::getLocaleString(), c.locale);
    // Covers the four URL builders on the weather host, as each must carry the shared fields.
    for (const std::string& url : {WeatherProtocol::locateUrl(39.9042, 116.4074), WeatherProtocol::forecastUrl(kCode),
                                   WeatherProtocol::alertUrl(kCode), WeatherProtocol::searchUrl("Paris")}) {
      auto fields = queryOf(url);
      EXPECT_EQ(fields["locale"], c.locale) << url;
      EXPECT_EQ(fields["tz"], "Asia/Shanghai") << url;
      EXPECT_EQ(fields["f"], "Corvane") << url;
    }
    EXPECT_EQ(queryOf(WeatherProtocol::searchUrl("Paris"))["lang"], c.language);
  }
  std::string locate = WeatherProtocol::locateUrl(39.9042, 116.4074);
  EXPECT_EQ(locate.substr(0, locate.find('?')), server.url("/api/city/locate"));
  EXPECT_EQ(queryOf(locate)["lat"], "39.904200");
  EXPECT_EQ(queryOf(locate)["lng"], "116.407400");
  // The bar between two codes survives escaping and decoding as part of one value.
  EXPECT_EQ(queryOf(WeatherProtocol::forecastUrl("a|b"))["cc"], "a|b");
  auto pull = WeatherHelper::buildPullSettingsRequest(nullptr);
  // The "/push" prefix proves that this request goes to the push host and not to the weather host.
  EXPECT_EQ(pull->options().url.substr(0, pull->options().url.find('?')), server.url("/push/rpc/city/get"));
  EXPECT_EQ(queryOf(pull->options().url)["from"], "Corvane");
  EXPECT_EQ(queryOf(pull->options().url)["devicetoken"], CvnApp::currentApp().deviceID());
  EXPECT_EQ(pull->options().timeoutSeconds, 20);
  EXPECT_FALSE(pull->options().persistentConnection);
}

TEST_F(WeatherProtocolRequestTest, ASearchTextArrivesAsOneValue) {
  // The third text holds the characters that end a value, start a field or begin a fragment.
  // Unescaped, its "&locale=en_us" would arrive as a field of its own.
  for (const char* text : {"New York", "北京", "a&locale=en_us#x/y?z=1"}) {
    Value reply;
    server.route("/api/city/search", platform::testing::Reply{200, {}, weathertest::json(weathertest::cityReply({}))});
    finishesReadable(WeatherProtocol::searchUrl(text), &reply);
    // Read from the request the server received, so the whole way is tested and not just the URL
    // text.
    auto fields = server.lastRequest().formFields();
    // The fields are counted in a loop because a lookup by name would not reveal a second "cn".
    int searchFields = 0;
    for (const auto& [name, value] : fields) {
      if (name == "cn") {
        ++searchFields;
        EXPECT_EQ(value, text);
      }
      if (name == "locale") {
        EXPECT_EQ(value, "en_us");
      }
    }
    EXPECT_EQ(searchFields, 1) << text;
  }
  // A space is written as %20, and the "&" right after York shows that the value ends there.
  EXPECT_NE(WeatherProtocol::searchUrl("New York").find("cn=New%20York&"), std::string::npos);
}

TEST_F(WeatherProtocolRequestTest, HostileRepliesAreRejectedWithoutACrash) {
  using platform::testing::Reply;
  std::string tooLong = weathertest::json(forecastReply(kCode, 4));
  // The padding goes in right after the opening brace, so the text stays well-formed JSON. It adds
  // 2 << 20, that is 2,097,152 characters, so its length is what has to get this reply refused.
  tooLong.insert(1, "\"pad\":\"" + std::string(2u << 20, 'x') + "\",");
  struct Case {
    const char* what;
    Reply reply;
    // A plain function pointer holds both the static checks and the lambda below, which converts
    // because it captures nothing.
    bool (*check)(const Value&);
  };
  auto forecastCheck = &WeatherManagerHelper::isLegalAboutWeatherInfoFromServer;
  auto cityCheck = [](const Value& reply) {
    // The check alone accepts a city with an unknown zone, so the builder has to return a city as
    // well. Null is passed because the errno flag is not needed here.
    return WeatherManagerHelper::isLegalAboutCityInfoFromServer(reply) && WeatherProtocol::buildCityInfo(reply, nullptr);
  };
  auto json = [](const Value& reply) { return weathertest::json(reply); };
  const Case cases[] = {
      {"not an object", Reply{200, {}, "[1,2,3]"}, forecastCheck},
      {"rc as text", Reply{200, {}, json(with(forecastReply(kCode, 4), "rc", "1"))}, forecastCheck},
      {"tn as text on day 1", Reply{200, {}, json(withDay(forecastReply(kCode, 4), 0, [](Value& d) { d.set("tn", "8"); }))}, forecastCheck},
      {"three days", Reply{200, {}, json(forecastReply(kCode, 3))}, forecastCheck},
      {"an unknown zone", Reply{200, {}, json(weathertest::cityReply({weathertest::cityObject("1", "Nowhere/Land", "x", "")}))}, cityCheck},
      {"at 15", Reply{200, {}, json(weathertest::alertReply(kCode, 15))}, &WeatherManagerHelper::isLegalAboutAlertInfoFromServer},
      {"errno as text", Reply{200, {}, json(with(weathertest::cityReply({weathertest::cityObject("1", "Asia/Shanghai", "x", "")}), "errno", "0"))}, cityCheck},
      {"truncated", Reply{200, {}, json(forecastReply(kCode, 4)).substr(0, 300)}, forecastCheck},
      {"cut by the server", Reply{200, {}, json(forecastReply(kCode, 4)), 0, false, 100}, forecastCheck},
      {"two mebibytes", Reply{200, {}, tooLong}, forecastCheck},
      {"HTTP 500", Reply{500, {}, json(forecastReply(kCode, 4))}, forecastCheck},
      {"HTTP 404", Reply{404, {}, "not found"}, forecastCheck},
  };
  for (const Case& c : cases) {
    // City and alert bodies are served from the forecast address too; only the body and its check
    // matter here.
    server.route("/api/forecasts", c.reply);
    Value reply;
    bool readable = finishesReadable(WeatherProtocol::forecastUrl(kCode), &reply);
    // Either stage may refuse: the request can fail or be unreadable, or the parsed reply can
    // break a rule. Because of the short circuit, the check runs only on a reply that was read.
    EXPECT_FALSE(readable && c.check(reply)) << c.what;
  }
  // The same address with a good reply must pass, which shows that the refusals above came from
  // the replies and not from the setup.
  server.route("/api/forecasts", Reply{200, {}, json(forecastReply(kCode, 4))});
  Value reply;
  ASSERT_TRUE(finishesReadable(WeatherProtocol::forecastUrl(kCode), &reply));
  EXPECT_TRUE(WeatherManagerHelper::isLegalAboutWeatherInfoFromServer(reply));
}

}  // namespace
