// The two probes and the unpacking of a downloaded library package.

#include <gtest/gtest.h>

#include <mutex>

#include "apps/apps_test_support.h"
#include "apps/info/app_info_manager_helper.h"
#include "platform/codec/zip_writer.h"

namespace {

using appstest::writeProcessTable;

TEST(AppInfoManagerHelperTest, TheProcessTableListsEachNameOnceTheLaterProcessWinningFromTheEnd) {
  // The table is walked from its last name to its first. The two names that are not valid UTF-8
  // come first and share the entry "unkown". The second WeChat, at index 3, is met before the one
  // at index 1, so its ID 103 is kept.
  writeProcessTable({"launchd", "WeChat", "MobileMail", "WeChat", "bad\xff\xfe", "worse\xc3"});
  std::optional<platform::Array> processes = AppInfoManagerHelper::getRunningProcesses();
  ASSERT_TRUE(processes);
  std::vector<std::string> names;
  for (const platform::Value& process : *processes) names.push_back(process["ProcessName"].text());
  EXPECT_EQ(names, (std::vector<std::string>{"unkown", "WeChat", "MobileMail", "launchd"}))
      << "two names that do not decode give one entry";
  const platform::Value weChat = (*processes)[1];
  EXPECT_EQ(weChat["ProcessID"].text(), "103") << "of one name the process later in the table";
  EXPECT_EQ(weChat["ProcessUID"].text(), "501");
  EXPECT_EQ(weChat["ProcessPriority"].text(), "20");
  EXPECT_TRUE(weChat["ProcessStartTime"].isDate());

  // A process root that does not exist gives no value, which callers can tell from an empty list.
  platform::SystemReaders::setProcRoot(platform::testing::homePath() + "/no-proc");
  EXPECT_FALSE(AppInfoManagerHelper::getRunningProcesses());
  // The root is set for the whole process and would outlast this test, so it is replaced before
  // the end.
  platform::SystemReaders::setProcRoot("");
}

TEST(AppInfoManagerHelperTest, SchemeListsAreProbedInOrderUntrimmedUntilOneOpens) {
  struct Case {
    std::string schemes;
    std::set<std::string> installed;
    std::optional<std::string> opened;
    std::vector<std::string> probes;
  };
  // Pieces are split at commas and taken as they are. The empty piece in "a,,b" is still probed as
  // "://", and " b" keeps its space and so misses the installed "b". An altogether empty list
  // probes nothing. In "a,b" the first hit ends the walk, so "b" is not asked.
  const std::vector<Case> cases = {
      {"a,,b", {"b"}, "b", {"a://", "://", "b://"}},
      {"a,b", {"a", "b"}, "a", {"a://"}},
      {"a, b", {"b"}, std::nullopt, {"a://", " b://"}},
      {"weixin", {"weixin"}, "weixin", {"weixin://"}},
      {"", {"a"}, std::nullopt, {}},
  };
  // One query for every case, taken away before what it writes to goes.
  std::mutex mutex;
  std::vector<std::string> probes;
  // The query records each URL and then passes it on to the shared opener, so the result still
  // depends on the schemes installed for the case. It holds references to the locals above.
  AppInfoManagerHelper::setCanOpenQuery([&](std::string_view url) {
    std::lock_guard lock(mutex);
    probes.emplace_back(url);
    return platform::UrlOpener::shared().canOpenURL(url);
  });
  for (const Case& c : cases) {
    // The one vector serves all cases, so it is emptied first; otherwise a case would be compared
    // with the probes of those before it.
    probes.clear();
    appstest::installSchemes(c.installed);
    EXPECT_EQ(AppInfoManagerHelper::isExistApp(c.schemes), c.opened) << c.schemes;
    EXPECT_EQ(probes, c.probes) << c.schemes;
  }
  AppInfoManagerHelper::setCanOpenQuery(nullptr);
  // Scheme "a" is still installed from the last case, so the false answer shows that a process
  // name does not stand in for a missing "url".
  EXPECT_FALSE(AppInfoManagerHelper::isExistAppUsingLib(platform::Value::dictionary({{"proname", "a"}})));
}

TEST(AppInfoManagerHelperTest, AppKeysAndEmptiness) {
  // Each ".app" is cut wherever it stands, not just at the end, so "my.apple" becomes "myle". The
  // cut text is not searched again: "x..appapp" loses one ".app" and keeps the "x.app" that the
  // cut leaves behind.
  for (auto [name, key] : {std::pair{"Notes.app", "notes"}, {"notes", "notes"}, {"x.app.app", "x"}, {"Foo.APP", "foo"},
                           {"my.apple", "myle"}, {"x..appapp", "x.app"}}) {
    EXPECT_EQ(AppInfoManagerHelper::toAppKey(name), key) << name;
  }
  EXPECT_TRUE(AppInfoManagerHelper::CvnNilOrEmpty({}));
  EXPECT_TRUE(AppInfoManagerHelper::CvnNilOrEmpty(platform::Value::null()));
  EXPECT_TRUE(AppInfoManagerHelper::CvnNilOrEmpty(platform::Value("")));
  // A number is a value even when it is 0; emptiness concerns nil and empty text.
  EXPECT_FALSE(AppInfoManagerHelper::CvnNilOrEmpty(platform::Value(0)));
  // With false as second argument the digest is written in upper-case hex.
  EXPECT_EQ(AppInfoManagerHelper::md5("abc", false), "900150983CD24FB0D6963F7D28E17F72");
}

class ExtractPackageTest : public ::testing::Test {
 protected:
  // Each call writes the same file, so a path returned earlier then names the newer package.
  std::string zip(const std::vector<platform::codec::ZipEntry>& entries) {
    const std::string path = platform::testing::homePath() + "/package.zip";
    EXPECT_TRUE(platform::codec::writeZip(path, entries));
    return path;
  }
  const std::string destination = platform::testing::homePath() + "/Documents/urllib/url__proname.plist";
  // This is where "../escaped.plist" would land when unpacked in a directory directly below tmp.
  const std::string outside = platform::testing::homePath() + "/tmp/escaped.plist";
};

TEST_F(ExtractPackageTest, TheFirstTopLevelListReplacesTheDestination) {
  platform::files::createDirectories(platform::testing::homePath() + "/Documents/urllib");
  platform::files::writeFile(destination, "old");
  // The text file ahead of the list is passed over, and the list's own name need not match the
  // destination's.
  EXPECT_TRUE(AppInfoManagerHelper::extractPkg(zip({{"notes.txt", "x"}, {"lib.plist", "new"}}), destination));
  EXPECT_EQ(platform::files::readText(destination), "new");
  EXPECT_TRUE(platform::files::list(platform::testing::homePath() + "/tmp").empty()) << "nothing is left in tmp";
}

TEST_F(ExtractPackageTest, RefusedPackagesLeaveTheDestinationAsItWas) {
  platform::files::createDirectories(platform::testing::homePath() + "/Documents/urllib");
  platform::files::writeFile(destination, "old");
  const std::string truncated = platform::testing::homePath() + "/truncated.zip";
  // A zip keeps its central directory at the end, so the first half of the file has lost it.
  const std::string whole = *platform::files::readText(zip({{"lib.plist", std::string(5000, 'x')}}));
  platform::files::writeFile(truncated, whole.substr(0, whole.size() / 2));
  for (const std::string& package : {zip({{"sub/lib.plist", "nested"}}), zip({{"../escaped.plist", "out"}}),
                                     truncated, platform::testing::homePath() + "/missing.zip"}) {
    EXPECT_FALSE(AppInfoManagerHelper::extractPkg(package, destination)) << package;
    EXPECT_EQ(platform::files::readText(destination), "old");
  }
  EXPECT_FALSE(platform::files::exists(outside)) << "an entry climbing out writes nothing";
}

}  // namespace
