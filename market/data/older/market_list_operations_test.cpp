#include "market/data/older/market_list_operations.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/net_test_support.h"
#include "platform/foundation/dispatch.h"
#include "platform/graphics/image.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::Reply;

struct Lists : kAppMarketAppDataGetAppListByPageDelegate, kAppMarketAppDataGetListFromTagDelegate {
  std::vector<std::string> lines;
  void ListLoaded(const std::string& text, unsigned, unsigned catalogId, unsigned freeType, unsigned page,
                  unsigned index) override {
    lines.push_back(text + " " + std::to_string(catalogId) + "/" + std::to_string(freeType) + "/" +
                    std::to_string(page) + "/" + std::to_string(index));
  }
  void ListLoaded(const std::string& text, unsigned tag) override { lines.push_back(text + " tag " + std::to_string(tag)); }
  void ListLoadedFailWithTag(unsigned tag) override { lines.push_back("failed tag " + std::to_string(tag)); }
};

struct Pictures : kDailyAppGetImageOperationDelegate {
  std::vector<std::string> lines;
  void imageLoaded(const platform::Value& info, const std::shared_ptr<platform::Image>& image) override {
    lines.push_back(image ? "image " + info["index"].description() : "nothing");
  }
  void loadFaild() override { lines.push_back("failed"); }
};

class MarketListOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::pointHostsAt(server.url(""));
    platform::ServerHosts::shared().set("marketpage", server.url(""));
    kAppMarketAppDataCachePool::allAppCachePool().cleanCache();
  }
  template <class Operation>
  void run(Operation& operation, std::size_t lines, const std::vector<std::string>& recorded) {
    queue.addOperation([&operation] { operation.main(); });
    EXPECT_TRUE(platform::testing::settle());
    EXPECT_GE(recorded.size(), lines);
  }

  platform::testing::HttpTestServer server;
  platform::OperationQueue queue{2};
  std::shared_ptr<Lists> lists = std::make_shared<Lists>();
};

TEST_F(MarketListOperationsTest, PagesComeFromThePoolWhenCachedElseFromTheServer) {
  server.route("/xml/GetAppListByPageSize-cn-6014-paidapplications-2.xml", Reply{.body = "<paid/>"});
  kAppMarketAppDataGetAppListByPage paid(0, 6014, 4, 2, 9, true);
  paid.setDelegate(lists);
  EXPECT_EQ(paid.cacheName(), "GetAppListByPageSize-cn-6014-paidapplications-2");
  run(paid, 1, lists->lines);
  run(paid, 2, lists->lines);
  EXPECT_EQ(lists->lines, (std::vector<std::string>{"<paid/> 6014/4/2/9", "<paid/> 6014/4/2/9"}));
  EXPECT_EQ(server.hits("/xml/GetAppListByPageSize-cn-6014-paidapplications-2.xml"), 1);
  // A failed page reaches nobody.
  kAppMarketAppDataGetAppListByPage missing(0, 1, 0, 1, 0, false);
  missing.setDelegate(lists);
  queue.addOperation([&missing] { missing.main(); });
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(lists->lines.size(), 2u);
}

TEST_F(MarketListOperationsTest, TagListsAnswerTheirTextOrTheirFailure) {
  server.route("/corvane/market.php", Reply{.body = "tags"});
  kAppMarketAppDataGetListFromTag necessary(2, false);
  necessary.setDelegate(lists);
  run(necessary, 1, lists->lines);
  EXPECT_EQ(server.lastRequest().query, "k=tag-necessary");
  server.route("/corvane/market.php", Reply{.status = 500});
  kAppMarketAppDataGetListFromTag plain(1, false);
  plain.setDelegate(lists);
  run(plain, 2, lists->lines);
  // A body that is not UTF-8 text is no list.
  server.route("/corvane/market.php", Reply{.body = "\xff\xfe tags"});
  kAppMarketAppDataGetListFromTag notText(1, false);
  notText.setDelegate(lists);
  run(notText, 3, lists->lines);
  EXPECT_EQ(lists->lines, (std::vector<std::string>{"tags tag 2", "failed tag 1", "failed tag 1"}));
}

struct Days : kAppMarketAppDataGetLimitFreeListByDataDelegate {
  std::vector<std::string> lines;
  void startLoadingWithDate(int day) override { lines.push_back("start " + std::to_string(day)); }
  void ListLoaded(const std::string& text, int day) override { lines.push_back(text + " day " + std::to_string(day)); }
  void ListLoadedFailWithDate(int day) override { lines.push_back("failed day " + std::to_string(day)); }
};

TEST_F(MarketListOperationsTest, LimitFreeDaysStartThenAnswerAndKeepTheirText) {
  server.route("/xml/LimitedTimeFree-cn-2.xml", Reply{.body = "<day2/>"});
  auto days = std::make_shared<Days>();
  kAppMarketAppDataGetLimitFreeListByData second(2, true);
  second.setDelegate(days);
  run(second, 2, days->lines);
  kAppMarketAppDataGetLimitFreeListByData missing(5, false);
  missing.setDelegate(days);
  run(missing, 4, days->lines);
  EXPECT_EQ(days->lines, (std::vector<std::string>{"start 2", "<day2/> day 2", "start 5", "failed day 5"}));
  EXPECT_EQ(kAppMarketAppDataCachePool::limitFreeCachePool().cacheForName(second.dayUrl()), platform::Value("<day2/>"));
  EXPECT_TRUE(kAppMarketAppDataCachePool::limitFreeCachePool().cacheForName(missing.dayUrl()).isNil());
}

TEST_F(MarketListOperationsTest, ImageOperationAnswersPictureFailureOrNothing) {
  auto pictures = std::make_shared<Pictures>();
  const platform::Data png = platform::Image::fromPixels(platform::PixelBuffer::make(4, 2))->pngData().value();
  server.route("/good.png", Reply{.body = std::string(png.begin(), png.end())});
  server.route("/bad.png", Reply{.body = "not a picture"});
  // A cover of 4000 x 4000 pixels is 64 MB decoded: refused from its header.
  server.route("/huge.png", Reply{.body = platform::testing::greyPng(4000, 4000)});
  kDailyAppGetImageOperation good, bad, none, huge;
  for (auto* operation : {&good, &bad, &none, &huge}) operation->setDelegate(pictures);
  good.setUrl(server.url("/good.png"));
  good.setIndex(3);
  bad.setUrl(server.url("/bad.png"));
  huge.setUrl(server.url("/huge.png"));
  run(good, 1, pictures->lines);
  run(bad, 2, pictures->lines);
  run(none, 3, pictures->lines);
  run(huge, 4, pictures->lines);
  EXPECT_EQ(pictures->lines, (std::vector<std::string>{"image 3", "failed", "nothing", "failed"}));
}

TEST(MarketCachePools, ConcurrentWritersAndReadersShareOnePool) {
  kAppMarketAppDataCachePool& pool = kAppMarketAppDataCachePool::defaultCachePool();
  pool.cleanCache();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&pool, t] {
      for (int i = 0; i < 500; ++i) {
        pool.setCache(platform::Value(i), std::to_string(t) + "-" + std::to_string(i));
        (void)pool.cacheForName(std::to_string((t + 1) % 4) + "-" + std::to_string(i));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(pool.cacheForName("3-499"), platform::Value(499));
  pool.cleanCache();
  EXPECT_TRUE(pool.cacheForName("3-499").isNil());
}

}  // namespace
