#include "appearance/skin/skin_manager.h"

#include <gtest/gtest.h>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_test_support.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_queue.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/settle.h"

namespace {

using namespace skin_testing;
using platform::Value;

Value styleFileWith(Value styles) {
  return Value::dictionary({{"skin", Value::dictionary({{"KEY_TEXT_SETTING_cell", "cell"},
                                                        {"KEY_TEXT_SETTING_headTitle", "head"},
                                                        {"KEY_TEXT_STATIC_cell", "broken"},
                                                        {"KEY_TEXT_HISTORY_TipColor", "missing"}})},
                            {"styles", std::move(styles)}});
}

Value calmStyles() {
  return Value::dictionary({{"cell", Value::dictionary({{"color", "255,0,0,128"}, {"font", "Arial"}})},
                            {"head", Value::dictionary({{"color", "0,0,0,0"}, {"shadowColor", " 10, 20,30,255"}})},
                            {"broken", "not a dictionary"}});
}

// Counts "skin.notification.didChange" while the test runs.
class SkinChangeCounter {
 public:
  SkinChangeCounter() {
    platform::NotificationCenter::defaultCenter().addObserver(this, std::string(SkinManager::kDidChangeNotification),
                                                              nullptr, [this](const platform::Notification&) { ++count; });
  }
  ~SkinChangeCounter() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  int count = 0;
};

class SkinManagerTest : public ::testing::Test {
 protected:
  SkinManager& started() {
    SkinManager& manager = SkinManager::sharedManager();
    EXPECT_TRUE(manager.initialize());
    return manager;
  }
};

TEST_F(SkinManagerTest, MakingTheRegistryRunsTheSharedQueueOneRequestAtATime) {
  ASSERT_GT(platform::HttpQueue::shared().width(), 1);
  SkinManager::sharedManager();
  EXPECT_EQ(platform::HttpQueue::shared().width(), 1);
}

TEST_F(SkinManagerTest, FirstStartHasOnlyTheDefaultSkinWithoutStylesAndCreatesBothFolders) {
  useResources({"skin_icon_default@2x.png", "tabbar_bg@2x.png"});
  SkinManager& manager = started();
  ASSERT_EQ(manager.localSkins().size(), 1u);
  const auto& skin = manager.currentSkin();
  EXPECT_EQ(skin, manager.localSkins().front());
  EXPECT_EQ(skin->skinId(), "0");
  EXPECT_EQ(skin->skinState(), kSkinStateInstalled);
  ASSERT_NE(skin->icon(), nullptr);
  EXPECT_TRUE(manager.remoteSkins().empty());
  EXPECT_TRUE(manager.textAttributesForKey("KEY_TEXT_SETTING_cell").isNil());
  auto image = UIImage_Skin::imageForName("tabbar_bg");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(UIImage_Skin::imageForName("nothing_of_that_name"), nullptr);
  bool folder = false;
  EXPECT_TRUE(platform::files::exists(manager.skinDirectory(), &folder) && folder);
  EXPECT_TRUE(platform::files::exists(manager.remoteSkinDirectory(), &folder) && folder);
}

TEST_F(SkinManagerTest, TheStoredNamePicksTheFirstListedSkinOfThatNameAndLoadsItsStyles) {
  useResources({});
  writeInstalledSkin("a-first", "11", "Night", {}, styleFileWith(calmStyles()));
  writeInstalledSkin("b-second", "12", "Night", {});
  writeFile(skinsFolder() + "/stray.zip", "PK");
  writeFile(skinsFolder() + "/unfinished/skin.plist", "");
  platform::UserDefaults::standard().setObject("Night", SkinManager::kCurrentSkinNameKey);
  SkinManager& manager = started();
  ASSERT_EQ(manager.localSkins().size(), 3u);
  EXPECT_EQ(manager.currentSkin()->skinId(), "11");
  EXPECT_EQ(manager.currentSkin()->skinFolder(), "a-first");

  Value cell = manager.textAttributesForKey("KEY_TEXT_SETTING_cell");
  EXPECT_EQ(cell["font"], Value("Arial"));
  auto red = SkinColorValue::colorIn(cell);
  ASSERT_TRUE(red);
  EXPECT_EQ(red->red, 1);
  EXPECT_FLOAT_EQ(red->alpha, 128.0f / 255);
  Value head = manager.viewAttributesForKey("KEY_TEXT_SETTING_headTitle");
  EXPECT_EQ(SkinColorValue::colorIn(head)->alpha, 0);
  EXPECT_FLOAT_EQ(SkinColorValue::colorIn(head, "shadowColor")->green, 20.0f / 255);
  EXPECT_TRUE(manager.textAttributesForKey("KEY_TEXT_STATIC_cell").isNil()) << "a style that is no dictionary";
  EXPECT_TRUE(manager.textAttributesForKey("KEY_TEXT_HISTORY_TipColor").isNil()) << "a style that is not there";
  EXPECT_TRUE(manager.textAttributesForKey("KEY_TEXT_unknown").isNil());

  cell.set("font", "Courier");
  EXPECT_EQ(manager.textAttributesForKey("KEY_TEXT_SETTING_cell")["font"], Value("Arial"));
}

TEST_F(SkinManagerTest, DamagedStyleFilesLeaveTheSkinWithoutThoseEntriesAndSayWhy) {
  useResources({});
  Value styles = Value::dictionary({{"cell", Value::dictionary({{"color", "255,0,0"}, {"font", "Arial"}})},
                                    {"head", Value::dictionary({{"color", 7}})},
                                    {"broken", Value::array({"1"})}});
  writeInstalledSkin("damaged", "21", "Damaged", {}, styleFileWith(styles));
  writeInstalledSkin("stylesless", "22", "Plain", {}, Value::dictionary({{"skin", Value::dictionary({{"k", "s"}})}}));
  writeInstalledSkin("garbage", "23", "Garbage", {{"skin.plist", "this is no property list"}});
  platform::UserDefaults::standard().setObject("Damaged", SkinManager::kCurrentSkinNameKey);
  platform::LogCapture log;
  SkinManager& manager = started();
  Value cell = manager.textAttributesForKey("KEY_TEXT_SETTING_cell");
  EXPECT_EQ(cell["font"], Value("Arial"));
  EXPECT_TRUE(cell["color"].isNil());
  EXPECT_TRUE(manager.textAttributesForKey("KEY_TEXT_SETTING_headTitle")["color"].isNil());
  EXPECT_TRUE(manager.textAttributesForKey("KEY_TEXT_STATIC_cell").isNil());
  EXPECT_TRUE(log.contains("style \"broken\" is not a dictionary"));
  EXPECT_TRUE(log.contains("the \"color\" of style \"cell\" is not a colour text of four parts"));

  for (const auto& skin : manager.localSkins()) {
    if (skin->name() == "Plain" || skin->name() == "Garbage") {
      ASSERT_TRUE(manager.setSkin(skin));
      EXPECT_TRUE(manager.textAttributesForKey("k").isNil());
      EXPECT_TRUE(manager.textAttributesForKey("KEY_TEXT_SETTING_cell").isNil());
    }
  }
}

TEST_F(SkinManagerTest, PicturesComeFromTheSkinByFileNameAndElseFromTheApplication) {
  useResources({"iconMaskEmpty.png", "introduct_back.jpg.png", "introduct_back.png", "deep.png", "ghost.png",
                "broken.png", "x.png.png", "huge.png"});
  writeInstalledSkin("s", "31", "Skinned",
                     {{"iconMaskEmpty.png", pngBytes(6, 6)},
                      {"introduct_back.jpg.png", pngBytes(6, 6)},
                      {"sub/folder/deep.png", pngBytes(6, 6)},
                      {"__MACOSX/ghost.png", pngBytes(6, 6)},
                      {"broken.png", "not a png"},
                      {"huge.png", platform::testing::greyPng(4000, 4000)},  // 64 MB decoded: refused
                      {"x.png", pngBytes(6, 6)},
                      {"retina@2x.png", pngBytes(6, 6)}});
  platform::UserDefaults::standard().setObject("Skinned", SkinManager::kCurrentSkinNameKey);
  SkinManager& manager = started();
  ASSERT_EQ(manager.currentSkin()->skinId(), "31");
  struct Case {
    const char* name;
    int pixelWidth;  // 6 from the skin, 2 from the application, 0 for none
  };
  const Case cases[] = {
      {"iconMaskEmpty", 6},     {"iconMaskEmpty.png", 6}, {"introduct_back.jpg", 6}, {"deep", 6},
      {"ghost", 2},             {"broken", 2},            {"x.png", 6},              {"retina@2x", 6},
      {"huge", 2},              {"nothing_anywhere", 0},
  };
  for (const Case& c : cases) {
    auto image = UIImage_Skin::imageForName(c.name);
    EXPECT_EQ(image ? image->pixelWidth() : 0, c.pixelWidth) << c.name;
  }
  EXPECT_EQ(UIImage_Skin::imageForName("retina@2x")->scale(), 2);
  EXPECT_EQ(manager.currentSkin()->info()[SkinOnlineObject::kImageIndexKey]["deep.png"],
            Value("sub/folder/deep.png"));
}

TEST_F(SkinManagerTest, AnIndexEntryOutsideTheSkinFolderIsNeverServed) {
  useResources({});
  writeFile(platform::Sandbox::current().documentsPath() + "/secret.png", pngBytes(6, 6));
  const std::string root = skinsFolder() + "/climb";
  Value info = Value::dictionary(
      {{"id", "41"}, {"sname", "Climb"},
       {std::string(SkinOnlineObject::kImageIndexKey),
        Value::dictionary({{"secret.png", "../../secret.png"},
                           {"abs.png", platform::Sandbox::current().documentsPath() + "/secret.png"}})}});
  platform::files::createDirectories(root);
  platform::writePropertyList(info, root + "/info.plist");
  platform::UserDefaults::standard().setObject("Climb", SkinManager::kCurrentSkinNameKey);
  SkinManager& manager = started();
  ASSERT_EQ(manager.currentSkin()->skinId(), "41");
  EXPECT_EQ(manager.currentSkin()->imagePathForName("secret"), "");
  EXPECT_EQ(manager.currentSkin()->imagePathForName("abs"), "");
}

TEST_F(SkinManagerTest, SetSkinPostsAtOnceStoresTheNameAndRefusesTheCurrentRecordAndReentry) {
  useResources({});
  writeInstalledSkin("s", "51", "Dusk", {}, styleFileWith(calmStyles()));
  SkinManager& manager = started();
  SkinChangeCounter changes;
  const auto defaultSkin = manager.localSkins()[0];
  const auto dusk = manager.localSkins()[1];

  EXPECT_FALSE(manager.setSkin(defaultSkin));
  EXPECT_EQ(changes.count, 0);

  // A copy of the record (same id) finds the listed one.
  auto duskCopy = SkinOnlineObject::objectWithDictionary(dusk->info(), skinsFolder());
  bool reentryAnswer = true;
  platform::NotificationCenter::defaultCenter().addObserver(
      &reentryAnswer, std::string(SkinManager::kDidChangeNotification), nullptr,
      [&](const platform::Notification&) { reentryAnswer = manager.setSkin(nullptr); });
  EXPECT_TRUE(manager.setSkin(duskCopy));
  platform::NotificationCenter::defaultCenter().removeObserver(&reentryAnswer);
  EXPECT_FALSE(reentryAnswer);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(manager.currentSkin(), dusk);
  EXPECT_FALSE(manager.textAttributesForKey("KEY_TEXT_SETTING_cell").isNil());
  platform::UserDefaults onDisk(platform::UserDefaults::standard().path());
  EXPECT_EQ(onDisk.stringForKey(SkinManager::kCurrentSkinNameKey), "Dusk");

  auto notInstalled = SkinOnlineObject::objectWithDictionary(Value::dictionary({{"id", "99"}}), skinsFolder());
  EXPECT_TRUE(manager.setSkin(notInstalled));
  EXPECT_EQ(manager.currentSkin(), defaultSkin);
  EXPECT_TRUE(manager.textAttributesForKey("KEY_TEXT_SETTING_cell").isNil());
  EXPECT_TRUE(manager.setSkin(nullptr));
  EXPECT_EQ(changes.count, 3);
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey(SkinManager::kCurrentSkinNameKey), defaultSkin->name());
}

