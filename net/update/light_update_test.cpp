/*
 * Runs the light update against a test server and judges the outcome from outside: by folders on
 * disk, delegate calls, server hit counts, log lines and the context file. The usual path is to
 * serve a property-list manifest at /m.plist, run doCheckUpdate(), and look at what its branches
 * left in the sandbox. LightUpdate is a shared instance, so a test sets variables, URL and
 * delegate before its first pass. Time comes from a test clock moved by hand, because both the gap
 * between passes and a manifest's interval decide whether anything is fetched. A later manifest
 * needs a higher version, or its branches are not run.
 */
#include "net/update/light_update.h"

#include <chrono>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "common/foundation/base64.h"
#include "net/net_module.h"
#include "net/net_test_support.h"
#include "net/request/net_request_test_support.h"
#include "platform/codec/zip_writer.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::settle;
using platform::Value;
using platform::testing::Reply;

// The data is built from the view's whole length, so a zero byte inside the text is encoded too;
// the last test relies on that.
std::string base64(std::string_view text) {
  return NSData_Base64Support::encodeToBase64(platform::Data(text.begin(), text.end())).value_or("");
}

// The result is dereferenced without a check, so root must hold only what a property list can
// express.
std::string propertyList(const Value& root) {
  return *platform::serializePropertyList(root, platform::PropertyListFormat::XML);
}

// Goes through one fixture file in the sandbox home, overwritten by the next call. It lies outside
// the temporary folder, which some tests expect to find empty after a pass. The string returned
// holds raw bytes, zeros included.
std::string zipBytes(const std::vector<platform::codec::ZipEntry>& entries) {
  const std::string path = platform::Sandbox::current().home() + "/fixture.zip";
  EXPECT_TRUE(platform::codec::writeZip(path, entries));
  return platform::files::readText(path).value_or("");
}

// Takes the filter as plain text and encodes it, since a manifest carries it as base64. The key is
// always written, so a branch without a filter has to be built by hand.
Value branch(std::string path, std::string url, std::string_view filter) {
  return Value::dictionary({{"path", path}, {"url", url}, {"filter", base64(filter)}});
}

// Protocol version 2 is the one that gets processed here; a manifest with 3 is among the unusable
// ones tested below.
Value manifest(std::string version, platform::Array branches) {
  return Value::dictionary({{"protocolversion", 2}, {"version", version}, {"branchs", Value(branches)}});
}

// What the light update told its delegate, as short lines.
class RecordingDelegate : public LightUpdateDelegate {
 public:
  // Returns a copy made under the lock, so a test may read it while a pass on the worker still
  // appends.
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Keeps the configured name and drops the URL, so expected lines do not depend on the server's
  // address.
  void luWillCheckUrl(const std::string&, const std::string& name) override { add("check " + name); }
  void luDidCheckUrl(const std::string&, const std::string&) override {}
  void luWillCheckBranch(const Value&) override {}
  // The path is recorded as the manifest wrote it, variable and all, such as
  // "$(packages)/livemessage". This call comes for refused and failed branches too, with update
  // false.
  void luDidCheckBranch(const Value& branch, bool update) override {
    add("branch " + branch["path"].text() + (update ? " yes" : " no"));
  }
  void luWillUpdatePackage(const std::string&, const Value&) override {}
  // Here the path has its variable already replaced, unlike in the branch line. A package that
  // could not be downloaded gets no such line, only its branch's "no".
  void luDidUpdatePackage(const std::string& path, const Value&, bool update) override {
    add("package " + path + (update ? " yes" : " no"));
  }

 private:
  void add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Keeps the context file as it stands on disk when a branch is reported: what an end of the
// program at that moment would leave.
class ContextCopyingDelegate : public RecordingDelegate {
 public:
  // The line is recorded first, then the file is read at once, before the next branch can change
  // it. An entry without a value means no context file could be read at that moment. The vector
  // has no lock, so tests read it after doCheckUpdate() has returned.
  void luDidCheckBranch(const Value& branch, bool update) override {
    RecordingDelegate::luDidCheckBranch(branch, update);
    copies.push_back(platform::files::readText(platform::Sandbox::current().documentsPath() + "/lightupdate.context"));
  }
  // The context file as each branch's end left it, in branch order.
  std::vector<std::optional<std::string>> copies;
};

class LightUpdateTest : public nettest::ServerTest {
 protected:
  void SetUp() override {
    packages = platform::Sandbox::current().libraryPath() + "/cvnpackages";
    server.route("/pkg/live.zip",
                 Reply{.body = zipBytes({{"pkgversion", propertyList(Value::dictionary({{"version", "1.2.0.0"}}))},
                                         {"msg.plist", "<plist>hello</plist>"}})});
    // One ordinary entry and one whose name climbs out of the folder. The ordinary one shows
    // whether a package with a bad entry is refused whole or unpacked in part.
    server.route("/pkg/evil.zip", Reply{.body = zipBytes({{"msg.plist", "replaced"}, {"../../outside.txt", "x"}})});
    server.route("/pkg/missing.zip", Reply{.status = 404, .body = "<html>no such package</html>"});
  }

