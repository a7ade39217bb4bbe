/*
 * Drives the message producers from outside, by posting notifications, serving forecasts from a
 * local server or playing a battery script, and then checks what has reached the message store or
 * the badge. Many producers go through the bus or a delayed call, so a test has to let the main
 * loop run with settle() or settleFor() before it looks. Expected entries are written as pairs of
 * type and subtype. The shared producers object must exist before an event is posted, and the
 * fixtures see to that. Some tests call the static weather functions directly and need no store.
 */
#include "messages/center/message_center_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "apps/modules/app_module_data_source.h"
#include "battery/core/battery_test_support.h"
#include "common/helpers/common.h"
#include "common/ports/jail_break_edition_port.h"
#include "medals/medals_module.h"
#include "messages/center/message_center_manage.h"
#include "messages/center/messages_manage.h"
#include "messages/center/messages_test_support.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "shell/settings/c_app_setting.h"
#include "weather/core/weather_test_replies.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/facade/weather_sync_adapter.h"

using messages_testing::settle;
using messages_testing::settleFor;
using messages_testing::storedTypes;
using messages_testing::TypeAndSubType;
using platform::Value;
using Types = std::vector<TypeAndSubType>;

class MessageProducersTest : public ::testing::Test {
 protected:
  // Creates the shared producers as a side effect, without which a posted notification would find
  // no listener. Repeating the call for the same instance is harmless, because registration
  // happens once.
  void SetUp() override { producers().onApplicationDidFinishLaunching(); }
  static MessageCenterHelper& producers() { return MessageCenterHelper::sharedSingleton(); }
  static void post(const char* name, platform::Dictionary userInfo = {}) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
  }
};

// --- Weather -------------------------------------------------------------------------------------------

namespace {

// The weather messages only: the battery may add a charge reminder while hours pass.
Types storedWeatherTypes() {
  Types types;
  for (const TypeAndSubType& t : storedTypes()) {
    // Type 8 is the weather message.
    if (t.first == 8) types.push_back(t);
  }
  return types;
}

// Counts the facade's status 4 and runs a step each time it is told, after the listeners that
// joined before it.
class StatusFourListener final : public weather::WeatherSyncAdapterDelegate {
 public:
  // The step may be empty; it is then skipped and the listener only counts.
  explicit StatusFourListener(std::function<void()> step) : step_(std::move(step)) {}
  void weatherManagerWeatherStatusChange(weather::WeatherSyncAdapter&, int status) override {
    if (status != weather::WeatherSyncAdapter::kCurrentStatus) return;
    // Counted before the step runs, so the number is right even if the step changes the engine's
    // state.
    ++told;
    if (step_) step_();
  }
  int told = 0;

 private:
  std::function<void()> step_;
};

}  // namespace

