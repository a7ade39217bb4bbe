// What the image cache's pictures may cost: a picture too large decoded is refused from its header,
// and at once when asked for again; a picture is decoded no larger than the view asking draws it;
// the memory layer keeps the most recently used within its bound and never decodes a second copy
// of one still held, and a memory warning empties it; the disk layer keeps its files within a bound,
// losing those written longest ago.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/image_cache.h"
#include "platform/net/net_test_support.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"

namespace platform::testing {
namespace {

// What a load ended with.
struct LoadOutcome {
  std::shared_ptr<Image> image;
  std::optional<ImageLoadFailure> failure;
};

class ImageCacheLimits : public NetTest {
 protected:
  static std::string encoded(int width, int height, bool asJpeg) {
    return asJpeg ? greyJpeg(width, height) : greyPng(width, height);
  }

  // Serves the picture at the path and loads it to the end, for a view drawing `drawn` pixels.
  LoadOutcome loadServed(const std::string& path, const std::string& bytes, PixelSides drawn = {}) {
    server.route(path, Reply{.body = bytes});
    LoadOutcome outcome;
    cache.load(
        server.url(path), drawn, &outcome,
        [&outcome](std::shared_ptr<Image> image) { outcome.image = std::move(image); },
        [&outcome](ImageLoadFailure why) { outcome.failure = why; });
    EXPECT_TRUE(settle());
    return outcome;
  }

  static std::string imagesFolder() { return Sandbox::current().cachesPath() + "/images"; }
  // Leaves the memory layer as the only place a picture can come from.
  static void emptyTheDisk() { files::remove(imagesFolder()); }

