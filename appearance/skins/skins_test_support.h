#pragma once
// The skin downloads' test setting: a loopback server standing in for the configuration host, the
// registry started on the test's own home, list entries and zip packages made on the spot.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "appearance/skin/skin_test_support.h"
#include "appearance/skins/skin_download.h"
#include "appearance/skins/skin_downloads.h"
#include "platform/codec/zip_writer.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace skins_testing {

using platform::testing::Reply;

// A skin entry of the list whose package, icon and previews live on the server.
inline platform::Value skinEntry(const platform::testing::HttpTestServer& server, const std::string& id,
                                 const std::string& name, const std::string& package, std::int64_t size = 0) {
  return platform::Value::dictionary(
      {{"id", id},
       {"sname", name},
       {"sv", "1.0"},
       {"sdv", "1.0"},
       {"ic", server.url("/pics/" + id + "_icon.png")},
       {"tb", platform::Value::array({platform::Value(server.url("/pics/" + id + "_p0.png")),
                                      platform::Value(server.url("/pics/" + id + "_p1.png"))})},
       {"skz", platform::Value::array({platform::Value(server.url("/zip/" + package + "_iphone_retina.zip")),
                                       platform::Value(server.url("/zip/" + package + "_ipad_retina.zip"))})},
       {"size", size},
       {"ut", "20131105"}});
}

inline std::string zipBytes(const std::vector<platform::codec::ZipEntry>& entries) {
  const std::string path = platform::testing::makeTemporaryFolder() + "/package.zip";
  EXPECT_TRUE(platform::codec::writeZip(path, entries));
  return *platform::files::readText(path);
}

// A package as the maker builds them: styles, pictures at two depths and the packer's litter.
inline std::string goodPackage() {
  return zipBytes({{"skin.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"},
                   {"tabbar_bg@2x.png", skin_testing::pngBytes(4, 4)},
                   {"state/state_bg@2x.png", skin_testing::pngBytes(4, 4)},
                   {"__MACOSX/._tabbar_bg@2x.png", "litter"},
                   {".DS_Store", "litter"}});
}

class SkinDownloadsTest : public ::testing::Test {
 protected:
  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override { platform::testing::settle(); }
  void SetUp() override {
    skin_testing::useResources({"skin_icon_default@2x.png", "skin_icon_loading.png"});
    platform::ServerHosts::shared().set("config", server.url(""));
    platform::ServerHosts::shared().set("config-intl", server.url(""));
    SkinManager::sharedManager().initialize();
    server.route("/pics/blue_icon.png", Reply{.body = skin_testing::pngBytes(8, 8)});
  }

  void serveList(const std::vector<platform::Value>& entries) {
    serveListText(*platform::writeJSON(platform::Value(platform::Array(entries.begin(), entries.end()))));
  }
  void serveListText(const std::string& text) { server.route("/tskin/skinlist_1.0.json", Reply{.body = text}); }

  // Fetches the list and lets the merge and the icon downloads it starts end.
  void fetch() {
    SkinDownloads::shared().getRemoteSkins();
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_FALSE(SkinDownloads::shared().isCheckingRemoteSkins());
  }

  std::shared_ptr<SkinOnlineObject> remote(const std::string& id) {
    for (const auto& skin : SkinManager::sharedManager().remoteSkins()) {
      if (skin->skinId() == id) return skin;
    }
    return nullptr;
  }

  static std::string documents() { return platform::Sandbox::current().documentsPath(); }
  static std::string tmp() { return platform::Sandbox::current().tmpPath(); }

  platform::testing::HttpTestServer server;
};

}  // namespace skins_testing
