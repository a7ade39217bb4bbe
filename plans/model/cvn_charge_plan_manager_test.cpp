/*
 * Checks the plan list against real files in the test home folder, with a fixed zone and clock so
 * that times can be written as offsets from one Wednesday midnight. The file tests save or plant a
 * file, load it through loadFromFileOrDefault and compare plans, switch and leftover files. The
 * last two work in memory only, on the name index and on the notices that expiry posts.
 */
#include "plans/model/cvn_charge_plan_manager.h"

#include <gtest/gtest.h>

#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "plans/plans_test_support.h"

namespace {

using namespace plans_testing;
using platform::Array;
using platform::Date;
using platform::Dictionary;
using platform::Value;

// Sets UTC and Wednesday 21:00 before each test. With UTC a local time of day equals its offset
// from midnight, so 19:00 is simply 19 * kHour.
class CvnChargePlanFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useZone("UTC");
    setNow(kWednesdayMidnightUtc + 21 * kHour);
  }

  // The default-list test counts on no file lying here when it starts.
  std::string path = platform::testing::homePath() + "/charge_plan.dat";

  // Makes an enabled plan; an empty day list makes it one-shot, since its week rule then has a day
  // count of 0.
  static CvnChargePlanItemPtr weekly(const char* name, int kind, double time, Array days) {
    return CvnChargePlanItem::planWithName(std::string(name), kind, at(time), true,
                                           CvnChargePlanWeekInterval::intervalWithWeekDays(days));
  }
  // The cast result is used unchecked, so the plan must have a week rule.
  static Array daysOf(const CvnChargePlanItemPtr& plan) {
    return std::dynamic_pointer_cast<CvnChargePlanWeekInterval>(plan->interval)->allSelectedWeekDays();
  }
};

TEST_F(CvnChargePlanFileTest, APlanListRoundTripsThroughTheFileInOrder) {
  CvnChargePlanManager list;
  auto wake = weekly("wake", 0, kWednesdayMidnightUtc + 7 * kHour, {1, 2, 3, 4, 5});
  // Shake off here, and the switch and creation time changed below, differ from what a newly made
  // plan would have, so a field lost in the file would show up in the comparison.
  wake->shake = false;
  // 30 hours after Wednesday midnight is Thursday 06:00. The empty day list checks that a one-shot
  // rule survives storage too.
  auto once = weekly("once", 1, kWednesdayMidnightUtc + 30 * kHour, {});
  once->enable = false;
  once->createTime = at(kWednesdayMidnightUtc - kDay);
  list.addPlan(wake);
  list.addPlan(once);
  // A new list starts with on, so off after loading cannot be a leftover of construction.
  list.setEnable(false);
  std::string error;
  ASSERT_TRUE(list.saveToFile(path, &error)) << error;
  EXPECT_TRUE(platform::files::readText(path).value_or("").starts_with("<?xml")) << "an XML property list";

  std::unique_ptr<CvnChargePlanManager> loaded = CvnChargePlanManager::loadFromFileOrDefault(path);
  // Two plans also show that the file was really read, as the fallback list would have three.
  ASSERT_EQ(loaded->planCount(), 2u);
  EXPECT_FALSE(loaded->enable());
  for (std::size_t i = 0; i < 2; ++i) {
    const CvnChargePlanItemPtr& before = list.allPlans()[i];
    const CvnChargePlanItemPtr& after = loaded->allPlans()[i];
    SCOPED_TRACE(*before->name);
    EXPECT_EQ(after->name, before->name);
    EXPECT_EQ(after->notifyType, before->notifyType);
    EXPECT_EQ(after->notifyTime, before->notifyTime);
    EXPECT_EQ(after->createTime, before->createTime);
    EXPECT_EQ(after->enable, before->enable);
    EXPECT_EQ(after->shake, before->shake);
    EXPECT_EQ(daysOf(after), daysOf(before));
    // Compares pointers: the rebuilt index must lead to the very object in the list, not to an
    // equal one.
    EXPECT_EQ(loaded->planForName(before->name), after);
  }
}

