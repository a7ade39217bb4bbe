#include "common/helpers/k_folder.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"

namespace {

class FolderRecorder : public KFolderDelegate {
 public:
  void folderWillOpen(KFolder&) override { events.push_back("willOpen"); }
  void folderDidOpen(KFolder&) override { events.push_back("didOpen"); }
  void folderDidClose(KFolder&) override { events.push_back("didClose"); }
  std::vector<std::string> events;
};

TEST(FolderTest, SplitsTheBaseViewAndSlidesTheLowerHalfByTheGap) {
  auto base = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 480));
  base->setBackgroundColor(platform::Color::blueColor());
  auto content = std::make_shared<platform::View>();
  std::shared_ptr<KFolder> folder = KFolder::folderWithBaseView(base, content, {0, 200}, 150);
  FolderRecorder recorder;
  folder->setDelegate(&recorder);
  EXPECT_EQ(content->frame(), platform::Rect(0, 200, 320, 150));
  EXPECT_EQ(folder->topImageView().frame(), platform::Rect(0, 0, 320, 200));
  EXPECT_EQ(folder->bottomImageView().frame(), platform::Rect(0, 200, 320, 280));
  ASSERT_TRUE(folder->bottomImageView().image());
  EXPECT_EQ(folder->bottomImageView().image()->size(), platform::Size(320, 280));
  EXPECT_EQ(folder->topImageView().layer().shadowOpacity(), 0.5);
  EXPECT_EQ(folder->bottomImageView().layer().shadowOpacity(), 0) << "only the top half casts a shadow";

  folder->open();
  folder->open();
  EXPECT_EQ(folder->bottomImageView().frame().origin.y, 350);
  EXPECT_EQ(content->viewWithTag(KFolder::kContentPictureTag)->superview(), content) << "content held still";
  platform::RunLoop::main().advanceBy(0.6);
  EXPECT_TRUE(folder->isOpen());
  EXPECT_FALSE(folder->isAnimating());
  EXPECT_TRUE(content->subviews().empty());
  folder->imageViewPressed();
  platform::RunLoop::main().advanceBy(0.6);
  EXPECT_FALSE(folder->isOpen());
  EXPECT_EQ(folder->bottomImageView().frame().origin.y, 200);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"willOpen", "didOpen", "didClose"}));
  folder->setDelegate(nullptr);
}

// The picture is opaque: a view seen through comes out on black.
TEST(FolderTest, TheScreenShotIsOpaqueAtTheViewsFrameSize) {
  auto view = std::make_shared<platform::View>(platform::Rect(5, 5, 40, 30));
  view->setBackgroundColor(platform::Color::clearColor());
  auto spot = std::make_shared<platform::View>(platform::Rect(0, 0, 10, 10));
  spot->setBackgroundColor(platform::Color::redColor());
  view->addSubview(spot);
  std::shared_ptr<platform::Image> picture = UIView_ScreenShot::screenShot(*view);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), platform::Size(40, 30));
  const platform::PixelBuffer pixels = picture->pixels();
  const platform::Rgba8 uncovered = pixels.at(pixels.width - 1, pixels.height - 1);
  EXPECT_EQ(uncovered.alpha, 255);
  EXPECT_EQ(uncovered.red, 0);
  const platform::Rgba8 red = pixels.at(1, 1);
  EXPECT_EQ(red.alpha, 255);
  EXPECT_EQ(red.red, 255);
}

TEST(FolderTest, CutScalesTheRectangleByTheImageScale) {
  platform::GraphicsContext context({40, 40}, 2, false);
  std::shared_ptr<platform::Image> picture = context.makeImage();
  std::shared_ptr<platform::Image> cut = UIImage_Cut::imageCutInRect(*picture, platform::Rect(0, 0, 10, 10));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->pixelWidth(), 20);
  EXPECT_EQ(cut->pixelHeight(), 20);
  EXPECT_EQ(cut->size(), platform::Size(10, 10));
}

}  // namespace
