#include "messages/center/message_center_helper.h"

#include <gtest/gtest.h>

#include <map>

#include "battery/core/battery_test_support.h"
#include "common/helpers/common.h"
#include "messages/center/message_center_links.h"
#include "messages/center/message_center_manage.h"
#include "messages/center/messages_manage.h"
#include "messages/center/messages_test_support.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "shell/settings/c_app_setting.h"

using messages_testing::advance;
using messages_testing::deliver;
using messages_testing::storedTypes;
using messages_testing::TypeAndSubType;
using platform::Value;
using Types = std::vector<TypeAndSubType>;

// A weather facade with one target day; the test sets what it answers.
class FakeWeatherFacade final : public WeatherSyncAdapter {
 public:
  void addToDelegates(WeatherSyncAdapterDelegate* delegate) override { delegates.push_back(delegate); }
  void removeFromDelegates(WeatherSyncAdapterDelegate* delegate) override { std::erase(delegates, delegate); }
  bool isEnabled() const override { return enabled; }
  bool bGetIsC() const override { return celsius; }
  std::optional<std::string> strGetWeatherCode() const override { return code; }
  std::optional<std::string> strGetWeatherIsC(bool, std::string_view separator) const override {
    return low + std::string(separator) + high;
  }
  std::optional<std::string> getCurrentTemp(bool, bool isLow) const override { return isLow ? low : high; }
  std::optional<std::string> strGetStandLanguage() const override { return "en"; }
  std::optional<std::string> strGetCityNameLanguage(std::string_view) const override { return city; }
  Value getPmNumber() const override { return Value(); }
  std::optional<std::string> getPmString() const override { return std::nullopt; }
  // Image codes are the server codes here.
  int intGetImageNameWeatherCode(std::string_view text) const override { return std::stoi(std::string(text)); }

  // A result arrives: status 4 to every delegate.
  void deliverResult() {
    for (WeatherSyncAdapterDelegate* delegate : delegates) delegate->weatherManagerWeatherStatusChange(*this, 4);
    deliver();  // the check runs on the next turn
    deliver();  // and its bus message after it
  }

  std::vector<WeatherSyncAdapterDelegate*> delegates;
  bool enabled = true;
  bool celsius = true;
  std::optional<std::string> code = "1";
  std::optional<std::string> city = "Hangzhou";
  std::string low = "12";
  std::string high = "18";
};

class MessageProducersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageCenterLinks::linkWeatherFacade([this] { return &weather; });
    producers().onApplicationDidFinishLaunching();
  }
  // The facade goes with the fixture, before the producers are dropped.
  void TearDown() override { MessageCenterLinks::linkWeatherFacade(nullptr); }
  static MessageCenterHelper& producers() { return MessageCenterHelper::sharedSingleton(); }
  static void post(const char* name, platform::Dictionary userInfo = {}) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
  }

  FakeWeatherFacade weather;
};

namespace {

// A module list of fixed items {"id", "isNew", "u.c", "u.t", "show"}.
class FakeModuleList final : public AppModuleSource {
 public:
  int getAppModuleCount() const override { return static_cast<int>(items.size()); }
  Value getAppModuleWithIndex(int index) const override { return items[static_cast<std::size_t>(index)]; }
  int getAppModuleItemIsNew(const Value& item) const override { return item["isNew"].intValue(); }
  Value getAppModuleItemSynopsis(const Value& item) const override { return item["u.c"]; }
  Value getAppModuleItemUpdateTitles(const Value& item) const override { return item["u.t"]; }
  bool appModuleItemIsCanShow(const Value& item) const override { return item["show"].boolValue(); }
  int getAppModuleItemId(const Value& item) const override { return item["id"].intValue(); }
  Value getAppModuleLanguageIndexs() const override { return Value::array({Value("zh-Hans")}); }
  Value getAppModuleWithModuleId(int id) const override {
    for (const Value& item : items) {
      if (item["id"].intValue() == id) return item;
    }
    return Value();
  }
  std::vector<Value> items;
};

}  // namespace

