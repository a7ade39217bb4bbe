#include "platform/net/http_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/net_test_support.h"
#include "platform/testing/held_reply.h"
#include "platform/testing/settle.h"

namespace platform::testing {
namespace {

// Follows how many requests are between their start and their end, and in which order they end.
struct ConcurrencyProbe : HttpRequestDelegate {
  int active = 0;
  int mostActive = 0;
  std::vector<std::int64_t> endOrder;
  std::vector<std::string> outcomes;  // by end order: "finished 200", "failed 3"...

  void requestStarted(HttpRequest&) override { mostActive = std::max(mostActive, ++active); }
  void requestFinished(HttpRequest& request) override { end(request, "finished " + std::to_string(request.response().status)); }
  void requestFailed(HttpRequest& request) override {
    end(request, "failed " + std::to_string(static_cast<int>(request.response().errorClass)));
  }
  void end(HttpRequest& request, std::string outcome) {
    --active;
    endOrder.push_back(request.tag());
    outcomes.push_back(std::move(outcome));
  }
};

class HttpQueueTest : public NetTest {
 protected:
  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override { settle(); }

  std::shared_ptr<HttpRequest> probed(const std::string& url, std::int64_t tag) {
    auto request = HttpRequest::create(url);
    request->setDelegate(&probe);
    request->setTag(tag);
    return request;
  }

  ConcurrencyProbe probe;
};

TEST_F(HttpQueueTest, WidthLimitsHowManyRunAtOnce) {
  for (int width : {1, 3}) {
    SCOPED_TRACE(width);
    probe = {};
    HeldReply answers(server, "/r", Reply{.body = "ok"});
    HttpQueue queue(width);
    for (int tag = 1; tag <= 3; ++tag) queue.add(probed(server.url("/r"), tag));
    ASSERT_TRUE(waitFor([&] { return probe.active == width; }));
    answers.release();
    ASSERT_TRUE(settle());
    ASSERT_EQ(probe.endOrder.size(), 3u);
    EXPECT_EQ(probe.mostActive, width);
    if (width == 1) {
      EXPECT_EQ(probe.endOrder, (std::vector<std::int64_t>{1, 2, 3}));
    }
  }
}

TEST_F(HttpQueueTest, WideningARunningQueueStartsTheWaitingRequests) {
  HeldReply answers(server, "/r", Reply{.body = "ok"});
  HttpQueue queue(1);
  for (int tag = 1; tag <= 3; ++tag) queue.add(probed(server.url("/r"), tag));
  ASSERT_TRUE(waitFor([&] { return probe.active == 1; }));
  EXPECT_EQ(queue.requestCount(), 3u);
  queue.setWidth(3);
  ASSERT_TRUE(waitFor([&] { return probe.active == 3; }));
  answers.release();
  ASSERT_TRUE(settle());
  ASSERT_EQ(probe.endOrder.size(), 3u);
  EXPECT_EQ(probe.mostActive, 3);
  EXPECT_EQ(queue.requestCount(), 0u);
}

TEST_F(HttpQueueTest, FailureCancelsTheOthersOnlyWhenAsked) {
  server.route("/stall", Reply{.body = "never", .delaySeconds = 5});
  server.route("/slow", Reply{.body = "ok", .delaySeconds = 0.4});
  server.route("/ok", Reply{.body = "ok"});
  for (bool cancels : {true, false}) {
    SCOPED_TRACE(cancels);
    probe = {};
    HttpQueue queue(2);
    queue.setCancelsAllOnFailure(cancels);
    const int okHitsBefore = server.hits("/ok");
    // It fails (times out) only once all three are in the queue.
    auto failing = probed(server.url("/stall"), 1);
    failing->options().timeoutSeconds = 0.1;
    queue.add(failing);
    queue.add(probed(server.url("/slow"), 2));  // running when the first fails
    queue.add(probed(server.url("/ok"), 3));    // still waiting
    ASSERT_TRUE(settle());
    ASSERT_EQ(probe.endOrder.size(), 3u);
    if (cancels) {
      EXPECT_EQ(probe.outcomes, (std::vector<std::string>{"failed 2", "failed 3", "failed 3"}));
      EXPECT_EQ(server.hits("/ok"), okHitsBefore);
    } else {
      EXPECT_EQ(probe.outcomes.front(), "failed 2");
      EXPECT_EQ(std::count(probe.outcomes.begin(), probe.outcomes.end(), "finished 200"), 2);
    }
  }
}

TEST_F(HttpQueueTest, AFailureCancelsWhatJoinsBeforeTheMainLoopHearsOfIt) {
  server.route("/ok", Reply{.body = "ok"});
  HttpQueue queue(1);
  queue.setCancelsAllOnFailure(true);
  auto failing = probed(server.refusingUrl("/refused"), 1);
  auto retry = probed(server.url("/ok"), 4);
  failing->onFailed([&](HttpRequest&) { queue.add(retry); });
  queue.add(failing);
  // The network thread is through with the failure once the request has left the queue. Waiting
  // for that here, without a turn of the main loop, is what a slow main thread amounts to; the
  // settle point cannot stand in, since it turns the loop. Its bound holds on a loaded machine.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSettleLimitSeconds);
  while (queue.requestCount() != 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  ASSERT_EQ(queue.requestCount(), 0u);

  queue.add(probed(server.url("/ok"), 2));
  queue.add(probed(server.url("/ok"), 3));
  EXPECT_EQ(queue.requestCount(), 2u);
  ASSERT_TRUE(settle());
  ASSERT_EQ(probe.endOrder.size(), 4u);
  EXPECT_EQ(probe.endOrder, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(probe.outcomes, (std::vector<std::string>{"failed 1", "failed 3", "failed 3", "finished 200"}));
  EXPECT_EQ(server.hits("/ok"), 1);  // only the request added once the failure was told
}

TEST_F(HttpQueueTest, CancelAllSilencesRunningAndWaitingRequests) {
  server.route("/slow", Reply{.body = "late", .delaySeconds = 5});
  server.route("/quick", Reply{.body = "quick"});
  HttpQueue queue(2);
  for (int tag = 1; tag <= 4; ++tag) queue.add(probed(server.url("/slow"), tag));
  ASSERT_TRUE(waitFor([&] { return probe.active == 2; }));
  queue.cancelAll();
  EXPECT_EQ(queue.requestCount(), 0u);

  RecordingDelegate after;
  auto quick = HttpRequest::create(server.url("/quick"));
  quick->setDelegate(&after);
  queue.add(quick);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(after.ended);
  EXPECT_TRUE(probe.endOrder.empty());
  EXPECT_EQ(probe.mostActive, 2);  // the waiting two never started
  EXPECT_LE(server.hits("/slow"), 2);
}

}  // namespace
}  // namespace platform::testing