  // A light update configured as the runtime context does, with a recording delegate.
  LightUpdate& configured(std::int32_t interval = 1800) {
    LightUpdate& update = LightUpdate::sharedInstance();
    update.addVariableKey("$(packages)", packages);
    // "main" is also the key under which the context file keeps this manifest's lastVersion and
    // lastCheckTime.
    update.addUrl(server.url("/m.plist"), "main", interval);
    update.setDelegate(delegate);
    return update;
  }

  // Routing the path again replaces the earlier reply, so a test can change the manifest between
  // two passes.
  void serveManifest(const Value& root) { server.route("/m.plist", Reply{.body = propertyList(root)}); }

  // Passes are 300 s apart at least.
  void nextPass(LightUpdate& update, double seconds = 301) {
    platform::testing::clock().advance(seconds);
    update.doCheckUpdate();
  }

  // Joins the worker's pass: it tells the main loop nothing when it ends.
  static bool passEnded() {
    // Ten seconds of real time, whatever the test clock says, so a pass that hangs fails the test
    // and does not block it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (LightUpdate::sharedInstance().isChecking()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::yield();
    }
    return true;
  }

  std::string contents(const std::string& path) { return platform::files::readText(path).value_or("<none>"); }

  std::string packages;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(LightUpdateTest, LaunchInstallsAPackageAndTellsTheRuntimeContext) {
  serveManifest(manifest("1.0.0.1", {branch("$(packages)/livemessage", server.url("/pkg/live.zip"),
                                            "cvnapp.appChannel == 0 AND @@{$(packages)/livemessage}@@.version == "
                                            "'0.0.0.0'")}));
  // The module and the "config" host are in place before the app starts, as the manifest URL in
  // the app's settings is written with $(server:config).
  installNetModule();
  platform::ServerHosts::shared().set("config", server.url(""));
  CvnApp& app = nettest::startApp(
      {{"lightupdate", Value::array({Value::dictionary(
                           {{"name", "livemessage"}, {"url", "$(server:config)/m.plist"}, {"mininterval", 1800}})})}});
  std::vector<std::string> notices;
  // Observed before the launch step that starts the pass, so the notice cannot be missed. The
  // block holds notices by reference, and the observer is removed at the end while that vector
  // still lives.
  app.notificationCenter().addObserver(this, "cvnapp.packagedidupdate", nullptr, [&](const platform::Notification& n) {
    notices.push_back(platform::valueFor(n.userInfo, "path").text());
  });
  app.preFinishLaunching();
  settle();
  ASSERT_FALSE(notices.empty());
  // The pass writes its context file on the worker after the notice was sent.
  ASSERT_TRUE(passEnded());

  // Exactly one notice for the one package, carrying the real folder and not the manifest's
  // variable.
  EXPECT_EQ(notices, std::vector<std::string>{packages + "/livemessage"});
  EXPECT_EQ(contents(packages + "/livemessage/msg.plist"), "<plist>hello</plist>");
  EXPECT_EQ(LightUpdate::getLocalVersion(packages + "/livemessage"), "1.2.0.0");
  const Value context =
      platform::readPropertyList(platform::Sandbox::current().documentsPath() + "/lightupdate.context");
  EXPECT_EQ(context["livemessage"]["lastVersion"], Value("1.0.0.1"));
  app.notificationCenter().removeObserver(this);
}

TEST_F(LightUpdateTest, UnsafeOrMissingPackageLeavesTheInstalledFolderAsItWas) {
  LightUpdate& update = configured(1);
  serveManifest(manifest("1.0.0.1", {branch("$(packages)/livemessage", server.url("/pkg/live.zip"), "TRUEPREDICATE")}));
  update.doCheckUpdate();
  ASSERT_EQ(contents(packages + "/livemessage/msg.plist"), "<plist>hello</plist>");
  // A mark no package contains. An install replaces the folder whole, so the mark survives only if
  // the folder was never swapped.
  ASSERT_TRUE(platform::files::writeFile(packages + "/livemessage/already.show", "seen"));

  serveManifest(
      manifest("1.0.0.2", {branch("$(packages)/livemessage", server.url("/pkg/evil.zip"), "TRUEPREDICATE"),
                           branch("$(packages)/livemessage", server.url("/pkg/missing.zip"), "TRUEPREDICATE")}));
  nextPass(update);
  EXPECT_EQ(contents(packages + "/livemessage/msg.plist"), "<plist>hello</plist>");
  EXPECT_EQ(contents(packages + "/livemessage/already.show"), "seen");
  // Both places the climbing name might reach are looked at, the sandbox home and the library
  // folder.
  EXPECT_FALSE(platform::files::exists(platform::Sandbox::current().home() + "/outside.txt"));
  EXPECT_FALSE(platform::files::exists(platform::Sandbox::current().libraryPath() + "/outside.txt"));
  EXPECT_EQ(platform::files::list(platform::Sandbox::current().tmpPath()), std::vector<std::string>{});
  // The first pass gives a check, a package and a branch line. In the second, the bad archive was
  // downloaded and so reports a package "no" and a branch "no", while the 404 reports only its
  // branch.
  EXPECT_EQ(delegate->lines(),
            (std::vector<std::string>{"check main", "package " + packages + "/livemessage yes",
                                      "branch $(packages)/livemessage yes", "check main",
                                      "package " + packages + "/livemessage no", "branch $(packages)/livemessage no",
                                      "branch $(packages)/livemessage no"}));
}

// A manifest's path may only name a folder below the root its variable stands for, and of those
// only one that is the package's own; anything else would replace, and delete, a folder of the
// person's or a store of the program's.
TEST_F(LightUpdateTest, APackageInstallsOnlyStrictlyBelowTheRootItsPathNames) {
  const platform::Sandbox& sandbox = platform::Sandbox::current();
  const std::string home = sandbox.home();
  const std::string documents = sandbox.documentsPath();
  // A store of this program, as the stores register themselves, absent but for its file.
  const platform::KeptPlace store([&] { return documents + "/store.dat"; }, {"", "-journal"});
  ASSERT_TRUE(platform::files::createDirectories(home + "/outside"));
  ASSERT_TRUE(platform::files::createDirectories(sandbox.cachesPath()));
  ASSERT_TRUE(platform::files::createDirectories(documents + "/empty"));
  ASSERT_TRUE(platform::files::createDirectories(documents + "/older"));
  // The outside folder is made to look like an installed package of version 9. Its refusal must
  // then come from where it lies, and a filter asking for '9' through the link would be true if
  // the folder were read.
  ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"version", "9"}}), home + "/outside/pkgversion"));
  // A folder with "pkgversion" counts as a package and may be replaced, unlike the album folder
  // below, which holds only a foreign file.
  ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"version", "1.0"}}), documents + "/older/pkgversion"));
  ASSERT_TRUE(platform::files::writeFile(documents + "/older/gone.txt", "old"));
  // By name this lies below $(documents), but it leads out of it, so paths have to be judged after
  // links are resolved.
  std::filesystem::create_directory_symlink(home + "/outside", documents + "/link");
  // A root reached through a link installs as well.
  std::filesystem::create_directory_symlink(sandbox.cachesPath(), home + "/caches-link");
  // One branch of the manifest and what must come of it. An empty marker means there is no file to
  // watch.
  struct Case {
    std::string path;
    std::string filter;
    std::string marker;  // a file the branch must leave where it is
    bool installs;
    std::string said;  // what the one log line of the branch says
  };
  // The log quotes the path as the manifest has it, then the folder after variables and links are
  // resolved: $(caches) is registered through caches-link, yet the line names the real caches
  // folder.
  const auto at = [](const std::string& path, const std::string& folder) {
    return "light update installs \"" + path + "\" at " + folder;
  };
  const auto no = [](const std::string& path, const std::string& reason) {
    return "light update refused the folder \"" + path + "\": " + reason;
  };
  const std::string outside = "not below its root";
  // This reason and the next end in a comma because the log goes on to name the kept place that
  // was hit.
  const std::string kept = "it is, lies in or holds a place the program keeps, ";
  const std::string settlesOnto = "the launch would move it back onto a place the program keeps, ";
  const std::string root = "it is or holds the root of a variable";
  // Accepted paths come first, then the refusals. For example "$(documents)/a/../../y" goes into
  // a, back to documents and up to the home folder, so it means home/y, outside the root. A last
  // name part ending in three numbers, as in livemessage_1_2_3, has the form of a swap backup and
  // is refused, but livemessage_1_2_3x is not. Where the name before the numbers is a kept place,
  // the reason names that place, even when the numbered folder is only a parent.
  const Case cases[] = {
      {"$(documents)/livemessage", "TRUEPREDICATE", "", true, at("$(documents)/livemessage", documents + "/livemessage")},
      {"$(Documents)/livemessage", "TRUEPREDICATE", "", true, at("$(Documents)/livemessage", documents + "/livemessage")},
      {"$(caches)/com.vantrel.ios.remoteconfig", "TRUEPREDICATE", "", true,
       at("$(caches)/com.vantrel.ios.remoteconfig", sandbox.cachesPath() + "/com.vantrel.ios.remoteconfig")},
      {"$(packages)/livemessage", "TRUEPREDICATE", "", true, at("$(packages)/livemessage", packages + "/livemessage")},
      {"$(documents)/older", "TRUEPREDICATE", "", true, at("$(documents)/older", documents + "/older")},
      {"$(documents)/empty", "TRUEPREDICATE", "", true, at("$(documents)/empty", documents + "/empty")},
      {home + "/outside", "TRUEPREDICATE", home + "/outside/mine.txt", false, no(home + "/outside", outside)},
      {"$(documents)/../x", "TRUEPREDICATE", home + "/x/mine.txt", false, no("$(documents)/../x", outside)},
      {"$(documents)/a/../../y", "TRUEPREDICATE", home + "/y/mine.txt", false, no("$(documents)/a/../../y", outside)},
      {"$(documents)", "TRUEPREDICATE", documents + "/medals.plist", false, no("$(documents)", outside)},
      {"$(documents)/", "TRUEPREDICATE", documents + "/medals.plist", false, no("$(documents)/", outside)},
      {"$(documents)/link", "TRUEPREDICATE", home + "/outside/mine.txt", false, no("$(documents)/link", outside)},
      {"$(documents)/link/sub", "TRUEPREDICATE", home + "/outside/mine.txt", false, no("$(documents)/link/sub", outside)},
      {"$(documents)/nonexist/../link/sub", "TRUEPREDICATE", home + "/outside/sub/mine.txt", false,
       no("$(documents)/nonexist/../link/sub", outside)},
      {"$(documents)/store.dat", "TRUEPREDICATE", documents + "/store.dat", false,
       no("$(documents)/store.dat", kept + documents + "/store.dat")},
      {"$(documents)/store.dat-journal", "TRUEPREDICATE", "", false,
       no("$(documents)/store.dat-journal", kept + documents + "/store.dat-journal")},
      // The launch would move a folder so named back as the journal it stands for, or as any name.
      {"$(documents)/store.dat-journal_1_2_3", "TRUEPREDICATE", "", false,
       no("$(documents)/store.dat-journal_1_2_3", settlesOnto + documents + "/store.dat-journal")},
      {"$(documents)/store.dat-journal_1797335418_4242_-26/sub", "TRUEPREDICATE", "", false,
       no("$(documents)/store.dat-journal_1797335418_4242_-26/sub", settlesOnto + documents + "/store.dat-journal")},
      {"$(documents)/livemessage_1_2_3", "TRUEPREDICATE", "", false,
       no("$(documents)/livemessage_1_2_3", "its name has the form of a swap backup")},
      {"$(documents)/line\n_1_2_3", "TRUEPREDICATE", "", false,
       // The log writes the line break as "\\n".
       no("$(documents)/line\\n_1_2_3", "its name has the form of a swap backup")},
      {"$(documents)/livemessage_1_2_3x", "TRUEPREDICATE", "", true,
       at("$(documents)/livemessage_1_2_3x", documents + "/livemessage_1_2_3x")},
      {"$(library)/Preferences/sub", "TRUEPREDICATE", "", false,
       no("$(library)/Preferences/sub", kept + sandbox.preferencesPath())},
      {"$(library)/Caches", "TRUEPREDICATE", sandbox.cachesPath() + "/mine.txt", false,
       no("$(library)/Caches", root + ", " + home + "/caches-link")},
      {"$(library)/cvnpackages", "TRUEPREDICATE", packages + "/mine.txt", false,
       no("$(library)/cvnpackages", root + ", " + packages)},
      {"$(documents)/album", "TRUEPREDICATE", documents + "/album/mine.txt", false,
       no("$(documents)/album", "it holds what is no package")},
      {"$(documents)/notes.txt", "TRUEPREDICATE", documents + "/notes.txt", false,
       no("$(documents)/notes.txt", "it is no folder")},
      {"$(documents)/notes.txt/sub", "TRUEPREDICATE", "", false, no("$(documents)/notes.txt/sub", outside)},
      // The folders a filter reads are held to the same rule.
      {"$(documents)/read", "@@{$(documents)/..}@@.version == '0.0.0.0'", "", false, no("$(documents)/..", outside)},
      {"$(documents)/read", "@@{/etc}@@.version == '0.0.0.0'", "", false, no("/etc", outside)},
      {"$(documents)/read", "@@{$(documents)/nonexist/../link}@@.version == '9'", "", false,
       no("$(documents)/nonexist/../link", outside)},
  };
  LightUpdate& update = configured();
  update.addVariableKey("$(documents)", documents);
  update.addVariableKey("$(library)", sandbox.libraryPath());
  // The variable's root is itself a link. The refusal of $(library)/Caches names this registered
  // path, while the comparison must have followed it to the real folder.
  update.addVariableKey("$(caches)", home + "/caches-link");
  platform::Array branches;
  int installs = 0;
  for (const Case& c : cases) {
    // Markers are written before the pass and shape some cases: mine.txt is what makes album a
    // folder that is no package, and notes.txt is itself the plain file in the way.
    if (!c.marker.empty()) {
      ASSERT_TRUE(platform::files::createDirectories(std::filesystem::path(c.marker).parent_path().string()));
      ASSERT_TRUE(platform::files::writeFile(c.marker, "mine"));
    }
    branches.push_back(branch(c.path, server.url("/pkg/live.zip"), c.filter));
    installs += c.installs ? 1 : 0;
  }
  // All cases go into one manifest and run in order, so $(Documents)/livemessage replaces what
  // $(documents)/livemessage just installed. The list must stay within kMostBranches, or the
  // manifest would be refused whole.
  serveManifest(manifest("1.0.0.1", branches));
  // Has to exist before the pass, since the branches' log lines are written during it.
  const platform::LogCapture log;
  update.doCheckUpdate();

  const std::vector<std::string> lines = delegate->lines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.filter);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "branch " + c.path + (c.installs ? " yes" : " no")), lines.end());
    const std::vector<std::string> logged = log.lines();
    // The exact count of one also tells apart the three cases that share the path
    // $(documents)/read, whose delegate lines are alike.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "net: " + c.said), 1) << ::testing::PrintToString(logged);
    if (!c.marker.empty()) {
      EXPECT_EQ(contents(c.marker), "mine");
    }
  }
  EXPECT_EQ(contents(documents + "/livemessage/msg.plist"), "<plist>hello</plist>");
  EXPECT_EQ(contents(sandbox.cachesPath() + "/com.vantrel.ios.remoteconfig/msg.plist"), "<plist>hello</plist>");
  EXPECT_EQ(contents(packages + "/livemessage/msg.plist"), "<plist>hello</plist>");
  EXPECT_EQ(LightUpdate::getLocalVersion(documents + "/older"), "1.2.0.0");
  EXPECT_FALSE(platform::files::exists(documents + "/older/gone.txt"));
  EXPECT_EQ(contents(documents + "/empty/msg.plist"), "<plist>hello</plist>");
  EXPECT_FALSE(platform::files::exists(documents + "/read"));
  EXPECT_FALSE(platform::files::exists(documents + "/store.dat-journal"));
  EXPECT_FALSE(platform::files::exists(documents + "/store.dat-journal_1_2_3"));
  EXPECT_FALSE(platform::files::exists(documents + "/livemessage_1_2_3"));
  // A refused branch does not even fetch its package.
  EXPECT_EQ(server.hits("/pkg/live.zip"), installs);
}