  ImageCache& cache = ImageCache::shared();
};

// Before, every picture was decoded whatever its size: a 53 KB PNG of 4000 x 4000 became 64 MB.
TEST_F(ImageCacheLimits, APictureTooLargeDecodedIsRefusedFromItsHeaderAndNeverStored) {
  constexpr int kWidth = 1000;
  constexpr int kMostRows = static_cast<int>(ImageCache::kPictureMaximumBytes / 4 / kWidth);
  const std::string hostilePng = encoded(4000, 4000, false);
  struct Case {
    const char* what;
    std::string bytes;
    bool refused;
  };
  const Case cases[] = {
      {"a PNG at the limit", encoded(kWidth, kMostRows, false), false},
      {"a PNG one row past it", encoded(kWidth, kMostRows + 1, false), true},
      {"a JPEG one row past it", encoded(kWidth, kMostRows + 1, true), true},
      {"a hostile host's PNG", hostilePng, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string path = "/picture" + std::to_string(i);
    const LoadOutcome outcome = loadServed(path, c.bytes);
    if (c.refused) {
      EXPECT_EQ(outcome.failure, ImageLoadFailure::tooLarge);
      EXPECT_FALSE(outcome.image);
      EXPECT_FALSE(cache.cachedImage(server.url(path)));
    } else {
      ASSERT_TRUE(outcome.image);
      EXPECT_EQ(outcome.image->pixelHeight(), kMostRows);
    }
  }
  EXPECT_EQ(files::list(imagesFolder()).size(), 1u) << "only the picture within the limit is stored";

  // A file an earlier build stored is judged as a download is, and goes.
  emptyTheDisk();
  const std::string stored = server.url("/stored.png");
  ASSERT_TRUE(loadServed("/stored.png", encoded(1, 1, false)).image);
  cache.clearMemory();
  const std::vector<std::string> names = files::list(imagesFolder());
  ASSERT_EQ(names.size(), 1u);
  files::writeFile(imagesFolder() + "/" + names[0], hostilePng);
  EXPECT_EQ(loadServed("/stored.png", hostilePng).failure, ImageLoadFailure::tooLarge) << "read, judged, fetched again";
  EXPECT_TRUE(files::list(imagesFolder()).empty());
}

// Before, a refused picture was downloaded again at each ask: a page of them downloaded its 34
// addresses 551 times as its cells came back on screen.
TEST_F(ImageCacheLimits, APictureRefusedForItsSizeIsRefusedAgainWithoutADownloadUntilRemoved) {
  const std::string hostile = server.url("/hostile.png");
  ASSERT_EQ(loadServed("/hostile.png", encoded(4000, 4000, false)).failure, ImageLoadFailure::tooLarge);
  for (int ask = 0; ask < 2; ++ask) {
    LoadOutcome again;
    cache.load(hostile, &again, {}, [&again](ImageLoadFailure why) { again.failure = why; });
    EXPECT_FALSE(again.failure) << "answered on a later turn, as a download is";
    ASSERT_TRUE(settle());
    EXPECT_EQ(again.failure, ImageLoadFailure::tooLarge);
  }
  EXPECT_EQ(server.hits("/hostile.png"), 1);

  // Removing the address forgets the refusal: the server may have mended the picture.
  cache.remove(hostile);
  EXPECT_TRUE(loadServed("/hostile.png", encoded(4, 4, false)).image);
  EXPECT_EQ(server.hits("/hostile.png"), 2);
}

// Before, every picture was decoded at its full size wherever it was shown: with the fixtures'
// pictures 1700 x 1700 (11.6 MB each decoded), the market page peaked at 403 MB and the wallpaper
// page at 539 MB for the same swipes that took 65 MB with the pictures the views are made for.
TEST_F(ImageCacheLimits, AServerPictureIsDecodedAtThePixelsItsViewDrawsKeepingItsSideRatio) {
  struct Case {
    const char* what;
    int width, height;
    bool asJpeg;
    Size view;
    double scale;
    PixelSides decoded;
  };
  const Case cases[] = {
      {"a wallpaper thumbnail", 1700, 1700, false, {106, 189}, 2, {378, 378}},
      {"a market icon, JPEG", 1700, 1700, true, {65, 65}, 2, {130, 130}},
      {"a wide picture on a screen of scale 1", 1700, 1000, false, {65, 65}, 1, {111, 65}},
      {"half points", 1700, 1700, true, {57.5, 57.5}, 2, {115, 115}},
      {"a wide JPEG in a tall view", 1600, 900, true, {100, 300}, 2, {1067, 600}},
      {"a picture smaller than its view", 100, 80, false, {106, 189}, 2, {100, 80}},
      {"a view wider than the picture", 1700, 1000, true, {600, 50}, 3, {1700, 1000}},
      {"no box: the whole picture", 600, 400, false, {0, 0}, 2, {600, 400}},
  };
  std::set<std::string> served;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string bytes = encoded(c.width, c.height, c.asJpeg);
    served.insert(bytes);
    const LoadOutcome outcome =
        loadServed("/drawn" + std::to_string(i), bytes, ImageCache::pixelsDrawn(c.view, c.scale));
    ASSERT_TRUE(outcome.image);
    EXPECT_EQ(outcome.image->pixelWidth(), c.decoded.width);
    EXPECT_EQ(outcome.image->pixelHeight(), c.decoded.height);
    // Laid out by its size, it takes the place the whole picture would, within a decoded pixel.
    EXPECT_NEAR(outcome.image->size().width, c.width, c.width / double(c.decoded.width));
    EXPECT_NEAR(outcome.image->size().height, c.height, c.height / double(c.decoded.height));
  }
  const std::vector<std::string> stored = files::list(imagesFolder());
  ASSERT_EQ(stored.size(), std::size(cases));
  for (const std::string& name : stored) {
    EXPECT_TRUE(served.contains(files::readText(imagesFolder() + "/" + name).value_or("")))
        << "the disk keeps each picture as it came";
  }
}

// One copy a URL: the larger of two asks serves the smaller, and an ask for more than the copy
// holds decodes the file again at that size (before, one size fitted every ask).
TEST_F(ImageCacheLimits, TheSameAddressAskedAtTwoSizesIsRightForEach) {
  const std::string url = server.url("/both.jpg");
  const PixelSides icon{130, 130};
  const PixelSides page{640, 1136};
  const std::shared_ptr<Image> small = loadServed("/both.jpg", encoded(1700, 1700, true), icon).image;
  ASSERT_TRUE(small);
  EXPECT_EQ(small->pixelWidth(), 130);
  EXPECT_EQ(cache.cachedImage(url, icon), small);

  EXPECT_FALSE(cache.cachedImage(url, page)) << "a look-up reads no file";
  const std::shared_ptr<Image> large = loadServed("/both.jpg", encoded(1700, 1700, true), page).image;
  ASSERT_TRUE(large);
  EXPECT_EQ(large->pixelWidth(), 1136) << "decoded again, larger, not the icon's copy";
  EXPECT_EQ(small->pixelWidth(), 130) << "the icon keeps its own copy";
  EXPECT_EQ(cache.cachedImage(url, icon), large) << "the larger copy serves the smaller ask";

  emptyTheDisk();
  EXPECT_EQ(cache.cachedImage(url, page), large);
  EXPECT_FALSE(cache.cachedImage(url)) << "the whole picture is more than the layer holds, and the file is gone";
  EXPECT_EQ(server.hits("/both.jpg"), 1);
}

// Before, the memory layer kept every picture until a clearMemory, whatever they took together.
TEST_F(ImageCacheLimits, TheMemoryLayerKeepsTheMostRecentlyUsedPicturesWithinItsBound) {
  constexpr int kSide = 1200;
  constexpr std::size_t kFit = ImageCache::kMemoryLayerMaximumBytes / (std::size_t{kSide} * kSide * 4);
  ASSERT_GE(kFit, 2u);
  const std::string picture = encoded(kSide, kSide, false);
  std::vector<std::string> urls;
  for (std::size_t i = 0; i <= kFit; ++i) {
    urls.push_back(server.url("/p" + std::to_string(i) + ".png"));
    ASSERT_TRUE(loadServed("/p" + std::to_string(i) + ".png", picture).image);
    // The first is used again just before the last arrives, so the second is the oldest then.
    if (i + 1 == kFit) {
      ASSERT_TRUE(cache.cachedImage(urls[0]));
    }
  }
  emptyTheDisk();
  EXPECT_TRUE(cache.cachedImage(urls[0]));
  EXPECT_FALSE(cache.cachedImage(urls[1])) << "the least recently used went to make room";
  for (std::size_t i = 2; i <= kFit; ++i) {
    EXPECT_TRUE(cache.cachedImage(urls[i])) << i;
  }
}

// Before, a picture the layer had let go of was decoded again from disk while a view still showed
// it: with pictures of 11 MB decoded, the wallpaper page held 69 of them for its 34 addresses.
TEST_F(ImageCacheLimits, APictureStillHeldAfterTheLayerLetItGoIsThatSameCopyUntilRemoved) {
  constexpr int kSide = 1200;
  constexpr std::size_t kFit = ImageCache::kMemoryLayerMaximumBytes / (std::size_t{kSide} * kSide * 4);
  const std::string picture = encoded(kSide, kSide, false);
  const std::string first = server.url("/p0.png");
  const std::shared_ptr<Image> held = loadServed("/p0.png", picture).image;
  ASSERT_TRUE(held);
  for (std::size_t i = 1; i <= kFit; ++i) {
    ASSERT_TRUE(loadServed("/p" + std::to_string(i) + ".png", picture).image);
  }
  EXPECT_EQ(cache.cachedImage(first), held) << "answered from the view's copy, not decoded again";
  LoadOutcome again;
  cache.load(first, &again, [&again](std::shared_ptr<Image> image) { again.image = std::move(image); });
  ASSERT_TRUE(settle());
  EXPECT_EQ(again.image, held);

  cache.remove(first);
  EXPECT_FALSE(cache.cachedImage(first)) << "a removed picture is not answered, whoever holds it";
}

// Before, a memory warning left the layer as it was; only the launch's one clearMemory emptied it.
TEST_F(ImageCacheLimits, AMemoryWarningEmptiesTheMemoryLayerWhichThenKeepsPicturesAgain) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::string path = "/shown" + std::to_string(round) + ".png";
    const LoadOutcome shown = loadServed(path, encoded(4, 4, false));
    ASSERT_TRUE(shown.image);
    emptyTheDisk();
    EXPECT_EQ(cache.cachedImage(server.url(path)), shown.image);
    NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification);
    EXPECT_FALSE(cache.cachedImage(server.url(path)));
    EXPECT_EQ(shown.image->pixelWidth(), 4) << "a picture a view holds stays whole";
  }
}

