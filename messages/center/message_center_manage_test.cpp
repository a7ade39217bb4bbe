/*
 * Exercises the message bus end to end: a test posts an id with a payload, lets the run loop
 * settle, then checks the message store and the bus's charging and stage flags. Posting only
 * queues work, so an expectation placed before settle() sees the state from before the post. The
 * bus, the store and the app settings are process-wide singletons, so the expectations hold only
 * if a test starts with an empty store and clear flags.
 */
#include "messages/center/message_center_manage.h"

#include <gtest/gtest.h>

#include <thread>

#include "battery/core/battery_test_support.h"
#include "medals/medals_module.h"
#include "messages/center/messages_manage.h"
#include "messages/center/messages_test_support.h"
#include "platform/foundation/notification_center.h"
#include "shell/settings/c_app_setting.h"

using messages_testing::settle;
using messages_testing::storedTypes;
using messages_testing::TypeAndSubType;
using platform::Value;
using Types = std::vector<TypeAndSubType>;

namespace {

MessageCenterManage& bus() { return MessageCenterManage::sharedSingleton(); }

struct BusFlags {
  bool charging, stage1, stage2;
  // Memberwise equality lets EXPECT_EQ compare the three flags as one value.
  friend bool operator==(const BusFlags&, const BusFlags&) = default;
};

BusFlags busFlags() { return {bus().isCharging(), bus().isShowBatteryLeveChangeStage1(), bus().isShowBatteryLeveChangeStage2()}; }

// One step of the staging table: what is posted, then the store and the flags after delivery.
struct StagingStep {
  const char* what;
  int id;
  Value info;
  // Type and subtype pairs, newest message first; an empty list means the store must hold nothing.
  Types stored;
  BusFlags flags;
};

}  // namespace

TEST(MessageBusStaging, TheChargeReminderFollowsLevelAndChargingState) {
  // The cast to float means the boundary row posts about 0.200000003, not the double 0.2.
  const auto level = [](double l) { return Value::dictionary({{"level", Value(static_cast<float>(l))}}); };
  const auto state = [](int s) { return Value::dictionary({{"state", Value(s)}}); };
  // The rows are cumulative: each starts from the store and flags the previous one left, so
  // reordering or removing one changes what later rows should expect. Charging deletes the
  // reminder but keeps the stage flag. That is why 0.25 after unplugging issues nothing, its band
  // being already marked, while 0.1 enters the other band and issues {1, 1}.
  const StagingStep steps[] = {
      {"45 %", 256, level(0.35), {{1, 2}}, {false, false, true}},
      {"45 % again issues nothing new", 256, level(0.35), {{1, 2}}, {false, false, true}},
      {"15 % replaces it", 256, level(0.15), {{1, 1}}, {false, true, false}},
      {"back to 30 % replaces it again", 256, level(0.30), {{1, 2}}, {false, false, true}},
      {"60 % removes it and clears both flags", 256, level(0.6), {}, {false, false, false}},
      {"exactly 0.2 counts as the upper band", 256, level(0.2), {{1, 2}}, {false, false, true}},
      {"charging removes it", 265, state(2), {}, {true, false, true}},
      {"undetermined leaves the charging flag", 265, state(-1), {}, {true, false, true}},
      {"no state does nothing", 265, Value::dictionary({}), {}, {true, false, true}},
      {"10 % while charging issues nothing", 256, level(0.1), {}, {true, false, true}},
      {"unplugged", 265, state(0), {}, {false, false, true}},
      {"still in the band of the last stage", 256, level(0.25), {}, {false, false, true}},
      {"no level does nothing", 256, Value(), {}, {false, false, true}},
      {"a lower band issues again", 256, level(0.1), {{1, 1}}, {false, true, false}},
  };
  for (const StagingStep& step : steps) {
    SCOPED_TRACE(step.what);
    MessageCenterManage::PostMessage(step.id, step.info);
    // Each step must be delivered before the next post, or the checks would see a mix of steps.
    settle();
    EXPECT_EQ(storedTypes(), step.stored);
    EXPECT_EQ(busFlags(), step.flags);
  }
}

TEST(MessageBusStaging, EachReplacementIsANewMessage) {
  MessageCenterManage::PostBatteryLeveChangeMsg(0.45f);
  settle();
  Value first = MessagesManage::sharedSingleton().messages().front();
  // Lets time pass between the two posts, since the dates compared below must differ.
  messages_testing::settleFor(1);
  MessageCenterManage::PostBatteryLeveChangeMsg(0.15f);
  settle();
  Value second = MessagesManage::sharedSingleton().messages().front();
  EXPECT_NE(first["id"], second["id"]);
  EXPECT_NE(first["date"], second["date"]);
  EXPECT_EQ(second["new"], Value(true));
}

TEST(MessageBusDelivery, UnknownIdsDeliverNothing) {
  // 255 and 257 sit on either side of the battery level id 256. The payload is a level that would
  // issue {1, 1} under 256, so a loose id match would show up in the store.
  for (int id : {300, 255, 257}) MessageCenterManage::PostMessage(id, Value::dictionary({{"level", Value(0.1f)}}));
  settle();
  EXPECT_TRUE(storedTypes().empty());
  EXPECT_EQ(busFlags(), (BusFlags{false, false, false}));
}

