#include "common/helpers/web_image_views.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/net/image_cache.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::HttpTestServer;
using platform::testing::Reply;

std::string webImagePng(int width, int height) {
  platform::GraphicsContext context({double(width), double(height)}, 1, false);
  context.setFillColor(platform::Color::greenColor());
  context.fillRect(platform::Rect(0, 0, width, height));
  std::optional<platform::Data> bytes = context.makeImage()->pngData();
  return std::string(bytes->begin(), bytes->end());
}

class WebImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RunLoop::main().bindToCurrentThread();
    server_.route("/a.png", Reply{.body = webImagePng(3, 2)});
    server_.route("/b.png", Reply{.body = webImagePng(5, 4)});
    server_.route("/slow.png", Reply{.body = webImagePng(7, 7), .delaySeconds = 0.3});
    server_.route("/broken.png", Reply{.status = 404});
  }
  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override { platform::testing::settle(); }
  static bool pending(const void* requester) { return platform::ImageCache::shared().hasPendingLoad(requester); }

  HttpTestServer server_;
  std::shared_ptr<platform::Image> placeholder_ = platform::Image::named("wifi.png");
  std::shared_ptr<platform::ImageView> view_ = std::make_shared<platform::ImageView>();
};

TEST_F(WebImageTest, ACachedPictureShowsAtOnceWithoutPlaceholderOrDownload) {
  UIImageView_MyWebCache::setImageWithURL(view_, server_.url("/a.png"), placeholder_);
  EXPECT_EQ(view_->image(), placeholder_);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_NE(view_->image(), placeholder_);
  EXPECT_EQ(view_->image()->pixelWidth(), 3);

  auto second = std::make_shared<platform::ImageView>();
  UIImageView_MyWebCache::setImageWithURL(second, server_.url("/a.png"), placeholder_);
  ASSERT_TRUE(second->image());
  EXPECT_EQ(second->image()->pixelWidth(), 3);
  EXPECT_FALSE(pending(second.get()));
}

TEST_F(WebImageTest, ASecondURLCancelsTheFirstAndANilURLStartsNothing) {
  UIImageView_MyWebCache::setImageWithURL(view_, server_.url("/slow.png"), placeholder_);
  UIImageView_MyWebCache::setImageWithURL(view_, server_.url("/b.png"), placeholder_);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_NE(view_->image(), placeholder_);
  EXPECT_EQ(view_->image()->pixelWidth(), 5);
  EXPECT_FALSE(pending(view_.get())) << "the slow download was cancelled, not left waiting";

  UIImageView_MyWebCache::setImageWithURL(view_, std::nullopt, placeholder_);
  EXPECT_EQ(view_->image(), placeholder_);
  EXPECT_FALSE(pending(view_.get()));
}

