/*
 * Checks the application's information against the shipped resources and against small roots
 * written under the test's home. Switching the root is what makes AppInfo read again, so each case
 * sets its root before the first lookup.
 */
#include "platform/foundation/app_info.h"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/resources.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// The expected version, build and names repeat the shipped Info.plist and InfoPlist.strings, so
// they must change together.
TEST(AppInfoTest, ShippedInformationAndLocalisedName) {
  Resources::setRoot(platform::testing::resourcesPath());
  Languages::setPreferred({"en"});
  EXPECT_EQ(AppInfo::version(), "4.2.1");
  EXPECT_EQ(AppInfo::build(), "4.2.1.0");
  EXPECT_EQ(AppInfo::bundleIdentifier(), "org.batterycare.app");
  EXPECT_EQ(AppInfo::valueForKey("CFBundleName"), Value("Battery Care"));
  EXPECT_TRUE(AppInfo::valueForKey("NoSuchKey").isNil());

  struct Case {
    const char* language;
    const char* name;
  } cases[] = {{"en-US", "Battery Care"}, {"zh-Hans-CN", "电池保养"}, {"zh-Hant-TW", "電池保養"}, {"ja-JP", "バッテリーケア"}};
  // The root stays the same while the language changes, which shows that the display name is
  // looked up anew and not kept with the plist.
  for (const Case& c : cases) {
    Languages::setPreferred({c.language});
    EXPECT_EQ(AppInfo::displayName(), c.name) << c.language;
  }
}

// Each test gives its folder a name of its own, because reusing a root path would return the copy
// already in memory.
class AppInfoOwnRootTest : public ::testing::Test {
 protected:
  std::string makeRoot(const std::string& name, std::string_view infoPlist) {
    std::string root = platform::testing::homePath() + "/" + name;
    EXPECT_TRUE(files::createDirectories(root));
    EXPECT_TRUE(files::writeFile(root + "/Info.plist", infoPlist));
    return root;
  }
};

TEST_F(AppInfoOwnRootTest, UnlocalisedNameFallsBackToTheInformationFile) {
  Resources::setRoot(makeRoot("plain", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleDisplayName</key><string>Plain Name</string>
<key>CFBundleShortVersionString</key><string>1.0</string>
</dict></plist>)"));
  // This root holds no strings file for Japanese, so the name must come from the plist.
  Languages::setPreferred({"ja"});
  EXPECT_EQ(AppInfo::displayName(), "Plain Name");
  EXPECT_EQ(AppInfo::version(), "1.0");
  // A missing key reads as an empty string, not as a failure.
  EXPECT_EQ(AppInfo::build(), "");
}

TEST_F(AppInfoOwnRootTest, DamagedInformationGivesEmptyValuesAndALogLine) {
  // The text breaks off inside a tag, so the parser gets no dictionary.
  Resources::setRoot(makeRoot("damaged", "<?xml version=\"1.0\"?><plist><dict><key>CFBundleVersion</key><str"));
  LogCapture capture;
  EXPECT_EQ(AppInfo::version(), "");
  EXPECT_TRUE(AppInfo::valueForKey("CFBundleVersion").isNil());
  // Two lookups were made, but the first left an empty dictionary behind, so only one line is
  // logged.
  EXPECT_EQ(capture.lines().size(), 1u) << "reported once, not on every read";

  Resources::setRoot(makeRoot("fixed", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleVersion</key><string>9</string></dict></plist>)"));
  EXPECT_EQ(AppInfo::build(), "9") << "another root is read anew";
}

}  // namespace
}  // namespace platform
