// Pictures fetched only to be kept: judged from their header and their end and written, never
// decoded, unless a requester sharing the download draws them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/image_cache.h"
#include "platform/net/net_test_support.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace platform::testing {
namespace {

// What one prefetch was told.
struct Keeper {
  int kept = 0;
  std::optional<ImageLoadFailure> failure;

  ImageCache::Kept onKept() {
    return [this] { ++kept; };
  }
  ImageCache::Failed onFailed() {
    return [this](ImageLoadFailure why) { failure = why; };
  }
};

class ImageCachePrefetch : public NetTest {
 protected:
  void TearDown() override { settle(); }

  void prefetch(const std::string& url, Keeper& keeper) { cache.prefetch(url, &keeper, keeper.onKept(), keeper.onFailed()); }

  static std::string imagesFolder() { return Sandbox::current().cachesPath() + "/images"; }
  static std::vector<std::string> storedFiles() { return files::list(imagesFolder()); }
  // Leaves the memory layer as the only place a picture can come from.
  static void emptyTheDisk() { files::remove(imagesFolder()); }

  // The picture with a byte of its pixel data changed: its chunks still reach the end, so only a
  // decode finds the damage.
  static std::string withDamagedPixels(std::string png) {
    const std::size_t type = png.find("IDAT");
    std::size_t length = 0;
    for (std::size_t i = type - 4; i < type; ++i) length = (length << 8) | static_cast<unsigned char>(png[i]);
    char& middle = png[type + 4 + length / 2];
    middle = static_cast<char>(middle ^ 0x5a);
    return png;
  }

