// The screens above the medals (the home tab, the settings, the message center) reach them through
// the medals' event port and the ports the medal screens' module installs.

#include "medals/screens/medal_screens_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battery/ports/medal_events_port.h"
#include "medals/engine/medal_data_source.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/medals_module.h"
#include "medals/screens/medal_screens_test_support.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "shell/ports/shell_ports.h"

using platform::Value;

namespace {

using namespace medal_screens_testing;
using medals_testing::settleFor;
using medals_testing::EventLog;
using medals_testing::PostedEvent;

class MedalScreensModuleTest : public MedalScreensTest {};

TEST_F(MedalScreensModuleTest, HomeTabAndSettingsReportTheirUseAndFeedback) {
  installMedalsModule();
  EventLog log;
  MedalEventsPort& events = *medalEventsPort().get();
  events.onUseSystemFuction(MedalFunctionState);
  events.onUseSystemFuction(MedalFunctionSettings);
  events.onFeedBackByChannel("feedback.weixin");
  events.onFeedBackByChannel("feedback.email");
  EXPECT_EQ(log.events, (std::vector<PostedEvent>{{8, 0, 0}, {8, 9, 0}, {11, 1, 0}, {11, 0, 0}}));
  EXPECT_TRUE(medals_testing::counters().flag(medal_counter::isFeedBack_By_WeiXin));
  EXPECT_TRUE(medals_testing::counters().flag(medal_counter::isFeedBack_By_Email));
}

// The home tab's share of a pushed medals page reaches the share kit with the medal's pictures; a
// medal sent to a chat counts as a share of one's own medal (event 7, target 2, screen 5), a share
// cancelled in the chat app does not.
TEST_F(MedalScreensModuleTest, HomeTabSharesTheFirstMedalThroughTheShareKitAndASentShareCounts) {
  own(12, 5, 1000);
  installMedalScreensModule();
  MedalDataSource::sharedSingleton();
  EventLog log;
  auto page = std::make_shared<MedalTableListViewController>();
  show(page);
  medalListSharePort().get()->shareFirstMedal(*page);
  settleFor(0.3);
  ASSERT_TRUE(page->shareData());
  const CvnShareData& content = *page->shareData();
  const auto medal = UiMedalsMgr::sharedSingleton().allHaveMedals()[0];
  EXPECT_EQ(content.body, medal->shareContent());
  EXPECT_NE(content.url.value_or("").find("mt=8"), std::string::npos);
  EXPECT_EQ(content.appName, medal->name());
  EXPECT_EQ(content.strTitle, medal->name());
  ASSERT_TRUE(content.image && content.thumbImage && content.imgIcon);
  EXPECT_DOUBLE_EQ(content.thumbImage->size().width, content.image->size().width * 0.5);
  EXPECT_FALSE(sharer_testing::shareTargets(*window).empty()) << "the kit's panel is open";

  sharer_testing::useChatApp(-2);
  ASSERT_TRUE(sharer_testing::shareToChat(*window));
  EXPECT_EQ(sharer_testing::lastChatMessage().at("description").stringValue(), medal->shareContent());
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(medals_testing::counters().flag(medal_counter::isShareMyMedal));
  settleFor(MedalTableListViewController::kShareDebounceSeconds);
  sharer_testing::useChatApp(0);
  medalListSharePort().get()->shareFirstMedal(*page);
  ASSERT_TRUE(sharer_testing::shareToChat(*window));
  EXPECT_EQ(log.events, (std::vector<PostedEvent>{{7, 2, 5}}));
  EXPECT_TRUE(medals_testing::counters().flag(medal_counter::isShareMyMedal));
}

// The new-medals message keeps the record in its dictionary form and names the medal from it.
TEST_F(MedalScreensModuleTest, MessageCenterKeepsAndNamesOwnedMedals) {
  own(12, 5, 1000);
  installMedalScreensModule();
  const auto record = UiMedalsMgr::sharedSingleton().allLocalMedals()[0];
  MessagesManage::sharedSingleton().updateHasNewMedalsMsg({Value(record)});
  const platform::Array& messages = MessagesManage::sharedSingleton().messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(MessagesItem::info(messages[0]), Value(record->toDictionary()));
  const std::string content = MessagesItem::getMessageContent(messages[0]);
  ASSERT_FALSE(record->name().empty());
  EXPECT_NE(content.find(record->name()), std::string::npos) << content;
}

}  // namespace