// --- Weather -------------------------------------------------------------------------------------------

namespace {

// The weather messages only: the battery may add a charge reminder while hours pass.
Types storedWeatherTypes() {
  Types types;
  for (const TypeAndSubType& t : storedTypes()) {
    if (t.first == 8) types.push_back(t);
  }
  return types;
}

}  // namespace

TEST_F(MessageProducersTest, OneWeatherMessageForACityInFourHoursAnotherCityAtOnce) {
  weather.deliverResult();
  EXPECT_EQ(storedWeatherTypes(), (Types{{8, 0}}));

  advance(3 * 3600);
  weather.code = "6";
  weather.deliverResult();
  EXPECT_EQ(storedWeatherTypes(), (Types{{8, 0}})) << "same city 3 hours later: nothing posted";

  weather.city = "Ningbo";
  weather.deliverResult();
  EXPECT_TRUE(storedWeatherTypes().empty()) << "another city posts at once; fine weather removes the warning";

  advance(4 * 3600);
  weather.code = "10";
  weather.deliverResult();
  EXPECT_EQ(storedWeatherTypes(), (Types{{8, 0}})) << "four hours later the same city posts again";
  EXPECT_EQ(MessagesManage::sharedSingleton().findMsgWithType(8, 0)["info"]["city"], Value("Ningbo"));
}

TEST_F(MessageProducersTest, AResultIsCheckedOnlyWhenEverythingIsKnownAndTheServiceIsOn) {
  weather.enabled = false;
  weather.deliverResult();
  weather.enabled = true;
  weather.city.reset();
  weather.deliverResult();
  weather.city = "Hangzhou";
  weather.code.reset();
  weather.deliverResult();
  EXPECT_TRUE(storedWeatherTypes().empty());
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(MessageCenterHelper::kLastWeatherKey).isNil());

  producers().weatherManagerCheckResult(weather, Value::dictionary({{"wc.i", Value("wc.i.rwi")}, {"wc.e", Value(1)}}));
  weather.code = "1";
  advance(2);
  EXPECT_TRUE(storedWeatherTypes().empty()) << "a result with an error is not checked";
  producers().weatherManagerCheckResult(weather, Value::dictionary({{"wc.i", Value("wc.i.rwi")}}));
  advance(0.5);
  EXPECT_TRUE(storedWeatherTypes().empty());
  advance(0.5);
  deliver();
  EXPECT_EQ(storedWeatherTypes(), (Types{{8, 0}})) << "checked 1 s after the result";
}

TEST(MessageProducersWeather, OnlyKnownBadWeatherCodesWarn) {
  const std::map<int, bool> codes = {{0, false}, {1, true}, {4, true}, {5, false}, {6, false}, {7, false},
                                     {8, true},  {13, true}, {14, false}, {100, false}};
  for (const auto& [code, warns] : codes) {
    EXPECT_EQ(MessageCenterHelper::isWeatherMessage(Value::dictionary({{"code", Value(std::to_string(code))}})), warns)
        << code;
  }
  EXPECT_FALSE(MessageCenterHelper::isWeatherMessage(Value::dictionary({})));
}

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
  EXPECT_EQ(MessageCenterHelper::buildWeatherMessage(Value::dictionary({{"code", Value("6")}, {"city", Value("X")}})), "");
}

// --- Charging ---------------------------------------------------------------------------------------------

class MessageProducersCharging : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(MessageProducersCharging, ACompletedChargeBegunAtOrBelowTwentyPercentRemovesTheFullChargeMessage) {
  const auto& [startLevel, removes] = GetParam();
  battery_testing::useBatteryScript(std::string("0 ") + startLevel + " unplugged\n20 " + startLevel +
                                    " charging\n2720 0.80 charging\n4520 1.00 charging\n");
  battery_testing::activateApplication();
  MessageCenterHelper::sharedSingleton();
  BatteryCharging::sharedInstance().appControlWillResume(nullptr, {});
  MessagesManage::sharedSingleton().updateNeedFullChargeMsg();
  platform::RunLoop::main().runUntilDate(platform::nowSince1970() + 4520 + 2400 + 60);
  ASSERT_EQ(BatteryCharging::sharedInstance().State(), ChargingState::Complete);
  EXPECT_EQ(MessagesManage::sharedSingleton().findMsgWithType(2, 0).isNil(), removes);
}