TEST_F(LightUpdateTest, FiltersDecideWhichBranchesInstall) {
  // These two folders are only read by the filters; no branch installs into them.
  ASSERT_TRUE(platform::files::createDirectories(packages + "/old"));
  ASSERT_TRUE(platform::files::createDirectories(packages + "/new"));
  ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"version", "1.9"}}), packages + "/old/pkgversion"));
  ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"version", "2.0.0.0"}}), packages + "/new/pkgversion"));
  struct Case {
    std::string filter;
    bool installs;
  };
  const Case cases[] = {
      // Installed versions compare part by part: 1.9 is older than 1.10.
      {"@@{$(packages)/old}@@.version < '1.10'", true},
      {"@@{$(packages)/old}@@.version < '1.10' AND @@{$(packages)/new}@@.version >= '2.0'", true},
      {"@@{$(packages)/old}@@.version < '1.10' AND @@{$(packages)/new}@@.version < '2.0'", false},
      {"@@{$(PACKAGES)/absent}@@.version == '0.0.0.0'", true},
      // The fact "app.channel" stays "0" whatever the build.
      {"app.channel == '0'", true},
      {"app.version == '4.2.1.0' AND app.appid == '77'", true},
      {"device.model == 'iPhone5,2'", true},
      {"env.language == 'ja'", false},
      {"this is no predicate ==", false},
      {"", false},
  };
  LightUpdate& update = configured();
  // The filters read these as app.version and app.appid, so they are set before the pass.
  update.setAppVersion("4.2.1.0");
  update.setAppId("77");
  platform::Array branches;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A folder of its own for each case, b0 for the first, b1 for the next, so that whether it
    // exists answers for that one filter.
    branches.push_back(branch("$(packages)/b" + std::to_string(i), server.url("/pkg/live.zip"), cases[i].filter));
  }
  // Built without branch(), which would add a filter key. A branch with no filter must not
  // install.
  branches.push_back(Value::dictionary({{"path", "$(packages)/nofilter"}, {"url", server.url("/pkg/live.zip")}}));
  serveManifest(manifest("1.0.0.1", branches));
  update.doCheckUpdate();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].filter);
    EXPECT_EQ(platform::files::exists(packages + "/b" + std::to_string(i)), cases[i].installs);
  }
  EXPECT_FALSE(platform::files::exists(packages + "/nofilter"));
}

