// The push-message feed against a loopback server: which manifests fetch the list, which items of
// an answer reach the producers and what the device keeps of the list's index and stamps.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "apps/modules/we_chat_show_data.h"
#include "common/foundation/feed_versions_test_support.h"
#include "messages/center/message_center_helper.h"
#include "messages/center/message_store_file.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "messages/center/push_message_data_source.h"
#include "net/net_test_support.h"
#include "net/request/net_request_test_support.h"
#include "platform/fixtures/fixture_server.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/relaunch.h"
#include "platform/testing/settle.h"
#include "platform/ui/application.h"
#include "shell/settings/c_app_setting.h"

namespace {

using platform::testing::settle;
using platform::Value;

constexpr const char* kPushListPath = "/corvane/options/t/messages.php";

class PushFeedTest : public nettest::ServerTest {
 protected:
  void SetUp() override {
    nettest::startApp();
    nettest::pointHostsAt(server.url(""));
    platform::NotificationCenter::defaultCenter().addObserver(
        this, pushMessageDataSource::kNewPushMessageNotification, nullptr,
        [this](const platform::Notification& notice) {
          posted.push_back(Value(notice.userInfo)["t.s"]);
          postedItems.push_back(Value(notice.userInfo));
        });
  }
  void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

  // One manifest, and the answer awaited when a request goes out.
  void manifest(int index) {
    pushMessageDataSource::sharedSingleton().onCheckUpdate(Value(platform::Dictionary{{"p.v", Value(index)}}));
  }
  void awaitAnswer() {
    settle();
    ASSERT_FALSE(pushMessageDataSource::sharedSingleton().isCheckUpdateIng());
  }
  static std::int64_t storedStamp() {
    return platform::UserDefaults::standard().integerForKey(pushMessageDataSource::kLastTimeStampKey);
  }

  std::vector<Value> posted;
  std::vector<Value> postedItems;
};

TEST_F(PushFeedTest, AnIndexAlreadyTakenSendsNothingAndAPendingOneSendsOnce) {
  CAppSetting::sharedInstance().setPushMessageIndex(7);
  server.route(kPushListPath, platform::testing::Reply{.body = "[]", .delaySeconds = 0.3});
  manifest(7);
  EXPECT_FALSE(pushMessageDataSource::sharedSingleton().isCheckUpdateIng());
  manifest(8);
  manifest(8);  // before the answer
  awaitAnswer();
  EXPECT_EQ(server.hits(kPushListPath), 1);
  const std::string query = server.lastRequest().query;
  EXPECT_NE(query.find("product=corvane"), std::string::npos) << query;
}

TEST_F(PushFeedTest, NewerItemsArePostedInListOrderAndTheGreatestStampKept) {
  platform::UserDefaults::standard().setInteger(6, pushMessageDataSource::kLastTimeStampKey);
  server.route(kPushListPath, platform::testing::Reply{.body = R"([{"t.s":5},{"t.s":9},"x",{"t.s":"7"}])"});
  manifest(3);
  awaitAnswer();
  ASSERT_EQ(posted.size(), 2U);
  EXPECT_EQ(posted[0], Value(9));
  EXPECT_EQ(posted[1], Value("7"));
  EXPECT_EQ(storedStamp(), 9);
  EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 3);
}

TEST_F(PushFeedTest, OneObjectIsAListOfOneAndAnItemWithoutStampWaitsForNone) {
  server.route(kPushListPath, platform::testing::Reply{.body = R"({"t.s":12})"});
  manifest(1);
  awaitAnswer();
  EXPECT_EQ(posted.size(), 1U);
  EXPECT_EQ(storedStamp(), 12);
  server.route(kPushListPath, platform::testing::Reply{.body = R"([{"t":{"en":"no stamp"}}])"});
  manifest(2);
  awaitAnswer();
  EXPECT_EQ(posted.size(), 1U);
  EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 1);
}

