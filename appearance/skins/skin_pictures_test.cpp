// The skins' icons and previews come whole from the list's server: one that would take more than
// a picture may decoded is refused from its header, and the rest are kept at the pixels they are
// drawn at, so a hostile host cannot fill memory through them.

#include "appearance/skins/skin_preview_view.h"
#include "appearance/skins/skins_test_support.h"
#include "platform/net/image_cache.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/settle.h"
#include "platform/ui/screen.h"

namespace {

using namespace skins_testing;

class SkinPicturesTest : public SkinDownloadsTest {
 protected:
  // Lists the one skin "blue" and fetches its icon and previews, as the list page does.
  void listBlueAndFetchItsPreviews(std::shared_ptr<SkinOnlineObject>& skin, std::shared_ptr<SkinDownload>& download) {
    serveList({skinEntry(server, "blue", "Blue", "blue")});
    SkinDownloads::shared().getRemoteSkins();
    ASSERT_TRUE(platform::testing::settle());
    skin = remote("blue");
    ASSERT_TRUE(skin);
    download = SkinDownloads::shared().downloadFor(skin);
    download->startDownloadPreviewImages();
    ASSERT_TRUE(platform::testing::settle());
  }
};

// Before, every icon and preview was decoded whatever its size: a 53 KB PNG of 4000 x 4000 pixels
// took 64 MB, kept for as long as the record.
TEST_F(SkinPicturesTest, AnIconOrPreviewPastThePictureLimitIsRefusedAndTheRestShow) {
  // Just past the limit on one side, within it on the other.
  const int side = static_cast<int>(platform::ImageCache::kPictureMaximumBytes / 4 / 1000) + 1;
  const std::string tooLarge = skin_testing::pngBytes(1000, side);
  server.route("/pics/blue_icon.png", Reply{.body = tooLarge});
  server.route("/pics/blue_p0.png", Reply{.body = tooLarge});
  server.route("/pics/blue_p1.png", Reply{.body = skin_testing::pngBytes(1000, side - 1)});
  std::shared_ptr<SkinOnlineObject> skin;
  std::shared_ptr<SkinDownload> download;
  ASSERT_NO_FATAL_FAILURE(listBlueAndFetchItsPreviews(skin, download));

  EXPECT_EQ(skin->icon(), platform::Image::named("skin_icon_loading.png"));
  EXPECT_FALSE(download->hasGotIcon());
  EXPECT_FALSE(download->previewImage(0));
  ASSERT_TRUE(download->previewImage(1));
  // Kept at the pixels that cover its page, its shape unchanged.
  const platform::PixelSides page = platform::ImageCache::pixelsDrawn(
      {SkinPreviewView::kPageWidth, SkinPreviewView::kPageHeight}, platform::Screen::main().scale());
  const platform::PixelSides kept = platform::Image::sidesToDraw({1000, side - 1}, page);
  EXPECT_EQ(download->previewImage(1)->pixelWidth(), kept.width);
  EXPECT_EQ(download->previewImage(1)->pixelHeight(), kept.height);
  EXPECT_LT(kept.height, side - 1);
}

// The icon and the previews were decoded on the main thread as they came, one at the image cache's
// limit holding it for tenths of a second: the line each decode logs as it refuses a file of too
// many scans says which thread ran it.
TEST_F(SkinPicturesTest, AnIconAndItsPreviewsAreDecodedOffTheMainThread) {
  const std::string heavy = platform::testing::scanHeavyJpeg(64, 64, 3000);
  for (const char* path : {"/pics/blue_icon.png", "/pics/blue_p0.png", "/pics/blue_p1.png"}) {
    server.route(path, Reply{.body = heavy});
  }
  platform::testing::LinesByThread refusals("refusing a JPEG of 3000 scans");
  std::shared_ptr<SkinOnlineObject> skin;
  std::shared_ptr<SkinDownload> download;
  ASSERT_NO_FATAL_FAILURE(listBlueAndFetchItsPreviews(skin, download));
  EXPECT_FALSE(download->hasGotIcon());
  EXPECT_FALSE(download->previewImage(0));
  EXPECT_EQ(refusals.onMainThread(), 0);
  EXPECT_EQ(refusals.offMainThread(), 3);
}

// The previews are the addresses of "tb" as listed, whatever their scheme, and each keeps its page;
// an icon or preview at a local file's address is asked of the HTTP client, which reads no file.
TEST_F(SkinDownloadsTest, PreviewsKeepTheirListedPlacesAndALocalFilesAddressReadsNothing) {
  const std::string picture = platform::testing::makeTemporaryFolder() + "/local.png";
  ASSERT_TRUE(platform::files::writeFile(picture, skin_testing::pngBytes(20, 20)));
  server.route("/pics/blue_p1.png", Reply{.body = skin_testing::pngBytes(20, 30)});
  platform::Value entry = skinEntry(server, "blue", "Blue", "blue");
  entry.set("ic", "file://" + picture);
  entry.set("tb", platform::Value::array({platform::Value("file://" + picture), platform::Value(server.url("/pics/blue_p1.png"))}));
  serveList({entry});
  SkinDownloads::shared().getRemoteSkins();
  ASSERT_TRUE(platform::testing::settle());
  std::shared_ptr<SkinOnlineObject> skin = remote("blue");
  ASSERT_TRUE(skin);
  std::shared_ptr<SkinDownload> download = SkinDownloads::shared().downloadFor(skin);
  EXPECT_EQ(download->previewURLs(), (std::vector<std::string>{"file://" + picture, server.url("/pics/blue_p1.png")}));
  download->startDownloadPreviewImages();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(download->previewImage(0));
  ASSERT_TRUE(download->previewImage(1));
  EXPECT_EQ(download->previewImage(1)->size().height * 2, download->previewImage(1)->size().width * 3);
  EXPECT_EQ(skin->icon(), platform::Image::named("skin_icon_loading.png"));
  EXPECT_FALSE(download->hasGotIcon());
}

// A server's icon may be 1,700 pixels square, where the lists draw it 57 points square: it is
// decoded, kept, cached and installed at the pixels it is drawn at.
TEST_F(SkinDownloadsTest, AnIconIsKeptCachedAndInstalledAtThePixelsItIsDrawnAt) {
  server.route("/pics/blue_icon.png", Reply{.body = platform::testing::greyPng(1700, 1700)});
  server.route("/zip/blue_iphone_retina.zip", Reply{.body = goodPackage()});
  serveList({skinEntry(server, "blue", "Blue", "blue")});
  fetch();
  std::shared_ptr<SkinOnlineObject> skin = remote("blue");
  ASSERT_TRUE(skin);
  const platform::PixelSides tile = SkinOnlineObject::iconPixels();
  ASSERT_TRUE(skin->icon());
  EXPECT_EQ(skin->icon()->pixelWidth(), tile.width);
  auto sidesOf = [](const std::string& path) {
    const std::optional<std::string> bytes = platform::files::readText(path);
    return bytes ? platform::Image::headerSides(*bytes) : std::nullopt;
  };
  const std::optional<platform::PixelSides> cached = sidesOf(documents() + "/remoteSkins/blue/skin_icon.png");
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->width, tile.width);

  SkinDownloads::shared().downloadFor(skin)->startDownloadSkinZip();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(skin->skinState(), kSkinStateInstalled);
  const std::optional<platform::PixelSides> installed = sidesOf(documents() + "/skins/blue/skin_icon.png");
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->height, tile.height);
}

}  // namespace
