// The first-run overlay's picture gallery: the start button on the last picture alone, its press
// sliding the gallery out and ending the overlay a second later, and the key window's zoom. The
// pictures of the last page go to gallery/intro_image_gallery_<height>_<language>.png.

#include "apps/screens/introduction_image_gallery.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "apps/screens/introduction_big_image_view_controller.h"
#include "shell/intro/introduction_mask_layer.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"

namespace {

// Opens a key window of a chosen height and finds the gallery and its start buttons from outside,
// through the overlay and the pages' subviews.
class IntroductionImageGalleryTest : public ::testing::Test {
 protected:
  // The device profile follows the height, so that the device and the screen agree. The caller
  // must hold the window for as long as the test looks at it.
  std::shared_ptr<platform::Window> openWindow(double height) {
    EXPECT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, height});
    auto window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    return window;
  }

  // The start buttons of the gallery's pages, by page.
  static std::vector<std::shared_ptr<platform::Button>> startButtons(const IntroductionBigImageViewController& gallery) {
    std::vector<std::shared_ptr<platform::Button>> buttons;
    for (const auto& page : gallery.waitViews()) {
      // Stays null for a page without the button, so the result has one entry a page and its index
      // is the page's.
      std::shared_ptr<platform::Button> found;
      for (const auto& view : page->subviews()) {
        auto button = std::dynamic_pointer_cast<platform::Button>(view);
        // The button is known by its title, which tells it from the page's other buttons.
        if (button && button->titleForState(platform::ControlState::kNormal) == std::string(IntroductionMaskLayer::kStartButtonTitle)) {
          found = button;
        }
      }
      buttons.push_back(found);
    }
    return buttons;
  }

  // Null when the overlay has no gallery or holds a controller of another type, which is why the
  // tests assert it before use.
  static std::shared_ptr<IntroductionBigImageViewController> galleryOf(const IntroductionMaskLayer& overlay) {
    return std::dynamic_pointer_cast<IntroductionBigImageViewController>(overlay.imageGallery());
  }
};

TEST_F(IntroductionImageGalleryTest, TheLastPictureStartsTheAppAndTheOverlayEndsASecondLater) {
  auto window = openWindow(568);
  // Counts the notices that the overlay is about to hide; it must stay 0 until the overlay really
  // ends.
  int told = 0;
  platform::ScopedObservation willHide = platform::NotificationCenter::defaultCenter().observe(
      IntroductionMaskLayer::kWillHide, nullptr, [&](const platform::Notification&) { ++told; });
  std::weak_ptr<IntroductionMaskLayer> overlay;
  std::shared_ptr<IntroductionBigImageViewController> gallery;
  {
    // The only strong pointer here ends with this block, so afterwards the overlay lives by its
    // own hold alone. The gallery is held by the test, so that its view can still be read after
    // the overlay has gone.
    auto layer = std::make_shared<IntroductionMaskLayer>();
    showIntroductionImageGallery(layer);
    overlay = layer;
    gallery = galleryOf(*layer);
  }
  ASSERT_FALSE(overlay.expired()) << "the overlay keeps itself while its gallery is up";
  EXPECT_TRUE(IntroductionMaskLayer::isShowing());
  ASSERT_TRUE(gallery);
  EXPECT_EQ(gallery->view()->superview(), window);
  // The gallery begins below the 20 points of the status bar: 568 - 20 = 548.
  EXPECT_EQ(gallery->view()->frame(), platform::Rect(0, 20, 320, 548));
  std::vector<std::shared_ptr<platform::Button>> buttons = startButtons(*gallery);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_FALSE(buttons[0]);
  EXPECT_FALSE(buttons[1]);
  ASSERT_TRUE(buttons[2]) << "the last picture alone carries the start button";
  const platform::Size art = platform::Image::named(IntroductionMaskLayer::kStartButtonImage)->size();
  const platform::Rect page = gallery->waitViews()[2]->bounds();
  // Centred across the page, with its top 85 points above the page's foot: on a page 548 high that
  // is y = 463.
  EXPECT_EQ(buttons[2]->frame(), platform::Rect((page.size.width - art.width) / 2, page.maxY() - 85, art.width, art.height));

  platform::ScrollView& strip = gallery->imageScrollView();
  // The button is on page 2, two pitches along; the pager must also be told that the scrolling
  // ended to count that page as shown.
  strip.setContentOffset({2 * gallery->pagePitch(), 0});
  gallery->scrollViewDidEndDecelerating(strip);
  platform::RunLoop::main().advanceBy(1);  // the fade-in over: an animating view takes no touches
  platform::testing::UserPath user;
  // The tap goes through hit testing and returns the view that took it, so the check also fails if
  // something else lies over the button.
  std::shared_ptr<platform::View> touched = user.tap(*buttons[2]);
  ASSERT_EQ(touched, buttons[2]) << (touched ? typeid(*touched).name() : "nothing");
  // Stops the clock at the end of the slide, between the two events: the gallery is out and clear,
  // but the overlay has neither ended nor told anyone.
  platform::RunLoop::main().advanceBy(IntroductionMaskLayer::kGalleryExitDuration);
  EXPECT_EQ(gallery->view()->frame().origin.x, -320) << "slid out by its own width";
  EXPECT_EQ(gallery->view()->alpha(), 0);
  EXPECT_TRUE(IntroductionMaskLayer::isShowing()) << "the overlay waits out its second";
  EXPECT_EQ(told, 0);
  // Advances by what is left of the delay, so that both steps together make exactly
  // kGalleryDieDelay from the press.
  platform::RunLoop::main().advanceBy(IntroductionMaskLayer::kGalleryDieDelay - IntroductionMaskLayer::kGalleryExitDuration);
  EXPECT_FALSE(IntroductionMaskLayer::isShowing());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(gallery->view()->superview(), nullptr);
  // The test still holds the gallery, so this also shows that the gallery does not keep the
  // overlay alive.
  EXPECT_TRUE(overlay.expired());
}

