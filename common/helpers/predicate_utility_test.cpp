#include "common/helpers/predicate_utility.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/helpers/common_judge_info.h"
#include "common/helpers/valide_object.h"
#include "common/ports/medal_counters_port.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/url_opener.h"
#include "platform/testing/test_environment.h"

namespace {

using platform::Array;
using platform::Value;

void useSystemVersion(const char* version) {
  platform::DeviceProfile profile;
  profile.modelIdentifier = "iPhone5,2";
  profile.model = "iPhone";
  profile.systemVersion = version;
  platform::Device::setProfile(profile);
}

// Counters as the medals subsystem would expose them: named, read-only, others undefined.
class FakeCounters final : public platform::ValueObject {
 public:
  bool readKey(std::string_view key, Value& out) const override {
    if (key != "useTimes_day") return false;
    out = 5;
    return true;
  }
};

// Hands out a fresh copy of the counters for each evaluation, or none at all.
class CountedCopies final : public MedalCountersPort {
 public:
  CountedCopies(int& copies, bool hasCounters) : copies_(copies), hasCounters_(hasCounters) {}
  std::shared_ptr<platform::ValueObject> countersCopy() const override {
    ++copies_;
    return hasCounters_ ? std::make_shared<FakeCounters>() : nullptr;
  }