TEST_F(CvnChargePlanFileTest, WithoutAFileTheThreeDefaultPlansAreUsedAndNothingIsWritten) {
  std::unique_ptr<CvnChargePlanManager> list = CvnChargePlanManager::loadFromFileOrDefault(path);
  EXPECT_TRUE(list->enable());
  ASSERT_EQ(list->planCount(), 3u);
  // The offsets stand for 19:00, 22:00 and 8:30. At the fixture's 21:00 the first and last have
  // already passed, yet they stay on today's date and are not moved to tomorrow.
  const std::pair<double, int> expected[] = {{19 * kHour, 1}, {22 * kHour, 1}, {8.5 * kHour, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    const CvnChargePlanItemPtr& plan = list->allPlans()[i];
    EXPECT_EQ(plan->notifyTime, at(kWednesdayMidnightUtc + expected[i].first)) << i;
    EXPECT_EQ(plan->notifyType, expected[i].second);
    EXPECT_FALSE(plan->enable);
    EXPECT_TRUE(plan->shake);
    EXPECT_EQ(daysOf(plan), (Array{0, 1, 2, 3, 4, 5, 6}));
    // A UUID in text form has 32 hex digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(plan->name->size(), 36u) << "a new UUID";
  }
  EXPECT_NE(list->allPlans()[0]->name, list->allPlans()[1]->name);
  EXPECT_FALSE(platform::files::exists(path));
}

TEST_F(CvnChargePlanFileTest, ADamagedFileIsKeptAsideUnderTheNextFreeNumberAndTheDefaultsAreUsed) {
  platform::LogCapture log;
  // Three ways to fail: XML that breaks off, bytes that are no property list, and a well-formed
  // list whose root is an array instead of a dictionary.
  const std::string damaged[] = {"<?xml version=\"1.0\"?><plist><dict><key>plans</key>", "\x01\x02 not a list",
                                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"};
  // Each pass frees the path again by the move, so the next can plant its own file; pass 0 ends in
  // ".damaged-1", pass 1 in ".damaged-2" and pass 2 in ".damaged-3".
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(platform::files::writeFile(path, damaged[i]));
    std::unique_ptr<CvnChargePlanManager> list = CvnChargePlanManager::loadFromFileOrDefault(path);
    EXPECT_EQ(list->planCount(), 3u) << "the default list";
    EXPECT_FALSE(platform::files::exists(path));
    EXPECT_EQ(platform::files::readText(path + ".damaged-" + std::to_string(i + 1)), damaged[i]);
  }
  EXPECT_TRUE(log.contains("kept as " + path + ".damaged-3"));
}

TEST_F(CvnChargePlanFileTest, AFileThatCannotBeWrittenIsReportedToTheCallerAndTheLog) {
  // A plain file where a folder is needed makes the write fail whatever rights the test process
  // has.
  ASSERT_TRUE(platform::files::writeFile(platform::testing::homePath() + "/blocker", "a file, not a folder"));
  const std::string unwritable = platform::testing::homePath() + "/blocker/charge_plan.dat";
  platform::LogCapture log;
  CvnChargePlanManager list;
  list.addPlan(weekly("a", 1, kWednesdayMidnightUtc, {}));
  std::string error;
  EXPECT_FALSE(list.saveToFile(unwritable, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(log.contains("could not be saved to " + unwritable));
  EXPECT_EQ(list.planCount(), 1u) << "the list in memory stays";
}

TEST_F(CvnChargePlanFileTest, StoredValuesOfTheWrongKindCountAsAbsent) {
  // The text in the middle is no dictionary and is dropped, so the third entry becomes the second
  // plan. The root written below has no "enable" key.
  const Value plans = Value::array({
      Value::dictionary({{"name", "first"}, {"interval", Value::dictionary({{"type", "empty"}})}, {"enable", true}}),
      Value("not a plan"),
      Value::dictionary({{"name", 42}, {"enable", "1"}, {"notifyType", 1}, {"notifyTime", "07:00"},
                         {"interval", Value::dictionary({{"type", "week"}, {"weeks", Value::array({1, 3})}})}}),
  });
  ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"plans", plans}}), path));
  std::unique_ptr<CvnChargePlanManager> list = CvnChargePlanManager::loadFromFileOrDefault(path);
  EXPECT_FALSE(list->enable()) << "no stored switch: off";
  ASSERT_EQ(list->planCount(), 2u);
  const CvnChargePlanItemPtr& first = list->allPlans()[0];
  EXPECT_EQ(first->selectedWeekDayCount(), 0) << "an \"empty\" rule loads as a one-shot rule";
  EXPECT_TRUE(first->enable);
  EXPECT_FALSE(first->createTime);
  // A missing shake value loads as off, while a plan made in code starts with shake on.
  EXPECT_FALSE(first->shake);
  const CvnChargePlanItemPtr& second = list->allPlans()[1];
  EXPECT_EQ(second->name->size(), 36u) << "a number is no name";
  EXPECT_FALSE(second->enable) << "a text is no switch";
  EXPECT_FALSE(second->notifyTime);
  EXPECT_EQ(daysOf(second), (Array{1, 3}));

  // The clock moves on an hour between loading and saving, so the 22:00 found in the file can only
  // have been taken at the save.
  setNow(kWednesdayMidnightUtc + 22 * kHour);
  ASSERT_TRUE(list->saveToFile(path));
  const Value saved = platform::readPropertyList(path);
  EXPECT_EQ(saved["plans"][0]["createTime"], Value(at(kWednesdayMidnightUtc + 22 * kHour)))
      << "a plan without creation time is saved with the time of saving";
}

