#include "medals/engine/medal_data_base_mgr.h"

#include <gtest/gtest.h>

#include "medals/engine/medal_event_types.h"
#include "medals/medals_test_support.h"
#include "medals/store/ui_medals_mgr.h"

using platform::Value;

namespace {

using namespace medals_testing;
namespace key = medal_counter;

class MedalDataBaseMgrTest : public MedalsTest {};

TEST_F(MedalDataBaseMgrTest, ServerMedalsHearAnEventDuringItsPostAndTheEngineOnALaterTurn) {
  std::vector<std::string> heard;
  MedalDataBaseMgr::linkRemoteMedals([&heard](int type, int, std::int64_t, const Value& parameter3, platform::Date,
                                              MedalEnvironmentMgr& environment) {
    heard.push_back(std::to_string(type) + (parameter3.isNil() ? "" : " " + parameter3.description()) + " at " +
                    std::to_string(environment.count(key::useQuicken_All)) + " boosts, " +
                    std::to_string(UiMedalsMgr::sharedSingleton().allLocalMedals().size()) + " medals");
  });
  counters().setCount(key::useQuicken_All, 1);
  MedalDataBaseMgr::sharedSingleton().postEvent(MedalEventBoost, 0, 0);
  counters().setCount(key::useQuicken_All, 0);
  MedalDataBaseMgr::sharedSingleton().postEvent(MedalEventAdClick, 0, 0, Value("ad"));
  EXPECT_EQ(heard, (std::vector<std::string>{"5 at 1 boosts, 0 medals", "12 ad at 0 boosts, 0 medals"}))
      << "the live counters, before the engine";
  settle();
  EXPECT_EQ(UiMedalsMgr::sharedSingleton().allLocalMedals().size(), 1u) << "judged on the copy of the post";
}

}  // namespace
