/*
 * Drives the cache, the single caches and the retry invoker with a test clock, so that expiry,
 * sweeps and retries happen at exact times without real waiting. Cache tests share a fixture bound
 * to the shared instance; their entry and sweep counts are absolute, so they need an instance that
 * is fresh for the test. Advancing the clock alone exercises expiry on reading, while settling
 * also lets timers and background sweeps run.
 */
#include "common/foundation/cvn_cache.h"

#include <gtest/gtest.h>

#include "common/foundation/cvn_auto_retry_invoker.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace {

using platform::RunLoop;
using platform::Value;

class CvnCacheTest : public ::testing::Test {
 protected:
  CvnCache& cache = CvnCache::sharedInstance();

  // Lets the sweep timer fire and the sweep's background thread end, timer request for the next
  // sweep included.
  void sweepAfter(double seconds, std::size_t expectedSweeps) {
    // Settling must succeed before the count is read, since the sweep ends on another thread.
    ASSERT_TRUE(platform::testing::settleFor(seconds));
    EXPECT_EQ(cache.sweepCount(), expectedSweeps);
  }
};

TEST_F(CvnCacheTest, EntriesLiveThroughTheSecondOfTheirExpireTime) {
  cache.addObject(Value("v"), "k", 60);
  // The advances add up to 59, 60, 60.9 and 61 seconds. At 60.9 the whole second is still 60,
  // equal to the expire time, so the entry lives; at 61 it is stale.
  struct Step {
    double advance;
    bool present;
  } steps[] = {{59, true}, {1, true}, {0.9, true}, {0.1, false}};
  for (const Step& s : steps) {
    platform::testing::clock().advance(s.advance);
    EXPECT_EQ(cache.containsKey("k"), s.present);
    EXPECT_EQ(cache.objectForKey("k"), s.present ? Value("v") : Value());
  }
  EXPECT_EQ(cache.itemCount(), 0u) << "the stale entry was removed when it was met";
}

TEST_F(CvnCacheTest, AddingReplacesAndNonPositiveExpireRemoves) {
  cache.addObject(Value(1), "k", 10);
  cache.addObject(Value(2), "k", 100);
  platform::testing::clock().advance(50);
  EXPECT_EQ(cache.objectForKey("k"), Value(2)) << "the second object with the second expire time";
  // A live entry is stored first in each round, so the check shows that the second add removes it
  // rather than merely storing nothing.
  for (double expire : {0.0, -1.0}) {
    cache.addObject(Value(3), "k", 100);
    cache.addObject(Value(4), "k", expire);
    EXPECT_FALSE(cache.containsKey("k")) << expire;
  }
  cache.addObject(Value(5), "k", 100);
  cache.addObject(Value(), "k", 100);
  EXPECT_FALSE(cache.containsKey("k"));
}

TEST_F(CvnCacheTest, OneSweepChainEvery30SecondsUntilTheCacheIsEmpty) {
  EXPECT_FALSE(cache.isTimerRunning());
  // The short entries expire at 10 and the long one at 70, counted from the start. The sweep at 30
  // removes the fifty, the one at 60 keeps the long entry, and the one at 90 removes it and ends
  // the chain.
  for (int i = 0; i < 50; ++i) cache.addObject(Value(i), "short" + std::to_string(i), 10);
  cache.addObject(Value("long"), "long", 70);
  EXPECT_TRUE(cache.isTimerRunning());

  sweepAfter(30, 1);  // one chain: one sweep for the fifty adds
  EXPECT_EQ(cache.itemCount(), 1u) << "the sweep removed the expired entries";
  EXPECT_TRUE(cache.isTimerRunning());
  sweepAfter(30, 2);
  EXPECT_EQ(cache.itemCount(), 1u);
  sweepAfter(30, 3);
  EXPECT_EQ(cache.itemCount(), 0u);
  EXPECT_FALSE(cache.isTimerRunning()) << "sweeping stops once the cache is empty";

  // Time for four more sweeps passes, and the unchanged count shows that no timer was left behind.
  platform::testing::settleFor(120);
  EXPECT_EQ(cache.sweepCount(), 3u);

  cache.addObject(Value("again"), "k", 10);
  EXPECT_TRUE(cache.isTimerRunning()) << "the next add starts a new chain";
  sweepAfter(30, 4);
}