// The producers registered with the weather facade, which shows one chosen city and fetches its
// forecast from a loopback weather server.
class WeatherMessageTest : public MessageProducersTest {
 protected:
  // The server address and the network state are set before the engine is switched on, so that a
  // request it makes goes to the loopback server and is not held back for lack of a network.
  void SetUp() override {
    platform::ServerHosts::shared().set("weather", server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    MessageProducersTest::SetUp();
    engine().setEnabled(true);
    showCity(kHangzhou, "杭州");
  }

  static WeatherManagerV2& engine() { return WeatherManagerV2::sharedInstance(); }

  static void showCity(const std::string& code, const char* name) {
    // With location off, the single saved city is the one shown. Saving replaces the former list,
    // so calling this again changes the city.
    engine().setLocationEnabled(false);
    engine().saveUserDefinedCityInfos({std::make_shared<CityInfo>(code, platform::TimeZone::named("Asia/Shanghai"),
                                                                  "中国", "浙江", name, "", std::nullopt)});
  }

  // A forecast of the shown city whose first day has the server's weather code arrives: the facade
  // tells the producers status 4, then the result; `beforeCheck` runs as status 4 is told, after
  // the producers heard it. The check runs on the next turn and its bus message after it, and again
  // a second later for the result.
  void deliverResult(int weatherCode, std::function<void()> beforeCheck = {}) {
    // Needs a saved city: front() on an empty list is undefined, so showCity() must have run
    // before.
    const std::string code = engine().getUserDefinedCityInfos().front()->cityCode.value_or("");
    Value reply = weathertest::forecastReply(code, 4);
    platform::Array days = reply["forecast"][code].arrayItems();
    // Both entries of the first day's code get the same value, so the result does not depend on
    // which of them is read. The changed day list is then put back under the city's code.
    days[0].set("wc", Value::array({weatherCode, weatherCode}));
    reply.set("forecast", Value::dictionary({{code, Value(days)}}));
    server.route("/api/forecasts", platform::testing::Reply{200, {}, weathertest::json(reply)});
    weather::WeatherSyncAdapter& facade = weather::WeatherSyncAdapter::sharedInstance();
    auto statusFour = std::make_shared<StatusFourListener>(std::move(beforeCheck));
    // Joins after the producers, which registered in SetUp(), and is therefore told after them.
    // That order lets beforeCheck act between the producers' hearing of status 4 and their queued
    // check.
    facade.addToDelegates(statusFour);
    // Forgets the last refresh, so that several deliveries within one test each fetch a forecast.
    engine().clearLastRefreshTime();
    facade.refreshWeather();
    settleFor(1);
    // The listener is removed again, so a later delivery does not run this one's step.
    facade.removeFromDelegates(statusFour.get());
    // A fatal assertion in a helper leaves only the helper. The calling test goes on, so its own
    // expectations may fail as well when a delivery goes wrong.
    ASSERT_FALSE(engine().isRequestingWeather());
    ASSERT_EQ(statusFour->told, 1) << "the forecast passed its check";
  }

  static inline const std::string kHangzhou = "101210101";
  static inline const std::string kNingbo = "101210401";
  // Server codes: 7 rain, 25 sunny, 45 snow.
  static constexpr int kRain = 7;
  static constexpr int kSunny = 25;
  static constexpr int kSnow = 45;
  platform::testing::HttpTestServer server;
};

// Follows the four-hour limit of 14400 s through three cases: the same city too early, another
// city at once, and the same city after the limit. Sunny weather serves as the probe, since a
// sunny message that is let through removes the stored warning.
TEST_F(WeatherMessageTest, OneWeatherMessageForACityInFourHoursAnotherCityAtOnce) {
  deliverResult(kRain);
  EXPECT_EQ(storedWeatherTypes(), (Types{{8, 0}}));
  EXPECT_EQ(MessagesManage::sharedSingleton().findMsgWithType(8, 0)["info"]["code"], Value("1"))
      << "the widget's icon number of rain";
  EXPECT_EQ(MessagesManage::sharedSingleton().findMsgWithType(8, 0)["info"]["day"],
            Value(weather::WeatherSyncAdapter::sharedInstance().getTargetWeatherInfo()->date))
      << "the forecast day the weather screen shows";

  // Three hours are 10800 s, below the 14400 s limit. Had the sunny forecast been posted, the rain
  // warning would be gone.
  settleFor(3 * 3600);
  deliverResult(kSunny);
  EXPECT_EQ(storedWeatherTypes(), (Types{{8, 0}})) << "same city 3 hours later: nothing posted";

  // No time passes here, so only the change of city can let the next message through.
  showCity(kNingbo, "宁波");
  deliverResult(kSunny);
  EXPECT_TRUE(storedWeatherTypes().empty()) << "another city posts at once; fine weather removes the warning";

  // Waits the full limit after Ningbo's forecast; the second spent in the delivery itself puts it
  // past 14400 s.
  settleFor(4 * 3600);
  deliverResult(kSnow);
  EXPECT_EQ(storedWeatherTypes(), (Types{{8, 0}})) << "four hours later the same city posts again";
  EXPECT_EQ(MessagesManage::sharedSingleton().findMsgWithType(8, 0)["info"]["city"], Value("宁波"));
}

// The air-quality figure and its level go into the message with the forecast's other values.
TEST_F(WeatherMessageTest, TheMessageCarriesTheAirFigureAndItsLevel) {
  deliverResult(kRain);
  const Value info = MessagesManage::sharedSingleton().findMsgWithType(8, 0)["info"];
  EXPECT_EQ(info["pmN"], Value(57));
  EXPECT_EQ(info["pmS"], Value(weather::WeatherSyncAdapter::sharedInstance().getPmString())) << info.description();
  // Guards the comparison above, which would also hold if both texts were empty.
  EXPECT_FALSE(info["pmS"].text().empty());
}

// Takes the conditions one at a time: no city, the weather switched off between status and check,
// a result with an error, and finally a good result that is checked after its delay.
TEST_F(WeatherMessageTest, AResultIsCheckedOnlyWhenEverythingIsKnownAndTheServiceIsOn) {
  weather::WeatherSyncAdapter& facade = weather::WeatherSyncAdapter::sharedInstance();
  engine().saveUserDefinedCityInfos({});
  producers().weatherManagerWeatherStatusChange(facade, 4);
  // Two turns are needed, one for the queued check and one for a bus message it might have posted.
  settle();
  settle();
  showCity(kHangzhou, "杭州");
  // The switch goes off after the producers have heard status 4, so it is the check itself that
  // must notice it, not the handler that queued it.
  deliverResult(kRain, [] { engine().setEnabled(false); });
  EXPECT_TRUE(storedWeatherTypes().empty()) << "no city, then the weather switched off";
  // The record of the last posted weather is still missing, which shows that nothing was posted at
  // all and not merely that nothing was stored.
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(MessageCenterHelper::kLastWeatherKey).isNil());

