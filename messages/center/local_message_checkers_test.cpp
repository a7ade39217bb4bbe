/*
 * Tests the heavy-app rule, its timing, its retries and its worker thread, and the choice of an
 * app's name by language. A test scripts the drain rank with answerAppRank, calls the shared
 * checker, and lets settle run what was posted to the main loop before it reads the stored
 * messages. Expectations on the store therefore depend on whether they stand before or after
 * settle. Time is moved through the test clock or by the main loop's own run.
 */
#include "messages/center/local_message_checkers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "battery/ports/app_rank_test_support.h"
#include "common/foundation/user_defaults_extensions.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "messages/center/messages_test_support.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/testing/relaunch.h"

using messages_testing::settle;
using messages_testing::storedTypes;
using messages_testing::TypeAndSubType;
using platform::Value;

namespace {

// Carries no "tw" name, so under traditional Chinese such a record would answer with its English
// one.
Value drainRecord(const char* english, const char* simplified, double level) {
  return Value::dictionary({{"en", Value(english)}, {"Cn", Value(simplified)}, {"l", Value(level)}});
}

// A checker thread's work that runs until the checker asks it to stop.
void untilStopped(std::stop_token stop) {
  std::mutex mutex;
  std::condition_variable_any asked;
  std::unique_lock lock(mutex);
  // The predicate is constantly false, so a notification can't end the wait; only the stop request
  // does. The mutex guards no data and is there because the wait needs a lock.
  asked.wait(lock, stop, [] { return false; });
}

const std::vector<std::string> kOneCheckerThread = {"local message checker threads (1)"};

}  // namespace

TEST(PowerConsumptionCheckerTest, TheHeavyAppRuleStoresOneMessageWithEachNameOnce) {
  messages_testing::useEnglishStrings("\"powerConsumptionAppMessageContent\" = \"%@ drain your battery\";\n");
  int asked = 0;
  answerAppRank([&asked](int level) {
    ++asked;
    EXPECT_EQ(level, 5);
    // Five records with Maps twice leave four names, above the limit of two, in the order of first
    // appearance.
    return Value::array({drainRecord("Maps", "地图", 5), drainRecord("Video", "视频", 7), drainRecord("Maps", "地图", 6),
                         drainRecord("Game", "游戏", 9), drainRecord("Chat", "聊天", 5)});
  });
  EXPECT_TRUE(PowerConsumptionChecker::sharedInstance()._promptPowerConsumption());
  // The update is queued even though the caller is already on the main thread, so the store is
  // still empty here.
  EXPECT_TRUE(storedTypes().empty()) << "handed to a later turn of the main loop";
  settle();
  ASSERT_EQ(storedTypes(), (std::vector<TypeAndSubType>{{12, 0}}));
  const Value message = MessagesManage::sharedSingleton().messages().front();
  EXPECT_EQ(message["contents"], Value::array({Value("Maps"), Value("Video"), Value("Game"), Value("Chat")}));
  // The stored contents keep all four names, but the text shows the first two followed by 等.
  EXPECT_EQ(MessagesItem::getMessageContent(message), "Maps, Video等 drain your battery");
  EXPECT_EQ(asked, 1);
}

TEST(PowerConsumptionCheckerTest, TheHeavyAppRuleNeedsMoreThanTwoAppsAndAnswersWhetherTheRankAnswered) {
  PowerConsumptionChecker& checker = PowerConsumptionChecker::sharedInstance();
  // Has to come before the first answerAppRank, since it relies on no rank being set.
  EXPECT_FALSE(checker._promptPowerConsumption()) << "no rank linked: no list";
  answerAppRank(
      [](int) { return Value::array({drainRecord("Maps", "地图", 5), drainRecord("Video", "视频", 7)}); });
  EXPECT_TRUE(checker._promptPowerConsumption());
  answerAppRank([](int) { return Value::array({}); });
  EXPECT_TRUE(checker._promptPowerConsumption()) << "an empty list is an answer";
  // Without this turn of the loop, a message wrongly posted would still be queued and the store
  // would look empty anyway.
  settle();
  EXPECT_TRUE(storedTypes().empty());
}

// Where the rank answers nothing, the kick-off tries the rule at once and every 30 s, ten times in
// all, while the caller's loop runs on for 400 s; a rank that answers ends the tries.
TEST(PowerConsumptionCheckerTest, TheKickOffTriesTenTimesWhileTheLoopRunsFourHundredSeconds) {
  int asked = 0;
  answerAppRank([&asked](int) {
    ++asked;
    // A nil value is not an array, so each try returns false and the next one follows.
    return Value();
  });
  double started = platform::nowSince1970();
  PowerConsumptionChecker::sharedInstance().kickOffChecker();
  EXPECT_DOUBLE_EQ(platform::nowSince1970() - started, 400);
  // The tries fall at 0, 30 and so on up to 270 s, so the tenth comes 130 s before the loop's run
  // ends.
  EXPECT_EQ(asked, 10);

  asked = 0;
  answerAppRank([&asked](int) {
    ++asked;
    return Value::array({});
  });
  started = platform::nowSince1970();
  PowerConsumptionChecker::sharedInstance().kickOffChecker();
  // The first answer ends the tries, but the loop's run doesn't depend on them and still lasts the
  // full 400 s.
  EXPECT_DOUBLE_EQ(platform::nowSince1970() - started, 400);
  EXPECT_EQ(asked, 1);
}

