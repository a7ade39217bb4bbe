/*
 * Exercises the request classes against a small HTTP server inside the test process. A test routes
 * paths to canned replies, starts requests, calls settle() so that answers and delegate calls can
 * arrive, then compares what a recorder collected and what the server received. Recorders are held
 * by shared pointers that outlive the requests. The download tests also replace the reported
 * network status, because a DownloadManager starts nothing unless that status is Wi-Fi.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "net/request/background_download_task_manager.h"
#include "net/request/download_manager.h"
#include "net/request/k_market_request.h"
#include "net/request/net_request_test_support.h"
#include "platform/device/reachability.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::settle;
using platform::Value;
using platform::testing::Reply;

// The parameters go in as q, n and come out as n, q, so the expected text also fixes the key
// order. Characters that would split a query, such as "&", "=" and "/", must be escaped, a space
// becomes %20 rather than "+", and "é" becomes its two UTF-8 bytes, %C3%A9. An empty dictionary
// gives an empty string, without a "?".
TEST(ConnectionRequestHelpersTest, QueryAndFormValuesAreEscapedAsComponents) {
  const platform::Dictionary params{{"q", Value("a&b=c d/é")}, {"n", Value(3)}};
  EXPECT_EQ(NSDictionary_Rest::restString(params), "n=3&q=a%26b%3Dc%20d%2F%C3%A9");
  EXPECT_EQ(NSDictionary_Rest::restString({}), "");

  // The form body must equal the query text byte for byte, so that both ways of sending parameters
  // share one escaping.
  platform::HttpRequestOptions request;
  NSMutableURLRequest_WebServiceClient::setFormPostParameters(request, params);
  EXPECT_EQ(std::string(request.body.begin(), request.body.end()), "n=3&q=a%26b%3Dc%20d%2F%C3%A9");
  EXPECT_EQ(request.headers.value("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
}

// Turns each delegate call into one line of text, so that a test can compare outcome and order in
// a single check. The lock covers the event list in both callbacks, whichever thread delivers
// them. A nil result is written as "nil" and is not a failure.
class MarketRequestRecorder : public kMarketRequestDelegate {
 public:
  void marketRequestDidFailWithError(kMarketRequest&, const platform::HttpResponse& error) override {
    std::lock_guard lock(mutex);
    events.push_back("failed " + std::to_string(static_cast<int>(error.errorClass)));
  }
  void marketRequestDidFinishWithResult(kMarketRequest&, const Value& result) override {
    std::lock_guard lock(mutex);
    events.push_back(result.isNil() ? "nil" : "result " + result["ok"].stringValue());
  }

  std::mutex mutex;
  std::vector<std::string> events;
};

TEST(MarketRequestTest, AnswersReachTheDelegateOneAtATime) {
  platform::testing::HttpTestServer server;
  server.route("/json", Reply{.body = R"({"ok": 1})"});
  server.route("/text", Reply{.body = "not json"});
  auto recorder = std::make_shared<MarketRequestRecorder>();
  kMarketRequestQueue& queue = kMarketRequestQueue::sharedQueque();
  queue.sendRequest(kMarketRequest::requestWithCallbackDelegate(recorder, "GET", server.url("/json"),
                                                                platform::Dictionary{{"q", Value("a b")}}));
  // An empty dictionary still counts as parameters: the URL gets its "?" with nothing behind it.
  // The refused request below passes nullopt, which means no parameters at all.
  queue.sendRequest(
      kMarketRequest::requestWithCallbackDelegate(recorder, "GET", server.url("/json"), platform::Dictionary{}));
  queue.sendRequest(kMarketRequest::requestWithCallbackDelegate(recorder, "POST", server.url("/text"),
                                                                platform::Dictionary{{"k", Value("v")}}));
  queue.sendRequest(
      kMarketRequest::requestWithCallbackDelegate(recorder, "GET", server.refusingUrl("/x"), std::nullopt));
  settle();

  // The events stand in the order of sending. The text reply is not JSON, yet its request
  // finished, so it arrives as a nil result; only the refused connection takes the failure path,
  // with the number of its error class.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"result 1", "result 1", "nil", "failed 1"}));
  const auto requests = server.requests();
  // Four requests were sent, but the refused one never reached this server. The size is asserted
  // first because the lines below index into the list.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].query, "q=a%20b");
  EXPECT_EQ(requests[1].query, "");  // a bare "?"
  EXPECT_EQ(requests[2].method, "POST");
  EXPECT_EQ(requests[2].body, "k=v");
}

class DownloadRecorder : public DownloadManagerDelegate {
 public:
  void downloadManager(DownloadManager&, int flag, const std::optional<platform::Data>& data) override {
    flags.push_back(flag);
    bytes = data ? std::string(data->begin(), data->end()) : "<none>";
  }
  std::vector<int> flags;
  std::string bytes;
};

// Sets Wi-Fi before each test, since startDownload() would otherwise depend on the machine's own
// network, and lifts the override afterwards so that it does not reach later tests. The manager
// holds its delegate weakly, so the recorder member is what keeps the recorder alive.
class DownloadManagerTest : public nettest::ServerTest {
 protected:
  void SetUp() override { platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi); }
  void TearDown() override { platform::Reachability::setOverride(std::nullopt); }

  std::unique_ptr<DownloadManager> make(const std::string& url, std::optional<std::string> target,
                                        std::int64_t maxBytes = 1024) {
    auto manager = std::make_unique<DownloadManager>(url, std::move(target), maxBytes);
    manager->setDelegate(recorder);
    return manager;
  }

  std::shared_ptr<DownloadRecorder> recorder = std::make_shared<DownloadRecorder>();
};

// Runs each outcome through a fresh manager and checks the flag, the bytes, the busy mark, the
// too-large mark and the file on disk together.
TEST_F(DownloadManagerTest, EveryOutcomeReachesTheDelegateAndEndsTheBusyMark) {
  server.route("/names", Reply{.body = "name list"});
  server.route("/missing", Reply{.status = 404, .body = "no such file"});
  const std::string target = platform::Sandbox::current().documentsPath() + "/search.names";
  struct Case {
    std::string url;
    std::optional<std::string> target;
    int flag;
    std::string bytes;
    bool written;
    std::int64_t maxBytes = 1024;
    bool tooLarge = false;
  };
  // "name list" is 9 bytes long. A limit of 8 therefore fails and sets the too-large mark, while a
  // limit of 9 passes: the limit itself is still allowed. Without a target path the bytes arrive
  // but no file appears.
  const Case cases[] = {
      {server.url("/names"), target, DownloadManager::kFlagFinished, "name list", true},
      {server.url("/names"), std::nullopt, DownloadManager::kFlagFinished, "name list", false},
      {server.url("/missing"), target, DownloadManager::kFlagFailed, "<none>", false},
      {server.refusingUrl("/names"), target, DownloadManager::kFlagFailed, "<none>", false},
      {server.url("/names"), target, DownloadManager::kFlagFailed, "<none>", false, 8, true},
      {server.url("/names"), target, DownloadManager::kFlagFinished, "name list", true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + " at most " + std::to_string(c.maxBytes));
    // Every case looks at the same path, so a file left by the case before would pass for one
    // written by this case.
    platform::files::remove(target);
    recorder->flags.clear();
    std::unique_ptr<DownloadManager> manager = make(c.url, c.target, c.maxBytes);
    manager->startDownload();
    EXPECT_TRUE(manager->isDownloading());
    settle();
    // Only the flags are cleared between cases. Without a new flag, the bytes checked below would
    // still be those of the previous case.
    ASSERT_FALSE(recorder->flags.empty());
    EXPECT_EQ(recorder->flags, std::vector<int>{c.flag});
    EXPECT_EQ(recorder->bytes, c.bytes);
    EXPECT_FALSE(manager->isDownloading());
    EXPECT_EQ(manager->answerWasTooLarge(), c.tooLarge);
    // A missing file reads as an empty string here, so failed cases and the case without a target
    // expect "".
    EXPECT_EQ(platform::files::readText(target).value_or(""), c.written ? "name list" : "");
  }
}

TEST_F(DownloadManagerTest, MobileNetworkStartsNothingAndASecondStartReplacesTheFirst) {
  // The delay keeps the first download running when the second start comes, so there is something
  // to replace.
  server.route("/names", Reply{.body = "name list", .delaySeconds = 0.2});
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWWAN);
  std::unique_ptr<DownloadManager> manager = make(server.url("/names"), std::nullopt);
  manager->startDownload();
  // No settle() is needed: off Wi-Fi the delegate is told inside startDownload() itself.
  EXPECT_EQ(recorder->flags, std::vector<int>{DownloadManager::kFlagNotOnWiFi});
  EXPECT_FALSE(manager->isDownloading());

  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  recorder->flags.clear();
  manager->startDownload();
  manager->startDownload();
  settle();
  ASSERT_FALSE(recorder->flags.empty());
  // The first was cancelled on the main thread before it could answer: it is never heard of.
  EXPECT_EQ(recorder->flags, std::vector<int>{DownloadManager::kFlagFinished});

  manager->cacelConnect();  // after the end it only clears the mark
  EXPECT_FALSE(manager->isDownloading());
}

TEST_F(DownloadManagerTest, BackgroundDownloadRunsOneAtATimeAndKeepsNoFile) {
  server.route("/file", Reply{.body = "payload"});
  // Points the download host at the test server, so that downloadNew() fetches from there.
  platform::ServerHosts::shared().set(BackgroundDowloadTaskManager::kDownloadHost, server.url("/file"));
  BackgroundDowloadTaskManager& manager = BackgroundDowloadTaskManager::sharedSingleton();
  EXPECT_TRUE(manager.downloadNew());
  // The first download is still under way, so the second is turned away with false instead of
  // being queued.
  EXPECT_FALSE(manager.download(server.url("/file")));
  settle();
  ASSERT_FALSE(manager.isDownloading());
  // The query carries the time in whole seconds since 1970, which tells downloadNew()'s request
  // from one for the plain URL.
  EXPECT_EQ(server.lastRequest().query, "s=" + std::to_string(platform::nowSince1970Whole()));
  EXPECT_FALSE(platform::files::exists(platform::Sandbox::current().tmpPath() + "/" + manager.backgroundSession()));
}

}  // namespace
