/*
 * Posts events through the event database, lets the main loop deliver them to the engine, and
 * checks the owned medals, the notices and the rank requests that reach a local test server.
 * Counters are set before the post, because the engine judges the copy made at that moment. Medals
 * are compared as pairs of medal id and sub id, in the order the store lists them. The tests for
 * rule texts and for rank replies call the engine directly, to control the input exactly.
 */
#include "medals/engine/medal_engine.h"

#include <gtest/gtest.h>

#include "medals/engine/medal_abstract.h"
#include "medals/engine/medal_backup_mgr.h"
#include "medals/engine/medal_data_base_mgr.h"
#include "medals/engine/medal_data_source.h"
#include "medals/engine/medals_mgr.h"
#include "medals/medals_test_support.h"
#include "platform/foundation/property_list.h"
#include "medals/store/ui_medals_mgr.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/testing/relaunch.h"

using platform::Value;

namespace {

using namespace medals_testing;
namespace key = medal_counter;

using Medal = std::pair<int, int>;

class MedalEngineTest : public MedalsTest {
 protected:
  void SetUp() override {
    MedalsTest::SetUp();
    // The observer is registered under this, the same key that TearDown uses to remove it; its
    // callback writes into the fixture and must not outlive it.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, MedalEngine::kHasNewMedalNotification, nullptr, [this](const platform::Notification& note) {
          std::vector<Medal> medals;
          for (const Value& record : platform::valueFor(note.userInfo, "Medals").arrayItems()) {
            auto medal = record.objectAs<MedalUiAbstract>();
            medals.emplace_back(medal->medalId(), medal->medalSubId());
          }
          notices.push_back(medals);
        });
  }
  void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

  // Posts the event and lets the engine judge it.
  void judge(int type, int parameter1 = 0, std::int64_t parameter2 = 0) {
    // Posting only queues the event as far as a test can rely on it; settle() lets it reach the
    // engine, so owned() is read after that.
    MedalDataBaseMgr::sharedSingleton().postEvent(type, parameter1, parameter2);
    settle();
  }
  std::vector<Medal> owned() const {
    std::vector<Medal> medals;
    for (const auto& record : UiMedalsMgr::sharedSingleton().allLocalMedals()) {
      medals.emplace_back(record->medalId(), record->medalSubId());
    }
    return medals;
  }

  MedalHubServer hub;
  // One inner list per notice, so two medals in one notice differ from two notices with one medal
  // each.
  std::vector<std::vector<Medal>> notices;
};

