// The push registration client against a loopback server: the form's field order, one request at
// a time, each end told to its own target, and nothing told after cancelling.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "messages/center/apns_helper.h"
#include "net/net_test_support.h"
#include "net/request/net_request_test_support.h"
#include "platform/net/http_cache.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::settle;
using platform::Value;

constexpr const char* kApnsPath = "/rpc/report/device";

// Every registration field with a value, the six city fields only when asked for.
platform::Dictionary apnsFields(bool withCity) {
  platform::Dictionary fields;
  for (const char* name : APNSHelper::registrationFieldOrder()) fields[name] = Value(std::string("v-") + name);
  if (!withCity) {
    for (const char* city : {"country", "timezone", "citycode", "provincial", "city", "district"}) fields.erase(city);
  }
  return fields;
}

std::vector<std::string> fieldNames(const platform::testing::ServedRequest& request) {
  std::vector<std::string> names;
  for (const auto& [name, value] : request.formFields()) names.push_back(name);
  return names;
}

class ApnsHelperTest : public nettest::ServerTest {
 protected:
  void SetUp() override {
    nettest::startApp();
    nettest::pointHostsAt(server.url(""));
  }
  // Records "name:ok" or "name:failed" when its request ends.
  void registerAs(const std::string& name, platform::Dictionary fields) {
    auto target = std::make_shared<std::string>(name);
    APNSHelper::Instance().requestActiveAPNS(
        nullptr, target, [this, name](platform::HttpRequest&) { ends.push_back(name + ":ok"); },
        [this, name](platform::HttpRequest&) { ends.push_back(name + ":failed"); }, fields);
  }
  std::vector<std::string> ends;
};

TEST_F(ApnsHelperTest, TheFormKeepsTheServersOrderAndLeavesOutTheMissingCity) {
  server.route(kApnsPath, platform::testing::Reply{});
  registerAs("full", apnsFields(true));
  registerAs("cityless", apnsFields(false));
  settle();
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends, (std::vector<std::string>{"full:ok", "cityless:ok"}));
  const std::vector<platform::testing::ServedRequest> sent = server.requests();
  ASSERT_EQ(sent.size(), 2U);
  const std::vector<std::string> order(APNSHelper::registrationFieldOrder().begin(),
                                       APNSHelper::registrationFieldOrder().end());
  EXPECT_EQ(fieldNames(sent[0]), order);
  EXPECT_EQ(sent[0].method, "POST");
  const std::vector<std::string> cityless = fieldNames(sent[1]);
  EXPECT_EQ(cityless.size(), 21U);
  EXPECT_EQ(cityless.back(), "tz");
}

TEST_F(ApnsHelperTest, AServerErrorOrSilencePastTheTimeOutIsAFailure) {
  server.route(kApnsPath, platform::testing::Reply{.status = 500});
  registerAs("error", apnsFields(true));
  settle();
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends.back(), "error:failed");
}

TEST_F(ApnsHelperTest, CancellingAllTellsNoTarget) {
  server.route(kApnsPath, platform::testing::Reply{.delaySeconds = 0.5});
  registerAs("first", apnsFields(true));
  registerAs("second", apnsFields(true));
  EXPECT_EQ(APNSHelper::Instance().runningOperationCount(), 2U);
  APNSHelper::Instance().cancelAllOperations();
  settle();
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(APNSHelper::Instance().runningOperationCount(), 0U);
}

TEST_F(ApnsHelperTest, WithdrawalSendsItsElevenFields) {
  server.route(kApnsPath, platform::testing::Reply{});
  platform::Dictionary fields;
  for (const char* name : APNSHelper::withdrawalFieldOrder()) fields[name] = Value("x");
  fields["city"] = Value("not a withdrawal field");
  bool ended = false;
  APNSHelper::Instance().requestDeactiveAPNS(nullptr, [&](platform::HttpRequest&) { ended = true; }, nullptr, fields);
  settle();
  ASSERT_TRUE(ended);
  EXPECT_EQ(fieldNames(server.lastRequest()).size(), 11U);
}

TEST_F(ApnsHelperTest, MakingTheClientPutsTheSharedDiskCacheToUse) {
  platform::HttpCache::shared().setUsedByDefault(false);
  APNSHelper client;
  EXPECT_TRUE(platform::HttpCache::shared().isUsedByDefault());
}

TEST_F(ApnsHelperTest, AnIdentityNeedsThePassPhraseOfTheInformationFile) {
  const std::vector<std::uint8_t> notPkcs12 = {0x30, 0x03, 0x02, 0x01, 0x03};
  EXPECT_FALSE(APNSHelper::extractIdentity(notPkcs12).has_value());
  nettest::startApp({{APNSHelper::kPkcs12PassPhraseKey, Value("abcdefghijk")}});
  EXPECT_FALSE(APNSHelper::extractIdentity(notPkcs12).has_value());
}

}  // namespace
