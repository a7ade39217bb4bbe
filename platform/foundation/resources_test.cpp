/*
 * Checks resource lookup on real files and the choice of the default root. The ResourcesTest
 * fixture writes a small tree under the test's home folder and makes it the root, so its tests
 * compare full paths below root_. The ResourcesDefaultRootTest tests start from no set root: one
 * goes through the environment and Resources::root(), the other passes its folders straight to
 * detail::defaultResourcesRoot. The root and the preferred languages outlast a test body, and
 * nothing here puts them back, which leaves that to the reset between tests.
 */
#include "platform/foundation/resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/scoped_environment_variable.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = platform::testing::homePath() + "/resources";
    for (const char* file : {"a.png", "noext", "sub/b.txt", "Skin.bundle/img/c.png", "Skin.bundle/d.plist"}) {
      std::string path = root_ + "/" + file;
      ASSERT_TRUE(files::createDirectories(std::filesystem::path(path).parent_path().string()));
      // The content is just the file's own relative path; the tests compare paths and do not read
      // it.
      ASSERT_TRUE(files::writeFile(path, file));
    }
    Resources::setRoot(root_);
  }
  std::string root_;
};

TEST_F(ResourcesTest, LookupByNameTypeAndSubfolder) {
  // The rows for "sub" and "Skin" with "bundle" name folders that do exist, and find nothing
  // because only regular files count. The row for "b" without a subdirectory shows that the search
  // does not go down into subfolders.
  struct Case {
    const char* name;
    const char* type;
    const char* subdirectory;
    const char* found;  // relative to the root; empty when missing
  } cases[] = {
      {"a", "png", "", "a.png"},
      {"a.png", "", "", "a.png"},
      {"a.png", "png", "", "a.png"},
      {"a", ".png", "", "a.png"},
      {"noext", "", "", "noext"},
      {"b", "txt", "sub", "sub/b.txt"},
      {"c", "png", "Skin.bundle/img", "Skin.bundle/img/c.png"},
      {"a", "jpg", "", ""},
      {"b", "txt", "", ""},
      {"sub", "", "", ""},
      {"Skin", "bundle", "", ""},
      {"", "png", "", ""},
      {"a", "png", "missing", ""},
  };
  for (const Case& c : cases) {
    // A missing file must give exactly an empty string, not the root with nothing after it.
    std::string expected = *c.found ? root_ + "/" + c.found : "";
    EXPECT_EQ(Resources::pathForResource(c.name, c.type, c.subdirectory), expected)
        << c.name << " / " << c.type << " / " << c.subdirectory;
  }
}

TEST_F(ResourcesTest, BundlesLookInsideTheirOwnFolder) {
  ResourceBundle skin(root_ + "/Skin.bundle");
  EXPECT_EQ(skin.pathForResource("d", "plist"), root_ + "/Skin.bundle/d.plist");
  EXPECT_EQ(skin.pathForResource("c", "png", "img"), root_ + "/Skin.bundle/img/c.png");
  // The file a.png lies in the root above this bundle, and a lookup does not climb out of its
  // folder.
  EXPECT_EQ(skin.pathForResource("a", "png"), "");
  EXPECT_EQ(ResourceBundle("").pathForResource("a", "png"), "");
  EXPECT_EQ(Resources::mainBundle().path(), root_);
}