TEST_F(SkinManagerTest, AFileWhereTheSkinsFolderBelongsIsKeptAndOnlyTheDefaultSkinIsListed) {
  useResources({});
  writeFile(skinsFolder(), "not a folder");
  platform::LogCapture log;
  SkinManager& manager = started();
  EXPECT_EQ(manager.localSkins().size(), 1u);
  EXPECT_EQ(platform::files::readText(skinsFolder()), "not a folder");
  EXPECT_TRUE(log.contains("cannot create the folder"));
}

TEST_F(SkinManagerTest, RemovingASkinDropsItsRecordsAndFolderButNeverTheDefault) {
  useResources({});
  writeInstalledSkin("gone", "61", "Gone", {{"a.png", pngBytes(2, 2)}});
  SkinManager& manager = started();
  ASSERT_EQ(manager.localSkins().size(), 2u);
  manager.removeSkin(SkinOnlineObject::objectWithDictionary(manager.localSkins()[1]->info(), skinsFolder()));
  EXPECT_EQ(manager.localSkins().size(), 1u);
  EXPECT_FALSE(platform::files::exists(skinsFolder() + "/gone"));
  // The same skin unpacked again before the worker deletes the old folder keeps its new files.
  writeInstalledSkin("gone", "61", "Gone", {{"b.png", pngBytes(2, 2)}});
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(platform::files::exists(skinsFolder() + "/gone/b.png"));
  EXPECT_FALSE(platform::files::exists(skinsFolder() + "/gone/a.png"));
  const std::string removed = platform::Sandbox::current().tmpPath() + "/removed-skins";
  EXPECT_TRUE(platform::files::list(removed).empty()) << "the worker deleted the old folder";
  manager.removeSkin(manager.localSkins()[0]);
  EXPECT_EQ(manager.localSkins().size(), 1u);
}

