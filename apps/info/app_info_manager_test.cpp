// The installed-app list: the first probe's growing list, the finished list's day of life and its
// file.

#include <gtest/gtest.h>

#include "apps/apps_test_support.h"
#include "apps/info/app_info_manager.h"
#include "apps/info/app_info_manager_helper.h"
#include "platform/foundation/clock.h"
#include "platform/testing/settle.h"

namespace {

using platform::Value;

// Against the schemes installed in SetUp, A, B and Gate are found by their one scheme, and C by
// the second of "c,d". NoUrl has nothing to probe and stays out, which leaves four names.
Value listLibrary() {
  // The empty "unique_appnames" is needed: the library check refuses a dictionary in which it is
  // no array.
  return Value::dictionary({{"version", "1"},
                            {"unique_appnames", Value::array({})},
                            {"list", Value::array({Value::dictionary({{"url", "a"}, {"proname", "A"}}),
                                                   Value::dictionary({{"proname", "NoUrl"}}),
                                                   Value::dictionary({{"url", "b"}, {"proname", "B"}}),
                                                   Value::dictionary({{"url", "gate"}, {"proname", "Gate"}}),
                                                   Value::dictionary({{"url", "c,d"}, {"proname", "C"}})})}});
}

// No list and an empty list both give no names, so a test that must tell them apart cannot use
// this.
std::vector<std::string> pronames(const std::optional<platform::Array>& list) {
  std::vector<std::string> names;
  for (const Value& entry : list.value_or(platform::Array())) names.push_back(entry["proname"].text());
  return names;
}

class AppInfoManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appstest::useLibrary(listLibrary());
    appstest::installSchemes({"a", "b", "gate", "d"});
  }
  static AppInfoManager& apps() { return AppInfoManager::findCurrentInstance(); }
  static void waitForProbe() {
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_FALSE(apps().isRuning());
  }
};

void writeListAged(double seconds) {
  Value file = Value::dictionary({{"list", Value::array({Value::dictionary({{"url", "old"}, {"proname", "Old"}})})},
                                  {"time", Value(platform::Date::fromSince1970(platform::nowSince1970() - seconds))}});
  ASSERT_TRUE(platform::writePropertyList(file, AppInfoManager::listFilePath()));
}

TEST_F(AppInfoManagerTest, TheFirstProbeAnswersItsGrowingListUntilItsEnd) {
  // The gate has to exist before the first query, since that query starts the probe which the gate
  // is to hold.
  appstest::ProbeGate gate;
  bool building = false;
  // The probe runs alongside, so anything from no entry to A and B may be there by now.
  EXPECT_TRUE(pronames(apps().getInstalledApps(&building)).size() <= 2u);
  EXPECT_TRUE(building);
  // Once the gate is reached, A and B are in the list and the probe stands still, so exact names
  // can be compared.
  ASSERT_TRUE(appstest::spinUntil([&] { return gate.reached(); }));
  EXPECT_EQ(pronames(apps().getInstalledApps(&building)), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(building);
  apps().startLoadInstalledApps();
  EXPECT_EQ(pronames(apps().getInstalledApps(&building)).size(), 2u) << "a second probe does not start";

  gate.release();
  waitForProbe();
  EXPECT_EQ(pronames(apps().getInstalledApps(&building)), (std::vector<std::string>{"A", "B", "Gate", "C"}));
  EXPECT_FALSE(building);
  Value file = platform::readPropertyList(AppInfoManager::listFilePath());
  // The finished list is also written to its file, with the time from which its age is counted.
  EXPECT_EQ(file["list"].count(), 4u);
  EXPECT_TRUE(file["time"].isDate());
}

// A list file of that age is answered; past a day a probe starts in the background.
void answersAgedList(double age, bool probes) {
  writeListAged(age);
  // Set to true beforehand, so that the false below shows the call wrote it.
  bool building = true;
  EXPECT_EQ(pronames(AppInfoManager::findCurrentInstance().getInstalledApps(&building)), std::vector<std::string>{"Old"});
  EXPECT_FALSE(building);
  EXPECT_EQ(AppInfoManager::findCurrentInstance().isRuning(), probes);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(AppInfoManager::findCurrentInstance().isRuning());
}

TEST_F(AppInfoManagerTest, AListOf23HoursServesWithoutAProbe) { answersAgedList(23 * 3600, false); }

// The limit itself still counts as fresh: 86400 seconds start no probe, while the 25 * 3600 =
// 90000 of the next test do.
TEST_F(AppInfoManagerTest, AListOfExactlyOneDayIsNotExpired) { answersAgedList(86400, false); }

TEST_F(AppInfoManagerTest, AListOf25HoursServesWhileANewProbeRuns) {
  answersAgedList(25 * 3600, true);
  // The helper has waited for the probe, whose result has by now replaced "Old".
  EXPECT_EQ(pronames(apps().getInstalledApps()), (std::vector<std::string>{"A", "B", "Gate", "C"}));
}

}  // namespace
