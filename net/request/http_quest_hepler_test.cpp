#include "net/request/http_quest_hepler.h"

#include "net/request/net_request_test_support.h"
#include "platform/codec/zip_writer.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::settle;
using platform::HttpErrorClass;
using platform::testing::Reply;

class HttpQuestHeplerTest : public nettest::ServerTest {
 protected:
  HttpQuestHepler& helper = HttpQuestHepler::Instance();
  std::string documents = platform::Sandbox::current().documentsPath();
  std::shared_ptr<int> target = std::make_shared<int>(0);
};

TEST_F(HttpQuestHeplerTest, SynchronousGetReturnsOnlySuccessfulBodies) {
  server.route("/ok", Reply{.body = "payload"});
  server.route("/missing", Reply{.status = 404, .body = "<html>error page</html>"});
  struct Case {
    std::string url;
    std::optional<std::string> body;
    int status;
    HttpErrorClass error;
  };
  const Case cases[] = {
      {server.url("/ok"), "payload", 200, HttpErrorClass::none},
      {server.url("/missing"), std::nullopt, 404, HttpErrorClass::other},
      {server.refusingUrl("/x"), std::nullopt, 0, HttpErrorClass::connectionFailure},
      {"", std::nullopt, 0, HttpErrorClass::other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpQuestHepler::Error error;
    int status = -1;
    EXPECT_EQ(helper.SynHttpGetQuest(c.url, &error, &status), c.body);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(error.errorClass, c.error);
  }
  const platform::Dictionary header{{"X-Check", "1"}};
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
        server.url(path), destination, target,
        [&](platform::HttpRequest& request) {
          events.push_back("ok " + platform::valueFor(request.userInfo(), "localpath").text());
        },
        [&] { events.push_back("failed"); });
  };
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

TEST_F(HttpQuestHeplerTest, OneFailureCancelsTheRestOfTheQueue) {
  server.route("/later", Reply{.body = "fine"});
  std::vector<std::string> events;
  helper.HttpDownloadFile(
      server.refusingUrl("/a"), documents + "/a", target, [&](platform::HttpRequest&) { events.push_back("a ok"); },
      [&] { events.push_back("a failed"); });
  helper.HttpDownloadFile(
      server.url("/later"), documents + "/b", target, [&](platform::HttpRequest&) { events.push_back("b ok"); },
      [&] { events.push_back("b failed"); });
  // Without a target nobody hears of it, yet it is cancelled all the same.
  helper.Get_HttpRequest(server.url("/later"), nullptr, nullptr, nullptr);
  settle();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events, (std::vector<std::string>{"a failed", "b failed"}));
  EXPECT_EQ(server.hits("/later"), 0);
  EXPECT_FALSE(platform::files::exists(documents + "/b"));
}

TEST_F(HttpQuestHeplerTest, PostSendsTheFormWithItsUserInfo) {
  server.route("/form", Reply{.body = "done"});
  platform::Value info;
  helper.Post_HttpRequest(
      server.url("/form"), {{"k", "a b"}, {"n", 3}}, target,
      [&](platform::HttpRequest& request) { info = platform::Value(request.userInfo()); }, [] {});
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
  struct Case {
    std::string name;
    std::vector<platform::codec::ZipEntry> entries;
    bool installed;
    std::string contents;
  };
  const Case cases[] = {
      {"one list", {{"readme.txt", "x"}, {"blacklist.plist", "<plist>new</plist>"}}, true, "<plist>new</plist>"},
      {"no list", {{"readme.txt", "x"}}, false, "old"},
      {"escaping entry", {{"../../escape.plist", "evil"}}, false, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::files::createDirectories(documents + "/lists"));
    ASSERT_TRUE(platform::files::writeFile(destination, "old"));
    ASSERT_TRUE(platform::codec::writeZip(package, c.entries));
    EXPECT_EQ(HttpQuestHepler::extractPkg(package, destination), c.installed);
    EXPECT_EQ(platform::files::readText(destination), c.contents);
    EXPECT_EQ(platform::files::list(documents + "/lists"), (std::vector<std::string>{"blacklist.plist"}));
    EXPECT_FALSE(platform::files::exists(platform::Sandbox::current().home() + "/escape.plist"));
    EXPECT_EQ(platform::files::list(platform::Sandbox::current().tmpPath()), std::vector<std::string>{});
  }
}

}  // namespace
