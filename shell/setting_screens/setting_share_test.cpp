// Sharing the application with friends from the settings page.

#include <gtest/gtest.h>

#include "shell/context/cvn_app.h"
#include "shell/delegate/app_services_test_support.h"
#include "shell/setting_screens/setting_view_controller.h"
#include "shell/setting_screens/settings_screens_test_support.h"

namespace {

class RecordingShare : public ShareServices {
 public:
  void cvnShare_exShowWithData(const ShareContent& content, platform::ViewController& presenter, ShareDone) override {
    calls.push_back({content.title, content.body, content.url, content.siteName, content.siteFromUrl});
    presenters.push_back(&presenter);
  }
  std::vector<std::vector<std::string>> calls;
  std::vector<platform::ViewController*> presenters;
};

class SettingShareTest : public settings_testing::SettingsScreenFixture {};

TEST_F(SettingShareTest, TheShareGoesThroughTheShareKitWithTheTargetsTheStringTableNames) {
  settings_testing::useLanguage("zh-Hans");
  auto share = std::make_shared<RecordingShare>();
  app_services_testing::installAppServices(share);
  auto page = SettingViewController::create();
  show(page);
  page->onAction_SharesWithFriends();
  // Targets 1, 2 and 4 have a title and an address; there is no third.
  ASSERT_EQ(page->arrayShareAppTo().size(), 3u);
  EXPECT_EQ(page->arrayShareAppTo()[2]["title"].stringValue(), platform::localizedString("share_to_title4"));
  ASSERT_EQ(share->calls.size(), 1u);
  const auto& call = share->calls[0];
  EXPECT_EQ(call[0], platform::localizedString("weixin_setting_title"));
  EXPECT_NE(call[1].find("/id" + std::to_string(CvnApp::currentApp().appId())), std::string::npos) << call[1];
  EXPECT_EQ(call[3], platform::localizedString("qqspace_site_name"));
  EXPECT_EQ(share->presenters[0], page.get());
}

}  // namespace
