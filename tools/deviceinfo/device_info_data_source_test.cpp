// The device model table: the resource entries, the download of an unknown model (escaped into
// the query), the validation of the answer and its storing.

#include <gtest/gtest.h>

#include "net/net_test_support.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "tools/deviceinfo/device_info_data_source.h"

namespace {

using platform::testing::settle;

const char* const kValidAnswer =
    R"({"Phone9,9":{"Name":"Phone Nine","BatteryTimeLimit":[{"Id":"x","FullTime":60}],)"
    R"("DeviceInformation":{"default":{"CPU":[["Chip","N9"]],"Hardware":[["Memory","2 GB"]]}}},)"
    R"("Other1,1":{"BatteryTimeLimit":[],"DeviceInformation":{}}})";

class DeviceInfoDataSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { nettest::pointHostsAt(server_.url("")); }
  static DeviceInfoDataSource& source() { return DeviceInfoDataSource::sharedSingleton(); }
  std::string storedPath() { return source().getPlistPath(DeviceInfoDataSource::kRemoteFileName); }

  platform::testing::HttpTestServer server_;
};

TEST_F(DeviceInfoDataSourceTest, AModelOfTheResourceTableIsKnownAndAsksNothing) {
  platform::Value entry = source().getDeviceInfoWithDeviceModel("iPhone3,1");
  EXPECT_EQ(entry["Name"].text(), "iPhone 4");
  EXPECT_FALSE(source().isUnkownDevice());
  EXPECT_FALSE(source().isRequsting());
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(DeviceInfoDataSourceTest, AnUnknownModelIsFetchedOnceEscapedAndStoredWhole) {
  server_.route("/device/getdevice.php", platform::testing::Reply{200, {}, kValidAnswer});
  EXPECT_TRUE(source().getDeviceInfoWithDeviceModel("Phone9,9&x=1").isNil());
  EXPECT_TRUE(source().isUnkownDevice());
  source().getDeviceInfoWithDeviceModel("Phone9,9&x=1");
  settle();
  ASSERT_EQ(server_.requests().size(), 1u) << "a second lookup while the first runs sends nothing";
  EXPECT_EQ(server_.lastRequest().query, "deviceModel=Phone9%2C9%26x%3D1");

  platform::Value entry = source().getDeviceInfoWithDeviceModel("Phone9,9");
  EXPECT_EQ(entry["Name"].text(), "Phone Nine");
  EXPECT_FALSE(source().isUnkownDevice());
  EXPECT_TRUE(source().getDeviceInfoWithDeviceModel("Other1,1").isDictionary()) << "the whole answer is stored";
}

TEST_F(DeviceInfoDataSourceTest, ValidationOfServerAnswers) {
  struct Case {
    const char* json;
    bool legal;
  };
  for (Case c : {Case{"{}", true}, Case{R"({"A":{"BatteryTimeLimit":[],"DeviceInformation":{}}})", true},
                 Case{R"({"A":{"BatteryTimeLimit":[],"DeviceInformation":{"en":{"CPU":["text"],"Hardware":[]}},"Name":"A"}})", false},
                 Case{R"({"A":{"BatteryTimeLimit":[],"DeviceInformation":{"en":{"CPU":[],"Hardware":[]}}}})", false},
                 Case{R"({"A":{"BatteryTimeLimit":[1],"DeviceInformation":{}}})", false},
                 Case{R"({"A":{"DeviceInformation":{}}})", false}, Case{R"({"A":[]})", false}, Case{"[]", false}}) {
    EXPECT_EQ(DeviceInfoDataSource::isLegalAboutdeviceModelDic(platform::parseJSON(c.json)), c.legal) << c.json;
  }
}

TEST_F(DeviceInfoDataSourceTest, ARefusedAnswerStoresNothingAndAStoredTableKeepsItsModels) {
  EXPECT_FALSE(source().storeServerAnswer(R"({"A":{"BatteryTimeLimit":[],"DeviceInformation":{"en":{"CPU":["x"]}}}})"));
  EXPECT_FALSE(platform::files::exists(storedPath()));
  EXPECT_FALSE(source().storeServerAnswer("not json"));

  ASSERT_TRUE(source().storeServerAnswer(R"({"Old1,1":{"BatteryTimeLimit":[],"DeviceInformation":{}}})"));
  ASSERT_TRUE(source().storeServerAnswer(kValidAnswer));
  platform::Value stored = platform::readPropertyList(storedPath());
  EXPECT_TRUE(stored["Old1,1"].isDictionary()) << "an existing file is kept, not replaced";
  EXPECT_TRUE(stored["Phone9,9"].isDictionary());
}

TEST_F(DeviceInfoDataSourceTest, AStoredTableWithoutTheModelIsFetchedAgain) {
  ASSERT_TRUE(source().storeServerAnswer(R"({"Old1,1":{"BatteryTimeLimit":[],"DeviceInformation":{}}})"));
  server_.route("/device/getdevice.php", platform::testing::Reply{200, {}, kValidAnswer});
  EXPECT_TRUE(source().getDeviceInfoWithDeviceModel("Phone9,9").isNil());
  EXPECT_TRUE(source().isUnkownDevice());
  settle();
  EXPECT_EQ(source().getDeviceInfoWithDeviceModel("Phone9,9")["Name"].text(), "Phone Nine");

  // A stored table without a model the resource table knows answers the resource entry as known.
  EXPECT_EQ(source().getDeviceInfoWithDeviceModel("iPhone3,1")["Name"].text(), "iPhone 4");
  EXPECT_FALSE(source().isUnkownDevice());
}

// A server that answers other models at every launch cannot grow the stored table past its bound:
// the merge that would pass it keeps only the newest answer, and an answer past it alone is refused.
TEST_F(DeviceInfoDataSourceTest, TheStoredTableKeepsAtMostItsBoundOfModels) {
  auto tableOf = [](std::size_t count, const std::string& prefix) {
    platform::Dictionary table;
    for (std::size_t i = 0; i < count; ++i) {
      table[prefix + std::to_string(i) + ",1"] = platform::parseJSON(R"({"BatteryTimeLimit":[],"DeviceInformation":{}})");
    }
    return platform::writeJSON(platform::Value(std::move(table))).value();
  };
  const std::size_t bound = DeviceInfoDataSource::kMostStoredModels;
  ASSERT_TRUE(source().storeServerAnswer(tableOf(bound + 1, "First")));
  EXPECT_EQ(platform::readPropertyList(storedPath()).dictionaryItems().size(), bound + 1)
      << "with no table stored, one answer over the bound is stored whole";
  platform::files::remove(storedPath());

  ASSERT_TRUE(source().storeServerAnswer(tableOf(bound - 1, "Old")));
  ASSERT_TRUE(source().storeServerAnswer(tableOf(1, "New")));
  EXPECT_EQ(platform::readPropertyList(storedPath()).dictionaryItems().size(), bound) << "at the bound the merge keeps all";

  ASSERT_TRUE(source().storeServerAnswer(kValidAnswer));
  platform::Value stored = platform::readPropertyList(storedPath());
  EXPECT_EQ(stored.dictionaryItems().size(), 2u) << "past the bound the table starts over from the answer";
  EXPECT_TRUE(stored["Phone9,9"].isDictionary());

  EXPECT_FALSE(source().storeServerAnswer(tableOf(bound + 1, "Many")));
  EXPECT_EQ(platform::readPropertyList(storedPath()).dictionaryItems().size(), 2u) << "a refused answer leaves the table";
}

TEST_F(DeviceInfoDataSourceTest, AFailedRequestAllowsTheNextTry) {
  server_.route("/device/getdevice.php", platform::testing::Reply{500, {}, ""});
  source().getDeviceInfoWithDeviceModel("Phone9,9");
  settle();
  source().getDeviceInfoWithDeviceModel("Phone9,9");
  settle();
  EXPECT_EQ(server_.requests().size(), 2u);
  EXPECT_FALSE(platform::files::exists(storedPath()));
}

}  // namespace