TEST_F(CvnChargePlanFileTest, APlanIsListedOnceAndTheIndexHoldsTheLastOfEqualNames) {
  CvnChargePlanManager list;
  auto a = weekly("same", 1, kWednesdayMidnightUtc, {});
  auto b = weekly("same", 0, kWednesdayMidnightUtc, {});
  EXPECT_TRUE(list.addPlan(a));
  EXPECT_FALSE(list.addPlan(a));
  EXPECT_FALSE(list.addPlan(nullptr));
  EXPECT_TRUE(list.addPlan(b));
  EXPECT_EQ(list.planCount(), 2u);
  EXPECT_EQ(list.planForName(std::string("same")), b);
  list.removePlan(b);
  EXPECT_EQ(list.allPlans(), std::vector<CvnChargePlanItemPtr>{a});
  // Removing b drops the shared name from the index, and a is not put back under it although it is
  // still listed.
  EXPECT_EQ(list.planForName(std::string("same")), nullptr);
}

TEST_F(CvnChargePlanFileTest, ExpirySwitchesOffOnlyPassedOneShotPlansAndTellsTheScreens) {
  // Must match the clock set by the fixture, since expiry reads that clock and not this value.
  const double now = kWednesdayMidnightUtc + 21 * kHour;
  CvnChargePlanManager list;
  auto passed = weekly("passed", 1, now - 60, {});
  // Its time was Tuesday 21:00 and day 2 is Tuesday, counted from Sunday as 0. Because it repeats,
  // the passed time must not switch it off.
  auto weeklyPassed = weekly("weekly", 1, now - kDay, {2});
  auto ahead = weekly("ahead", 0, now + 60, {});
  for (const auto& plan : {passed, weeklyPassed, ahead}) list.addPlan(plan);
  std::vector<std::string> heard;
  auto& center = platform::NotificationCenter::defaultCenter();
  // One observer records both notices, so the vector also shows their order; the handler picks
  // them out by name.
  center.addObserver(this, "", nullptr, [&](const platform::Notification& n) {
    if (n.name == "cp.ct") heard.push_back("cp.ct");
    if (n.name == "chargePlanRefreshView") {
      heard.push_back(n.name + " " + platform::valueFor(n.userInfo, "name").text());
      EXPECT_EQ(n.object, passed.get());
    }
  });
  list.checkAllPleansEnable();
  // The handler holds references to this test's locals and the default center outlives them, so it
  // must be removed before the test returns.
  center.removeObserver(this);
  // Exactly one pair is expected: the repeating plan and the one 60 seconds ahead must post
  // nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"chargePlanRefreshView passed", "cp.ct"}));
  EXPECT_FALSE(passed->enable);
  EXPECT_TRUE(weeklyPassed->enable);
  EXPECT_TRUE(ahead->enable);
}

}  // namespace
