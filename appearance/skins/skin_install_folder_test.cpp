// Which folder a downloaded skin unpacks into: its own, named by its id, never one another skin
// holds, whatever the package's file name.

#include <filesystem>
#include <functional>

#include "appearance/skins/skins_test_support.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/settle.h"

namespace {

using namespace skins_testing;
namespace fs = std::filesystem;

class SkinInstallFolder : public SkinDownloadsTest {
 protected:
  static fs::path skinFolder(const std::string& name) { return fs::path(documents()) / "skins" / name; }

  static std::string recordedId(const std::string& folder) {
    return platform::readPropertyList((skinFolder(folder) / "info.plist").string())["id"].stringValue();
  }

  // The width of the current skin's tab bar picture; 0 when there is none.
  static int tabBarWidth() {
    std::shared_ptr<platform::Image> picture = SkinManager::sharedManager().imageForName("tabbar_bg@2x.png");
    return picture ? picture->pixelWidth() : 0;
  }

  // Lists the "blue" entry (package blue_iphone_retina.zip), downloads it and settles.
  std::shared_ptr<SkinOnlineObject> downloadBlue() {
    server.route("/zip/blue_iphone_retina.zip", Reply{.body = goodPackage()});
    serveList({skinEntry(server, "blue", "Blue", "blue")});
    SkinDownloads::shared().getRemoteSkins();
    EXPECT_TRUE(platform::testing::settle());
    std::shared_ptr<SkinOnlineObject> skin = remote("blue");
    if (!skin) return nullptr;
    SkinDownloads::shared().downloadFor(skin)->startDownloadSkinZip();
    EXPECT_TRUE(platform::testing::settle());
    return skin;
  }
};

// Before, a package unpacked into Documents/skins/<package base name>: a newcomer whose package
// shared an installed skin's file name overwrote that skin's files and record, and deleting the
// newcomer deleted the current skin's folder.
TEST_F(SkinInstallFolder, APackageNamedLikeTheCurrentSkinsUnpacksBesideItAndGoesWithoutTouchingIt) {
  // The folder an earlier build made from the package's name; it must keep working as it is.
  skin_testing::writeInstalledSkin("blue_iphone_retina", "classic", "Classic",
                                   {{"tabbar_bg@2x.png", skin_testing::pngBytes(6, 6)}});
  SkinManager& registry = SkinManager::sharedManager();
  ASSERT_TRUE(registry.initialize());
  ASSERT_TRUE(registry.setSkin(registry.localSkins()[1]));

  std::shared_ptr<SkinOnlineObject> newcomer = downloadBlue();
  ASSERT_TRUE(newcomer);
  ASSERT_EQ(newcomer->skinState(), kSkinStateInstalled);
  EXPECT_EQ(newcomer->skinFolder(), "blue");
  EXPECT_EQ(recordedId("blue"), "blue");
  EXPECT_EQ(recordedId("blue_iphone_retina"), "classic");
  EXPECT_EQ(tabBarWidth(), 6) << "the current skin's picture is its own";

  SkinDownloads::shared().removeSkin(newcomer);
  EXPECT_TRUE(platform::testing::settle());
  EXPECT_FALSE(fs::exists(skinFolder("blue")));
  EXPECT_EQ(recordedId("blue_iphone_retina"), "classic");
  EXPECT_EQ(registry.currentSkin()->skinId(), "classic");
  EXPECT_EQ(tabBarWidth(), 6);

  // The next start finds both layouts: the earlier build's folder and the id's.
  downloadBlue();
  ASSERT_TRUE(registry.initialize());
  std::vector<std::pair<std::string, std::string>> installed;
  for (const auto& skin : registry.localSkins()) installed.emplace_back(skin->skinId(), skin->skinFolder());
  EXPECT_EQ(installed, (std::vector<std::pair<std::string, std::string>>{
                           {"0", ""}, {"blue", "blue"}, {"classic", "blue_iphone_retina"}}));
  EXPECT_EQ(registry.currentSkin()->skinId(), "classic");
}

// What is at a path, to see that a refused package left it as it was: the names in a folder (a
// link's target's), a file's text, and the id of a skin record there.
std::string whatIsAt(const fs::path& path) {
  std::string seen = platform::files::readText(path.string()).value_or("");
  for (const std::string& name : platform::files::list(path.string())) seen += " " + name;
  return seen + " " + platform::readPropertyList((path / "info.plist").string())["id"].stringValue();
}

TEST_F(SkinInstallFolder, WhatAlreadyHoldsTheIdsFolderDecidesWhetherThePackageUnpacks) {
  const std::string elsewhere = platform::testing::makeTemporaryFolder();
  skin_testing::writeFile(elsewhere + "/keep.png", skin_testing::pngBytes(2, 2));
  struct Case {
    const char* what;
    std::function<void()> prepare;
    bool installs;
  };
  const Case cases[] = {
      {"another skin's folder, from a package named blue.zip",
       [] { skin_testing::writeInstalledSkin("blue", "older", "Older", {{"a.png", skin_testing::pngBytes(2, 2)}}); },
       false},
      {"a link to a folder elsewhere", [&] { fs::create_directory_symlink(elsewhere, skinFolder("blue")); }, false},
      {"a file", [] { skin_testing::writeFile(skinFolder("blue").string(), "not a folder"); }, false},
      {"an install cut short: files without a record",
       [] { skin_testing::writeFile((skinFolder("blue") / "half.png").string(), "half"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::files::remove(skinFolder("blue").string());
    c.prepare();
    const std::string before = whatIsAt(skinFolder("blue"));
    ASSERT_TRUE(SkinManager::sharedManager().initialize());
    int failures = 0;
    platform::ScopedObservation failed = platform::NotificationCenter::defaultCenter().observe(
        std::string(SkinDownloads::kDownloadDidFailNotification), nullptr,
        [&](const platform::Notification&) { ++failures; });

    std::shared_ptr<SkinOnlineObject> skin = downloadBlue();
    ASSERT_TRUE(skin);
    if (c.installs) {
      EXPECT_EQ(skin->skinState(), kSkinStateInstalled);
      EXPECT_EQ(skin->skinFolder(), "blue");
      EXPECT_EQ(recordedId("blue"), "blue");
      EXPECT_FALSE(fs::exists(skinFolder("blue") / "half.png")) << "the leftover is cleared, not mixed in";
      EXPECT_EQ(failures, 0);
    } else {
      EXPECT_EQ(skin->skinState(), kSkinStateOffered);
      EXPECT_EQ(failures, 1);
      EXPECT_EQ(whatIsAt(skinFolder("blue")), before);
      EXPECT_EQ(remote("blue"), skin) << "offered again";
    }
    EXPECT_EQ(platform::files::list(elsewhere), std::vector<std::string>{"keep.png"});
    EXPECT_TRUE(platform::files::list(tmp()).empty());
    EXPECT_FALSE(fs::exists(skinFolder("blue_iphone_retina"))) << "the package's name names no folder";
  }
}

}  // namespace