TEST(MessageBusDelivery, APostIsHandledLaterAndInPostingOrderFromAnyThread) {
  MessageCenterManage::PostNeedFullChargeMsg();
  EXPECT_TRUE(storedTypes().empty()) << "not handled before the posting code returns";
  std::thread worker([] {
    // 0.35 would leave {1, 2} and 0.15 leaves {1, 1}, so the final subtype reveals whether the two
    // were handled in posting order.
    MessageCenterManage::PostBatteryLeveChangeMsg(0.35f);
    MessageCenterManage::PostBatteryLeveChangeMsg(0.15f);
    MessageCenterManage::PostChargingCompleteMsg(1);
  });
  // Joining first ensures that all three worker posts are queued before settle() runs.
  worker.join();
  settle();
  EXPECT_EQ(storedTypes(), (Types{{1, 1}})) << "258, then 256 twice, then 269 type 1 removing the full-charge message";
}

// The same post is tried with both types: 2 leaves {2, 0} in place, 1 deletes it.
TEST(MessageBusDelivery, ChargingCompleteOfTypeTwoKeepsTheFullChargeMessage) {
  MessageCenterManage::PostNeedFullChargeMsg();
  MessageCenterManage::PostChargingCompleteMsg(2);
  settle();
  EXPECT_EQ(storedTypes(), (Types{{2, 0}}));
  MessageCenterManage::PostChargingCompleteMsg(1);
  settle();
  EXPECT_TRUE(storedTypes().empty());
}

TEST(MessageBusDelivery, StoreMessagesOfTheOtherIds) {
  MessageCenterManage::PostRecommend_JD_Version();
  MessageCenterManage::PostHasNewMedals({medalRecordFromDictionary(Value::dictionary({{"id", Value(3)}})),
                                         medalRecordFromDictionary(Value::dictionary({{"id", Value(4)}}))});
  MessageCenterManage::PostMessage(MessageCenterManage::kFreeMemory, Value::dictionary({{"type", Value(14)}}));
  MessageCenterManage::PostWeatherChangeMsg(Value::dictionary({{"code", Value("10")}}));
  settle();
  // Newest first, so this is the posting order reversed: weather, free memory, medals,
  // recommendation.
  EXPECT_EQ(storedTypes(), (Types{{8, 0}, {14, 0}, {16, 0}, {17, 0}}));
  // The two medals share one message: count is the size of the list and info describes its first
  // medal, id 3.
  EXPECT_EQ(MessagesManage::sharedSingleton().findMsgWithType(16, 0)["count"], Value(2));
  EXPECT_EQ(MessagesManage::sharedSingleton().findMsgWithType(16, 0)["info"]["id"], Value(3));

  // Code 6 is cloudy, which warrants no warning, so this post removes the {8, 0} that code 10
  // issued.
  MessageCenterManage::PostWeatherChangeMsg(Value::dictionary({{"code", Value("6")}}));
  MessageCenterManage::PosetDeleteHasNewMedalMsg();
  settle();
  EXPECT_EQ(storedTypes(), (Types{{14, 0}, {17, 0}}));
}

class MessageBusLaunch : public ::testing::TestWithParam<int> {};

// The launch message's checks, by launch count: the night-screen tip at the 4th, the alarm-clock
// tip at the 7th, the power-consumption prompt at the 2nd.
TEST_P(MessageBusLaunch, TheLaunchMessageIssuesTheTipOfItsLaunchCountOnce) {
  const int launch = GetParam();
  // The launch count has to be set before the post, because the handler picks the tip by it.
  messages_testing::launchTimes(launch);
  MessageCenterManage::PostApplicationDidFinishLaunching();
  settle();
  Types tips;
  for (const TypeAndSubType& t : storedTypes()) {
    if (t.first != 1) tips.push_back(t);  // the level may issue a charge reminder
  }
  // Launches 1 and 3 fall through to the empty list, showing that counts next to a tip's own issue
  // nothing.
  const Types expected = launch == 2 ? Types{{13, 0}} : launch == 4 ? Types{{7, 0}} : launch == 7 ? Types{{6, 0}} : Types{};
  EXPECT_EQ(tips, expected);
  EXPECT_EQ(CAppSetting::sharedInstance().bIsShowedScreenSaverTip(), launch == 4);
  EXPECT_EQ(CAppSetting::sharedInstance().bIsShowedAlarmClockTip(), launch == 7);

  MessageCenterManage::PostApplicationDidFinishLaunching();
  settle();
  // Looks for type 6 at launch 7 and type 7 otherwise. After the second post, launches 4 and 7
  // must still hold exactly one such message, and the others none.
  EXPECT_EQ(MessagesManage::sharedSingleton().findMsgsWithType(launch == 7 ? 6 : 7, 0).count(), launch == 4 || launch == 7 ? 1u : 0u)
      << "a tip is issued at most once";
}

INSTANTIATE_TEST_SUITE_P(Launches, MessageBusLaunch, ::testing::Values(1, 2, 3, 4, 7),
                         [](const auto& info) { return "Launch" + std::to_string(info.param); });

TEST(MessageBusLaunchOrder, BatteryStatusComesFirstThenTheTip) {
  messages_testing::launchTimes(4);
  // A level of 0.30 while unplugged lies in the upper band, so the reminder's subtype is 2.
  battery_testing::useBatteryScript("0 0.30 unplugged\n");
  MessageCenterManage::PostApplicationDidFinishLaunching();
  settle();
  // The tip is at the front because it was stored last; the reverse order would mean it overtook
  // the battery status.
  EXPECT_EQ(storedTypes(), (Types{{7, 0}, {1, 2}})) << "265 and 256 before 267";
}