  engine().setEnabled(true);
  producers().weatherManagerCheckResult(facade, Value::dictionary({{"wc.i", Value("wc.i.rwi")}, {"wc.e", Value(1)}}));
  // Two seconds exceed the one-second delay of a good result, so the empty store means the result
  // was refused and is not just late.
  settleFor(2);
  EXPECT_TRUE(storedWeatherTypes().empty()) << "a result with an error is not checked";
  // This result brings no weather code of its own; the warning comes from the forecast the facade
  // already holds.
  producers().weatherManagerCheckResult(facade, Value::dictionary({{"wc.i", Value("wc.i.rwi")}}));
  settleFor(0.5);
  EXPECT_TRUE(storedWeatherTypes().empty());
  // Completes the one second since the result; the extra turn below delivers the bus message.
  settleFor(0.5);
  settle();
  EXPECT_EQ(storedWeatherTypes(), (Types{{8, 0}})) << "checked 1 s after the result";
}

// The codes are passed as text, as the messages keep them. 100 stands for a code the phrase table
// does not know, and a dictionary without a code must not warn either.
TEST(MessageProducersWeather, OnlyKnownBadWeatherCodesWarn) {
  const std::map<int, bool> codes = {{0, false}, {1, true}, {4, true}, {5, false}, {6, false}, {7, false},
                                     {8, true},  {13, true}, {14, false}, {100, false}};
  for (const auto& [code, warns] : codes) {
    EXPECT_EQ(MessageCenterHelper::isWeatherMessage(Value::dictionary({{"code", Value(std::to_string(code))}})), warns)
        << code;
  }
  EXPECT_FALSE(MessageCenterHelper::isWeatherMessage(Value::dictionary({})));
}