// Hostile answers: none changes the index or the stamp, so the same manifest asks again.
TEST_F(PushFeedTest, HostileAnswersChangeNothing) {
  std::string many = "[";
  for (int i = 0; i < 20000; ++i) many += std::string(i ? "," : "") + R"({"t.s":)" + std::to_string(100 + i) + "}";
  many += "]";
  const std::vector<platform::testing::Reply> answers = {
      {.body = "<html>not json</html>"},
      {.body = R"([{"t.s":"soon"}])"},
      {.body = R"([{"t.s":1180591620717411303424}])"},
      {.body = R"([{"t.s":41},)"},
      {.body = "42"},
      {.body = many},
      {.status = 500, .body = R"([{"t.s":43}])"},
  };
  platform::UserDefaults::standard().setInteger(6, pushMessageDataSource::kLastTimeStampKey);
  int sent = 0;
  for (const platform::testing::Reply& answer : answers) {
    server.route(kPushListPath, answer);
    manifest(4);
    awaitAnswer();
    EXPECT_EQ(server.hits(kPushListPath), ++sent) << answer.body.substr(0, 40);
    EXPECT_EQ(storedStamp(), 6) << answer.body.substr(0, 40);
    EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 0);
  }
  EXPECT_EQ(posted.size(), 0U);
}

// A manifest whose "p.v" is past 15 digits or no whole number asks for nothing and keeps the index,
// so that the next ordinary one is still higher.
TEST_F(PushFeedTest, AnIndexPastFifteenDigitsOrNoWholeNumberAsksNothingAndTheNextIsTaken) {
  CAppSetting::sharedInstance().setPushMessageIndex(7);
  server.route(kPushListPath, platform::testing::Reply{.body = R"([{"t.s":12}])"});
  for (const std::string& index : feed_versions_testing::kVersionsNoFeedTakes) {
    pushMessageDataSource::sharedSingleton().onCheckUpdate(platform::parseJSON(R"({"p.v":)" + index + "}"));
    awaitAnswer();
    EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 7) << index;
  }
  EXPECT_EQ(server.hits(kPushListPath), 0);
  pushMessageDataSource::sharedSingleton().onCheckUpdate(platform::parseJSON(R"({"p.v":"500"})"));
  awaitAnswer();
  EXPECT_EQ(server.hits(kPushListPath), 1);
  EXPECT_EQ(posted.size(), 1U);
  EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 500);
}

// A stamp is read as the phone reads a number: a word as 0, a text by its leading number, a fraction
// by its whole part. Only one past 64 bits, which would read as the largest and keep every later
// item out, or one that is no number or text, is skipped.
TEST_F(PushFeedTest, StampsReadAsNumbersAndOnlyOnesPastSixtyFourBitsAreSkipped) {
  server.route(kPushListPath, platform::testing::Reply{.body = R"([{"t.s":"soon"},{"t.s":" 12abc"},{"t.s":7.9},
      {"t.s":1180591620717411303424},{"t.s":"99999999999999999999999"},{"t.s":{}}])"});
  manifest(1);
  awaitAnswer();
  EXPECT_EQ(posted, (std::vector<Value>{Value("soon"), Value(" 12abc"), Value(7.9)}));
  EXPECT_EQ(storedStamp(), 12);
  EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 1);
}

// The longest list the feed takes, 1,000 items titled in 300 languages, is larger than the other
// configuration answers may be; an endless answer still ends at the list's own limit.
TEST_F(PushFeedTest, AFullListInEveryLanguageIsTakenAndAnEndlessOneRefused) {
  std::string titles = "{";
  for (int language = 0; language < 300; ++language) {
    titles += std::string(language ? "," : "") + "\"l" + std::to_string(language) + "\":\"title\"";
  }
  titles += "}";
  const platform::fixtures::GeneratedBody fullList{
      .prefix = "[", .item = R"({"t.s":1,"t":)" + titles + "}", .separator = ",", .suffix = "]",
      .count = pushMessageDataSource::kMaximumItems};
  ASSERT_GT(*fullList.size(), 2u << 20);
  server.route(kPushListPath, platform::testing::Reply{.generated = fullList});
  manifest(1);
  awaitAnswer();
  EXPECT_EQ(posted.size(), pushMessageDataSource::kMaximumItems);
  EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 1);

  server.route(kPushListPath, platform::testing::Reply{.generated = platform::fixtures::GeneratedBody{
                                                           .prefix = "[", .item = R"({"t.s":2})", .separator = ","}});
  manifest(2);
  awaitAnswer();
  EXPECT_EQ(posted.size(), pushMessageDataSource::kMaximumItems);
  EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 1);
}