TEST_F(LightUpdateTest, ManifestVersionAndIntervalGateTheWork) {
  LightUpdate& update = configured(86400);
  serveManifest(manifest("1.0.0.1", {branch("$(packages)/a", server.url("/pkg/live.zip"), "TRUEPREDICATE")}));
  update.doCheckUpdate();
  EXPECT_EQ(server.hits("/m.plist"), 1);

  // Passes every 300 s do not fetch a manifest whose interval has not passed.
  for (int pass = 0; pass < 10; ++pass) nextPass(update);
  EXPECT_EQ(server.hits("/m.plist"), 1);
  // A pass within 300 s of the last one does nothing at all.
  platform::testing::clock().advance(86400);
  update.doCheckUpdate();
  nextPass(update, 100);
  EXPECT_EQ(server.hits("/m.plist"), 2);

  // The same version installs nothing; a newer one runs every branch again.
  EXPECT_EQ(server.hits("/pkg/live.zip"), 1);
  serveManifest(manifest("1.0.0.2", {branch("$(packages)/a", server.url("/pkg/live.zip"), "TRUEPREDICATE")}));
  nextPass(update, 86401);
  EXPECT_EQ(server.hits("/pkg/live.zip"), 2);
}

TEST_F(LightUpdateTest, UnusableManifestsChangeOnlyTheCheckTime) {
  LightUpdate& update = configured(1);
  // Four ways to be unusable: an error status with a well-formed body, a body that does not parse,
  // a protocol version other than 2, and a version no higher than the starting 0.0.0.0.
  const Reply replies[] = {
      Reply{.status = 500, .body = propertyList(manifest("9.0", {}))},
      Reply{.body = "not a property list"},
      Reply{.body = propertyList(
                Value::dictionary({{"protocolversion", 3}, {"version", "9.0"}, {"branchs", Value::array({})}}))},
      Reply{.body = propertyList(manifest("0.0.0.0", {}))},
  };
  for (const Reply& reply : replies) {
    server.route("/m.plist", reply);
    nextPass(update);
    const Value entry =
        platform::readPropertyList(platform::Sandbox::current().documentsPath() + "/lightupdate.context")["main"];
    EXPECT_EQ(entry["lastVersion"], Value("0.0.0.0"));
    // The check time moves on even after a failure, so a server giving bad answers is asked again
    // only after the interval. The stored date has whole seconds, hence the floor.
    EXPECT_DOUBLE_EQ(entry["lastCheckTime"].date().since1970(), std::floor(platform::nowSince1970()));
  }
  EXPECT_EQ(server.hits("/m.plist"), 4);
}