TEST_F(SkinManagerTest, CachedRemoteEntriesAreListedUnlessInstalledOrOfAnotherDataVersion) {
  useResources({});
  writeInstalledSkin("installed", "71", "Installed", {});
  const std::string remote = platform::Sandbox::current().documentsPath() + "/remoteSkins/";
  const struct {
    const char* folder;
    const char* id;
    const char* dataVersion;
  } entries[] = {{"c-71", "71", "1.0"}, {"c-72", "72", "1.0"}, {"c-73", "73", "2.0"}, {"c-74", "74", "1.0000001"}};
  for (const auto& entry : entries) {
    platform::files::createDirectories(remote + entry.folder);
    platform::writePropertyList(Value::dictionary({{"id", entry.id}, {"sname", entry.id}, {"sdv", entry.dataVersion}}),
                                remote + entry.folder + "/info.plist");
  }
  SkinManager& manager = started();
  // The list's own test: a format within a millionth of 1.0 is 1.0.
  ASSERT_EQ(manager.remoteSkins().size(), 2u);
  EXPECT_EQ(manager.remoteSkins()[0]->skinId(), "72");
  EXPECT_EQ(manager.remoteSkins()[1]->skinId(), "74");
  EXPECT_EQ(manager.remoteSkins()[0]->remoteCacheSkinFolder(), "c-72");
  EXPECT_FALSE(manager.remoteSkins()[0]->isInstalled());
}

