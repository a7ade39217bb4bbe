// The skins' icons and previews come whole from the list's server: one that would take more than
// a picture may decoded is refused from its header, so a hostile host cannot fill memory through
// them.

#include "appearance/skins/skins_test_support.h"
#include "platform/net/image_cache.h"
#include "platform/testing/settle.h"

namespace {

using namespace skins_testing;

// Before, every icon and preview was decoded whatever its size: a 53 KB PNG of 4000 x 4000 pixels
// took 64 MB, kept for as long as the record.
TEST_F(SkinDownloadsTest, AnIconOrPreviewPastThePictureLimitIsRefusedAndTheRestShow) {
  // Just past the limit on one side, within it on the other.
  const int side = static_cast<int>(platform::ImageCache::kPictureMaximumBytes / 4 / 1000) + 1;
  const std::string tooLarge = skin_testing::pngBytes(1000, side);
  server.route("/pics/blue_icon.png", Reply{.body = tooLarge});
  server.route("/pics/blue_p0.png", Reply{.body = tooLarge});
  server.route("/pics/blue_p1.png", Reply{.body = skin_testing::pngBytes(1000, side - 1)});
  serveList({skinEntry(server, "blue", "Blue", "blue")});
  SkinDownloads::shared().getRemoteSkins();
  ASSERT_TRUE(platform::testing::settle());
  std::shared_ptr<SkinOnlineObject> skin = remote("blue");
  ASSERT_TRUE(skin);
  std::shared_ptr<SkinDownload> download = SkinDownloads::shared().downloadFor(skin);
  download->startDownloadPreviewImages();
  ASSERT_TRUE(platform::testing::settle());

  EXPECT_EQ(skin->icon(), platform::Image::named("skin_icon_loading.png"));
  EXPECT_FALSE(download->hasGotIcon());
  EXPECT_FALSE(download->previewImage(0));
  ASSERT_TRUE(download->previewImage(1));
  EXPECT_EQ(download->previewImage(1)->pixelHeight(), side - 1);
}

}  // namespace
