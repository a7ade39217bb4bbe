/*
 * Checks dot positions and pictures for both page controls, the choice between a bar's own image
 * and the skin's, and a set of image helpers. Pictures are mostly compared by identity or size;
 * only the bars are rendered and sampled.
 */
#include "common/widgets/page_controls.h"

#include <gtest/gtest.h>

#include "appearance/skin/skin_manager.h"
#include "common/widgets/image_extensions.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/snapshot.h"

namespace {

using platform::Rect;

// Takes the count from the caller because a control may hold more dots than pages; at least that
// many subviews must exist.
std::vector<double> dotXs(const platform::View& control, int count) {
  std::vector<double> xs;
  for (int i = 0; i < count; ++i) xs.push_back(control.subviews()[static_cast<std::size_t>(i)]->frame().origin.x);
  return xs;
}

// Compares pointers, so it relies on Image::named giving the same object for the same name. The
// cast requires the dot to be an image view.
bool showsSelectedDot(const platform::View& dot) {
  return static_cast<const platform::ImageView&>(dot).image() == platform::Image::named("pagecontrol_btn_selected.png");
}

TEST(UIPageControlExTest, DotsAreCentredThirteenPointsApart) {
  auto control = std::make_shared<UIPageControlEx>(Rect(0, 0, 100, 20));
  control->setNumberOfPages(3);
  EXPECT_EQ(dotXs(*control, 3), (std::vector<double>{33, 46, 59}));
  // The top is 20 / 2 - 8 = 2, which puts the dot's lower edge at half the height.
  EXPECT_EQ(control->subviews()[0]->frame(), Rect(33, 2, 8, 8));
  control->setNumberOfPages(4);
  EXPECT_EQ(dotXs(*control, 4), (std::vector<double>{24, 37, 50, 63}));

  // Fewer pages keep the extra dots; they are imaged on the next page change.
  control->setNumberOfPages(2);
  EXPECT_EQ(control->subviews().size(), 4u);
  control->setCurrentPage(1);
  EXPECT_TRUE(showsSelectedDot(*control->subviews()[1]));
  EXPECT_FALSE(showsSelectedDot(*control->subviews()[3]));
  // Rules out that the leftover dot passed the check above merely by having no picture.
  ASSERT_NE(static_cast<platform::ImageView&>(*control->subviews()[3]).image(), nullptr);
}

TEST(UIPageControlEX2Test, ThePlatformsDotsShowTheApplicationsPictures) {
  auto control = std::make_shared<UIPageControlEX2>(Rect(0, 0, 100, 36));
  // Page 2 is the last of three, as pages count from zero.
  UIPageControl_CvnExtension::assignWithNumberOfPages(*control, 3, 2);
  ASSERT_EQ(control->subviews().size(), 3u);
  EXPECT_FALSE(showsSelectedDot(*control->subviews()[0]));
  EXPECT_TRUE(showsSelectedDot(*control->subviews()[2]));
  control->setCurrentPage(0);
  EXPECT_TRUE(showsSelectedDot(*control->subviews()[0]));
}

TEST(NavigationBarAdditionsTest, BarsDrawTheirImageOrTheSkinsDefault) {
  // Must come first: without the table setImage would not remember the image, and the plain bar
  // would have no drawer.
  UINavigationBar_Additions::initImageDictionary();
  auto plain = std::make_shared<platform::NavigationBar>();
  auto themed = std::make_shared<platform::NavigationBar>();
  // A small solid picture is enough, since it is drawn over the whole bar and sampled at a single
  // point.
  platform::GraphicsContext paint({4, 4}, 1, false);
  paint.setFillColor(platform::Color::redColor());
  paint.fillRect(Rect(0, 0, 4, 4));
  std::shared_ptr<platform::Image> red = paint.makeImage();
  UINavigationBar_Additions::setImage(*themed, red);
  EXPECT_EQ(UINavigationBar_Additions::imageForBar(*themed), red);
  EXPECT_EQ(UINavigationBar_Additions::imageForBar(*plain), nullptr);

  platform::Rgba8 plainPixel = platform::snapshot(*plain).at({160, 22});
  platform::Rgba8 themedPixel = platform::snapshot(*themed).at({160, 22});
  EXPECT_EQ(themedPixel, (platform::Rgba8{255, 0, 0, 255}));
  // The expected pixel comes from showing the skin's picture in a plain image view, so the test
  // does not depend on its colours.
  auto skinPicture = std::make_shared<platform::ImageView>(Rect(0, 0, 320, 44));
  skinPicture->setImage(UIImage_Skin::imageForName("navigationviewbackground.png"));
  EXPECT_EQ(plainPixel, platform::snapshot(*skinPicture).at({160, 22}));
  // Makes sure the two pictures differ at that point, or the checks above could not tell them
  // apart.
  EXPECT_NE(plainPixel, themedPixel);
}

TEST(ImageExtensionsTest, ClipsResizesAndJpegQuality) {
  platform::GraphicsContext paint({10, 100}, 1, false);
  paint.setFillColor(platform::Color::blueColor());
  paint.fillRect(Rect(0, 0, 10, 100));
  std::shared_ptr<platform::Image> picture = paint.makeImage();
  // The rate is the share cut away: 0.25 of 100 rows leaves 75. The two calls from the top instead
  // name what is kept, 30 rows and half of them.
  EXPECT_EQ(UIImage_CvnExtensions::clipFromBottomRate(*picture, 0.25f)->pixelHeight(), 75);
  EXPECT_EQ(UIImage_CvnExtensions::clipFromTop(*picture, 30)->pixelHeight(), 30);
  EXPECT_EQ(UIImage_CvnExtensions::clipFromTopRate(*picture, 0.5f)->pixelHeight(), 50);
  EXPECT_EQ(UIImage_CvnExtensions::clip(*picture, Rect(2, 10, 4, 5))->size(), (platform::Size{4, 5}));
  EXPECT_EQ(UIImage_CvnExtensions::scaleTo(*picture, 0.5f)->size(), (platform::Size{5, 50}));
  // The larger length gets the lower quality, while the smaller one keeps full quality.
  EXPECT_EQ(UIImage_CvnExtensions::compressionQualityForJpegLength(100000), 0.5f);
  EXPECT_EQ(UIImage_CvnExtensions::compressionQualityForJpegLength(40000), 1.0f);
  EXPECT_EQ(UIImage_CvnExtensions::compressionQuality(*picture), 1.0f);
  EXPECT_TRUE(UIImage_CvnExtensions::compressedToQuality(*picture, 0.5f).has_value());

  std::shared_ptr<platform::Image> fresh = UIImage_imageNamed_Hack::imageWithName("market.png");
  ASSERT_NE(fresh, nullptr);
  // The helper returns an object of its own, not the one that Image::named hands out.
  EXPECT_NE(fresh, platform::Image::named("market.png"));
  EXPECT_EQ(UIImage_imageNamed_Hack::imageWithName("no-such-picture.png"), nullptr);
}

}  // namespace