// The registry is made before the first screen of every launch. The icons of the cached entries and
// of the installed skins, up to 1,700 pixels square as a server may send them, are noted by their
// files and decoded when the skin screen draws them, at the pixels they are drawn at. Decoded whole,
// the 64 cached icons held some 740 MB for the whole run.
TEST_F(SkinManagerTest, ACacheAtTheBoundIsLoadedWithNoIconDecoded) {
  useResources({"skin_icon_default@2x.png"});
  const std::string icon = platform::testing::greyPng(1700, 1700);
  writeInstalledSkin("installed", "71", "Installed", {{"skin_icon.png", icon}});
  const std::string remote = platform::Sandbox::current().documentsPath() + "/remoteSkins/";
  for (std::size_t n = 0; n < SkinManager::kMostRemoteSkins; ++n) {
    const std::string folder = remote + "s" + std::to_string(n);
    platform::files::createDirectories(folder);
    platform::writePropertyList(Value::dictionary({{"id", "s" + std::to_string(n)}, {"sname", "S"}, {"sdv", "1.0"}}),
                                folder + "/info.plist");
    writeFile(folder + "/skin_icon.png", icon);
  }
  const std::uint64_t before = platform::SystemReaders::residentBytes().value_or(0);
  SkinManager& manager = started();
  const std::uint64_t after = platform::SystemReaders::residentBytes().value_or(0);
  ASSERT_EQ(manager.remoteSkins().size(), SkinManager::kMostRemoteSkins);
  ASSERT_EQ(manager.localSkins().size(), 2u);
  EXPECT_LT(after - std::min(before, after), std::uint64_t{32} << 20) << "one icon decoded whole takes 11 MB";

  const platform::PixelSides tile = SkinOnlineObject::iconPixels();
  for (const auto& skin : {manager.remoteSkins().back(), manager.localSkins().back()}) {
    SCOPED_TRACE(skin->skinId());
    EXPECT_TRUE(skin->hasIcon());
    std::shared_ptr<platform::Image> drawn = skin->icon();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pixelWidth(), tile.width);
    EXPECT_EQ(drawn->pixelHeight(), tile.height);
    EXPECT_EQ(skin->icon(), drawn) << "decoded once, then kept";
  }
}

