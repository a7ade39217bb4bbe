// The share kit joined to the ports: the charging tab's share opens the rich panel in the window,
// a share the person cancels inside the chat app reports no success, and a medal shared from the
// medal list that went out reaches the medal events.

#include <gtest/gtest.h>

#include "battery/charging/charging_screen_links.h"
#include "medals/engine/medal_data_source.h"
#include "medals/medals_test_support.h"
#include "medals/screens/medal_screens_module.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "medals/store/ui_medals_mgr.h"
#include "messages/share/links/share_module.h"
#include "messages/share/share_test_support.h"
#include "messages/share/weixin_share_page.h"
#include "platform/services/chat_app.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/setting_screens/setting_links.h"

namespace {

using namespace sharetest;

// The panel's target buttons in the order they were laid out.
void collectTargetButtons(const platform::View& view, std::vector<std::shared_ptr<platform::Button>>& found) {
  for (const auto& subview : view.subviews()) {
    if (auto button = std::dynamic_pointer_cast<platform::Button>(subview)) {
      for (const void* target : button->allTargets()) {
        const auto actions = button->actionsForTarget(target, platform::ControlEvent::kTouchUpInside);
        if (std::find(actions.begin(), actions.end(), "_on_select:") != actions.end()) found.push_back(button);
      }
    }
    collectTargetButtons(*subview, found);
  }
}

using ShareModuleTest = ShareTest;

TEST_F(ShareModuleTest, TheChargingShareOpensTheRichPanelAndAChatCancelIsNoSuccess) {
  installShareModule();
  platform::ChatApp& chat = platform::ChatApp::shared();
  chat.registerApp("wx-test");
  chat.setInstalled(true);
  chat.setResponseCode(-2);
  std::vector<std::pair<bool, std::string>> answers;
  ChargingShareContent content;
  content.body = "score";
  ChargingScreenLinks::current().exShowWithData(content, *root, [&](bool succeed, const std::string& opName) {
    answers.emplace_back(succeed, opName);
  }, 0);
  settleFor(1);
  std::vector<std::shared_ptr<platform::Button>> targets;
  collectTargetButtons(*window, targets);
  ASSERT_GE(targets.size(), 2u);
  targets[1]->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);  // the chat, in Chinese
  settleFor(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers.front().first);
  EXPECT_EQ(answers.front().second, "WeiXin");
}

// The medal list shares through the delegate's port; the kit's answer comes back through it, so
// that a medal sent to a chat counts as a share of one's own medal (event 7, target 2, screen 5).
TEST_F(ShareModuleTest, AMedalSentFromTheMedalListCountsTowardsTheShareMedal) {
  installMedalScreensModule();
  installShareModule();
  platform::ChatApp& chat = platform::ChatApp::shared();
  chat.registerApp("wx-test");
  chat.setInstalled(true);
  chat.setResponseCode(0);
  UiMedalsMgr::sharedSingleton().addNewMedal(MedalUiAbstract::UiMedalfromDictionary(
      {{"id", platform::Value(12)}, {"sid", platform::Value(5)}, {"date", platform::Value(1000)}}));
  MedalDataSource::sharedSingleton();
  medals_testing::EventLog log;
  auto page = std::make_shared<MedalTableListViewController>();
  window->setRootViewController(std::make_shared<platform::NavigationController>(page));
  settleFor(1);
  page->shareFirstMedal();
  settleFor(1);
  std::vector<std::shared_ptr<platform::Button>> targets;
  collectTargetButtons(*window, targets);
  ASSERT_GE(targets.size(), 2u);
  targets[1]->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);  // the chat, in Chinese
  settleFor(1);
  EXPECT_EQ(log.events, (std::vector<medals_testing::PostedEvent>{{7, 2, 5}}));
  EXPECT_TRUE(medals_testing::counters().flag(medal_counter::isShareMyMedal));
}

TEST_F(ShareModuleTest, ThePortsAreFilled) {
  installShareModule();
  EXPECT_TRUE(ChargingScreenLinks::current().isWeixinSharePage(*WeixinSharePage::create()));
  EXPECT_FALSE(ChargingScreenLinks::current().isWeixinSharePage(*root));
  EXPECT_TRUE(SettingLinks::linked().makePage("shareSetting", root));
}

}  // namespace
