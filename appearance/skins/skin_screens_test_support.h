#pragma once
// The skin screens' test setting: the application's own pictures, the skin server's fixture
// pictures served by a loopback host, installed skins written into the test's home, and the list
// screen shown in its navigation controller on a window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appearance/skin/skin_test_support.h"
#include "appearance/skins/skin_preview_view_controller.h"
#include "appearance/skins/skin_view_controller.h"
#include "appearance/skins/skins_test_support.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/fixtures/fixture_server.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/settle.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace skins_testing {

// The fixture skins' looks: their pictures come from the skin server's folder.
inline std::string fixturePicture(const std::string& name) {
  return *platform::files::readText(platform::fixtures::FixtureServer::defaultAnswersFolder() + "/skins/pics/" + name);
}

class SkinScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useLanguage("en");
    platform::ServerHosts::shared().set("config", server.url(""));
    platform::ServerHosts::shared().set("config-intl", server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    server.route("/tskin/skinlist_1.0.json", Reply{.body = "[]"});
    for (const char* look : {"sky", "ember", "night", "prism"}) {
      const std::string id = look;
      server.route("/pics/" + id + "_icon.png", Reply{.body = fixturePicture(id + "_icon@2x.png")});
      for (int page = 0; page < 3; ++page) {
        const std::string name = id + "_p" + std::to_string(page);
        server.route("/pics/" + name + ".png", Reply{.body = fixturePicture(name + "@2x.png")});
      }
    }
    ASSERT_TRUE(SkinManager::sharedManager().initialize());
  }

  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override {
    platform::testing::settle();
    platform::Reachability::setOverride(std::nullopt);
  }

  static void useLanguage(const std::string& language) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    platform::Locale::setCurrent(language == "en" ? "en_US" : "zh_CN");
  }

  static void useScreen(double height) {
    ASSERT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, height});
  }

  // An installed skin with the fixture look's icon.
  static void install(const std::string& folder, const std::string& look, const std::string& name) {
    skin_testing::writeInstalledSkin(folder, folder, name, {{"skin_icon.png", fixturePicture(look + "_icon@2x.png")}});
  }

  // A downloadable skin of a fixture look, offered with its icon fetched.
  std::shared_ptr<SkinOnlineObject> offer(const std::string& look, const std::string& name, std::int64_t size = 2 << 20) {
    platform::Value entry = skinEntry(server, look, name, look, size);
    entry.set("tb", platform::Value::array({platform::Value(server.url("/pics/" + look + "_p0.png")),
                                            platform::Value(server.url("/pics/" + look + "_p1.png")),
                                            platform::Value(server.url("/pics/" + look + "_p2.png"))}));
    SkinDownloads::shared().mergeRemoteList(*platform::writeJSON(platform::Value::array({entry})));
    platform::testing::settle();
    for (const auto& skin : SkinManager::sharedManager().remoteSkins()) {
      if (skin->skinId() == look) return skin;
    }
    return nullptr;
  }

  void showList() {
    window = std::make_shared<platform::Window>();
    list = SkinViewController::create();
    navigation = std::make_shared<platform::NavigationController>(list);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    settleScreens();
  }

  // Lets what the workers bring land and the screens' moves (a second at most) end.
  static void settleScreens() { platform::testing::settleFor(1); }

  SkinTableViewCell& row(int section, int index) {
    auto cell = std::dynamic_pointer_cast<SkinTableViewCell>(list->tableView()->cellForRowAtIndexPath({section, index}));
    EXPECT_TRUE(cell) << section << "/" << index;
    return *cell;
  }

  platform::testing::HttpTestServer server;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<SkinViewController> list;
  std::shared_ptr<platform::NavigationController> navigation;
};

}  // namespace skins_testing
