/*
 * Runs the request helper against a test server and the sandbox's documents folder. A test of
 * asynchronous calls queues its requests, calls settle, and only then reads what the callbacks
 * recorded, since they write into the test's local variables by reference. The helper comes from
 * Instance() and is not made by the test, so queued work has to be settled before a test ends.
 * Outcomes are read from the recorded callbacks, from the server's view of the requests, and from
 * folder listings that would show a stray temporary file.
 */
#include "net/request/http_quest_hepler.h"

#include <atomic>
#include <filesystem>

#include "net/request/net_request_test_support.h"
#include "net/update/light_update.h"
#include "platform/codec/zip_writer.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace {

using platform::testing::settle;
using platform::HttpErrorClass;
using platform::testing::Reply;

// The members are set after the base class is constructed, so the documents path is asked for only
// once ServerTest's constructor has run. The callbacks never read the target's value.
class HttpQuestHeplerTest : public nettest::ServerTest {
 protected:
  static constexpr std::int64_t kLimit = 64 * 1024;

  HttpQuestHepler& helper = HttpQuestHepler::Instance();
  std::string documents = platform::Sandbox::current().documentsPath();
  std::shared_ptr<int> target = std::make_shared<int>(0);
};

bool plant(const std::string& path) {
  return platform::files::createDirectories(std::filesystem::path(path).parent_path().string()) &&
         platform::files::writeFile(path, "x");
}

TEST_F(HttpQuestHeplerTest, SynchronousGetReturnsOnlySuccessfulBodies) {
  server.route("/ok", Reply{.body = "payload"});
  server.route("/missing", Reply{.status = 404, .body = "<html>error page</html>"});
  struct Case {
    std::string url;
    std::optional<std::string> body;
    int status;
    HttpErrorClass error;
  };
  // Status 0 means that no answer came, as for a refused connection or an empty URL, while the 404
  // keeps its status and gives no body. Only the refused connection is expected as
  // connectionFailure.
  const Case cases[] = {
      {server.url("/ok"), "payload", 200, HttpErrorClass::none},
      {server.url("/missing"), std::nullopt, 404, HttpErrorClass::other},
      {server.refusingUrl("/x"), std::nullopt, 0, HttpErrorClass::connectionFailure},
      {"", std::nullopt, 0, HttpErrorClass::other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpQuestHepler::Error error;
    // Starts at a value no case expects, so the 0 of the last two cases must have been written by
    // the call.
    int status = -1;
    EXPECT_EQ(helper.SynHttpGetQuest(c.url, &error, &status), c.body);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(error.errorClass, c.error);
  }
  const platform::Dictionary header{{"X-Check", "1"}};
  // Passes no error and no status pointer, so both have to stay optional for callers that want
  // only the body.
  EXPECT_TRUE(helper.SynHttpGetQuest3(server.url("/ok"), nullptr, &header));
  EXPECT_EQ(server.lastRequest().header("X-Check"), "1");
}

TEST_F(HttpQuestHeplerTest, DownloadLandsAtDestinationAndErrorPageLeavesItAlone) {
  server.route("/file", Reply{.body = "new contents"});
  server.route("/gone", Reply{.status = 404, .body = "not found"});
  const std::string destination = documents + "/list.plist";
  ASSERT_TRUE(platform::files::writeFile(destination, "old"));
  std::vector<std::string> events;
  auto download = [&](std::string_view path) {
    helper.HttpDownloadFile(
        server.url(path), destination, kLimit, target,
        [&](platform::HttpRequest& request) {
          events.push_back("ok " + platform::valueFor(request.userInfo(), "localpath").text());
        },
        [&](HttpQuestHepler::DownloadFailure) { events.push_back("failed"); });
  };
  // The failing download goes first, while the destination still holds "old", so the unchanged
  // text shows that the 404 page was not written over it.
  download("/gone");
  settle();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "failed");
  EXPECT_EQ(platform::files::readText(destination), "old");

  download("/file");
  settle();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], "ok " + destination);
  EXPECT_EQ(platform::files::readText(destination), "new contents");
  EXPECT_EQ(platform::files::list(documents), (std::vector<std::string>{"list.plist"}));
}