// Needs no gallery: showMain puts its animation on the key window's layer, where it is found by
// its key.
TEST_F(IntroductionImageGalleryTest, ShowMainZoomsTheKeyWindowFromSixTenthsBackToFullSize) {
  auto window = openWindow(480);
  auto layer = std::make_shared<IntroductionMaskLayer>();
  layer->showMain();
  auto zoom = std::dynamic_pointer_cast<const platform::KeyframeAnimation>(
      window->layer().animationForKey(IntroductionMaskLayer::kShowMainAnimationKey));
  ASSERT_TRUE(zoom);
  // The times are shares of the 0.8 s duration: 0.01 is 8 ms, by which the window is at six
  // tenths, and 0.8 is 0.64 s.
  EXPECT_EQ(zoom->keyTimes, (std::vector<double>{0, 0.01, 0.8, 1.0}));
  EXPECT_EQ(zoom->duration, 0.8);
  ASSERT_EQ(zoom->values.size(), 4u);
  // The values can hold several types; std::get throws on another one, which fails the test too.
  EXPECT_EQ(std::get<platform::AffineTransform>(zoom->values[1]), platform::AffineTransform::scale(0.6, 0.6));
  EXPECT_TRUE(std::get<platform::AffineTransform>(zoom->values[3]).isIdentity());
  platform::RunLoop::main().advanceBy(0.8);
  platform::testing::settle();
  EXPECT_FALSE(window->layer().animationForKey(IntroductionMaskLayer::kShowMainAnimationKey)) << "played once";
}

// Adds a language to the fixture above, so that each picture is a test of its own for every
// language listed at the end.
class IntroductionImageGalleryPictures : public IntroductionImageGalleryTest,
                                         public ::testing::WithParamInterface<const char*> {};

TEST_P(IntroductionImageGalleryPictures, TheLastPictureWithItsStartButton) {
  platform::Languages::setPreferred({GetParam()});
  // Strings looked up by earlier tests may be cached in another language; without the drop the
  // start button could keep their text.
  platform::dropLocalizedStringCache();
  for (const double height : {480.0, 568.0}) {
    auto window = openWindow(height);
    auto layer = std::make_shared<IntroductionMaskLayer>();
    showIntroductionImageGallery(layer);
    std::shared_ptr<IntroductionBigImageViewController> gallery = galleryOf(*layer);
    ASSERT_TRUE(gallery);
    // Turns to the last page, the one that carries the start button, before the picture is taken.
    gallery->imageScrollView().setContentOffset({2 * gallery->pagePitch(), 0});
    gallery->scrollViewDidEndDecelerating(gallery->imageScrollView());
    // Lets the gallery's fade-in finish; a picture taken earlier would catch it half clear.
    platform::RunLoop::main().advanceBy(1);
    const std::string name = "intro_image_gallery_" + std::to_string(static_cast<int>(height)) + "_" + GetParam() + ".png";
    ASSERT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(name)));
    // The screen draws two pixels a point: 960 rows for 480 points and 1136 for 568.
    EXPECT_EQ(platform::snapshotScreen().height(), height * 2);
    // The overlay keeps itself while its gallery is up, so letting go of layer would not end it,
    // and the next height would start with the old gallery still there.
    layer->die();
  }
}

// With the two heights inside the test, two languages make four pictures.
INSTANTIATE_TEST_SUITE_P(Languages, IntroductionImageGalleryPictures, ::testing::Values("zh-Hans", "en"));

}  // namespace