TEST_F(CvnCacheTest, SingleCacheMakesItsObjectAgainAfterItExpires) {
  int made = 0;
  auto single = Sel_CvnSingleCache::cacheWithExpire(
      60, [&](const Value& context) { return Value(context.text() + std::to_string(++made)); }, Value("obj"));
  EXPECT_EQ(single->obj(), Value("obj1"));
  // Exactly 60 seconds on, the object is still valid; one more second makes it stale and calls the
  // creator again.
  platform::testing::clock().advance(60);
  EXPECT_EQ(single->obj(), Value("obj1"));
  platform::testing::clock().advance(1);
  EXPECT_EQ(single->obj(), Value("obj2"));
  single->setObj(Value("set"));
  EXPECT_EQ(single->obj(), Value("set"));
  // Storing an object directly does not go through the creator.
  EXPECT_EQ(made, 2);

  EXPECT_EQ(cache.itemCount(), 1u);
  single.reset();
  EXPECT_EQ(cache.itemCount(), 0u) << "the single cache's end removes its entry";
}

TEST_F(CvnCacheTest, SingleCacheAsksItsCreatorAgainWhileItMakesNothing) {
  int asked = 0;
  Sel_CvnSingleCache single(60, [&](const Value&) {
    ++asked;
    return Value();
  }, Value());
  EXPECT_TRUE(single.obj().isNil());
  EXPECT_TRUE(single.obj().isNil());
  // A nil result is not stored, so both reads reach the creator.
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(CvnSingleCache(60).obj().isNil()) << "the plain single cache makes nothing";
  EXPECT_TRUE(Sel_CvnSingleCache(60, nullptr, Value()).obj().isNil());
}

TEST_F(CvnCacheTest, DisposeAndRelease) {
  auto single = CvnSingleCache::cacheWithExpire(5);
  single->setObj(Value(1));
  std::weak_ptr<CvnSingleCache> watch = single;
  EXPECT_FALSE(single->isDisposed());
  CvnDisposableObject::disposeAndRelease(single);
  EXPECT_FALSE(single);
  // The holder was the only owner, so giving it up destroys the single cache, whose destructor
  // removes the entry.
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(cache.itemCount(), 0u);
}

TEST(CvnAutoRetryInvokerTest, RetriesAtTheIntervalUntilSuccessOrTheLastTry) {
  // With three failures and a limit of ten, the fourth call succeeds and ends the retries. Limits
  // of 0 and -3 prevent even the first call.
  struct Case {
    int failuresBeforeSuccess;
    int maxTryTimes;
    int expectedCalls;
  } cases[] = {{3, 10, 4}, {100, 10, 10}, {100, 1, 1}, {0, 5, 1}, {100, 0, 0}, {100, -3, 0}};
  for (const Case& c : cases) {
    std::vector<double> callTimes;
    double start = platform::testing::clock().now();
    CvnAutoRetryInvoker::startWithTimeInterval(
        30,
        [&](const Value& userInfo) {
          EXPECT_EQ(userInfo, Value("info"));
          callTimes.push_back(platform::testing::clock().now() - start);
          // The current call is already in the list, so with three failures wanted the sizes 1 to
          // 3 report failure and 4 reports success.
          return static_cast<int>(callTimes.size()) > c.failuresBeforeSuccess;
        },
        c.maxTryTimes, Value("info"));
    EXPECT_EQ(callTimes.size(), c.expectedCalls > 0 ? 1u : 0u) << "the first try runs inside the start call";
    // Ten tries end at 270 seconds; running on to 600 would expose any extra call.
    RunLoop::main().advanceBy(30 * 20);
    ASSERT_EQ(static_cast<int>(callTimes.size()), c.expectedCalls) << c.failuresBeforeSuccess << "/" << c.maxTryTimes;
    for (std::size_t i = 0; i < callTimes.size(); ++i) EXPECT_DOUBLE_EQ(callTimes[i], 30.0 * static_cast<double>(i));
  }
}

TEST(CvnAutoRetryInvokerTest, MissingOperationCountsAsSuccess) {
  CvnAutoRetryInvoker::startWithTimeInterval(1, nullptr, 5);
  int calls = 0;
  // Without a limit, success alone stops the calls: they come at 0, 1 and 2 seconds, and the rest
  // of the ten stays quiet.
  CvnAutoRetryInvoker::startWithTimeInterval(1, [&](const Value&) { return ++calls == 3; });
  RunLoop::main().advanceBy(10);
  EXPECT_EQ(calls, 3);
}

}  // namespace