// Each download goes through a temporary name of its own, "<path>_<random><microseconds>_tmp", which
// is gone once the file is in place.
TEST_F(HttpQuestHeplerTest, EachDownloadGoesThroughATemporaryNameOfItsOwn) {
  server.route("/file", Reply{.body = "contents"});
  const std::string destination = documents + "/keywords.plist";
  std::vector<std::string> temporaryPaths;
  for (int round = 0; round < 2; ++round) {
    helper.HttpDownloadFile(
        server.url("/file"), destination, kLimit, target,
        [&](platform::HttpRequest& request) { temporaryPaths.push_back(request.options().downloadTemporaryPath); },
        [](HttpQuestHepler::DownloadFailure) { ADD_FAILURE() << "the download fails"; });
    platform::testing::clock().advance(1);
    settle();
  }
  ASSERT_EQ(temporaryPaths.size(), 2u);
  for (const std::string& path : temporaryPaths) {
    // Cuts off the destination and its underscore: keywords.plist_312341_tmp leaves 312341_tmp.
    // The min keeps substr from throwing when a path is shorter than expected; middle is then
    // empty and the check below fails.
    const std::string_view middle = std::string_view(path).substr(std::min(path.size(), destination.size() + 1));
    // The size is tested before the digits because size() - 4 would wrap around for a shorter
    // view; it also refuses a bare _tmp without digits. For 312341_tmp the size is 10 and the
    // first 6 characters must be digits.
    EXPECT_TRUE(path.starts_with(destination + "_") && middle.ends_with("_tmp") && middle.size() > 4 &&
                middle.substr(0, middle.size() - 4).find_first_not_of("0123456789") == std::string_view::npos)
        << path;
    EXPECT_FALSE(platform::files::exists(path));
  }
  EXPECT_NE(temporaryPaths[0], temporaryPaths[1]);
  EXPECT_EQ(platform::files::readText(destination), "contents");
}

// A helper whose answers a subclass judges: a refused answer reaches the failure callback.
class RefusingTargetDelegate final : public TargetDelegateHelper {
 public:
  using TargetDelegateHelper::TargetDelegateHelper;
  // The bound lies between the two bodies of the test below: "long enough" has 11 bytes and is
  // accepted, "no" has 2 and is refused, though both come with the same status.
  bool isSuccessResponse(platform::HttpRequest& request) override { return request.response().body.size() > 2; }
};

TEST_F(HttpQuestHeplerTest, AFinishedAnswerGoesToTheCallbackItsCheckChooses) {
  server.route("/long", Reply{.body = "long enough"});
  server.route("/short", Reply{.body = "no"});
  std::vector<std::string> events;
  for (const char* path : {"/long", "/short"}) {
    auto request = platform::HttpRequest::create(server.url(path));
    request->onFinished([&, path](platform::HttpRequest& finished) {
      // This delegate is a temporary that lives until the end of the statement, which is enough
      // because the check and the chosen callback both run inside the call.
      RefusingTargetDelegate(
          target, [&, path](platform::HttpRequest&) { events.push_back(std::string(path) + " ok"); },
          [&, path] { events.push_back(std::string(path) + " refused"); })
          .TargetDelegateOperationFinishedWithData(finished);
    });
    request->start();
    settle();
  }
  EXPECT_EQ(events, (std::vector<std::string>{"/long ok", "/short refused"}));
}

TEST_F(HttpQuestHeplerTest, OneFailureCancelsTheRestOfTheQueue) {
  server.route("/later", Reply{.body = "fine"});
  std::vector<std::string> events;
  // The refused request has to be queued first: with one request running at a time it fails before
  // the next is sent, and its failure cancels the two behind it.
  helper.HttpDownloadFile(
      server.refusingUrl("/a"), documents + "/a", kLimit, target,
      [&](platform::HttpRequest&) { events.push_back("a ok"); },
      [&](HttpQuestHepler::DownloadFailure) { events.push_back("a failed"); });
  helper.HttpDownloadFile(
      server.url("/later"), documents + "/b", kLimit, target,
      [&](platform::HttpRequest&) { events.push_back("b ok"); },
      [&](HttpQuestHepler::DownloadFailure) { events.push_back("b failed"); });
  // Without a target nobody hears of it, yet it is cancelled all the same.
  helper.Get_HttpRequest(server.url("/later"), nullptr, nullptr, nullptr);
  settle();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events, (std::vector<std::string>{"a failed", "b failed"}));
  EXPECT_EQ(server.hits("/later"), 0);
  EXPECT_FALSE(platform::files::exists(documents + "/b"));
}

