#include "platform/net/http_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/net_test_support.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace platform::testing {
namespace {

class HttpCacheTest : public NetTest {
 protected:
  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override { settle(); }

  // Serves "v1" with the headers, and 304 to a request whose validator matches.
  void serve(const std::string& path, HeaderList headers) {
    server.route(path, [headers](const ServedRequest& request) {
      for (const auto& [name, value] : headers) {
        const bool etagMatches = name == "ETag" && request.header("If-None-Match") == value;
        const bool dateMatches = name == "Last-Modified" && request.header("If-Modified-Since") == value;
        if (etagMatches || dateMatches) return Reply{.status = 304, .headers = {{"Cache-Control", "max-age=60"}}};
      }
      return Reply{.headers = headers, .body = "v1"};
    });
  }

  HttpResponse get(const std::string& path, CachePolicy policy = CachePolicy::useCache) {
    auto request = this->request(path);
    request->options().cachePolicy = policy;
    return request->sendSynchronously();
  }
};

TEST_F(HttpCacheTest, SecondGetFollowsTheServersCacheControl) {
  struct Case {
    std::string name;
    HeaderList headers;
    CachePolicy policy;
    bool usedByDefault;
    int hits;
    bool fromCache;
  };
  const HeaderList maxAge = {{"Cache-Control", "max-age=60"}};
  const Case cases[] = {
      {"fresh for a minute", maxAge, CachePolicy::useCache, false, 1, true},
      {"no-store", {{"Cache-Control", "no-store, max-age=60"}}, CachePolicy::useCache, false, 2, false},
      {"no-cache asks each time", {{"Cache-Control", "no-cache"}, {"ETag", "\"v1\""}}, CachePolicy::useCache, false, 2, true},
      {"nothing said", {}, CachePolicy::useCache, false, 2, false},
      {"request ignores the cache", maxAge, CachePolicy::ignoreCache, true, 2, false},
      {"default while the cache is off", maxAge, CachePolicy::useDefault, false, 2, false},
      {"default while the cache is on", maxAge, CachePolicy::useDefault, true, 1, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/c" + std::to_string(++index);
    serve(path, c.headers);
    HttpCache::shared().setUsedByDefault(c.usedByDefault);
    EXPECT_FALSE(get(path, c.policy).fromCache);

    RecordingDelegate delegate;
    auto second = request(path);
    second->options().cachePolicy = c.policy;
    second->setDelegate(&delegate);
    second->start();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(delegate.ended);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"started", "headers 200", "data", "finished 200"}));
    EXPECT_EQ(text(second->response().body), "v1");
    EXPECT_EQ(second->response().fromCache, c.fromCache);
    EXPECT_EQ(server.hits(path), c.hits);
  }
}

// Before, the time an answer was stored was written rounded to the millisecond: rounded up, a read in
// the same millisecond found it stored in the future and asked the server again.
TEST_F(HttpCacheTest, AnAnswerStoredPartWayThroughAMillisecondIsFreshAtOnce) {
  clock().advance(0.0006);
  serve("/now", {{"Cache-Control", "max-age=60"}});
  EXPECT_FALSE(get("/now").fromCache);
  EXPECT_TRUE(get("/now").fromCache);
  EXPECT_EQ(server.hits("/now"), 1);
}

TEST_F(HttpCacheTest, StaleAnswerIsRevalidatedAndFreshAgainAfterA304) {
  serve("/c", {{"Cache-Control", "max-age=60"}, {"Last-Modified", "Tue, 14 Nov 2023 22:00:00 GMT"}});
  get("/c");
  clock().advance(59);
  EXPECT_TRUE(get("/c").fromCache);
  EXPECT_EQ(server.hits("/c"), 1);

  clock().advance(2);
  HttpResponse revalidated = get("/c");
  EXPECT_EQ(server.hits("/c"), 2);
  EXPECT_EQ(server.lastRequest().header("If-Modified-Since"), "Tue, 14 Nov 2023 22:00:00 GMT");
  EXPECT_EQ(revalidated.status, 200);
  EXPECT_TRUE(revalidated.fromCache);
  EXPECT_EQ(text(revalidated.body), "v1");

  clock().advance(59);
  EXPECT_TRUE(get("/c").fromCache);
  EXPECT_EQ(server.hits("/c"), 2);
}

TEST_F(HttpCacheTest, DamagedEntryReadsAsAbsentAndIsFetchedAgain) {
  const std::string folder = Sandbox::current().cachesPath() + "/HttpCache";
  const std::string damages[] = {"", "garbage without lines", "HttpCache 1\nhttp://elsewhere/\n200\n1.0\n\nv1",
                                 "HttpCache 1\n" + server.url("/c") + "\n200\n"};
  serve("/c", {{"Cache-Control", "max-age=60"}});
  int expectedHits = 0;
  for (const std::string& damage : damages) {
    SCOPED_TRACE(damage);
    get("/c");
    ++expectedHits;
    std::vector<std::string> entries = files::list(folder);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(files::writeFile(folder + "/" + entries[0], damage));

    EXPECT_FALSE(HttpCache::shared().load(server.url("/c")).has_value());
    EXPECT_FALSE(files::exists(folder + "/" + entries[0]));
    HttpResponse again = get("/c");
    ++expectedHits;
    EXPECT_EQ(text(again.body), "v1");
    EXPECT_EQ(server.hits("/c"), expectedHits);
    HttpCache::shared().clear();
  }
}

// Before, nothing removed an answer: every new wallpaper, each kept a year by its max-age, stayed.
TEST_F(HttpCacheTest, PastItsBoundTheFilesWrittenLongestAgoGo) {
  const std::string folder = Sandbox::current().cachesPath() + "/HttpCache";
  ASSERT_TRUE(files::createDirectories(folder));
  const std::uint64_t quarter = HttpCache::kDiskMaximumBytes / 4 - 2000;
  for (int i = 1; i <= 4; ++i) plantFile(folder + "/planted" + std::to_string(i), quarter, 5000 - 1000 * i);
  const HeaderList forAYear = {{"Cache-Control", "max-age=31536000"}, {"ETag", "\"w\""}};
  server.route("/small", Reply{.headers = forAYear, .body = "small"});
  server.route("/large", Reply{.headers = forAYear, .body = std::string(9000, 'w')});
  get("/small");
  EXPECT_EQ(files::list(folder).size(), 5u) << "within the bound nothing goes";

  get("/large");
  EXPECT_LE(folderFileBytes(folder), HttpCache::kDiskTrimmedBytes);
  EXPECT_FALSE(files::exists(folder + "/planted1"));
  EXPECT_FALSE(files::exists(folder + "/planted2"));
  EXPECT_TRUE(files::exists(folder + "/planted3"));
  EXPECT_TRUE(files::exists(folder + "/planted4"));
  EXPECT_TRUE(get("/small").fromCache);
  EXPECT_TRUE(get("/large").fromCache);

  // Files past the bound that no store counted (an older build's) go at the launch's clean.
  plantFile(folder + "/older", quarter, 9000);
  plantFile(folder + "/old", quarter, 8000);
  HttpCache::shared().trim();
  EXPECT_LE(folderFileBytes(folder), HttpCache::kDiskMaximumBytes);
  EXPECT_FALSE(files::exists(folder + "/older"));
  EXPECT_TRUE(files::exists(folder + "/old"));
  EXPECT_TRUE(files::exists(folder + "/planted3"));
  EXPECT_EQ(server.hits("/small") + server.hits("/large"), 2);
}

}  // namespace
}  // namespace platform::testing
