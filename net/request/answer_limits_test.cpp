// Every request layer holds a server's answer in memory only up to the server-answer limit: an
// endless answer on a configuration path ends as a failure after about a megabyte, where it ran to
// 32 MiB before, eight at a time.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "net/request/answer_limits.h"
#include "net/request/http_quest_hepler.h"
#include "net/request/k_market_request.h"
#include "net/request/km_http_request.h"
#include "net/request/net_request_test_support.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::Reply;

constexpr std::size_t kLimit = answer_limits::kServerAnswerBytes;
// What one connection may have had on its way when the client stopped reading: the loopback's
// socket buffers, a few MB.
constexpr std::size_t kInFlight = std::size_t{15} << 20;

class KMRecorder : public platform::HttpRequestDelegate {
 public:
  void requestReceivedData(platform::HttpRequest&, std::span<const std::uint8_t> chunk, std::int64_t,
                           std::int64_t) override {
    received += chunk.size();
  }
  void requestFailed(platform::HttpRequest& request) override { tooLarge = request.response().bodyTooLarge; }
  std::size_t received = 0;
  bool tooLarge = false;
};

class MarketRecorder : public kMarketRequestDelegate {
 public:
  void marketRequestDidFailWithError(kMarketRequest&, const platform::HttpResponse& error) override {
    tooLarge = error.bodyTooLarge;
  }
  void marketRequestDidFinishWithResult(kMarketRequest&, const platform::Value&) override { ADD_FAILURE(); }
  std::atomic<bool> tooLarge = false;
};

class AnswerLimitsTest : public nettest::ServerTest {
 protected:
  void SetUp() override {
    for (const char* path : {"/asi", "/km", "/helper", "/market"}) {
      server.route(path, Reply{.generated = platform::fixtures::GeneratedBody{.item = std::string(4096, 'x')}});
    }
    server.setSentObserver([this](const platform::testing::ServedRequest& request, const Reply&, std::size_t bytes) {
      std::lock_guard lock(mutex);
      sent[request.path] += bytes;
    });
  }
  void TearDown() override { server.setSentObserver(nullptr); }

  std::size_t sentTo(const std::string& path) {
    std::lock_guard lock(mutex);
    return sent[path];
  }

  std::mutex mutex;
  std::map<std::string, std::size_t> sent;
};

TEST_F(AnswerLimitsTest, EndlessAnswersStopAtTheServerAnswerLimitInEveryLayer) {
  nettest::RecordingRequestDelegate asiDelegate;
  auto asi = httpRequestWithASI::create();
  asi->setURL(server.url("/asi"));
  asi->setDelegate(&asiDelegate);
  asi->start();

  KMRecorder kmDelegate;
  KMHttpRequest km;
  km.setDelegate(&kmDelegate);
  km.get(server.url("/km"), 0, {});

  HttpQuestHepler::Error error;
  EXPECT_FALSE(HttpQuestHepler::Instance().SynHttpGetQuest3(server.url("/helper"), &error, nullptr));
  EXPECT_NE(error.description.find("larger than " + std::to_string(kLimit)), std::string::npos) << error.description;

  auto market = std::make_shared<MarketRecorder>();
  kMarketRequestQueue::sharedQueque().sendRequest(
      kMarketRequest::requestWithCallbackDelegate(market, "GET", server.url("/market"), std::nullopt));
  kMarketRequestQueue::sharedQueque().waitUntilAllFinished();
  ASSERT_TRUE(platform::testing::settle());

  EXPECT_EQ(asiDelegate.events.back(), "failed 3");
  EXPECT_LE(asiDelegate.chunks.size(), kLimit);
  EXPECT_TRUE(kmDelegate.tooLarge);
  EXPECT_LE(kmDelegate.received, kLimit);
  EXPECT_TRUE(market->tooLarge);
  for (const char* path : {"/asi", "/km", "/helper", "/market"}) EXPECT_LT(sentTo(path), kLimit + kInFlight) << path;
}

}  // namespace