// A view fitting the picture inside its box is answered a copy that fills the rectangle it fills
// (Image::sidesToFit), from memory only: a file on disk is not read in the asking turn.
TEST_F(ImageCacheLimits, AViewFittingAPictureInsideABoxIsAnsweredACopyCoveringTheRectangleItFills) {
  server.route("/fitted.png", Reply{.body = encoded(1280, 1920, false)});
  const std::string url = server.url("/fitted.png");
  bool kept = false;
  cache.prefetch(url, &kept, [&kept] { kept = true; });
  ASSERT_TRUE(settle());
  ASSERT_TRUE(kept);
  EXPECT_FALSE(cache.cachedImageFitted(url, {640, 1136})) << "a look-up reads no file";
  const std::shared_ptr<Image> shown = loadServed("/fitted.png", encoded(1280, 1920, false), {640, 960}).image;
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->pixelWidth(), 640);
  EXPECT_EQ(cache.cachedImageFitted(url, {640, 1136}), shown) << "640 x 960 fill the box's rectangle";
  EXPECT_FALSE(cache.cachedImageFitted(url, {1280, 2272})) << "the whole picture is more than the copy";
}

// A picture whose PNG does not shrink: a few kilobytes of noise.
std::string noisyPng() {
  PixelBuffer pixels = PixelBuffer::make(32, 32);
  std::uint32_t seed = 7;
  for (std::uint8_t& byte : pixels.bytes) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  const std::optional<Data> png = Image::fromPixels(pixels)->pngData();
  return std::string(png->begin(), png->end());
}

