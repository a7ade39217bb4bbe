// The places the program's stores keep, as every store of the linked program registers them: a
// light-update branch may neither install into one nor into a folder the launch would move back
// onto one, whether the store exists yet or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/foundation/base64.h"
#include "net/update/light_update.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/http_test_server.h"

namespace {

using platform::Value;

std::string base64Filter(std::string_view text) {
  return NSData_Base64Support::encodeToBase64(platform::Data(text.begin(), text.end())).value_or("");
}

TEST(KeptPlaces, NoStoreOfTheProgramTakesALightUpdatePackage) {
  const platform::Sandbox& sandbox = platform::Sandbox::current();
  const std::string documents = sandbox.documentsPath();
  const std::string caches = sandbox.cachesPath();
  // The night screen's folder stays empty until its settings are first written.
  ASSERT_TRUE(platform::files::createDirectories(documents + "/screensaver"));
  const std::string kept = "it is, lies in or holds a place the program keeps, ";
  const std::string settlesOnto = "the launch would move it back onto a place the program keeps, ";
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {"$(documents)/history.dat", kept + documents + "/history.dat"},
      {"$(documents)/history.dat-journal_1_2_3", settlesOnto + documents + "/history.dat-journal"},
      {"$(documents)/setting.plist_1797335418_4242_26", settlesOnto + documents + "/setting.plist"},
      {"$(documents)/timesetting.plist_1_2_3", settlesOnto + documents + "/timesetting.plist"},
      {"$(caches)/wallpaperCaches_1_2_3", settlesOnto + caches + "/wallpaperCaches"},
      {"$(documents)/.medals", kept + documents + "/.medals"},
      {"$(documents)/skins", kept + documents + "/skins"},
      {"$(documents)/charge_plan.dat", kept + documents + "/charge_plan.dat"},
      {"$(library)/keychain.plist", kept + sandbox.libraryPath() + "/keychain.plist"},
      {"$(library)/Cookies", kept + sandbox.libraryPath() + "/Cookies"},
      {"$(documents)/localcache", kept + documents + "/localcache"},
      {"$(documents)/screensaver", kept + documents + "/screensaver"},
  };
  platform::testing::HttpTestServer server;
  platform::Array branches;
  for (const Case& c : cases) {
    branches.push_back(Value::dictionary(
        {{"path", c.path}, {"url", server.url("/pkg.zip")}, {"filter", base64Filter("TRUEPREDICATE")}}));
  }
  const Value manifest =
      Value::dictionary({{"protocolversion", 2}, {"version", "1.0.0.1"}, {"branchs", Value(branches)}});
  server.route("/m.plist", {.body = *platform::serializePropertyList(manifest, platform::PropertyListFormat::XML)});
  LightUpdate& update = LightUpdate::sharedInstance();
  update.addVariableKey("$(library)", sandbox.libraryPath());
  update.addVariableKey("$(caches)", caches);
  update.addUrl(server.url("/m.plist"), "main", 1800);
  const platform::LogCapture log;
  update.doCheckUpdate();

  const std::vector<std::string> lines = log.lines();
  for (const Case& c : cases) {
    const std::string said = "net: light update refused the folder \"" + c.path + "\": " + c.reason;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), said), 1) << said << "\n" << ::testing::PrintToString(lines);
  }
  EXPECT_EQ(server.hits("/pkg.zip"), 0);
  EXPECT_TRUE(platform::files::list(documents + "/screensaver").empty());
  for (const char* absent : {"/charge_plan.dat", "/localcache", "/history.dat-journal_1_2_3"}) {
    EXPECT_FALSE(platform::files::exists(documents + absent)) << absent;
  }
}

// Each store registers itself from the file of its path function; one the program's link left out
// would be open to packages without a sign.
TEST(KeptPlaces, EveryStoreOfTheLinkedProgramIsRegistered) {
  const platform::Sandbox& sandbox = platform::Sandbox::current();
  std::vector<std::string> expected;
  for (const char* name : {"history.dat", "history.dat-journal", "history.dat-wal", "history.dat-shm",
                           ".messagescfg.plist", ".messagesconfig.plist", ".medals", ".remoteMedals",
                           "medalEvironment.plist", "medalBackup.cfg", "setting.plist", "timesetting.plist",
                           "cvnapp.context", "lightupdate.context", "skins", "remoteSkins", "charge_plan.dat",
                           "localcache", "screensaver"}) {
    expected.push_back(sandbox.documentsPath() + "/" + name);
  }
  for (const char* name : {"images", "HttpCache", "wallpaperCaches", "ScreenSaverTheme"}) {
    expected.push_back(sandbox.cachesPath() + "/" + name);
  }
  for (const std::string& path : {sandbox.preferencesPath(), sandbox.libraryPath() + "/keychain.plist",
                                  sandbox.libraryPath() + "/Cookies"}) {
    expected.push_back(path);
  }
  const std::vector<std::string> registered = platform::keptPlaces();
  for (const std::string& path : expected) {
    EXPECT_NE(std::find(registered.begin(), registered.end(), path), registered.end()) << path;
  }
}

}  // namespace