// The list's index and stamp are kept once the store's file holds its messages. Kept as the list
// was taken, a list whose write never came (left at the program's end, or failed) was lost for
// good: the next launch did not ask for it again.
TEST_F(PushFeedTest, AListIsKeptAsTakenOnlyOnceTheStoreFileHoldsIt) {
  MessageCenterHelper::sharedSingleton();
  // A folder where the store's file goes: its writes fail until it is gone.
  const std::string blocked = MessagesManage::filePath() + "/held";
  ASSERT_TRUE(platform::files::createDirectories(blocked));
  server.route(kPushListPath, platform::testing::Reply{.body = R"([{"t.s":5,"t":{"default":"five"}}])"});
  manifest(1);
  settle();
  EXPECT_EQ(posted.size(), 1U);
  EXPECT_EQ(storedStamp(), -1);
  EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 0);
  EXPECT_TRUE(pushMessageDataSource::sharedSingleton().isCheckUpdateIng()) << "no second take of the list meanwhile";

  ASSERT_TRUE(platform::files::remove(MessagesManage::filePath()));
  platform::testing::relaunchProcess();
  nettest::startApp();
  nettest::pointHostsAt(server.url(""));
  MessageCenterHelper::sharedSingleton();
  manifest(1);
  awaitAnswer();
  EXPECT_EQ(server.hits(kPushListPath), 2) << "the next launch asks again";
  EXPECT_EQ(storedStamp(), 5);
  EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 1);
  const platform::Array inFile = message_store::readFile(MessagesManage::filePath()).messages;
  auto isPush = [](const Value& message) { return MessagesItem::type(message) == MessageType::Push; };
  EXPECT_EQ(std::ranges::count_if(inFile, isPush), 1);
}

// At the application's end a list on its way is dropped: taken in the end's last turns, it held the
// program's exit for a second and more, and its write would be left anyway.
TEST_F(PushFeedTest, AListStillComingAtTheApplicationsEndIsDropped) {
  MessageCenterHelper::sharedSingleton();
  server.route(kPushListPath, platform::testing::Reply{.body = R"([{"t.s":5}])"});
  manifest(1);
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillTerminateNotification);
  settle();
  EXPECT_EQ(server.hits(kPushListPath), 1);
  EXPECT_TRUE(posted.empty());
  EXPECT_NE(storedStamp(), 5);
  EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 0);
}

// The simulated server's push list asks the person to follow the same official account that the
// more tab's WeChat page copies: a message of the server's type 6 names it in "t.u".
TEST_F(PushFeedTest, TheSimulatedListsWeChatMessageNamesTheAccountTheWeChatPageCopies) {
  const std::optional<std::string> list =
      platform::files::readText(platform::fixtures::FixtureServer::defaultAnswersFolder() + "/config/messages/messages.json");
  ASSERT_TRUE(list);
  server.route(kPushListPath, platform::testing::Reply{.body = *list});
  manifest(1);
  awaitAnswer();
  int weChatMessages = 0;
  for (const Value& item : postedItems) {
    if (item["s"].integerValue() != 6) continue;
    ++weChatMessages;
    EXPECT_EQ(item["t.u"].stringValue(), WeChatShowData::kAccountName) << item["t"]["en"].stringValue();
  }
  EXPECT_GT(weChatMessages, 0);
}

TEST_F(PushFeedTest, AFailedRequestIsTriedAgainWithTheNextManifest) {
  server.route(kPushListPath, platform::testing::Reply{.resetConnection = true});
  manifest(5);
  awaitAnswer();
  server.route(kPushListPath, platform::testing::Reply{.body = R"([{"t.s":1}])"});
  manifest(5);
  awaitAnswer();
  EXPECT_EQ(server.hits(kPushListPath), 2);
  EXPECT_EQ(posted.size(), 1U);
  EXPECT_EQ(CAppSetting::sharedInstance().pushMessageIndex(), 5);
}

}  // namespace