// Pins the whole text, separators included. No "day" is given, so the day comes from "date" in the
// default time zone: 15 November in Shanghai, written 11/15. The temperatures are Fahrenheit
// because "is_c" is false: (32 - 32) * 5 / 9 is 0 and (50 - 32) * 5 / 9 is 10.
TEST(MessageProducersWeather, TheWarningTextPutsCityDayPhraseTemperaturesAndAirTogether) {
  messages_testing::useEnglishStrings(
      "\"comma\" = \", \";\n\"commb\" = \"; \";\n\"date_type_daymonth\" = \"%d/%d\";\n"
      "\"weatherMessageSnow\" = \"snow \";\n\"weatherMessagePMNumber\" = \"PM2.5 \";\n"
      "\"weatherMessagePMString\" = \"heavy smog\";\n");
  platform::TimeZone::setDefault(platform::TimeZone::named("Asia/Shanghai").value());
  // 2023-11-15 06:13:20 in Shanghai.
  Value weather = Value::dictionary({{"code", Value("10")},
                                     {"city", Value("Hangzhou")},
                                     {"date", Value(platform::Date::fromSince1970(1700000000))},
                                     {"low", Value("32")},
                                     {"high", Value("50")},
                                     {"is_c", Value(false)},
                                     {"pmN", Value(180)},
                                     {"pmS", Value("重度")}});
  EXPECT_EQ(MessageCenterHelper::buildWeatherMessage(weather),
            "Hangzhou, 11/15, snow 0-10°C, PM2.5 180; ; heavy smog; ")
      << "Fahrenheit turned into the Celsius shown";
  // A code that is no warning gives an empty text, even when a city is known.
  EXPECT_EQ(MessageCenterHelper::buildWeatherMessage(Value::dictionary({{"code", Value("6")}, {"city", Value("X")}})), "");
}

// The note names the day and the weather the weather screen shows for the city: the forecast day's
// own date, which is the next day in the phone's zone while the city's clock is ahead of it, and a
// phrase of the same kind of weather, never a heavier one.
TEST(MessageProducersWeather, TheWarningNamesTheForecastDayAndItsKindOfWeather) {
  // Only the strings this text needs are defined. No temperatures or air figures are passed, so
  // the expected text ends after the phrase.
  messages_testing::useEnglishStrings(
      "\"comma\" = \", \";\n\"date_type_daymonth\" = \"%d/%d\";\n\"weatherMessageRainB\" = \"rain, \";\n");
  platform::TimeZone::setDefault(platform::TimeZone::named("Europe/London").value());
  // 2023-11-14 22:13:20 in London, already the 15th in Hangzhou.
  Value weather = Value::dictionary({{"code", Value("3")},
                                     {"city", Value("Hangzhou")},
                                     {"date", Value(platform::Date::fromSince1970(1700000000))},
                                     {"day", Value("2023-11-15")}});
  // The moment in "date" is still the 14th in London, so 11/15 can only have come from "day".
  EXPECT_EQ(MessageCenterHelper::buildWeatherMessage(weather), "Hangzhou, 11/15, rain, ");
  // A day that cannot be read falls back to "date" in the phone's zone, which gives 11/14.
  weather.set("day", Value("not a day"));
  EXPECT_EQ(MessageCenterHelper::buildWeatherMessage(weather), "Hangzhou, 11/14, rain, ") << "the check's day";

  platform::Resources::setRoot(platform::testing::resourcesPath());  // the application's own texts
  platform::Languages::setPreferred({"en"});
  // Needed after switching root and language, so that texts looked up earlier with the test
  // strings are not served again.
  platform::dropLocalizedStringCache();
  struct Phrase {
    const char* code;  // the widget's icon number
    const char* kind;  // what the weather screen says
    bool heavy;
  };
  // Only code 1 may say "heavy" and only code 4 may say "storm". The dictionary holds nothing but
  // the code, so the words must come from the phrase.
  for (Phrase p : {Phrase{"1", "WeatherCode_HeavyRain", true}, Phrase{"2", "WeatherCode_Rain", false},
                   Phrase{"3", "WeatherCode_LightRain", false}, Phrase{"4", "WeatherCode_Thunderstorm", false}}) {
    const std::string text = MessageCenterHelper::buildWeatherMessage(Value::dictionary({{"code", Value(p.code)}}));
    EXPECT_EQ(text.find("heavy") != std::string::npos, p.heavy) << platform::localizedString(p.kind) << ": " << text;
    EXPECT_EQ(text.find("storm") != std::string::npos, p.code == std::string("4"))
        << platform::localizedString(p.kind) << ": " << text;
  }
}

// --- Charging ---------------------------------------------------------------------------------------------