// Before, only age emptied the disk layer: a message list scrolled through in one launch wrote 406 MB
// of 4 MiB icons, to stay a week.
TEST_F(ImageCacheLimits, TheDiskLayerLosesTheFilesWrittenLongestAgoPastItsBound) {
  const std::string folder = imagesFolder();
  ASSERT_TRUE(files::createDirectories(folder));
  const std::uint64_t quarter = ImageCache::kDiskMaximumBytes / 4 - 250;
  for (int i = 1; i <= 4; ++i) plantFile(folder + "/planted" + std::to_string(i), quarter, 5000 - 1000 * i);
  ASSERT_TRUE(loadServed("/tiny.png", encoded(1, 1, false)).image);
  EXPECT_EQ(files::list(folder).size(), 5u) << "within the bound nothing goes";

  ASSERT_TRUE(loadServed("/noisy.png", noisyPng()).image);
  EXPECT_LE(folderFileBytes(folder), ImageCache::kDiskTrimmedBytes);
  EXPECT_FALSE(files::exists(folder + "/planted1"));
  EXPECT_FALSE(files::exists(folder + "/planted2"));
  EXPECT_TRUE(files::exists(folder + "/planted3"));
  EXPECT_TRUE(files::exists(folder + "/planted4"));
  cache.clearMemory();
  EXPECT_TRUE(cache.hasCachedImage(server.url("/tiny.png")));
  EXPECT_TRUE(cache.hasCachedImage(server.url("/noisy.png")));

  // Files that came past the bound some other way (an older build's) go at the launch's clean.
  plantFile(folder + "/older", quarter, 9000);
  plantFile(folder + "/old", quarter, 8000);
  cache.cleanDisk();
  ASSERT_TRUE(settle());
  EXPECT_LE(folderFileBytes(folder), ImageCache::kDiskMaximumBytes);
  EXPECT_FALSE(files::exists(folder + "/older"));
  EXPECT_TRUE(files::exists(folder + "/old"));
  EXPECT_TRUE(files::exists(folder + "/planted3"));
}