// A file the folder holds for every language comes first; one it lacks is taken from the folder
// of the language shown, and only when no subdirectory is asked for.
TEST_F(ResourcesTest, AFileTheRootLacksComesFromTheFolderOfTheLanguageShown) {
  // The last two files are there to be passed over: a.png also lies in the root and b.txt in the
  // root's sub folder, and those copies must win even when Japanese is shown.
  for (const char* file : {"en.lproj/card.png", "ja.lproj/card.png", "ja.lproj/a.png", "ja.lproj/sub/b.txt"}) {
    ASSERT_TRUE(files::createDirectories(std::filesystem::path(root_ + "/" + file).parent_path().string()));
    ASSERT_TRUE(files::writeFile(root_ + "/" + file, file));
  }
  struct Case {
    // "ja-JP" has to end at ja.lproj, while "zh-Hans" has no folder here and finds nothing rather
    // than the English picture.
    const char* language;
    const char* name;
    const char* subdirectory;
    const char* found;  // relative to the root; empty when missing
  } cases[] = {
      {"en", "card", "", "en.lproj/card.png"},
      {"ja-JP", "card", "", "ja.lproj/card.png"},
      {"zh-Hans", "card", "", ""},
      {"ja", "a", "", "a.png"},
      {"ja", "b", "sub", "sub/b.txt"},
      {"en", "b", "", ""},
  };
  for (const Case& c : cases) {
    // Set before each lookup, since the language is asked for at the time of the fallback and not
    // stored in the bundle.
    Languages::setPreferred({c.language});
    const std::string type = std::string(c.name) == "b" ? "txt" : "png";
    std::string expected = *c.found ? root_ + "/" + c.found : "";
    EXPECT_EQ(Resources::pathForResource(c.name, type, c.subdirectory), expected) << c.language << " / " << c.name;
  }
  Languages::setPreferred({"ja"});
  // The name carries its extension and the type is empty, so the fallback has to work for that
  // form too, and on a bundle not made by Resources.
  EXPECT_EQ(ResourceBundle(root_).pathForResource("card.png", ""), root_ + "/ja.lproj/card.png")
      << "any bundle, as the phone's";
}

TEST(ResourcesDefaultRootTest, EnvironmentFirstThenTheBuildsResources) {
  {
    ScopedEnvironmentVariable configured("BATTERYCARE_RESOURCES", "/opt/res");
    // Forgets any root already set or resolved, so that root() below reads the variable again.
    Resources::setRoot({});
    EXPECT_EQ(Resources::root(), "/opt/res");
  }
  ScopedEnvironmentVariable unset("BATTERYCARE_RESOURCES", nullptr);
  // Needed a second time, because root() has kept "/opt/res" since the block above.
  Resources::setRoot({});
  // Compares the folders themselves, so two spellings of the same path still pass.
  EXPECT_TRUE(std::filesystem::equivalent(Resources::root(), platform::testing::resourcesPath()))
      << "the build records the source tree's resources, wherever the build folder is: " << Resources::root();
}

TEST(ResourcesDefaultRootTest, InstalledBesideTheProgramBeforeTheBuildsFolder) {
  namespace fs = std::filesystem;
  const fs::path home = platform::testing::homePath();
  const fs::path installed = home / "prefix" / "share" / "batterycare" / "resources";
  const fs::path built = home / "source" / "resources";
  // The "bare" prefix gets a bin folder but no share beside it, which makes the installed step
  // fail there. The "moved" folder used below is not created at all.
  for (const fs::path& folder : {home / "prefix" / "bin", installed, built, home / "bare" / "bin"}) {
    ASSERT_TRUE(files::createDirectories(folder.string()));
  }
  struct Case {
    // Null stands for an unset variable and "" for an empty one; both must fall through to the
    // folders.
    const char* environment;
    fs::path executableFolder;
    std::string buildFolder;
    std::string root;
  } cases[] = {
      {"/opt/res", home / "prefix" / "bin", built.string(), "/opt/res"},
      {"", home / "prefix" / "bin", built.string(), installed.string()},
      {nullptr, home / "prefix" / "bin", built.string(), installed.string()},
      {nullptr, home / "bare" / "bin", built.string(), built.string()},
      {nullptr, {}, built.string(), built.string()},
      // The source tree moved away and nothing installed: no resources rather than a dead path.
      {nullptr, home / "bare" / "bin", (home / "moved" / "resources").string(), ""},
      {nullptr, home / "bare" / "bin", "", ""},
  };
  for (const Case& c : cases) {
    // The folders come in as arguments, so neither the real environment nor the place of the test
    // program affects these rows. The expected installed path has no "bin/.." in it, which also
    // checks that the result is normalised.
    EXPECT_EQ(detail::defaultResourcesRoot(c.environment, c.executableFolder, c.buildFolder), c.root)
        << (c.environment ? c.environment : "(unset)") << " / " << c.executableFolder << " / " << c.buildFolder;
  }
}

}  // namespace
}  // namespace platform
