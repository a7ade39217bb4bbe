// The per-app record cache: freshness, synchronous and background fetches, "empty" records,
// refused answers, file names and the file writes a storage clean holds off.

#include <gtest/gtest.h>

#include <atomic>
#include <limits>

#include "apps/apps_test_support.h"
#include "apps/info/app_info_cache.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::Reply;

// Seconds, the unit of the stored record times and of RunLoop::advanceBy, so ages and clock steps
// can be written in hours.
constexpr double kHour = 3600;

// Each test gets its own HTTP server and a newly started app, while the cache under test stays the
// shared instance the app itself uses. Time is moved by hand through the main run loop, so a day
// of waiting takes no real time.
class AppInfoCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::startApp();
    nettest::pointHostsAt(server_.url(""));
  }
  static AppInfoCache& cache() { return AppInfoCache::findCurrentInstance(); }
  // A cache file holding one record stored that long ago.
  void storeRecordAged(const std::string& name, double seconds) {
    platform::Value stored(appstest::record("7", "Old"));
    // The age is set through the stored time alone: an age of 23 hours is written as now minus
    // 82800 seconds. The record goes through the real cache file, so reading that file is tested
    // along with it.
    stored.set("time", platform::Value(platform::nowSince1970() - seconds));
    ASSERT_TRUE(AppInfoCache::WriteSrvDataToCache({{name, stored}}));
  }
  // The route must match the path the cache requests, and hits() counts on the same path; with
  // another prefix the checks for zero hits would pass without proving anything.
  void serve(const std::string& name, Reply reply) { server_.route("/dataenergy/" + name, std::move(reply)); }
  int hits(const std::string& name) const { return server_.hits("/dataenergy/" + name); }

  platform::testing::HttpTestServer server_;
};

TEST_F(AppInfoCacheTest, ARecordServesADayAndIsThenRefetchedWhileTheOldCopyServes) {
  storeRecordAged("a.json", 23 * kHour);
  serve("a.json", Reply{200, {}, appstest::json(appstest::record("7", "New"))});
  EXPECT_EQ(cache().cacheDataWithKey("a.json", true)["en"].text(), "Old");
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(hits("a.json"), 0) << "23 hours old: no fetch";

  // The clock moves from 23 to 25 hours of age, past the one-day limit. Both of the next calls run
  // before settle(), so neither can see the answer of the fetch the other one started.
  platform::RunLoop::main().advanceBy(2 * kHour);
  EXPECT_EQ(cache().cacheDataWithKey("a.json", true)["en"].text(), "Old") << "25 hours old: answered at once";
  EXPECT_EQ(cache().cacheDataWithKey("a.json", true)["en"].text(), "Old") << "asked again before the answer";
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(hits("a.json"), 2) << "each stale answer starts its fetch";
  // Asked without the synchronous flag, so "New" can only come from the copy the background
  // fetches stored.
  EXPECT_EQ(cache().cacheDataWithKey("a.json", false)["en"].text(), "New");
}

// A record's time another version or a wrong clock stored is no fetch: the record is fetched again
// as a day-old one is, while the stored copy serves.
TEST_F(AppInfoCacheTest, ARecordWithAnImplausibleTimeIsFetchedAgain) {
  // The two integer limits would overflow in a plain integer subtraction from the current time.
  // The last value lies 86401 seconds ahead, one more than a day. A time in the future is not
  // wrong in itself, because "empty" records are dated 82800 seconds ahead and must still count as
  // fresh.
  const platform::Value times[] = {platform::Value(std::numeric_limits<std::int64_t>::min()),
                                   platform::Value(std::numeric_limits<std::int64_t>::max()),
                                   platform::Value(4102444800.0), platform::Value(-86400.0),
                                   platform::Value(platform::nowSince1970() + 86401)};
  platform::Dictionary records;
  for (std::size_t index = 0; index < std::size(times); ++index) {
    platform::Value stored(appstest::record("7", "Old"));
    stored.set("time", times[index]);
    records["t" + std::to_string(index) + ".json"] = stored;
  }
  ASSERT_TRUE(AppInfoCache::WriteSrvDataToCache(records));
  for (const auto& [name, stored] : records) {
    SCOPED_TRACE(stored["time"].description());
    // Every record has its own file name, so the count of one hit below belongs to this time value
    // alone.
    serve(name, Reply{200, {}, appstest::json(appstest::record("7", "New"))});
    EXPECT_EQ(cache().cacheDataWithKey(name, true)["en"].text(), "Old");
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_EQ(hits(name), 1);
  }
}