// An endless answer ends at the download's limit, leaves no file at all, and says why it failed;
// each retry starts over in the same temporary file rather than adding one.
TEST_F(HttpQuestHeplerTest, AnAnswerPastTheLimitFailsAsTooLargeAndLeavesNoFile) {
  server.route("/endless", Reply{.generated = platform::fixtures::GeneratedBody{.item = std::string(4096, 'x')}});
  std::atomic<std::size_t> endlessBytes = 0;
  // Adds up what the server sends without looking at the route. It refers to a local counter, so
  // it is taken off again before the total is compared.
  server.setSentObserver([&](const platform::testing::ServedRequest&, const Reply&, std::size_t bytes) {
    endlessBytes += bytes;
  });
  // Breaks off after 500 of 1000 bytes, both far below kLimit, so this failure has to come back as
  // other and not as answerTooLarge.
  server.route("/cut", Reply{.body = std::string(1000, 'y'), .closeAfterBodyBytes = 500});
  const std::string destination = documents + "/keywords.plist.tmp";
  struct Case {
    std::string url;
    HttpQuestHepler::DownloadFailure failure;
  };
  const Case cases[] = {
      {server.url("/endless"), HttpQuestHepler::DownloadFailure::answerTooLarge},
      {server.url("/endless"), HttpQuestHepler::DownloadFailure::answerTooLarge},
      {server.url("/cut"), HttpQuestHepler::DownloadFailure::other},
      {server.refusingUrl("/endless"), HttpQuestHepler::DownloadFailure::other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::vector<HttpQuestHepler::DownloadFailure> failures;
    helper.HttpDownloadFile(
        c.url, destination, kLimit, target, [](platform::HttpRequest&) { ADD_FAILURE() << "no answer is whole"; },
        [&](HttpQuestHepler::DownloadFailure failure) { failures.push_back(failure); });
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_EQ(failures, std::vector<HttpQuestHepler::DownloadFailure>{c.failure});
    EXPECT_EQ(platform::files::list(documents), std::vector<std::string>{});
  }
  // Both endless answers together: what the client read up to its limit, and what was on its way.
  server.setSentObserver(nullptr);
  // Twice the limit is 2 * 65536 = 131072 bytes. The bound of 67108864 leaves ample room for
  // buffered data, yet an endless answer read without a limit would pass it.
  EXPECT_LT(endlessBytes, std::size_t{64} << 20) << "the client stopped reading near the limit";
}

// What downloads of earlier runs left, a folder deep: the current and the older names go, links and
// their targets stay, and so does everything else.
TEST_F(HttpQuestHeplerTest, LeftoverDownloadsOfEarlierRunsAreRemovedWithoutFollowingLinks) {
  namespace fs = std::filesystem;
  const std::string home = platform::Sandbox::current().home();
  const std::vector<std::string> leftovers = {
      "keywords.plist.tmp.download", "keywords.plist.tmp_312341786543210987_tmp", "urllib/lib.zip_9_tmp",
      "urllib/corvane_charge_rank_data_lib.zip.download"};
  // Apart from the plain keywords.plist, each is a near miss: a_tmp has no digits, b_x1_tmp has a
  // letter among them, _12_tmp and .download have no name in front, c.zip.download lies two
  // folders down, and pack.zip.tmp has neither ending.
  const std::vector<std::string> kept = {"keywords.plist", "a_tmp", "b_x1_tmp", "_12_tmp", ".download",
                                         "urllib/deeper/c.zip.download", "skins/pack.zip.tmp"};
  for (const std::string& name : leftovers) ASSERT_TRUE(plant(documents + "/" + name));
  for (const std::string& name : kept) ASSERT_TRUE(plant(documents + "/" + name));
  ASSERT_TRUE(plant(home + "/outside/d.zip.download"));
  // The link's own name matches the pattern and so does its target's, so the checks below can tell
  // whether the link was removed or followed.
  fs::create_symlink(home + "/outside/d.zip.download", documents + "/linked.download");
  // If folder links were followed, d.zip.download would seem to lie just one folder deep, within
  // reach of the removal.
  fs::create_directory_symlink(home + "/outside", documents + "/linkedfolder");

  EXPECT_EQ(HttpQuestHepler::removeLeftoverDownloads(documents), leftovers.size());
  for (const std::string& name : leftovers) EXPECT_FALSE(platform::files::exists(documents + "/" + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(platform::files::exists(documents + "/" + name)) << name;
  EXPECT_TRUE(fs::is_symlink(documents + "/linked.download"));
  EXPECT_TRUE(platform::files::exists(home + "/outside/d.zip.download"));
  EXPECT_EQ(HttpQuestHepler::removeLeftoverDownloads(documents + "/missing"), 0u);
}

TEST_F(HttpQuestHeplerTest, PostSendsTheFormWithItsUserInfo) {
  server.route("/form", Reply{.body = "done"});
  platform::Value info;
  helper.Post_HttpRequest(
      server.url("/form"), {{"k", "a b"}, {"n", 3}}, target,
      [&](platform::HttpRequest& request) { info = platform::Value(request.userInfo()); }, [] {});
  // Without parameters nothing is sent, so the single hit and the last request checked below both
  // belong to the first call.
  helper.Post_HttpRequest(
      server.url("/form"), {}, target, [](platform::HttpRequest&) {}, [] {});
  settle();
  ASSERT_FALSE(info.isNil());
  EXPECT_EQ(server.hits("/form"), 1);
  EXPECT_EQ(server.lastRequest().formFields(), (platform::testing::HeaderList{{"k", "a b"}, {"n", "3"}}));
  EXPECT_EQ(info["url"], platform::Value(server.url("/form")));
  EXPECT_EQ(info["reqDate"]["n"], platform::Value(3));
}

TEST_F(HttpQuestHeplerTest, PackageReplacesTheFileOnlyWhenItHoldsASafePropertyList) {
  const std::string destination = documents + "/lists/blacklist.plist";
  const std::string package = documents + "/package.zip";
  std::vector<platform::codec::ZipEntry> manyEntries{{"blacklist.plist", "<plist>many</plist>"}};
  // Grows the package to 17 entries, one more than the 16 allowed, so the count alone refuses a
  // package that does hold one list.
  while (manyEntries.size() <= HttpQuestHepler::kPackageUnzipLimits.maximumEntries) {
    manyEntries.push_back({"readme" + std::to_string(manyEntries.size()) + ".txt", "x"});
  }
  struct Case {
    std::string name;
    std::vector<platform::codec::ZipEntry> entries;
    bool installed;
    std::string contents;
  };
  // The oversized list is 16777217 newlines, one byte more than 16 MiB. The escaping entry climbs
  // two levels up from where it is unpacked, and the loop looks for it in the home folder.
  const Case cases[] = {
      {"one list", {{"readme.txt", "x"}, {"blacklist.plist", "<plist>new</plist>"}}, true, "<plist>new</plist>"},
      {"no list", {{"readme.txt", "x"}}, false, "old"},
      {"escaping entry", {{"../../escape.plist", "evil"}}, false, "old"},
      {"one byte past the size",
       {{"blacklist.plist", std::string(HttpQuestHepler::kPackageUnzipLimits.maximumTotalSize + 1, '\n')}},
       false,
       "old"},
      {"one entry past the count", manyEntries, false, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::files::createDirectories(documents + "/lists"));
    // Written anew for each case, because the first one installs its list and the later ones
    // expect "old" to survive.
    ASSERT_TRUE(platform::files::writeFile(destination, "old"));
    ASSERT_TRUE(platform::codec::writeZip(package, c.entries));
    EXPECT_EQ(HttpQuestHepler::extractPkg(package, destination), c.installed);
    EXPECT_EQ(platform::files::readText(destination), c.contents);
    EXPECT_EQ(platform::files::list(documents + "/lists"), (std::vector<std::string>{"blacklist.plist"}));
    EXPECT_FALSE(platform::files::exists(platform::Sandbox::current().home() + "/escape.plist"));
    // The working folder stays, without the list it unpacked.
    const std::string tmp = platform::Sandbox::current().tmpPath();
    for (const std::string& name : platform::files::list(tmp)) {
      for (const std::string& inside : platform::files::list(tmp + "/" + name)) EXPECT_NE(inside, "blacklist.plist");
    }
  }
  // The launch's sweep knows the working folders by their names.
  const std::string tmp = platform::Sandbox::current().tmpPath();
  // At least two, from "one list" and "no list"; whether a refused package leaves a folder too is
  // left open.
  EXPECT_GE(platform::files::list(tmp).size(), 2u) << "both packages that unpacked left their working folders";
  LightUpdate::removeLeftoversOfEarlierRuns(tmp);
  EXPECT_EQ(platform::files::list(tmp), std::vector<std::string>{});
}

}  // namespace