// A manifest of more branches than the bound is refused whole: not one package is fetched, and
// the manifest is not taken as processed.
TEST_F(LightUpdateTest, AManifestOfTooManyBranchesFetchesNoPackage) {
  LightUpdate& update = configured(1);
  struct Case {
    std::size_t branches;
    int fetched;
    const char* lastVersion;
  };
  const Case cases[] = {{LightUpdate::kMostBranches, static_cast<int>(LightUpdate::kMostBranches), "1.0.0.1"},
                        {LightUpdate::kMostBranches + 1, 0, "1.0.0.1"}};
  int version = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branches);
    // The same branch repeated. All install into one folder, and as each fetches the package
    // again, the hit count shows how many ran.
    platform::Array branches(c.branches, branch("$(packages)/live", server.url("/pkg/live.zip"), "TRUEPREDICATE"));
    serveManifest(manifest("1.0.0." + std::to_string(++version), branches));
    // The server's count runs on across cases, so only the difference belongs to this one.
    const int before = server.hits("/pkg/live.zip");
    nextPass(update);
    EXPECT_EQ(server.hits("/pkg/live.zip") - before, c.fetched);
    const Value entry =
        platform::readPropertyList(platform::Sandbox::current().documentsPath() + "/lightupdate.context")["main"];
    EXPECT_EQ(entry["lastVersion"], Value(c.lastVersion));
  }
}