// Before, only bytes bounded the disk layer: 100,000 pictures of 100 bytes were all kept, and the
// launch's clean walked them on the main thread, which the program's end then waited for.
TEST_F(ImageCacheLimits, TheDiskLayerKeepsItsFilesInNumberAndWalksThemOnAnotherTurn) {
  const std::string folder = imagesFolder();
  ASSERT_TRUE(files::createDirectories(folder));
  constexpr std::size_t kPlanted = ImageCache::kDiskMaximumFiles + 10;
  const auto planted = [&folder](std::size_t i) { return folder + "/planted" + std::to_string(i); };
  for (std::size_t i = 0; i < kPlanted; ++i) plantFile(planted(i), 100, 100000.0 - static_cast<double>(i));
  cache.cleanDisk();
  EXPECT_EQ(files::list(folder).size(), kPlanted) << "nothing is walked in the turn that asks";
  ASSERT_TRUE(settle());
  EXPECT_EQ(files::list(folder).size(), ImageCache::kDiskMaximumFiles);
  EXPECT_FALSE(files::exists(planted(9)));
  EXPECT_TRUE(files::exists(planted(10)));

  // A picture past the count leaves the trimmed number, itself among them.
  ASSERT_TRUE(loadServed("/one-more.png", encoded(1, 1, false)).image);
  EXPECT_EQ(files::list(folder).size(), ImageCache::kDiskTrimmedFiles);
  EXPECT_FALSE(files::exists(planted(kPlanted - ImageCache::kDiskTrimmedFiles)));
  EXPECT_TRUE(files::exists(planted(kPlanted - ImageCache::kDiskTrimmedFiles + 1)));
  cache.clearMemory();
  EXPECT_TRUE(cache.hasCachedImage(server.url("/one-more.png")));
}

// A store that shows something only once all its pictures are in keeps them apart: other pictures
// past the bound, and the launch's age clean, push out only what nobody keeps, and the kept picture
// is still there for the next run until its store removes it.
TEST_F(ImageCacheLimits, AKeptPictureOutlastsTheTrimAndTheAgeCleanUntilItsStoreRemovesIt) {
  const std::string folder = imagesFolder();
  cache.keep(server.url("/early.png"));  // kept before it comes: written apart
  ASSERT_TRUE(loadServed("/early.png", encoded(2, 2, false)).image);
  const std::vector<std::string> kept = files::list(folder + "/kept");
  ASSERT_EQ(kept.size(), 1u);
  const std::string earlyFile = folder + "/kept/" + kept.front();
  plantFile(earlyFile, files::fileSize(earlyFile).value_or(0), 9000);  // written before everything else
  const std::uint64_t quarter = ImageCache::kDiskMaximumBytes / 4 - 250;
  for (int i = 1; i <= 4; ++i) plantFile(folder + "/planted" + std::to_string(i), quarter, 5000 - 1000 * i);
  ASSERT_TRUE(loadServed("/plain.png", noisyPng()).image);  // past the bound: the oldest unkept goes
  EXPECT_FALSE(files::exists(folder + "/planted1"));
  ASSERT_TRUE(loadServed("/late.png", encoded(3, 3, false)).image);  // on disk before it is kept: it moves
  cache.keep(server.url("/late.png"));
  // Every file, kept or not, older than the age the launch's clean keeps.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) plantFile(entry.path().string(), entry.file_size(), ImageCache::kDefaultMaxDiskAge + 10);
  }
  cache.cleanDisk();
  ASSERT_TRUE(settle());

  cache.clearMemory();
  EXPECT_FALSE(cache.hasCachedImage(server.url("/plain.png"))) << "nobody kept it: the age clean took it";
  EXPECT_FALSE(files::exists(folder + "/planted4"));
  EXPECT_EQ(files::list(folder + "/kept").size(), 2u) << "the kept folder itself is never cleaned away";
  cache.remove(server.url("/early.png"));
  EXPECT_FALSE(files::exists(earlyFile));
  EXPECT_TRUE(cache.hasCachedImage(server.url("/late.png")));
}

}  // namespace
}  // namespace platform::testing