INSTANTIATE_TEST_SUITE_P(StartLevels, MessageProducersCharging,
                         ::testing::Values(std::pair{"0.20", true}, std::pair{"0.21", false}),
                         [](const auto& info) { return std::string(info.param.second ? "Removes" : "Keeps"); });

// --- Push messages, version information, modules ----------------------------------------------------

TEST_F(MessageProducersTest, APushItemIsStoredOnlyWhenItsRuleHolds) {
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
      {"a rule that is no text", Value(1), false},
      {"no rule", Value(), true},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.what);
    MessagesManage::sharedSingleton().deleteAllMessage();
    platform::Dictionary push = {{"t", Value::dictionary({{"default", Value("Title")}})},
                                 {"c", Value::dictionary({{"default", Value("Body")}})},
                                 {"s", Value("3")},
                                 {"u", Value("http://127.0.0.1/page")}};
    if (!item.rule.isNil()) push["exp"] = item.rule;
    post("hasNewPushMessage.notification", push);
    EXPECT_EQ(storedTypes().size(), item.stored ? 1u : 0u);
  }
  ASSERT_EQ(storedTypes().size(), 1u);
  Value stored = MessagesManage::sharedSingleton().messages().front();
  EXPECT_EQ(stored["subType"], Value(3));
  EXPECT_EQ(stored["iconUrl"], Value(" ")) << "no icon given";
  EXPECT_EQ(stored["url"], Value("http://127.0.0.1/page"));
  EXPECT_TRUE(stored["typeurl"].isNil());
  EXPECT_EQ(MessagesItem::getMessageTitle(stored), "Title");
}

TEST_F(MessageProducersTest, VersionInformationReplacesItsMessageAndANewVersionPostsTheBus) {
  const platform::Dictionary info = {{"a.t", Value::dictionary({{"default", Value("4.3")}})},
                                     {"a.c", Value::dictionary({{"default", Value("faster")}})}};
  post("hasNewAppVersionMessage.notification", info);
  post("hasNewAppVersionMessage.notification", info);
  post("onCheckHasNewAppVersion.notification");
  deliver();
  EXPECT_EQ(storedTypes(), (Types{{10, 0}}));
  EXPECT_EQ(MessagesItem::getMessageContent(MessagesManage::sharedSingleton().messages().front()), "faster");
}

TEST_F(MessageProducersTest, AModuleUpdateOfTypeTwoGivesOneMessagePerNewModule) {
  FakeModuleList modules;
  const Value pack = Value::dictionary({{"default", Value("new look")}});
  modules.items = {
      Value::dictionary({{"id", Value(11)}, {"isNew", Value(1)}, {"u.c", pack}, {"u.t", pack}, {"show", Value(true)}}),
      Value::dictionary({{"id", Value(12)}, {"isNew", Value(0)}, {"u.c", pack}, {"u.t", pack}, {"show", Value(true)}}),
      Value::dictionary({{"id", Value(13)}, {"isNew", Value(1)}, {"u.t", pack}, {"show", Value(true)}}),
      Value::dictionary({{"id", Value(14)}, {"isNew", Value(1)}, {"u.c", pack}, {"u.t", pack}, {"show", Value(false)}}),
  };
  MessageCenterLinks::linkAppModules([&modules] { return &modules; });

  post("onAppModuleDataSourceUpdate.notification", {{"type", Value(1)}});
  deliver();
  EXPECT_TRUE(storedTypes().empty()) << "type 1 adds nothing";
  post("onAppModuleDataSourceUpdate.notification", {{"type", Value(2)}});
  deliver();
  post("onAppModuleDataSourceUpdate.notification", {{"type", Value(2)}});
  deliver();
  ASSERT_EQ(storedTypes(), (Types{{9, 0}})) << "the second update replaces the module's message";
  EXPECT_EQ(MessagesItem::moduleid(MessagesManage::sharedSingleton().messages().front(), -1), 11);

  post("onAppModulesViewButtonClick.notification", {{"id", Value(11)}});
  EXPECT_TRUE(storedTypes().empty()) << "pressing the module removes its news";
}