class MessageProducersCharging : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(MessageProducersCharging, ACompletedChargeBegunAtOrBelowTwentyPercentRemovesTheFullChargeMessage) {
  const auto& [startLevel, removes] = GetParam();
  battery_testing::useBatteryScript(std::string("0 ") + startLevel + " unplugged\n20 " + startLevel +
                                    " charging\n2720 0.80 charging\n4520 1.00 charging\n");
  battery_testing::activateApplication();
  // Creates the producers before charging starts, so they are observing when the state changes.
  MessageCenterHelper::sharedSingleton();
  BatteryCharging::sharedInstance().appControlWillResume(nullptr, {});
  // Stored beforehand, because the test is about whether completion removes it.
  MessagesManage::sharedSingleton().updateNeedFullChargeMsg();
  // Runs 2460 s beyond the moment the level reaches 1.00, to 6980 s in all, before the state is
  // read.
  platform::RunLoop::main().runUntilDate(platform::nowSince1970() + 4520 + 2400 + 60);
  // Without this the 0.21 case could pass merely because the charge never completed.
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::Complete);
  EXPECT_EQ(MessagesManage::sharedSingleton().findMsgWithType(2, 0).isNil(), removes);
}

// Test names are made from the flag alone and must be unique, so a further pair with the same flag
// needs a different naming scheme.
INSTANTIATE_TEST_SUITE_P(StartLevels, MessageProducersCharging,
                         ::testing::Values(std::pair{"0.20", true}, std::pair{"0.21", false}),
                         [](const auto& info) { return std::string(info.param.second ? "Removes" : "Keeps"); });

// --- Push messages, version information, modules ----------------------------------------------------

TEST_F(MessageProducersTest, APushItemIsStoredOnlyWhenItsRuleHolds) {
  // Rules that fail, do not parse or try to call a function keep the item out; an empty, non-text
  // or absent rule lets it in. The last row must be one that is stored, because the checks after
  // the loop read its message.
  const struct {
    const char* what;
    Value rule;
    bool stored;
  } items[] = {
      {"an empty rule", Value(""), true},
      {"a rule that holds", Value("setting.bNoInterrupt == NO"), true},
      {"a rule that does not hold", Value("setting.bNoInterrupt == YES"), false},
      {"a rule that does not parse", Value("setting.bNoInterrupt == == ("), false},
      {"a rule that calls code", Value("FUNCTION(setting, 'removeAll') == 1"), false},
      {"a rule that is no text", Value(1), true},
      {"no rule", Value(), true},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.what);
    // Each row starts from an empty store, so the size afterwards is 0 or 1 for that row alone.
    MessagesManage::sharedSingleton().deleteAllMessage();
    platform::Dictionary push = {{"t", Value::dictionary({{"default", Value("Title")}})},
                                 {"c", Value::dictionary({{"default", Value("Body")}})},
                                 {"s", Value("3")},
                                 {"u", Value("http://127.0.0.1/page")}};
    // For the last row the key is left out altogether, which differs from the empty text in the
    // first row.
    if (!item.rule.isNil()) push["exp"] = item.rule;
    post("hasNewPushMessage.notification", push);
    EXPECT_EQ(storedTypes().size(), item.stored ? 1u : 0u);
  }
  ASSERT_EQ(storedTypes().size(), 1u);
  Value stored = MessagesManage::sharedSingleton().messages().front();
  // The subtype was sent as the text "3" and is stored as a number.
  EXPECT_EQ(stored["subType"], Value(3));
  EXPECT_EQ(stored["iconUrl"], Value(" ")) << "no icon given";
  EXPECT_EQ(stored["url"], Value("http://127.0.0.1/page"));
  EXPECT_TRUE(stored["typeurl"].isNil());
  EXPECT_EQ(MessagesItem::getMessageTitle(stored), "Title");
}

// Posting the same information twice leaves one entry of type 10, and the version notice sent over
// the bus adds no other. The content is read from the "default" language entry.
TEST_F(MessageProducersTest, VersionInformationReplacesItsMessageAndANewVersionPostsTheBus) {
  const platform::Dictionary info = {{"a.t", Value::dictionary({{"default", Value("4.3")}})},
                                     {"a.c", Value::dictionary({{"default", Value("faster")}})}};
  post("hasNewAppVersionMessage.notification", info);
  post("hasNewAppVersionMessage.notification", info);
  post("onCheckHasNewAppVersion.notification");
  settle();
  EXPECT_EQ(storedTypes(), (Types{{10, 0}}));
  EXPECT_EQ(MessagesItem::getMessageContent(MessagesManage::sharedSingleton().messages().front()), "faster");
}