TEST_F(AppInfoCacheTest, AMissingRecordIsFetchedFirstOnlyWhenSynchronousWasAsked) {
  serve("s.json", Reply{200, {}, appstest::json(appstest::record("1", "Sync"))});
  serve("b.json", Reply{200, {}, appstest::json(appstest::record("2", "Background"))});
  EXPECT_EQ(cache().cacheDataWithKey("s.json", true)["en"].text(), "Sync");
  EXPECT_TRUE(cache().cacheDataWithKey("b.json", false).isNil());
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_FALSE(cache().cacheDataWithKey("b.json", false).isNil());
  EXPECT_EQ(hits("b.json"), 1) << "a fresh record is not asked again";
  // An empty file name gets nil even with the synchronous flag set.
  EXPECT_TRUE(cache().cacheDataWithKey("", true).isNil());
}

// Asked from a worker, the record is looked up on the main thread, with the same rules, and the
// worker finds the answer under "r" once its call returns.
TEST_F(AppInfoCacheTest, AskedFromAWorkerTheAnswerComesBackUnderR) {
  storeRecordAged("kept.json", kHour);
  serve("s.json", Reply{200, {}, appstest::json(appstest::record("1", "Sync"))});
  serve("b.json", Reply{200, {}, appstest::json(appstest::record("2", "Background"))});
  platform::Dictionary kept{{"p", platform::Value("kept.json")}};
  platform::Dictionary fetched{{"p", platform::Value("s.json")}, {"p2", platform::Value(true)}};
  platform::Dictionary notWaitedFor{{"p", platform::Value("b.json")}};
  platform::Dictionary noName;
  // Starts as true so that the later check fails if the worker never ran, rather than passing on
  // an initial value.
  std::atomic<bool> onMain = true;
  // The worker waits in each call until the main thread has answered, so the main thread must
  // reach settle() below to serve it. The dictionaries are captured by reference and may be read
  // only after settle() has returned.
  platform::DispatchQueue::global().async([&] {
    onMain = platform::RunLoop::isMainThread();
    for (platform::Dictionary* call : {&kept, &fetched, &notWaitedFor, &noName}) {
      cache().cacheDataWithKeyOnMainThread(*call);
    }
  });
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(onMain) << "the calls came from a worker";
  EXPECT_EQ(kept["r"]["en"].text(), "Old");
  EXPECT_EQ(fetched["r"]["en"].text(), "Sync") << "synchronous: fetched before the answer";
  // Checked before the value is read, because reading a missing key would look the same as an
  // answer of nil.
  ASSERT_TRUE(notWaitedFor.contains("r"));
  EXPECT_TRUE(notWaitedFor["r"].isNil()) << "without \"p2\" the first answer is nil";
  EXPECT_EQ(hits("b.json"), 1) << "and the record is fetched in the background";
  ASSERT_TRUE(noName.contains("r"));
  EXPECT_TRUE(noName["r"].isNil());
}

TEST_F(AppInfoCacheTest, AnEmptyRecordIsNeverHandedOutAndAskedAgainAfter47Hours) {
  platform::Dictionary empty = appstest::record("3", "");
  empty["empty"] = platform::Value("1");
  serve("e.json", Reply{200, {}, appstest::json(empty)});
  EXPECT_TRUE(cache().cacheDataWithKey("e.json", true).isNil());
  EXPECT_EQ(hits("e.json"), 1);
  // The record is dated 82800 seconds ahead and then stays fresh for 86400 more, which makes
  // 169200 seconds or 47 hours. This step stops one minute short of that, and the next one of 60
  // seconds reaches the limit exactly.
  platform::RunLoop::main().advanceBy(46 * kHour + 59 * 60);
  EXPECT_TRUE(cache().cacheDataWithKey("e.json", true).isNil());
  EXPECT_EQ(hits("e.json"), 1);
  platform::RunLoop::main().advanceBy(60);
  EXPECT_TRUE(cache().cacheDataWithKey("e.json", true).isNil());
  // No settle() comes before this count, so the second hit proves that the fetch ended before the
  // call returned.
  EXPECT_EQ(hits("e.json"), 2) << "after 47 hours an empty record is fetched again, synchronously";
}