// A view asks for its picture at the pixels it draws: its size times the screen's scale for the
// modes that scale the picture to it (the screen's while it has no size), the whole picture for a
// mode that draws it at its own size.
TEST_F(WebImageTest, APictureIsDecodedAtThePixelsItsViewDraws) {
  server_.route("/large.png", Reply{.body = webImagePng(1700, 1000)});
  struct Case {
    const char* what;
    platform::Rect frame;
    platform::ContentMode mode;
    std::pair<int, int> decoded;
  };
  const Case cases[] = {
      {"an icon filled", {0, 0, 65, 65}, platform::ContentMode::ScaleToFill, {221, 130}},
      {"a thumbnail filled with its aspect", {0, 0, 106, 189}, platform::ContentMode::ScaleAspectFill, {643, 378}},
      {"a banner fitted", {0, 0, 320, 81}, platform::ContentMode::ScaleAspectFit, {640, 377}},
      {"no size yet: the screen's", {}, platform::ContentMode::ScaleToFill, {1632, 960}},
      {"centred at its own size", {0, 0, 65, 65}, platform::ContentMode::Center, {1700, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ImageCache::shared().clearMemory();
    auto view = std::make_shared<platform::ImageView>(c.frame);
    view->setContentMode(c.mode);
    UIImageView_MyWebCache::setImageWithURL(view, server_.url("/large.png"), placeholder_);
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_NE(view->image(), placeholder_);
    EXPECT_EQ(std::pair(view->image()->pixelWidth(), view->image()->pixelHeight()), c.decoded);
  }
}

// The market's icon rows set each tile's icon as they build the tile and again as they fill it;
// the second setting cancelled the download on the wire and started it over, so the server was
// asked twice for every icon in sight. Here it comes while the server holds the first request.
TEST_F(WebImageTest, AViewSetTwiceToOnePictureAsksTheServerOnce) {
  auto rounded = std::make_shared<UIView_WebCache>(platform::Rect(0, 0, 40, 40));
  const struct {
    const char* path;
    std::function<void(const std::string&)> set;
  } setters[] = {
      {"/twice-image-view.png", [this](const std::string& url) { UIImageView_MyWebCache::setImageWithURL(view_, url, placeholder_); }},
      {"/twice-rounded.png", [&](const std::string& url) { rounded->setImageWithURL(url, placeholder_); }},
  };
  for (const auto& [path, set] : setters) {
    SCOPED_TRACE(path);
    server_.route(path, [&](const platform::testing::ServedRequest&) {
      if (server_.hits(path) == 1) platform::RunLoop::main().performOnMain([&] { set(server_.url(path)); }, true);
      return Reply{.body = webImagePng(6, 6)};
    });
    set(server_.url(path));
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_EQ(server_.hits(path), 1);
  }
  ASSERT_TRUE(view_->image());
  EXPECT_EQ(view_->image()->pixelWidth(), 6);
  ASSERT_TRUE(rounded->image());
  EXPECT_EQ(rounded->image()->pixelWidth(), 6);
}

TEST_F(WebImageTest, AFailedLoadKeepsThePlaceholderAndIsNotRetried) {
  UIImageView_MyWebCache::setImageWithURL(view_, server_.url("/broken.png"), placeholder_);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_FALSE(pending(view_.get()));
  EXPECT_EQ(view_->image(), placeholder_);
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(WebImageTest, RoundedViewSavesTrafficWithTheCacheOnly) {
  auto rounded = std::make_shared<UIView_WebCache>(platform::Rect(0, 0, 40, 40));
  rounded->setImageWithURL(server_.url("/a.png"), placeholder_, true);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(rounded->image(), placeholder_);
  EXPECT_TRUE(server_.requests().empty());
  rounded->setImageWithURL(server_.url("/a.png"), placeholder_, false);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_NE(rounded->image(), placeholder_);
  rounded.reset();
  platform::ImageCache::shared().clearMemory();
  auto another = std::make_shared<UIView_WebCache>(platform::Rect(0, 0, 40, 40));
  another->setImageWithURL(server_.url("/a.png"), placeholder_, true);
  ASSERT_NE(another->image(), placeholder_) << "its file read at once";
  EXPECT_EQ(another->image()->pixelWidth(), 3);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(server_.requests().size() == 1u);
}

// The rounded view's cache-only set-up cancels the view's pending download, with an address or
// without: the picture of the address set earlier would otherwise take the place of the one set.
TEST_F(WebImageTest, ARoundedViewsCacheOnlySetUpCancelsItsPendingDownload) {
  const struct {
    const char* what;
    std::optional<std::string> url;
  } setUps[] = {{"an address not cached", server_.url("/b.png")}, {"no address", std::nullopt}};
  for (const auto& setUp : setUps) {
    SCOPED_TRACE(setUp.what);
    auto rounded = std::make_shared<UIView_WebCache>(platform::Rect(0, 0, 40, 40));
    rounded->setImageWithURL(server_.url(setUp.url ? "/slow.png?1" : "/slow.png?2"), placeholder_);
    rounded->setImageWithURL(setUp.url, placeholder_, true);
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_EQ(rounded->image(), placeholder_);
    EXPECT_FALSE(pending(rounded.get()));
  }
}

// After the launch's memory clear nothing is kept in memory: an image view given a picture that is
// only on disk shows it at once, its file read and decoded in that turn, and each look-up and each
// load reads the disk again.
TEST_F(WebImageTest, AfterClearingMemoryEveryLoadReadsTheDisk) {
  UIImageView_MyWebCache::setImageWithURL(view_, server_.url("/a.png"), nullptr);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_NE(view_->image(), nullptr);
  ImageCacheClearMemory();
  auto one = std::make_shared<platform::ImageView>(platform::Rect(0, 0, 30, 20));
  auto other = std::make_shared<platform::ImageView>(platform::Rect(0, 0, 30, 20));
  UIImageView_MyWebCache::setImageWithURL(one, server_.url("/a.png"), placeholder_);
  UIImageView_MyWebCache::setImageWithURL(other, server_.url("/a.png"), placeholder_);
  ASSERT_TRUE(one->image() && other->image());
  EXPECT_NE(one->image(), placeholder_) << "shown at once, never its placeholder";
  EXPECT_EQ(one->image()->pixelWidth(), 3);
  EXPECT_NE(one->image(), other->image()) << "two reads of the disk";
  EXPECT_FALSE(pending(one.get()));
  platform::ImageCache& cache = platform::ImageCache::shared();
  EXPECT_FALSE(cache.cachedImage(server_.url("/a.png"))) << "the memory look-up reads no file";
  std::shared_ptr<platform::Image> first, second;
  cache.load(server_.url("/a.png"), &first, [&first](std::shared_ptr<platform::Image> image) { first = std::move(image); });
  ASSERT_TRUE(platform::testing::settle());
  cache.load(server_.url("/a.png"), &second, [&second](std::shared_ptr<platform::Image> image) { second = std::move(image); });
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second) << "two reads of the disk, nothing kept in memory";
  EXPECT_EQ(server_.requests().size(), 1u);
}

}  // namespace