// A package unpacks to no more than a branch installs; one past it is refused and its place keeps
// the package installed before, with nothing left in the temporary folder. A package the light
// update installed is replaced by the next, "pkgversion" or not: the last two hold none.
TEST_F(LightUpdateTest, APackagePastItsUnpackedLimitLeavesItsPlaceAsItWas) {
  const platform::codec::UnzipLimits limits = LightUpdate::kPackageUnzipLimits;
  std::vector<platform::codec::ZipEntry> manyEntries;
  // As many entries as allowed, and msg.plist after them is the one too many.
  for (std::size_t i = 0; i < limits.maximumEntries; ++i) manyEntries.push_back({"e" + std::to_string(i), "x"});
  manyEntries.push_back({"msg.plist", "many"});
  // Few entries of small size, but each a chain of 400 folders: folders cost no bytes, so only
  // counting them keeps such a package from making a hundred thousand of them.
  std::vector<platform::codec::ZipEntry> deepFolders;
  // 255 chains of 400 folders below their top one come to over a hundred thousand folders from
  // only 255 entries. A name ending in a slash stands for a folder.
  for (int chain = 0; chain < 255; ++chain) {
    std::string name = "c" + std::to_string(chain) + "/";
    for (int depth = 0; depth < 400; ++depth) name += "f/";
    deepFolders.push_back({name, ""});
  }
  deepFolders.push_back({"msg.plist", "deep"});
  struct Case {
    const char* name;
    std::vector<platform::codec::ZipEntry> entries;
    bool installs;
  };
  // The sizes are set around the limit by the four bytes of "pad": limit + 1 - 4 + 4 is one byte
  // over, limit - 4 + 4 is exactly at it. In the last case the folder pictures/a has no entry of
  // its own, so unpacking has to make it for b.png.
  const Case cases[] = {
      {"one byte past the size", {{"msg.plist", std::string(limits.maximumTotalSize + 1 - 4, '\0')}, {"pad", "four"}}, false},
      {"one entry past the count", manyEntries, false},
      {"folders past the count", deepFolders, false},
      {"at the size", {{"msg.plist", std::string(limits.maximumTotalSize - 4, '\0')}, {"pad", "four"}}, true},
      {"a few folders", {{"msg.plist", "few"}, {"pad", "four"}, {"pictures/", ""}, {"pictures/a/b.png", "png"}}, true},
  };
  LightUpdate& update = configured(1);
  serveManifest(manifest("1.0.0.1", {branch("$(packages)/livemessage", server.url("/pkg/live.zip"), "TRUEPREDICATE")}));
  update.doCheckUpdate();
  int version = 1;
  // The message of the last package that got in. It carries over the refused cases, which must
  // leave it in place.
  std::string installedMessage = "<plist>hello</plist>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written afresh for each case, because a successful install removes it with the old folder.
    ASSERT_TRUE(platform::files::writeFile(packages + "/livemessage/already.show", "seen"));
    server.route("/pkg/large.zip", Reply{.body = zipBytes(c.entries)});
    serveManifest(manifest("1.0.0." + std::to_string(++version),
                           {branch("$(packages)/livemessage", server.url("/pkg/large.zip"), "TRUEPREDICATE")}));
    nextPass(update);
    if (c.installs) {
      const auto message = std::find_if(c.entries.begin(), c.entries.end(),
                                        [](const platform::codec::ZipEntry& entry) { return entry.name == "msg.plist"; });
      ASSERT_NE(message, c.entries.end());
      installedMessage = message->contents;
    }
    // The package "at the size" is 16 MiB of zeros: only its size and start are shown.
    const std::string message = contents(packages + "/livemessage/msg.plist");
    EXPECT_TRUE(message == installedMessage) << message.size() << " bytes: " << message.substr(0, 20);
    EXPECT_EQ(platform::files::exists(packages + "/livemessage/already.show"), !c.installs);
    EXPECT_EQ(platform::files::list(platform::Sandbox::current().tmpPath()), std::vector<std::string>{});
  }
}