TEST_F(AppInfoCacheTest, RefusedAnswersStoreNothingAndKeepTheOlderRecord) {
  storeRecordAged("old.json", 30 * kHour);
  platform::Dictionary noGroup = appstest::record("4", "NoGn");
  noGroup.erase("gn");
  std::string numberLevel = appstest::json(appstest::record("4", "Number"));
  // Turns the level from a text into a number by editing the JSON itself. It relies on the support
  // record having "l":"3"; without that text, find() gives npos and replace() throws.
  numberLevel.replace(numberLevel.find("\"l\":\"3\""), 7, "\"l\":3");
  platform::Dictionary padded = appstest::record("4", "Big");
  // 70000 characters exceed kRecordMaximumBytes, which is 65536, although the record is otherwise
  // complete.
  padded["pad"] = platform::Value(std::string(70000, 'x'));
  // Each answer fails in a different way: a missing key, a number where a text belongs, an array
  // at the root, JSON cut short, too many bytes, and two error statuses. The 503 carries a valid
  // record, so the status alone must be enough to refuse it.
  for (const Reply& bad : {Reply{200, {}, appstest::json(noGroup)}, Reply{200, {}, numberLevel}, Reply{200, {}, "[1]"},
                           Reply{200, {}, "{\"id\":"}, Reply{200, {}, appstest::json(padded)}, Reply{404, {}, ""},
                           Reply{503, {}, appstest::json(appstest::record("4", "Unavailable"))}}) {
    serve("r.json", bad);
    EXPECT_TRUE(cache().cacheDataWithKey("r.json", true).isNil()) << bad.body.substr(0, 40);
  }
  // The stored record is 30 hours old, so it is served at once and fetched in the background. The
  // refused answer must leave it in place for the second call.
  serve("old.json", Reply{200, {}, appstest::json(noGroup)});
  EXPECT_EQ(cache().cacheDataWithKey("old.json", true)["en"].text(), "Old");
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(hits("old.json"), 1);
  EXPECT_EQ(cache().cacheDataWithKey("old.json", false)["en"].text(), "Old");
  EXPECT_FALSE(AppInfoCache::LoadSrvDataFromCache().contains("r.json"));
}

TEST_F(AppInfoCacheTest, FileNamesFollowTheProcessNameAndTheOpenedScheme) {
  auto name = [](const char* proname, std::optional<std::string> scheme) {
    return AppInfoCache::getAppInfoLoadUrl(platform::Value::dictionary({{"proname", proname}}), scheme);
  };
  EXPECT_NE(name("WeChat", "weixin"), name("WeChat", "wechat"));
  EXPECT_EQ(name("WeChat", std::nullopt), name("wechat", ""));
  EXPECT_NE(name("WeChat", "weixin"), name("wechat", "weixin")) << "with a scheme the name keeps its case";
  EXPECT_TRUE(name("QQ", "mqq").ends_with(".json"));
  // An MD5 digest is 16 bytes, written as 32 hexadecimal digits, and ".json" adds 5 characters.
  EXPECT_EQ(name("QQ", "mqq").size(), 37u);
}

TEST_F(AppInfoCacheTest, ASaveHeldOffByAStorageCleanIsMadeWhenItEnds) {
  serve("w.json", Reply{200, {}, appstest::json(appstest::record("5", "Written"))});
  cache().stopFileOperation();
  ASSERT_FALSE(cache().cacheDataWithKey("w.json", true).isNil());
  // One second past the save delay, so the save has come due while writes are stopped. It has to
  // stay pending rather than be dropped.
  platform::RunLoop::main().advanceBy(AppInfoCache::kSaveDelay + 1);
  EXPECT_FALSE(platform::files::exists(AppInfoCache::cacheFilePath()));
  EXPECT_TRUE(cache().isSavePending());
  cache().startFileOperation();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(AppInfoCache::LoadSrvDataFromCache().contains("w.json"));
  EXPECT_FALSE(cache().isSavePending());
}

TEST_F(AppInfoCacheTest, AnAcceptedRecordWithNullsOrDeepNestingStillReachesTheFile) {
  std::string body = appstest::json(appstest::record("6", "Odd"));
  // Removes the closing brace so that two more members can be appended before the object is closed
  // again. The 40 nested arrays stand for nesting deeper than the file can take.
  body.pop_back();
  body += R"(,"none":null,"deep":)" + std::string(40, '[') + std::string(40, ']') + "}";
  serve("odd.json", Reply{200, {}, body});
  platform::Value odd = cache().cacheDataWithKey("odd.json", true);
  EXPECT_EQ(odd["en"].text(), "Odd");
  EXPECT_TRUE(odd["none"].isNil());
  platform::RunLoop::main().advanceBy(AppInfoCache::kSaveDelay);
  // Read back from the file, not from memory: one unwritable value would have kept the whole file
  // from being saved.
  EXPECT_EQ(AppInfoCache::LoadSrvDataFromCache()["odd.json"]["en"].text(), "Odd");
}

}  // namespace
