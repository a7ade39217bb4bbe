// Sharing the application with friends from the settings page.

#include <gtest/gtest.h>

#include "messages/share/sharer_test_support.h"
#include "net/config/commom_url.h"
#include "platform/foundation/notification_center.h"
#include "shell/context/cvn_app.h"
#include "shell/setting_screens/setting_view_controller.h"
#include "shell/setting_screens/settings_screens_test_support.h"

namespace {

class SettingShareTest : public settings_testing::SettingsScreenFixture {};

TEST_F(SettingShareTest, TheShareGoesThroughTheShareKitWithTheTargetsTheStringTableNames) {
  settings_testing::useLanguage("zh-Hans");
  auto page = SettingViewController::create();
  show(page);
  page->onAction_SharesWithFriends();
  // Targets 1, 2 and 4 have a title and an address; there is no third.
  ASSERT_EQ(page->arrayShareAppTo().size(), 3u);
  EXPECT_EQ(page->arrayShareAppTo()[2]["title"].stringValue(), platform::localizedString("share_to_title4"));
  ASSERT_TRUE(page->shareData());
  const CvnShareData& content = *page->shareData();
  EXPECT_EQ(content.title, platform::localizedString("weixin_setting_title"));
  EXPECT_NE(content.body.find("/id" + std::to_string(CvnApp::currentApp().appId())), std::string::npos) << content.body;
  EXPECT_FALSE(content.url) << "the targets link the product's own page";
  EXPECT_EQ(content.imageName, "sharebattery.jpg");
  EXPECT_EQ(content.imageUrl, CommomURL::sharedMyURL().get_Data_ImageUrl());
  EXPECT_EQ(content.siteName, platform::localizedString("qqspace_site_name"));
  sharer_testing::useChatApp(0);
  ASSERT_TRUE(sharer_testing::shareToChat(*window)) << "the kit's panel is open";
  EXPECT_EQ(sharer_testing::lastChatMessage().at("title").stringValue(), content.title);
}

// A share that went out is announced with its target, so that it counts towards the medals; one
// that did not go says nothing.
TEST_F(SettingShareTest, AShareThatWentOutIsAnnouncedWithItsTarget) {
  settings_testing::useLanguage("zh-Hans");
  auto page = SettingViewController::create();
  show(page);
  std::vector<platform::Dictionary> announced;
  auto observation = platform::NotificationCenter::defaultCenter().observe(
      "notify_charging_share", nullptr, [&](const platform::Notification& note) { announced.push_back(note.userInfo); });
  page->onAction_SharesWithFriends();
  page->onAction_SharesWithFriends();
  sharer_testing::useChatApp(-2);
  ASSERT_TRUE(sharer_testing::shareToChat(*window));
  EXPECT_TRUE(announced.empty()) << "a cancelled share says nothing";
  sharer_testing::useChatApp(0);
  ASSERT_TRUE(sharer_testing::shareToChat(*window));
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], (platform::Dictionary{{"wherebeshare", platform::Value(2)}, {"sharetype", platform::Value("WeiXin")}}));
}

}  // namespace
