#include "medals/medals_module.h"

#include <gtest/gtest.h>

#include "battery/charging/charging_screen_links.h"
#include "battery/history/history_links.h"
#include "common/helpers/predicate_utility.h"
#include "medals/engine/medal_data_source.h"
#include "medals/medals_test_support.h"
#include "medals/store/ui_medals_mgr.h"
#include "tools/links/tools_links.h"

using platform::Value;

namespace {

using namespace medals_testing;
namespace key = medal_counter;

class MedalsModuleTest : public MedalsTest {};

TEST_F(MedalsModuleTest, ScreensBelowTheMedalsReportTheirUse) {
  EventLog log;
  bool historyStatusAsked = false;
  HistoryLinks history;
  history.updateDataStatus = [&historyStatusAsked] {
    historyStatusAsked = true;
    return HistoryDeviceStatus{};
  };
  HistoryLinks::link(history);
  installMedalsModule();
  log.link();  // the module joined the server medals to the intake; listen in their place

  ToolsLinks::callOnUseSystemFunction("clear");
  ToolsLinks::callOnUseSystemFunction("storage");
  ToolsLinks::callOnUseSystemFunction("deviceinfo");
  HistoryLinks::current().onUseSystemFuction(nullptr);
  medalsOnUseSystemFuction(MedalFunctionSettings);
  medalsOnFeedBackByChannel("feedback.email");
  EXPECT_EQ(log.events, (std::vector<PostedEvent>{{8, 2, 0}, {8, 5, 0}, {8, -1, 0}, {8, 7, 0}, {8, 9, 0}, {11, 0, 0}}));
  EXPECT_TRUE(counters().flag(key::isFeedBack_By_Email));
  ASSERT_TRUE(ChargingScreenLinks::current().onUseSystemFuction);
  HistoryLinks::current().updateDataStatus();
  EXPECT_TRUE(historyStatusAsked) << "the links already installed stay";
}

TEST_F(MedalsModuleTest, ServerRulesReadTheUsageCounters) {
  EXPECT_FALSE(PredicateUtility::predicateCheck(Value("environment.useQuicken_All >= 0")));
  installMedalsModule();
  counters().setCount(key::useQuicken_All, 3);
  EXPECT_TRUE(PredicateUtility::predicateCheck(Value("environment.useQuicken_All >= 3")));
  EXPECT_FALSE(PredicateUtility::predicateCheck(Value("environment.uqa >= 3")));
}

TEST_F(MedalsModuleTest, LaunchRegistersTheEventSourceAndAsksForRanks) {
  auto rank = linkFakeRankRequests();
  UiMedalsMgr::sharedSingleton().addNewMedal(
      MedalUiAbstract::UiMedalfromDictionary({{"id", Value(17)}, {"sid", Value(1)}}));
  EXPECT_EQ(medalsAppControlObservers(), (std::vector<AppControlObserver*>{&MedalDataSource::sharedSingleton()}));
  medalsDeferredLaunch();
  EXPECT_EQ(rank->batches, (std::vector<std::vector<MedalRankItem>>{{{17, 1}}}));
}

TEST_F(MedalsModuleTest, MessageStoreKeepsRecordsInTheirDictionaryForm) {
  Value record = medalRecordFromDictionary(Value::dictionary({{"id", 1002}, {"sid", 0}, {"new", true}}));
  ASSERT_TRUE(record.objectAs<MedalUiAbstract>());
  EXPECT_EQ(medalRecordToDictionary(record), Value::dictionary({{"id", 1002}, {"sid", 0}, {"new", true}}));
  EXPECT_FALSE(medalRecordName(record).empty());
  EXPECT_TRUE(medalRecordFromDictionary(Value("x")).isNil());
  EXPECT_TRUE(medalRecordToDictionary(Value(3)).isNil());
  EXPECT_EQ(medalRecordName(Value()), "");
}

}  // namespace