 private:
  int& copies_;
  bool hasCounters_;
};

TEST(PredicateUtilityTest, RulesReadInfoSettingAndEnvironment) {
  platform::testing::clock().set(1700000000.5);
  useSystemVersion("7.0.4");
  platform::UrlOpener::shared().setInstalledSchemes({"weixin"});
  platform::Application::shared().setBackgroundRefreshStatus(platform::BackgroundRefreshStatus::Denied);
  struct Case {
    Value rule;
    bool holds;
  } cases[] = {
      {"info.localTime == 1700000000", true},
      {"info.noDisturbing == 0", true},
      {"info.remoteType == 0", true},
      {"info.backgroundRefresh == 1", true},
      {"info._isInstall_weixin == 1", true},
      {"info._isInstall_weixin == YES AND info._isInstall_qq == NO", true},
      {"info._isInstall_ == 0", false},  // no scheme: an undefined key
      {"setting.bNoInterrupt == 0 AND setting.bScreenAutoDisplay == 1", true},
      {"setting.noSuchSetting == 0", false},
      {"info.localTime > 0 AND (setting.bNoInterrupt == 1 OR NOT info.noDisturbing == 1)", true},
      // An undefined key fails the whole rule, not only its comparison.
      {"info.batteryLevel > 0", false},
      {"info.batteryLevel == nil", false},
      {"info.batteryLevel > 0 OR 1 == 1", false},
      {"1 == 1 OR info.batteryLevel > 0", true},  // never reached
      {"environment.useTimes_day >= 0", false},   // no counters linked
      {"other.key == nil", true},  // a root that is not there reads nothing
      // A key read from a number or a text is a path that leads nowhere.
      {"info.localTime.foo == nil", false},
      {"info.localTime.foo != nil", false},
      {"setting.bNoInterrupt.anything == nil", false},
      {"NOT setting.bScreenAutoDisplay.x.y == 1", false},
      {"setting.newestAppVersion.length == nil", false},
      {"info.localTime >", false},
      {"info.localTime == %d", false},
      {"FUNCTION(info, 'exit')", false},
      {"TRUEPREDICATE", true},
      {"", false},
      {Value(), false},
      {1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PredicateUtility::predicateCheck(c.rule), c.holds) << c.rule.description();
}

TEST(PredicateUtilityTest, BackgroundRefreshIsMinusOneBeforeSystemSeven) {
  const char* rule = "info.backgroundRefresh == -1";
  useSystemVersion("6.1.3");
  EXPECT_TRUE(PredicateUtility::predicateCheck(rule));
  useSystemVersion("7.0.4");
  EXPECT_FALSE(PredicateUtility::predicateCheck(rule));
  EXPECT_TRUE(PredicateUtility::predicateCheck("info.backgroundRefresh == 2"));
}

TEST(PredicateUtilityTest, RemoteTypeFollowsTheEnabledNotificationTypes) {
  platform::Application::shared().registerForRemoteNotificationTypes(platform::RemoteNotificationType::kBadge |
                                                                     platform::RemoteNotificationType::kAlert);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(PredicateUtility::predicateCheck("info.remoteType == 5"));
  EXPECT_EQ(CommonJudgeInfo().valueForKey("remoteType"), Value(5));
  EXPECT_TRUE(CommonJudgeInfo().valueForKey("remoteTypes").isNil());
}

TEST(PredicateUtilityTest, LinkedCountersAnswerByName) {
  int copies = 0;
  medalCountersPort().install(std::make_shared<CountedCopies>(copies, true));
  EXPECT_TRUE(PredicateUtility::predicateCheck("environment.useTimes_day == 5"));
  EXPECT_FALSE(PredicateUtility::predicateCheck("environment.downloadCount_all == 0"));
  EXPECT_EQ(copies, 2);  // a fresh copy for each evaluation
  medalCountersPort().install(std::make_shared<CountedCopies>(copies, false));
  EXPECT_FALSE(PredicateUtility::predicateCheck("environment.useTimes_day == 5"));
}

std::vector<std::string> ids(const Array& items) {
  std::vector<std::string> out;
  for (const Value& item : items) out.push_back(item.isDictionary() ? item["id"].stringValue() : item.description());
  return out;
}

Value item(const char* id, Value position = Value(), Value rule = Value()) {
  Value made = Value::dictionary({{"id", id}});
  made.set("p", position);
  made.set("exp", rule);
  return made;
}

Array targets(int count) {
  Array out;
  for (int i = 0; i < count; ++i) out.push_back(item(("t" + std::to_string(i)).c_str()));
  return out;
}

TEST(PredicateUtilityTest, MergePlacesApplicableItemsAtTheirPositions) {
  struct Case {
    const char* name;
    Array items;
    int targetCount;
    std::vector<std::string> expected;
  } cases[] = {
      {"distinct positions",
       {item("X", 1), item("Y", 3), item("Z", 0), item("W", 9)},
       4,
       {"Z", "X", "t0", "Y", "t1", "t2", "t3", "W"}},
      {"equal positions inside keep input order",
       {item("P1", 2), item("P2", 2)},
       4,
       {"t0", "t1", "P1", "P2", "t2", "t3"}},
      {"equal positions past the end reverse", {item("R1", 9), item("R2", 9)}, 1, {"t0", "R2", "R1"}},
      {"first item without p counts as 0", {item("K"), item("L", 1)}, 2, {"K", "L", "t0", "t1"}},
      {"later item without p is left out", {item("L", 1), item("K")}, 2, {"t0", "L", "t1"}},
      {"negative and text positions", {item("N", -3), item("S", "2")}, 3, {"N", "t0", "S", "t1", "t2"}},
      {"false rule is not merged, no rule always is",
       {item("F", 0, "1 == 2"), item("T", 1, "1 == 1"), item("A", 0)},
       2,
       {"A", "T", "t0", "t1"}},
      {"empty rule does not apply", {item("E", 0, "")}, 2, {"t0", "t1"}},
      {"non-text rule does not apply", {item("N", 0, 1)}, 2, {"t0", "t1"}},
      {"non-dictionary items are dropped", {Value("loose"), item("D", 1)}, 2, {"t0", "D", "t1"}},
      {"into an empty target", {item("A", 5), item("B", 0)}, 0, {"B", "A"}},
      {"no items", {}, 2, {"t0", "t1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(PredicateUtility::mergeArray(c.items, targets(c.targetCount))), c.expected) << c.name;
  }
}

TEST(PredicateUtilityTest, OrderingAndEligibility) {
  Array items = {item("A", 3), item("B", 1), item("C"), item("D", 3), item("E", 2)};
  EXPECT_EQ(ids(PredicateUtility::ascendingOrderArray(items)), (std::vector<std::string>{"B", "E", "D", "A"}));
  EXPECT_EQ(ids(PredicateUtility::ascendingOrderArray({item("only")})), std::vector<std::string>{"only"});

  EXPECT_TRUE(PredicateUtility::checkEligibleObject({}).isNil());
  Value none = PredicateUtility::checkEligibleObject({item("F", 0, "FALSEPREDICATE")});
  ASSERT_TRUE(none.isArray());  // nothing applies, but the answer is an empty list, not nil
  EXPECT_EQ(none.count(), 0u);
  Value some = PredicateUtility::checkEligibleObject({item("F", 0, "1 == 0"), item("A"), item("T", 0, "2 > 1")});
  EXPECT_EQ(ids(some.arrayItems()), (std::vector<std::string>{"A", "T"}));
}

TEST(ValideObjectTest, KindChecks) {
  struct Case {
    Value object;
    bool array, text, textCanEmpty, dictionary;
  } cases[] = {
      {Value(), false, false, false, false},
      {Value::null(), false, false, false, false},
      {Value::array({}), false, false, false, false},
      {Value::array({1}), true, false, false, false},
      {"", false, false, true, false},
      {"a", false, true, true, false},
      {Value::dictionary({}), false, false, false, false},
      {Value::dictionary({{"k", Value::null()}}), false, false, false, true},
      {0, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValideObject::isArrayClassOfObject(c.object), c.array) << c.object.description();
    EXPECT_EQ(ValideObject::isStringClassOfObject(c.object), c.text) << c.object.description();
    EXPECT_EQ(ValideObject::isStringClassOfObjectCanEmpty(c.object), c.textCanEmpty) << c.object.description();
    EXPECT_EQ(ValideObject::isDictionaryClassOfObject(c.object), c.dictionary) << c.object.description();
  }
}

}  // namespace