TEST_F(SkinManagerTest, AStoredRecordWhoseFolderIsNoPlainNameIsRefusedAndNothingOutsideIsDeleted) {
  useResources({});
  const std::string victim = platform::testing::homePath() + "/victim";
  platform::files::createDirectories(victim);
  platform::files::writeFile(victim + "/keep.txt", "mine");
  const std::string remote = platform::Sandbox::current().documentsPath() + "/remoteSkins/";
  const Value index = Value(platform::Dictionary{});
  const std::string folders[] = {victim, "../victim", "a/b", "..", "."};
  for (std::size_t i = 0; i < std::size(folders); ++i) {
    const std::string entry = "c-" + std::to_string(i);
    platform::files::createDirectories(remote + entry);
    const std::string& stored = folders[i];
    platform::writePropertyList(Value::dictionary({{"id", entry}, {"sname", entry}, {"sdv", "1.0"},
                                                   {std::string(SkinOnlineObject::kImageIndexKey), index},
                                                   {"skinFolder", stored}}),
                                remote + entry + "/info.plist");
  }
  SkinManager& manager = started();
  EXPECT_TRUE(manager.remoteSkins().empty());
  EXPECT_EQ(manager.localSkins().size(), 1u);

  auto planted = SkinOnlineObject::objectWithDictionary(
      Value::dictionary({{"id", "66"}, {std::string(SkinOnlineObject::kImageIndexKey), index}, {"skinFolder", victim}}),
      skinsFolder());
  ASSERT_TRUE(planted->isInstalled());
  manager.removeSkin(planted);
  EXPECT_TRUE(platform::files::exists(victim + "/keep.txt"));

  for (const char* plain : {"a-first", "skin_2.1", "...x"}) EXPECT_TRUE(SkinManager::isPlainFolderName(plain)) << plain;
  for (const char* bad : {"", ".", "..", "a/b", "/abs", "a b", "a\\b", "é"}) {
    EXPECT_FALSE(SkinManager::isPlainFolderName(bad)) << bad;
  }
}

TEST(SkinColorTest, ColourTextsReadFourPartsOnTheScaleOf255) {
  struct Case {
    const char* text;
    bool valid;
    float red, green, blue, alpha;
  };
  const Case cases[] = {
      {"0,0,0,0", true, 0, 0, 0, 0},
      {"255,0,0,128", true, 1, 0, 0, 128.0f / 255},
      {" 51, 102x,abc,255", true, 0.2f, 0.4f, 0, 1},
      {"1,2,3,4,5", true, 1.0f / 255, 2.0f / 255, 3.0f / 255, 4.0f / 255},
      {"255,255,255", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto color = NSString_color::colorValue(c.text);
    ASSERT_EQ(color.has_value(), c.valid) << c.text;
    if (!color) continue;
    EXPECT_FLOAT_EQ(static_cast<float>(color->red), c.red) << c.text;
    EXPECT_FLOAT_EQ(static_cast<float>(color->green), c.green) << c.text;
    EXPECT_FLOAT_EQ(static_cast<float>(color->blue), c.blue) << c.text;
    EXPECT_FLOAT_EQ(static_cast<float>(color->alpha), c.alpha) << c.text;
  }
}

}  // namespace