TEST_F(MessageProducersTest, EachModuleUpdateOfTypeTwoAddsAMessagePerNewModule) {
  appModuleDataSource& modules = appModuleDataSource::sharedSingleton();
  const Value pack = Value::dictionary({{"default", Value("new look")}});
  struct Mark {
    int moduleId;
    int isNew;
    // One module meets all conditions, and the other three each miss a different one: the new
    // mark, the synopsis, or being shown.
    bool synopsis;
  } marks[] = {
      {appModuleDataSource::kMedalId, 1, true},     // the one message
      {appModuleDataSource::kHandbookId, 0, true},  // not new
      {appModuleDataSource::kClockId, 1, false},    // no synopsis
      {appModuleDataSource::kWeChatId, 1, true},    // not shown: no campaign
  };
  for (const Mark& mark : marks) {
    const Value item = modules.getAppModuleWithModuleId(mark.moduleId);
    ASSERT_FALSE(item.isNil()) << mark.moduleId;
    modules.setAppModuleItemObject(item, "isNew", mark.isNew);
    modules.setAppModuleItemObject(item, "u.t", pack);
    if (mark.synopsis) modules.setAppModuleItemObject(item, "u.c", pack);
  }
  // Checks the starting point: the medal module may be shown and the last one may not. Otherwise
  // the count of messages below would prove nothing about visibility.
  ASSERT_TRUE(modules.appModuleItemIsCanShow(modules.getAppModuleWithModuleId(appModuleDataSource::kMedalId)));
  ASSERT_FALSE(modules.appModuleItemIsCanShow(modules.getAppModuleWithModuleId(appModuleDataSource::kWeChatId)));

  post("onAppModuleDataSourceUpdate.notification", {{"type", Value(1)}});
  settle();
  EXPECT_TRUE(storedTypes().empty()) << "type 1 adds nothing";
  post("onAppModuleDataSourceUpdate.notification", {{"type", Value(2)}});
  settleFor(1);
  post("onAppModuleDataSourceUpdate.notification", {{"type", Value(2)}});
  settle();
  // Two updates of type 2 give two entries for the one qualifying module; type 9 is the module
  // news.
  ASSERT_EQ(storedTypes(), (Types{{9, 0}, {9, 0}})) << "each update adds the module's news again";
  for (const Value& message : MessagesManage::sharedSingleton().messages()) {
    EXPECT_EQ(MessagesItem::moduleid(message, -1), appModuleDataSource::kMedalId);
  }

  post("onAppModulesViewButtonClick.notification", {{"id", Value(appModuleDataSource::kMedalId)}});
  // Checked without settling, since the press is handled within the post itself.
  EXPECT_EQ(storedTypes(), (Types{{9, 0}})) << "pressing the module removes its newest news";
}

// --- Medals and the badge --------------------------------------------------------------------------