// A place a package without "pkgversion" filled stays the manifest's own when the program ends
// right after the install, before the pass wrote its context file.
TEST_F(LightUpdateTest, APlaceFilledJustBeforeAnEndOfTheProgramTakesTheNextVersion) {
  LightUpdate& update = configured(1800);
  const auto copying = std::make_shared<ContextCopyingDelegate>();
  update.setDelegate(copying);
  // Neither package has "pkgversion", so the filled folder alone does not show that it is a
  // package. Without a record elsewhere, the second install would be refused as into a folder that
  // holds what is no package.
  server.route("/pkg/plain1.zip", Reply{.body = zipBytes({{"msg.plist", "first"}})});
  server.route("/pkg/plain2.zip", Reply{.body = zipBytes({{"msg.plist", "second"}})});
  serveManifest(manifest("1.0.0.1", {branch("$(packages)/plain", server.url("/pkg/plain1.zip"), "TRUEPREDICATE")}));
  update.doCheckUpdate();
  ASSERT_EQ(contents(packages + "/plain/msg.plist"), "first");
  ASSERT_EQ(copying->lines().back(), "branch $(packages)/plain yes");

  const std::string contextFile = platform::Sandbox::current().documentsPath() + "/lightupdate.context";
  ASSERT_FALSE(copying->copies.empty());
  // Puts the context file back to what it was when the branch was reported, or removes it if there
  // was none then. The shared instance is not restarted, so this stands for a new launch only as
  // far as a pass reads its state from this file.
  if (copying->copies.back()) {
    ASSERT_TRUE(platform::files::writeFile(contextFile, *copying->copies.back()));
  } else {
    ASSERT_TRUE(platform::files::remove(contextFile));
  }
  serveManifest(manifest("1.0.0.2", {branch("$(packages)/plain", server.url("/pkg/plain2.zip"), "TRUEPREDICATE")}));
  // Just past the 1800 s interval, so the manifest is fetched whatever check time the restored
  // file holds.
  nextPass(update, 1801);
  EXPECT_EQ(contents(packages + "/plain/msg.plist"), "second");
  EXPECT_EQ(copying->lines().back(), "branch $(packages)/plain yes");
}

