// The phone apps list of the memory boost and the storage scan: the remote switch's choice, the
// installed apps of the loader's cache and the resources' lists with their icons.

#include <gtest/gtest.h>

#include <algorithm>

#include "apps/apps_test_support.h"
#include "apps/phone/phone_apps_loader.h"
#include "platform/fixtures/fixture_server.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/sandbox.h"

namespace {

using platform::Value;

// The cache written before each test holds one installed app whose icon is "0" and whose
// simplified-Chinese name is empty, so both pass through getItemString's replacement. The language
// is set here again because some tests change it.
class PhoneAppsLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    platform::Value installed(appstest::record("1", "WeChat"));
    installed.set("lo", Value("0"));
    installed.set("Cn", Value(""));
    Value cache = Value::dictionary({{"runningAppsCache", Value::array({})},
                                     {"systemAppsCache", Value::array({})},
                                     {"notRunningAppsCache", Value::array({Value::dictionary({{"info", installed}})})},
                                     {"cacheDate", Value(1.0)}});
    ASSERT_TRUE(platform::writePropertyList(cache, AppInfoDataLoader::cacheFilePath()));
  }
  // The tests that call getAllApps() write the switch first. A failed ASSERT in this helper leaves
  // only the helper, not the calling test.
  static void setCleaningSwitch(bool on) {
    const std::string documents = platform::Sandbox::current().documentsPath();
    platform::files::createDirectories(documents);
    ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"i.s.c", on}}), documents + "/remote_cfg.cfg"));
  }
  // Names are resolved in the language preferred at the moment of this call, so two lists compare
  // equal only under the same preference.
  static std::vector<std::string> names(const std::vector<PhoneAppInfo>& apps) {
    std::vector<std::string> result;
    for (const PhoneAppInfo& app : apps) result.push_back(app.getName());
    return result;
  }
};

TEST_F(PhoneAppsLoaderTest, WithTheSwitchOffOnlyTheReviewAppsShow) {
  setCleaningSwitch(false);
  std::vector<PhoneAppInfo> apps = PhoneAppsLoader::getAllApps();
  EXPECT_EQ(names(apps), names(PhoneAppsLoader::loadReviewApps()));
  // Two empty lists would also be equal above; this check rules that out and guards the access to
  // apps[0].
  ASSERT_FALSE(apps.empty());
  EXPECT_EQ(apps[0].getType(), 0);
  EXPECT_TRUE(platform::files::exists(apps[0].getIconPath())) << apps[0].getIconPath();
}

TEST_F(PhoneAppsLoaderTest, WithTheSwitchOnTheInstalledAppsComeFirstWithTheirServerIcons) {
  setCleaningSwitch(true);
  std::vector<PhoneAppInfo> apps = PhoneAppsLoader::getAllApps();
  // One app from the cache plus the predefined ones; a matching size also means that apps[0]
  // exists.
  ASSERT_EQ(apps.size(), 1 + PhoneAppsLoader::loadPredefinedApps().size());
  EXPECT_EQ(apps[0].getType(), 1);
  EXPECT_EQ(apps[0].getIconPath(), "APP") << "an icon of \"0\" is no address";
  EXPECT_EQ(apps[0].getName(), "APP") << "an empty simplified-Chinese name";
  // The same list is asked again without reloading: getName() reads the preference on each call,
  // so only the language has to change.
  platform::Languages::setPreferred({"zh-Hant"});
  EXPECT_EQ(apps[0].getName(), "WeChat繁");
  platform::Languages::setPreferred({"fr"});
  EXPECT_EQ(apps[0].getName(), "WeChat") << "a language the app lacks shows the default name";
  // Index 0 is the installed app, whose icon is no file; the predefined apps start at 1.
  for (std::size_t i = 1; i < apps.size(); ++i) {
    EXPECT_EQ(apps[i].getType(), 0);
    EXPECT_NE(apps[i].getIconPath().find("/ios7/"), std::string::npos) << apps[i].getIconPath();
    EXPECT_TRUE(platform::files::exists(apps[i].getIconPath())) << apps[i].getIconPath();
  }
}

// The store's scheme opens on every phone, so the loader always finds the store installed (the
// fixture server's record of it here); the predefined apps do not name it again.
TEST_F(PhoneAppsLoaderTest, TheStoreEveryPhoneHasIsListedOnce) {
  setCleaningSwitch(true);
  const std::string record =
      platform::fixtures::FixtureServer::defaultAnswersFolder() + "/market/dataenergy/records/appstore.json";
  // An unreadable file becomes an empty text, and the check on "en" then stops the test and prints
  // the path.
  const Value store = platform::parseJSON(platform::files::readText(record).value_or(""));
  ASSERT_EQ(store["en"].stringValue(), "App Store") << record;
  Value cache = Value::dictionary({{"runningAppsCache", Value::array({})},
                                   {"systemAppsCache", Value::array({})},
                                   {"notRunningAppsCache", Value::array({Value::dictionary({{"info", store}})})},
                                   {"cacheDate", Value(1.0)}});
  // Replaces the cache written by SetUp, so the store is the only installed app.
  ASSERT_TRUE(platform::writePropertyList(cache, AppInfoDataLoader::cacheFilePath()));
  for (const char* language : {"en", "zh-Hans", "zh-Hant", "ja"}) {
    platform::Languages::setPreferred({language});
    std::vector<std::string> listed = names(PhoneAppsLoader::getAllApps());
    // The front is checked before the sort below, which loses the list's order.
    ASSERT_EQ(listed.front(), "App Store") << language;
    std::sort(listed.begin(), listed.end());
    // adjacent_find sees only equal neighbours, so the names must be sorted first for a repeated
    // one to show.
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << language << ": an app listed twice";
  }
}

TEST_F(PhoneAppsLoaderTest, ValuesThatAreNoNamesShowAsApp) {
  for (const Value& value : {Value(), Value(""), Value("0"), Value(7), Value::null()}) {
    EXPECT_EQ(PhoneAppsLoader::getItemString(value), "APP") << value.description();
  }
  // Only the exact text "0" is replaced; "00" is kept as a name.
  EXPECT_EQ(PhoneAppsLoader::getItemString(Value("00")), "00");
  // getBundle() answers an empty path for a missing folder, and the list is empty before any file
  // is read.
  EXPECT_TRUE(PhoneAppsLoader::getMBAppInfos("missingApps", true).empty());
}

}  // namespace
