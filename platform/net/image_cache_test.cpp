#include "platform/net/image_cache.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/net_test_support.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace platform::testing {
namespace {

// What one requester was told.
struct Requester {
  std::shared_ptr<Image> image;
  std::optional<ImageLoadFailure> failure;
  int calls = 0;

  ImageCache::Finished finished() {
    return [this](std::shared_ptr<Image> arrived) {
      image = std::move(arrived);
      ++calls;
    };
  }
  ImageCache::Failed failed() {
    return [this](ImageLoadFailure why) {
      failure = why;
      ++calls;
    };
  }
};

class ImageCacheTest : public NetTest {
 protected:
  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override { settle(); }

  static std::string png(int width, int height) {
    std::optional<Data> bytes = Image::fromPixels(PixelBuffer::make(width, height))->pngData();
    return std::string(bytes->begin(), bytes->end());
  }

  void load(const std::string& url, Requester& requester) {
    cache.load(url, &requester, requester.finished(), requester.failed());
  }

  static std::string imagesFolder() { return Sandbox::current().cachesPath() + "/images"; }

  ImageCache& cache = ImageCache::shared();
};

TEST_F(ImageCacheTest, PictureComesFromTheNetworkOnceThenFromMemoryAndDisk) {
  server.route("/a.png", Reply{.body = png(3, 2)});
  const std::string url = server.url("/a.png");
  Requester first;
  load(url, first);
  EXPECT_EQ(first.calls, 0) << "told inside load()";
  ASSERT_TRUE(settle());
  ASSERT_EQ(first.calls, 1);
  ASSERT_TRUE(first.image);
  EXPECT_EQ(first.image->pixelWidth(), 3);

  Requester second;
  load(url, second);
  EXPECT_EQ(second.calls, 0);
  ASSERT_TRUE(settle());
  ASSERT_EQ(second.calls, 1);
  EXPECT_EQ(second.image, first.image);
  EXPECT_EQ(server.hits("/a.png"), 1);

  cache.clearMemory();
  EXPECT_FALSE(cache.cachedImage(url)) << "a look-up reads no file";
  EXPECT_TRUE(cache.hasCachedImage(url));

  // Without the memory layer every load reads the disk, so a file gone is a picture fetched again.
  cache.setMemoryLayerEnabled(false);
  Requester fromDisk;
  load(url, fromDisk);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(fromDisk.image);
  EXPECT_EQ(fromDisk.image->pixelHeight(), 2);
  EXPECT_EQ(server.hits("/a.png"), 1);
  const std::vector<std::string> files = files::list(imagesFolder());
  ASSERT_EQ(files.size(), 1u);
  files::remove(imagesFolder() + "/" + files[0]);
  Requester fetchedAgain;
  load(url, fetchedAgain);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(fetchedAgain.image);
  EXPECT_EQ(server.hits("/a.png"), 2);
}

// A file of the disk layer held the main thread for its decode in the turn that asked for it: the
// decode runs on a worker, once for every view waiting for the address, and the views hear a turn
// later. A view that saves the network's traffic gets the file's picture the same way, and nothing
// when neither memory nor disk holds the address.
TEST_F(ImageCacheTest, ViewsAskingForAPictureOnDiskShareOneDecodeMadeOffTheAskingTurn) {
  server.route("/a.png", Reply{.body = png(300, 200)});
  const std::string url = server.url("/a.png");
  {
    Requester first;
    load(url, first);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(first.image);
  }
  // Without the memory layer two decodes could not answer one copy.
  cache.setMemoryLayerEnabled(false);
  Requester one, two, saving;
  cache.load(url, {30, 20}, &one, one.finished(), one.failed());
  load(url, two);
  cache.loadCached(url, {}, &saving, saving.finished(), saving.failed());
  EXPECT_FALSE(cache.cachedImage(url)) << "decoded in the asking turn";
  EXPECT_EQ(one.calls + two.calls + saving.calls, 0);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(one.image);
  EXPECT_EQ(one.image->pixelWidth(), 300);
  EXPECT_EQ(two.image, one.image);
  EXPECT_EQ(saving.image, one.image);
  EXPECT_EQ(server.hits("/a.png"), 1);

  Requester nowhere;
  cache.loadCached(server.url("/b.png"), {}, &nowhere, nowhere.finished(), nowhere.failed());
  ASSERT_TRUE(settle());
  EXPECT_EQ(nowhere.failure, ImageLoadFailure::downloadFailed);
  EXPECT_EQ(server.hits("/b.png"), 0);
}

TEST_F(ImageCacheTest, FailedOrPicturelessDownloadIsToldAndKeepsNothing) {
  server.route("/missing.png", Reply{.status = 404, .body = png(1, 1)});
  server.route("/text.png", Reply{.body = "<html>not a picture</html>"});
  const std::pair<std::string, ImageLoadFailure> cases[] = {
      {server.url("/missing.png"), ImageLoadFailure::downloadFailed},
      {server.refusingUrl("/a.png"), ImageLoadFailure::downloadFailed},
      {"", ImageLoadFailure::downloadFailed},
      {server.url("/text.png"), ImageLoadFailure::notAnImage},
  };
  for (const auto& [url, failure] : cases) {
    SCOPED_TRACE(url);
    Requester requester;
    load(url, requester);
    ASSERT_TRUE(settle());
    ASSERT_EQ(requester.calls, 1);
    EXPECT_EQ(requester.failure, failure);
    EXPECT_FALSE(requester.image);
    EXPECT_FALSE(cache.cachedImage(url));
  }
  EXPECT_TRUE(files::list(imagesFolder()).empty());
}

TEST_F(ImageCacheTest, RequesterHearsOnlyOfItsLatestLoad) {
  server.route("/slow.png", Reply{.body = png(5, 5), .delaySeconds = 5});
  server.route("/b.png", Reply{.body = png(2, 2)});
  Requester view;
  load(server.url("/slow.png"), view);
  load(server.url("/b.png"), view);
  Requester cancelled;
  load(server.url("/slow.png"), cancelled);
  cache.cancel(&cancelled);
  EXPECT_FALSE(cache.hasPendingLoad(&cancelled));

  ASSERT_TRUE(settle());
  ASSERT_EQ(view.calls, 1);
  ASSERT_TRUE(view.image);
  EXPECT_EQ(view.image->pixelWidth(), 2);
  EXPECT_EQ(cancelled.calls, 0);
  EXPECT_FALSE(cache.hasPendingLoad(&view));
}

// A long list naming one picture for many entries asked for it once an entry. Requesters of an
// address already on its way share its one download; one leaving does not take it from the others,
// and the last one leaving cancels it.
TEST_F(ImageCacheTest, RequestersOfOneAddressShareItsDownload) {
  server.route("/shared.png", Reply{.body = png(6, 4), .delaySeconds = 5});
  server.route("/left.png", Reply{.body = png(1, 1), .delaySeconds = 5});
  Requester views[3];
  for (Requester& view : views) load(server.url("/shared.png"), view);
  cache.cancel(&views[1]);
  Requester alone[2];
  for (Requester& view : alone) load(server.url("/left.png"), view);
  for (Requester& view : alone) cache.cancel(&view);

  ASSERT_TRUE(settle());
  EXPECT_EQ(server.hits("/shared.png"), 1);
  EXPECT_EQ(views[0].calls, 1);
  EXPECT_EQ(views[1].calls, 0);
  EXPECT_EQ(views[2].calls, 1);
  ASSERT_TRUE(views[0].image);
  EXPECT_EQ(views[0].image, views[2].image);
  EXPECT_LE(server.hits("/left.png"), 1);
  for (const Requester& view : alone) EXPECT_EQ(view.calls, 0);
  EXPECT_FALSE(cache.cachedImage(server.url("/left.png")));
}

// A list sets a tile's picture as it builds the tile and again as it fills it: the second ask for
// the address the requester already waited for cancelled the download on the wire and started it
// over, and the server was asked twice for each picture in sight. The second ask here comes while
// the server holds the first request; it is the one answered, at its own size.
TEST_F(ImageCacheTest, ARequesterAskingAgainForTheAddressItWaitsForKeepsItsDownload) {
  struct Case {
    const char* name;
    bool firstKeepsOnly;
    bool againKeepsOnly;
  };
  const Case cases[] = {
      {"drawn, then drawn whole", false, false},
      {"kept, then kept", true, true},
      {"kept, then drawn whole", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("/again-") + std::to_string(&c - cases) + ".png";
    const std::string url = server.url(path);
    Requester view;
    int kept = 0;
    auto ask = [&](bool keepsOnly, PixelSides drawn) {
      if (keepsOnly) return cache.prefetch(url, &view, [&kept] { ++kept; }, view.failed());
      cache.load(url, drawn, &view, view.finished(), view.failed());
    };
    server.route(path, [&](const ServedRequest&) {
      if (server.hits(path) == 1) RunLoop::main().performOnMain([&] { ask(c.againKeepsOnly, PixelSides{}); }, true);
      return Reply{.body = png(8, 6)};
    });
    ask(c.firstKeepsOnly, PixelSides{2, 2});
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.hits(path), 1);
    EXPECT_FALSE(view.failure);
    if (c.againKeepsOnly) {
      EXPECT_EQ(kept, 1);
      EXPECT_EQ(view.calls, 0);
      EXPECT_TRUE(cache.hasCachedImage(url));
    } else {
      EXPECT_EQ(kept, 0);
      ASSERT_EQ(view.calls, 1);
      ASSERT_TRUE(view.image);
      EXPECT_EQ(view.image->pixelWidth(), 8);
    }
  }
}

TEST_F(ImageCacheTest, CleaningRemovesOnlyOldFilesAndRemoveDropsOne) {
  server.route("/old.png", Reply{.body = png(1, 1)});
  server.route("/new.png", Reply{.body = png(1, 1)});
  Requester requester;
  load(server.url("/old.png"), requester);
  ASSERT_TRUE(settle());
  ASSERT_EQ(requester.calls, 1);
  const std::vector<std::string> oldFiles = files::list(imagesFolder());
  ASSERT_EQ(oldFiles.size(), 1u);
  const double eightDaysAgo = clock().now() - 8 * 24 * 3600;
  const timespec times[2] = {{static_cast<time_t>(eightDaysAgo), 0}, {static_cast<time_t>(eightDaysAgo), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (imagesFolder() + "/" + oldFiles[0]).c_str(), times, 0), 0);
  load(server.url("/new.png"), requester);
  ASSERT_TRUE(settle());
  ASSERT_EQ(requester.calls, 2);

  cache.cleanDisk();
  ASSERT_TRUE(settle());
  cache.clearMemory();
  EXPECT_FALSE(cache.hasCachedImage(server.url("/old.png")));
  EXPECT_TRUE(cache.hasCachedImage(server.url("/new.png")));
  cache.remove(server.url("/new.png"));
  EXPECT_FALSE(cache.hasCachedImage(server.url("/new.png")));
  EXPECT_TRUE(files::list(imagesFolder()).empty());
}

}  // namespace
}  // namespace platform::testing
