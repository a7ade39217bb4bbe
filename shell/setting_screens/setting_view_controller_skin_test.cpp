// The settings page's way to the skin list, against the simulated servers: the list comes from the
// skin server, a skin downloads, unpacks and is chosen, the list closes, and the settings page
// draws in the new skin.

#include "appearance/skins/skin_download.h"
#include "appearance/skins/skin_downloads.h"
#include "net/fixture_servers.h"
#include "platform/device/reachability.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/ui/snapshot.h"
#include "shell/setting_screens/setting_view_controller.h"
#include "shell/setting_screens/setting_view_helper.h"
#include "shell/setting_screens/settings_screens_test_support.h"

namespace {

using namespace settings_testing;

class SettingSkinTest : public SettingsScreenFixture {
 protected:
  void SetUp() override {
    SettingsScreenFixture::SetUp();
    std::string error;
    servers = startFixtureServers({.logSink = [](const std::string&) {}}, &error);
    ASSERT_TRUE(servers) << error;
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    ASSERT_TRUE(SkinManager::sharedManager().initialize());
  }
  // Nothing the test started may still talk to the servers when they go.
  void TearDown() override {
    platform::testing::settle();
    platform::Reachability::setOverride(std::nullopt);
  }

  static std::shared_ptr<SkinOnlineObject> offered(const std::string& id) {
    for (const auto& skin : SkinManager::sharedManager().remoteSkins()) {
      if (skin->skinId() == id) return skin;
    }
    return nullptr;
  }

  std::unique_ptr<platform::fixtures::FixtureServer> servers;
};

TEST_F(SettingSkinTest, ASkinFromTheServerIsDownloadedChosenAndDrawsTheSettingsPage) {
  auto page = SettingViewController::create();
  show(page);
  page->onAction_ChangeSkin();
  platform::testing::settleFor(1);
  std::shared_ptr<SkinViewController> list = page->skinViewController();
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->isViewLoaded()) << "presented 0.2 s after the call";
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(offered("prism"));
  std::vector<std::string> ids;
  for (const auto& skin : SkinManager::sharedManager().remoteSkins()) ids.push_back(skin->skinId());
  EXPECT_EQ(ids, (std::vector<std::string>{"sky", "night", "prism"})) << "the list's format 2.0 skin is not offered";

  std::shared_ptr<SkinOnlineObject> sky = offered("sky");
  SkinDownloads::shared().downloadFor(sky)->startDownloadSkinZip();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(sky->skinState(), kSkinStateInstalled);
  EXPECT_EQ(sky->skinFolder(), "sky") << "a downloaded skin unpacks into the folder of its id";
  EXPECT_FALSE(sky->info()[SkinOnlineObject::kImageIndexKey]["tabbar_bg@2x.png"].isNil());

  ASSERT_TRUE(SkinManager::sharedManager().setSkin(sky));
  list->navigationBackButtonPressed();
  platform::testing::settleFor(1);
  EXPECT_FALSE(page->presentedViewController()) << "the list is dismissed";
  std::optional<platform::Color> cellColor = SettingViewHelper::cellTextColor();
  ASSERT_TRUE(cellColor) << "the skin's style for settings cells";
  EXPECT_NEAR(cellColor->red * 255, 236, 0.01);
  EXPECT_NEAR(cellColor->green * 255, 244, 0.01);
  // The skin's own navigation bar picture is served in place of the application's.
  EXPECT_EQ(UIImage_Skin::imageForName("navigationviewbackground@2x.png")->size().width, 320);
  EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath("skins_settings_in_sky_568_en.png")));
}

}  // namespace
