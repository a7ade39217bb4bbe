// The screens above the medals (the home tab, the settings, the message center) reach them through
// the links the medal screens' module fills.

#include "medals/screens/medal_screens_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "medals/engine/medal_environment_mgr.h"
#include "medals/screens/medal_screens_test_support.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/home/home_links.h"
#include "shell/setting_screens/setting_links.h"

using platform::Value;

namespace {

using namespace medal_screens_testing;
using medals_testing::advance;
using medals_testing::EventLog;
using medals_testing::PostedEvent;

class MedalScreensModuleTest : public MedalScreensTest {};

TEST_F(MedalScreensModuleTest, HomeTabAndSettingsReportTheirUseAndFeedback) {
  EventLog log;
  installMedalScreensModule();
  ASSERT_TRUE(HomeLinks::shared().onUseSystemFuction);
  HomeLinks::shared().onUseSystemFuction(0);
  SettingLinks::linked().medalUsedSettings();
  SettingLinks::linked().medalFeedback("feedback.weixin");
  SettingLinks::linked().medalFeedback("feedback.email");
  EXPECT_EQ(log.events, (std::vector<PostedEvent>{{8, 0, 0}, {8, 9, 0}, {11, 1, 0}, {11, 0, 0}}));
  EXPECT_TRUE(medals_testing::counters().flag(medal_counter::isFeedBack_By_WeiXin));
  EXPECT_TRUE(medals_testing::counters().flag(medal_counter::isFeedBack_By_Email));
}

// The share kit as the delegate's share port offers it, writing down what it was asked to show.
class RecordingShareServices final : public ShareServices {
 public:
  void cvnShare_exShowWithData(const std::string& title, const std::string& body, const std::string& url,
                               const std::string&, const std::string&, platform::ViewController& presenter) override {
    shown.push_back({title, body, url});
    presenters.push_back(&presenter);
  }
  std::vector<std::vector<std::string>> shown;
  std::vector<platform::ViewController*> presenters;
};

// The home tab's share of a pushed medals page reaches the share kit through its port.
TEST_F(MedalScreensModuleTest, HomeTabSharesTheFirstMedalThroughTheShareKit) {
  own(12, 5, 1000);
  installMedalScreensModule();
  auto shareKit = std::make_shared<RecordingShareServices>();
  appServices::install(shareKit);
  auto page = std::make_shared<MedalTableListViewController>();
  show(page);
  HomeLinks::shared().shareFirstMedal(*page);
  advance(0.3);
  ASSERT_EQ(shareKit->shown.size(), 1u);
  EXPECT_EQ(shareKit->shown[0][1], UiMedalsMgr::sharedSingleton().allHaveMedals()[0]->shareContent());
  EXPECT_NE(shareKit->shown[0][2].find("mt=8"), std::string::npos);
  EXPECT_EQ(shareKit->presenters[0], page.get());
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