TEST_F(MedalEngineTest, RecordEventsAwardTheRecordStoredInTheirCopy) {
  struct Case {
    const char* name;
    const char* record;
    double value;
    int period;
    int kind;
    std::vector<Medal> awarded;
  };
  // The sub id of a record medal is the record itself: period 1 and kind 3 select medal 10, and a
  // record of 6 gives (10, 6). Use time drops its fraction, so 7300.5 s gives 7300. Kind 7 lies
  // outside the table and gives nothing.
  const Case cases[] = {
      {"a week of charges", key::chargingTimes_week_heighest, 6, 1, 3, {{10, 6}}},
      {"charges have no day record", key::chargingTimes_week_heighest, 6, 0, 3, {}},
      {"a day of use time, whole seconds", key::useTimes_day_heighest, 7300.5, 0, 4, {{3, 7300}}},
      {"a month of storage cleanings", key::useSweepora_month_heighest, 12, 2, 2, {{20, 12}}},
      {"an unknown kind", key::useSweepora_month_heighest, 12, 2, 7, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The observer goes before the relaunch and SetUp adds it again after. Without a new process,
    // the medals of one case would still be owned in the next.
    TearDown();
    platform::testing::relaunchProcess();
    SetUp();
    counters().setSeconds(test.record, test.value);
    judge(MedalEventPeriodRecord, test.period, test.kind);
    EXPECT_EQ(owned(), test.awarded);
  }
}

TEST_F(MedalEngineTest, RunsBeyondTheListedLevelsCountAtMultiplesOfThirtyOrAHundred) {
  // A record of 88 still uses the list of levels, and no level lies above 88 and up to 89.
  counters().setCount(key::useContinous_day_heighest, 88);
  counters().setCount(key::useContinous_day, 89);
  judge(MedalEventPeriodRecord, 0, 5);
  EXPECT_TRUE(owned().empty()) << "the levels end at 80";
  // A record of 89 leaves the list behind, and 90 is a multiple of 30. The charge event must still
  // award nothing, although run and record already qualify.
  counters().setCount(key::useContinous_day_heighest, 89);
  counters().setCount(key::useContinous_day, 90);
  judge(MedalEventPeriodRecord, 0, MedalRecordCharges);
  EXPECT_TRUE(owned().empty()) << "only the run's own event";
  judge(MedalEventPeriodRecord, 0, 5);
  EXPECT_EQ(owned(), (std::vector<Medal>{{1, 90}}));
}

TEST_F(MedalEngineTest, FirstRunOfThreeDaysAwardsTheThreeDayMedal) {
  // Level 3 is the one above the record of 2 and within the run of 3, so exactly one medal
  // results.
  counters().setCount(key::useContinous_day_heighest, 2);
  counters().setCount(key::useContinous_day, 3);
  judge(MedalEventPeriodRecord, 0, 5);
  EXPECT_EQ(owned(), (std::vector<Medal>{{1, 3}}));
  EXPECT_EQ(notices, (std::vector<std::vector<Medal>>{{{1, 3}}}));
  EXPECT_TRUE(hub.rankRequests(true).empty()) << "a run of days takes no rank";
  EXPECT_TRUE(platform::readPropertyList(documentsFile(MedalBackupMgr::kFileName))["isNeedBackup"].boolValue())
      << "the award marks the backup as due";
}

TEST_F(MedalEngineTest, RulesJudgeTheCountersAsTheyStoodAtPosting) {
  counters().setCount(key::useQuicken_All, 5);
  MedalDataBaseMgr::sharedSingleton().postEvent(MedalEventBoost, 0, 0);
  // This change comes after the post but before the event is judged. The copy still says 5, so
  // levels 1 and 5 are earned and level 10 is not.
  counters().setCount(key::useQuicken_All, 10);
  settle();
  EXPECT_EQ(owned(), (std::vector<Medal>{{12, 1}, {12, 5}}));
  EXPECT_EQ(notices.size(), 1u) << "both in one notice";
  // Both earned definitions have left the list; with a single medal owned, the relaunch test
  // further down counts 32.
  EXPECT_EQ(MedalsMgr::sharedSingleton().allMedals().size(), 31u);
}

TEST_F(MedalEngineTest, UseTimeMedalComesWithTheNextResume) {
  counters().setSeconds(key::useTimes, 3600);
  // The use time already suffices here, but the rule's item listens for the resume event, so a
  // rollover with the same counters awards nothing.
  judge(MedalEventPeriodRollover, 0, 1);
  EXPECT_TRUE(owned().empty());
  judge(MedalEventResume);
  EXPECT_EQ(owned(), (std::vector<Medal>{{2, 1}}));
}

TEST_F(MedalEngineTest, EveryFunctionInOneDayNeedsAllTenFlags) {
  // The loop stops before MedalFunctionSettings, so one flag is still missing at the first check
  // and the last call completes the set.
  for (int function = MedalFunctionState; function < MedalFunctionSettings; ++function) {
    MedalDataSource::sharedSingleton().onUseSystemFuction(function);
  }
  settle();
  EXPECT_TRUE(owned().empty());
  MedalDataSource::sharedSingleton().onUseSystemFuction(MedalFunctionSettings);
  settle();
  EXPECT_EQ(owned(), (std::vector<Medal>{{1001, 0}}));
}

TEST_F(MedalEngineTest, OwnedMedalsLeaveTheDefinitionsOfANewLaunch) {
  counters().setCount(key::downloadCount_all, 2);
  judge(MedalEventAppDownload);
  ASSERT_EQ(owned(), (std::vector<Medal>{{6, 2}}));
  // A relaunch loses what is in memory, so the owned medal has to be in the file for the new
  // launch to drop its definition.
  ASSERT_TRUE(UiMedalsMgr::sharedSingleton().saveToFile());
  platform::testing::relaunchProcess();
  MedalsTest::SetUp();
  EXPECT_EQ(MedalsMgr::sharedSingleton().allMedals().size(), 32u);
}

TEST_F(MedalEngineTest, MedalTheStoreHoldsIsNeitherAnnouncedNorRanked) {
  // The definitions are loaded before the medal enters the store. Loaded afterwards they would
  // leave out the owned medal, and the feedback event could not earn it again.
  MedalsMgr::sharedSingleton();
  auto held = MedalUiAbstract::uiAbstractWithMedalAbstract(*MedalAbstract::medalWithFeedBack_By_Email());
  ASSERT_TRUE(UiMedalsMgr::sharedSingleton().addNewMedal(held));
  counters().setFlag(key::isFeedBack_By_Email, true);
  judge(MedalEventFeedback);
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(hub.rankRequests(true).empty());
  EXPECT_TRUE(MedalBackupMgr::sharedSingleton().isNeedBackup()) << "the event earned a medal all the same";
  EXPECT_EQ(MedalsMgr::sharedSingleton().allMedals().size(), 31u) << "both feedback definitions leave";
}

TEST_F(MedalEngineTest, HostileRuleTextsLeaveTheirItemsUnsatisfied) {
  // Without the nesting this is plainly true, so an unsatisfied item shows that the depth alone
  // made the text fail.
  std::string deep(10000, '(');
  deep += "1 = 1" + std::string(10000, ')');
  const std::vector<std::string> hostile = {
      "environment.useTimes.description.length > 0",
      "environment.toDictionary != nil",
      "FUNCTION(environment, 'saveToFile') = 1",
      "((environment.useTimes >= 0)",
      deep,
      "setting.sharedInstance != nil",
  };
  MedalAbstract::Items items;
  for (const std::string& text : hostile) items.push_back(MedalExpressionItem::MedalExpressionItemWithPredicate(text, 1));
  // A well-formed rule at the end shows that the failures before it do not stop the walk through
  // the items.
  items.push_back(MedalExpressionItem::MedalExpressionItemWithPredicate("environment.useTimes >= 0", 1));
  auto medal = std::make_shared<MedalAbstract>();
  medal->setExpressions(items);

  platform::LogCapture captured;
  // The event type 1 equals the type given to the items; with another type they would be skipped
  // unevaluated and the test would prove nothing. The result is true because a definition was
  // passed, even though most items fail.
  ASSERT_TRUE(MedalEngine::sharedSingleton().parserMedal(medal, 1, 0, 0, Value(), now(), counters().duplicate()));
  for (std::size_t i = 0; i < hostile.size(); ++i) EXPECT_FALSE(items[i]->isCoincidence()) << i;
  EXPECT_TRUE(items.back()->isCoincidence());
  // The log has to quote the rule's text, so that a rule that cannot be judged can be found.
  EXPECT_TRUE(captured.contains("FUNCTION(environment, 'saveToFile') = 1"));

  counters().setCount(key::useQuicken_All, 1);
  judge(MedalEventBoost);
  EXPECT_EQ(owned(), (std::vector<Medal>{{12, 1}})) << "the next event is judged";
}

TEST_F(MedalEngineTest, RankReplyReachesTheStoreOnlyWhenAnswered) {
  // The server fails the engine's own request, so the rank is still unknown when the replies below
  // are handed over by hand.
  hub.server.route("/rpc/Medal/getMrank", platform::testing::Reply{.status = 500});
  counters().setCount(key::useQuicken_All, 1);
  judge(MedalEventBoost);
  ASSERT_EQ(hub.rankRequests(true), (std::vector<std::vector<MedalRankItem>>{{{12, 1}}}));
  // In the reply, bid and id together name the medal (12, 1), and n is the rank that nRank() later
  // returns as 40.
  const Value answer = Value::dictionary(
      {{"data", Value::dictionary({{"rank", Value::array({Value::dictionary(
                                                {{"bid", 12}, {"id", 1}, {"n", 40}, {"b", 0.25}})})}})}});
  MedalEngine& engine = MedalEngine::sharedSingleton();
  engine.onRequestReturn(MedalRankRequests::kStatusNoNetwork, 0, Value());
  // The answer is complete here and just the status is wrong, so it is the status check that must
  // drop it.
  engine.onRequestReturn(MedalRankRequests::kStatusFailed, 3, answer);
  EXPECT_EQ(UiMedalsMgr::sharedSingleton().allLocalMedals()[0]->nRank(), 1) << "unknown rank reads as 1";
  // Neither the award nor the two dropped replies write the medal file; the answered reply is the
  // first to save it.
  EXPECT_FALSE(platform::files::exists(documentsFile(UiMedalsMgr::kFileName)));
  engine.onRequestReturn(MedalRankRequests::kStatusAnswered, 3, answer);
  EXPECT_EQ(UiMedalsMgr::sharedSingleton().allLocalMedals()[0]->nRank(), 40);
  EXPECT_TRUE(platform::files::exists(documentsFile(UiMedalsMgr::kFileName))) << "saved with the rank";
}

}  // namespace