TEST_F(MessageProducersTest, NewMedalsBecomeOneMessageAndAreReadBackAsRecords) {
  // The two records need different names, because the final check tells from the text which medal
  // the message is about.
  const Value first = medalRecordFromDictionary(Value::dictionary({{"id", 1002}, {"sid", 0}, {"new", true}}));
  const Value second = medalRecordFromDictionary(Value::dictionary({{"id", 17}, {"sid", 1}, {"new", true}}));
  ASSERT_FALSE(medalRecordName(second).empty());
  ASSERT_NE(medalRecordName(first), medalRecordName(second));
  const Value medals = Value::array({first, second});
  post("ShowMedalTip.notification", {{"ShowMedalTip.Info.Medals.notification", medals}});
  EXPECT_EQ(producers().hasNewMedalsCount(), 0) << "delivered later through the bus";
  settle();
  EXPECT_EQ(producers().hasNewMedalsCount(), 2);
  // Both medals share one message, whose info yields the first medal's record; hence a count of 2
  // but an array of 1.
  ASSERT_EQ(producers().getNewMedalsArray().size(), 1u);
  EXPECT_EQ(medalRecordToDictionary(producers().getNewMedalsArray()[0]), medalRecordToDictionary(first));

  post("ShowMedalTip.notification", {{"ShowMedalTip.Info.Medals.notification", Value::array({medals[1]})}});
  settle();
  // The second notice replaces the first message instead of joining it: still one entry of type
  // 16, now with a count of 1.
  EXPECT_EQ(storedTypes(), (Types{{16, 0}}));
  EXPECT_EQ(producers().hasNewMedalsCount(), 1);
  const std::string content = MessagesItem::getMessageContent(MessagesManage::sharedSingleton().messages().front());
  EXPECT_NE(content.find(medalRecordName(second)), std::string::npos)
      << content << ": the one new medal's name fills the text";
}

// Two new messages still give a badge of 1. Marking one as read leaves it at 1, and only an empty
// store brings it to 0.
TEST_F(MessageProducersTest, TheBadgeShowsOneWhileNewMessagesExist) {
  platform::Application& application = platform::Application::shared();
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.updateNeedFullChargeMsg();
  store.updateFreeMemoryMsg();
  settleFor(0.5);
  EXPECT_EQ(application.applicationIconBadgeNumber(), 1);
  Value message = store.messages().front();
  MessagesItem::setMessageIsNew(message, false);
  // The mark was set on the message itself, so the count change is announced by hand to make the
  // badge be worked out anew.
  store.raiseMessageCountChangeNotification();
  settleFor(0.5);
  EXPECT_EQ(application.applicationIconBadgeNumber(), 1) << "one new message left";
  store.deleteAllMessage();
  settleFor(0.5);
  EXPECT_EQ(application.applicationIconBadgeNumber(), 0);

  // A message is stored again after this, so a badge of 0 comes from the setting and not from an
  // empty store.
  CAppSetting::sharedInstance().setBNoInterrupt(true);
  store.updateNeedFullChargeMsg();
  settleFor(0.5);
  EXPECT_EQ(application.applicationIconBadgeNumber(), 0) << "no badge while not to be interrupted";
}

// The real-time switch that allows recommending the edition, on.
class SwitchedOnEdition final : public JailBreakEditionPort {
 public:
  bool isRecommendSwitchOn() const override { return true; }
};

// Covers the two ways the rule ends without an offer: the closed gate, which leaves the store as
// it is, and the withdrawal, which deletes a stored offer and posts no new one.
TEST_F(MessageProducersTest, TheJailbrokenEditionRuleLeavesAJapaneseInterfaceAloneAndOtherwiseDropsAnOffer) {
  platform::DeviceProfile profile;
  profile.modelIdentifier = "iPhone5,2";
  profile.model = "iPhone";
  profile.systemVersion = "6.1.3";
  profile.jailbroken = true;
  platform::Device::setProfile(profile);
  CvnApp::currentApp().initialize();
  // Opens the real-time switch, so that the language is what differs between the two runs.
  jailBreakEditionPort().install(std::make_shared<SwitchedOnEdition>());
  // Puts an offer of subtype 1 straight into the store, since on this device the rule itself would
  // not create one.
  MessagesManage::sharedSingleton().addRecommend_JD_Veriosn_SubType(1);

  platform::Languages::setPreferred({"ja"});
  producers().checkNeedRcommend_JDVersion();
  settle();
  EXPECT_EQ(storedTypes(), (Types{{17, 1}})) << "never recommended to a Japanese interface: nothing changes";

  // English passes the gate the Japanese interface was stopped at, so the rule goes on to its
  // conditions and deletes the stored offer.
  platform::Languages::setPreferred({"en"});
  producers().checkNeedRcommend_JDVersion();
  settle();
  EXPECT_TRUE(storedTypes().empty()) << "without the installer's helper the edition cannot be offered";
}