TEST(PowerConsumptionCheckerTest, ACheckerThreadsMessageIsWaitedForAndTheThreadStopsWhenTheAppSuspends) {
  answerAppRank([](int) {
    return Value::array({drainRecord("Maps", "地图", 5), drainRecord("Video", "视频", 7), drainRecord("Game", "游戏", 9)});
  });
  PowerConsumptionChecker& checker = PowerConsumptionChecker::sharedInstance();
  EXPECT_FALSE(checker.hasCheckerThread());
  // The work posts its message first and then blocks, so it is surely still counted when the busy
  // list is read below.
  checker.startCheckerThread([](std::stop_token stop) {
    PowerConsumptionChecker::sharedInstance()._promptPowerConsumption();
    untilStopped(stop);
  });
  EXPECT_TRUE(checker.hasCheckerThread());
  EXPECT_EQ(platform::WorkInFlight::busy(), kOneCheckerThread) << "counted from its start";
  // Must precede settle: the work returns only on a stop request, and settle waits for work in
  // flight.
  checker.appControlWillSuspend(nullptr, Value());
  ASSERT_TRUE(settle());
  EXPECT_TRUE(platform::WorkInFlight::busy().empty());
  EXPECT_EQ(storedTypes(), (std::vector<TypeAndSubType>{{12, 0}})) << "posted from the thread before it ended";
}

TEST(PowerConsumptionCheckerTest, ACheckerThatGoesStopsAndJoinsItsThread) {
  // No suspend follows here, so the stop request has to come from the destruction of the checker's
  // jthread, which also joins.
  PowerConsumptionChecker::sharedInstance().startCheckerThread(untilStopped);
  EXPECT_EQ(platform::WorkInFlight::busy(), kOneCheckerThread);
  platform::testing::relaunchProcess();
  EXPECT_TRUE(platform::WorkInFlight::busy().empty()) << "joined before the checker was gone";
}

TEST(PowerConsumptionCheckerTest, TheHeavyAppTimingWaitsFiveDaysFromTheFourthLaunch) {
  messages_testing::launchTimes(4);
  PowerConsumptionChecker& checker = PowerConsumptionChecker::sharedInstance();
  EXPECT_FALSE(checker._canPromptPowerConsumption()) << "the first reading stores now";
  platform::testing::clock().advance(4.9 * 86400);
  EXPECT_FALSE(checker._canPromptPowerConsumption());
  // Brings the total to 4.9 + 0.1 = 5 days, the limit itself, which already counts as enough.
  platform::testing::clock().advance(0.1 * 86400);
  EXPECT_TRUE(checker._canPromptPowerConsumption());
  EXPECT_FALSE(checker._canPromptPowerConsumption()) << "a YES starts the five days again";
}

TEST(PowerConsumptionCheckerTest, TheThirdLaunchMayPromptAtOnce) {
  messages_testing::launchTimes(3);
  // No date was stored before, so zero days have passed; the launch count alone gives the YES.
  EXPECT_TRUE(PowerConsumptionChecker::sharedInstance()._canPromptPowerConsumption());
}

TEST(PowerConsumptionCheckerTest, AppNamesFollowTheInterfaceLanguage) {
  const Value record = Value::dictionary({{"en", Value("Maps")}, {"Cn", Value("地图")}, {"tw", Value("地圖")}});
  // Japanese stands for the languages without a name of their own in the record, which fall to
  // "en".
  const std::pair<const char*, const char*> languages[] = {
      {"en", "Maps"}, {"zh-Hans", "地图"}, {"zh-Hant", "地圖"}, {"ja", "Maps"}};
  for (const auto& [language, name] : languages) {
    platform::Languages::setPreferred({language});
    EXPECT_EQ(PowerConsumptionApp::_getNameFromDict(record), name) << language;
  }
  platform::Languages::setPreferred({"zh-Hant"});
  EXPECT_EQ(PowerConsumptionApp::_getNameFromDict(Value::dictionary({{"en", Value("Maps")}})), "Maps")
      << "English when the language's name is missing";
  EXPECT_EQ(PowerConsumptionApp::createWithDict(Value::dictionary({{"en", Value("Maps")}, {"l", Value(6)}}))->value(), 6);
}