// An end of the program in mid-pass, just after a package filled a new place, leaves the
// manifest's branches not yet checked to the next launch's pass, not to the manifest's interval.
TEST_F(LightUpdateTest, AnEndInMidPassLeavesTheBranchesNotYetCheckedToTheNextLaunch) {
  LightUpdate& update = configured(1800);
  const auto copying = std::make_shared<ContextCopyingDelegate>();
  update.setDelegate(copying);
  server.route("/pkg/plain1.zip", Reply{.body = zipBytes({{"msg.plist", "first"}})});
  serveManifest(manifest("1.0.0.1", {branch("$(packages)/plain", server.url("/pkg/plain1.zip"), "TRUEPREDICATE"),
                                     branch("$(packages)/later", server.url("/pkg/live.zip"), "TRUEPREDICATE")}));
  update.doCheckUpdate();
  ASSERT_EQ(copying->copies.size(), 2u);
  ASSERT_TRUE(copying->copies[0]) << "written as the first package filled its place";

  // The end came after the first branch: its context file, and the second place never filled.
  const std::string contextFile = platform::Sandbox::current().documentsPath() + "/lightupdate.context";
  // The first pass did run to its end, so both of its later effects are undone: the final context
  // file and the second folder.
  ASSERT_TRUE(platform::files::writeFile(contextFile, *copying->copies[0]));
  ASSERT_TRUE(platform::files::remove(packages + "/later"));
  nextPass(update);
  EXPECT_EQ(server.hits("/m.plist"), 2) << "checked again 301 s later, within the 1800 s interval";
  EXPECT_EQ(contents(packages + "/later/msg.plist"), "<plist>hello</plist>");
  EXPECT_EQ(contents(packages + "/plain/msg.plist"), "first");
}

// A server that raises its version at every check and lists new places each time fills no more
// places than the bound; the places it filled are still updated, and one removed frees its room.
TEST_F(LightUpdateTest, AManifestsPackagesFillAtMostTheirBoundOfPlaces) {
  LightUpdate& update = configured(1);
  const std::size_t most = LightUpdate::kMostInstalledFolders;
  // Counts the places named p1_0, p1_1 and so on. The later "q" is left out of the count on
  // purpose.
  auto installedPlaces = [&] {
    std::size_t count = 0;
    for (const std::string& name : platform::files::list(packages)) count += name.starts_with("p") ? 1 : 0;
    return count;
  };
  // Each version lists kMostBranches places not seen before. The bound must be reached by the
  // first version already, so kMostInstalledFolders can be no larger than kMostBranches; the other
  // three versions then add nothing.
  for (int version = 1; version <= 4; ++version) {
    platform::Array branches;
    for (std::size_t i = 0; i < LightUpdate::kMostBranches; ++i) {
      const std::string place = "$(packages)/p" + std::to_string(version) + "_" + std::to_string(i);
      branches.push_back(branch(place, server.url("/pkg/live.zip"), "TRUEPREDICATE"));
    }
    serveManifest(manifest("1.0.0." + std::to_string(version), branches));
    nextPass(update);
    EXPECT_EQ(installedPlaces(), most) << "after version " << version;
  }
  // Branches past the bound do not download either: one fetch for each place filled, over all four
  // versions.
  EXPECT_EQ(server.hits("/pkg/live.zip"), static_cast<int>(most));

  // A place it filled takes a newer package; a new one waits until one of them is gone.
  ASSERT_TRUE(platform::files::writeFile(packages + "/p1_0/already.show", "seen"));
  // With no room left, p1_0 is replaced because it was filled earlier, which the loss of its mark
  // shows, while q is new and stays out.
  serveManifest(manifest("1.0.0.5", {branch("$(packages)/p1_0", server.url("/pkg/live.zip"), "TRUEPREDICATE"),
                                     branch("$(packages)/q", server.url("/pkg/live.zip"), "TRUEPREDICATE")}));
  nextPass(update);
  EXPECT_FALSE(platform::files::exists(packages + "/p1_0/already.show"));
  EXPECT_FALSE(platform::files::exists(packages + "/q"));
  ASSERT_TRUE(platform::files::remove(packages + "/p1_1"));
  serveManifest(manifest("1.0.0.6", {branch("$(packages)/q", server.url("/pkg/live.zip"), "TRUEPREDICATE")}));
  nextPass(update);
  EXPECT_EQ(contents(packages + "/q/msg.plist"), "<plist>hello</plist>");
}

TEST_F(LightUpdateTest, VariablesAreReplacedWithoutRegardToCase) {
  LightUpdate& update = LightUpdate::sharedInstance();
  update.addVariableKey("$(caches)", "/c");
  // Two spellings of one variable in a single string: both are replaced, not just the first.
  EXPECT_EQ(update.parseStringWithVariable("$(CACHES)/a:$(caches)/b"), "/c/a:/c/b");
  EXPECT_EQ(update.parseStringWithVariable("$(documents)"), platform::Sandbox::current().documentsPath());
  // Five bytes are encoded, a zero among them, but the decoded text ends at that zero, leaving
  // "ab".
  EXPECT_EQ(LightUpdate::base64Decode(base64(std::string("ab\0cd", 5))), "ab");
  // Input that is not base64 gives empty text and no error.
  EXPECT_EQ(LightUpdate::base64Decode("*not base64*"), "");
}

}  // namespace