// --- Medals and the badge --------------------------------------------------------------------------

TEST_F(MessageProducersTest, NewMedalsBecomeOneMessageAndAreReadBackAsRecords) {
  MessageCenterLinks::linkMedalRecords({[](const Value& record) { return Value::dictionary({{"id", record["medal"]}}); },
                                        [](const Value& dictionary) { return Value::dictionary({{"medal", dictionary["id"]}}); },
                                        [](const Value& record) { return "medal " + record["medal"].stringValue(); }});
  const Value medals = Value::array({Value::dictionary({{"medal", Value(5)}}), Value::dictionary({{"medal", Value(6)}})});
  post("ShowMedalTip.notification", {{"ShowMedalTip.Info.Medals.notification", medals}});
  EXPECT_EQ(producers().hasNewMedalsCount(), 0) << "delivered later through the bus";
  deliver();
  EXPECT_EQ(producers().hasNewMedalsCount(), 2);
  EXPECT_EQ(producers().getNewMedalsArray(), (platform::Array{Value::dictionary({{"medal", Value(5)}})}));

  post("ShowMedalTip.notification", {{"ShowMedalTip.Info.Medals.notification", Value::array({medals[1]})}});
  deliver();
  EXPECT_EQ(storedTypes(), (Types{{16, 0}}));
  EXPECT_EQ(producers().hasNewMedalsCount(), 1);
  const std::string content = MessagesItem::getMessageContent(MessagesManage::sharedSingleton().messages().front());
  EXPECT_NE(content.find("medal 6"), std::string::npos) << content << ": the one new medal's name fills the text";
}

TEST_F(MessageProducersTest, TheBadgeShowsOneWhileNewMessagesExist) {
  platform::Application& application = platform::Application::shared();
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.updateNeedFullChargeMsg();
  store.updateFreeMemoryMsg();
  advance(0.5);
  EXPECT_EQ(application.applicationIconBadgeNumber(), 1);
  Value message = store.messages().front();
  MessagesItem::setMessageIsNew(message, false);
  store.raiseMessageCountChangeNotification();
  advance(0.5);
  EXPECT_EQ(application.applicationIconBadgeNumber(), 1) << "one new message left";
  store.deleteAllMessage();
  advance(0.5);
  EXPECT_EQ(application.applicationIconBadgeNumber(), 0);

  CAppSetting::sharedInstance().setBNoInterrupt(true);
  store.updateNeedFullChargeMsg();
  advance(0.5);
  EXPECT_EQ(application.applicationIconBadgeNumber(), 0) << "no badge while not to be interrupted";
}

TEST_F(MessageProducersTest, TheJailbrokenEditionRuleLeavesAJapaneseInterfaceAloneAndOtherwiseDropsAnOffer) {
  platform::DeviceProfile profile;
  profile.modelIdentifier = "iPhone5,2";
  profile.model = "iPhone";
  profile.systemVersion = "6.1.3";
  profile.jailbroken = true;
  platform::Device::setProfile(profile);
  CvnApp::currentApp().initialize();
  common::linkRecommendJDVersionSwitch([] { return true; });
  MessagesManage::sharedSingleton().addRecommend_JD_Veriosn_SubType(1);

  platform::Languages::setPreferred({"ja"});
  producers().checkNeedRcommend_JDVersion();
  deliver();
  EXPECT_EQ(storedTypes(), (Types{{17, 1}})) << "never recommended to a Japanese interface: nothing changes";

  platform::Languages::setPreferred({"en"});
  producers().checkNeedRcommend_JDVersion();
  deliver();
  EXPECT_TRUE(storedTypes().empty()) << "without the installer's helper the edition cannot be offered";
}