  ImageCache& cache = ImageCache::shared();
};

// Before, the medals' and the launch pictures' downloads were decoded on the main thread to be
// handed to callbacks that dropped them: 128 pictures of 1700 x 1700 held that thread busy for as
// long as they took to arrive.
TEST_F(ImageCachePrefetch, AKeptPictureIsWrittenAsItCameAndNothingIsDecoded) {
  const std::string picture = greyPng(1700, 1700);
  server.route("/large.png", Reply{.body = picture});
  const std::string url = server.url("/large.png");
  Keeper keeper;
  prefetch(url, keeper);
  ASSERT_TRUE(settle());
  EXPECT_EQ(keeper.kept, 1);
  EXPECT_FALSE(keeper.failure);
  EXPECT_FALSE(cache.hasPendingLoad(&keeper));
  const std::vector<std::string> stored = storedFiles();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(files::readText(imagesFolder() + "/" + stored[0]).value_or(""), picture);

  // Asked again, it is there: told on a later turn, without a download.
  Keeper again;
  prefetch(url, again);
  EXPECT_EQ(again.kept, 0) << "told inside prefetch()";
  ASSERT_TRUE(settle());
  EXPECT_EQ(again.kept, 1);
  EXPECT_EQ(server.hits("/large.png"), 1);

  emptyTheDisk();
  EXPECT_FALSE(cache.cachedImage(url)) << "the memory layer holds no decoded copy";
  EXPECT_FALSE(cache.hasCachedImage(url));
}

TEST_F(ImageCachePrefetch, WhatALoadRefusesAKeptPictureFailsWithTheSameReasonAndStoresNothing) {
  const std::string png = greyPng(64, 64);
  const std::string jpeg = greyJpeg(64, 64);
  struct Case {
    const char* what;
    Reply reply;
    ImageLoadFailure failure;
  };
  const Case cases[] = {
      {"an error status", Reply{.status = 404, .body = png}, ImageLoadFailure::downloadFailed},
      {"a page of text", Reply{.body = "<html>not a picture</html>"}, ImageLoadFailure::notAnImage},
      {"a PNG cut short", Reply{.body = png.substr(0, png.size() - 12)}, ImageLoadFailure::notAnImage},
      {"a JPEG cut short", Reply{.body = jpeg.substr(0, jpeg.size() / 2)}, ImageLoadFailure::notAnImage},
      {"a PNG over the pixel bound", Reply{.body = greyPng(4000, 4000)}, ImageLoadFailure::tooLarge},
      {"a JPEG over the pixel bound", Reply{.body = greyJpeg(2000, 2000)}, ImageLoadFailure::tooLarge},
      {"a JPEG of more scans than a decode reads", Reply{.body = scanHeavyJpeg(64, 64, 3000)},
       ImageLoadFailure::notAnImage},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string path = "/refused" + std::to_string(i);
    server.route(path, c.reply);
    Keeper keeper;
    prefetch(server.url(path), keeper);
    ASSERT_TRUE(settle());
    EXPECT_EQ(keeper.failure, c.failure);
    EXPECT_EQ(keeper.kept, 0);
    std::optional<ImageLoadFailure> loadFailure;
    cache.load(server.url(path), &loadFailure, {}, [&loadFailure](ImageLoadFailure why) { loadFailure = why; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(loadFailure, c.failure) << "a load of the same bytes";
    // A picture refused for its size is refused again without a download.
    EXPECT_EQ(server.hits(path), c.failure == ImageLoadFailure::tooLarge ? 1 : 2);
  }
  EXPECT_TRUE(storedFiles().empty());
}

// One download an address, whoever asks: a requester that draws the picture gets it decoded at its
// size, and one that keeps it is told it is there; a drawing requester that leaves leaves nothing to
// decode.
TEST_F(ImageCachePrefetch, DrawingAndKeepingRequestersOfOneAddressShareItsDownload) {
  const PixelSides icon{130, 130};
  for (const bool drawerFirst : {true, false}) {
    SCOPED_TRACE(drawerFirst ? "the drawing requester first" : "the keeping requester first");
    const std::string path = drawerFirst ? "/shared-drawn-first.png" : "/shared-kept-first.png";
    server.route(path, Reply{.body = greyPng(1700, 1700)});
    const std::string url = server.url(path);
    Keeper keeper;
    std::shared_ptr<Image> drawn;
    auto draw = [&] { cache.load(url, icon, &drawn, [&drawn](std::shared_ptr<Image> image) { drawn = std::move(image); }); };
    if (drawerFirst) draw();
    prefetch(url, keeper);
    if (!drawerFirst) draw();
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.hits(path), 1);
    EXPECT_EQ(keeper.kept, 1);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pixelWidth(), 130) << "decoded at the drawing requester's size";
    EXPECT_EQ(storedFiles().size(), drawerFirst ? 1u : 2u);
  }

  server.route("/left.png", Reply{.body = greyPng(1700, 1700)});
  const std::string left = server.url("/left.png");
  int drawnCalls = 0;
  cache.load(left, &drawnCalls, [&drawnCalls](std::shared_ptr<Image>) { ++drawnCalls; });
  Keeper keeper;
  prefetch(left, keeper);
  cache.cancel(&drawnCalls);
  ASSERT_TRUE(settle());
  EXPECT_EQ(keeper.kept, 1);
  EXPECT_EQ(drawnCalls, 0);
  EXPECT_EQ(server.hits("/left.png"), 1);
  emptyTheDisk();
  EXPECT_FALSE(cache.cachedImage(left)) << "kept, not decoded, once no requester drew it";
}

// A picture whose damage only a decode finds is kept, which shows that nothing decoded it; the first
// read that draws it finds the damage and removes the file, so the next prefetch fetches it again.
TEST_F(ImageCachePrefetch, AKeptFileDamagedInsideGoesWhenADrawingReadFindsIt) {
  server.route("/damaged.png", Reply{.body = withDamagedPixels(greyPng(300, 300))});
  const std::string url = server.url("/damaged.png");
  Keeper keeper;
  prefetch(url, keeper);
  ASSERT_TRUE(settle());
  EXPECT_EQ(keeper.kept, 1);
  EXPECT_TRUE(cache.hasCachedImage(url));

  // The drawing read removes the file and fetches the picture again, which does not decode either.
  std::optional<ImageLoadFailure> why;
  cache.load(url, &why, {}, [&why](ImageLoadFailure failure) { why = failure; });
  ASSERT_TRUE(settle());
  EXPECT_EQ(why, ImageLoadFailure::notAnImage);
  EXPECT_FALSE(cache.hasCachedImage(url));
  EXPECT_TRUE(storedFiles().empty());
  EXPECT_EQ(server.hits("/damaged.png"), 2);
  Keeper again;
  prefetch(url, again);
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.hits("/damaged.png"), 3);
}

}  // namespace
}  // namespace platform::testing
