/*
 * Checks buttons from outside, through the label, image view and sizes they end up with. Images
 * set by a test are compared by pointer, which tells an untouched image from an adjusted copy, and
 * adjusted copies are judged by the brightness of their middle pixel. Expected positions are
 * worked out from measured text, so they do not depend on the exact font metrics. The first test
 * sends touches through a window; the others set states directly.
 */
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Each call makes a new image, so two of the same colour still compare as different pointers.
std::shared_ptr<const Image> solid(Size size, const Color& color) {
  GraphicsContext context(size, kMainScreenScale);
  context.setFillColor(color);
  context.fillRect(Rect(Point{}, size));
  return context.makeImage();
}

// Red, green and blue of the middle pixel.
int brightness(const Image& image) {
  // The sum runs from 0 for black to 765 for white.
  PixelBuffer pixels = image.pixels();
  Rgba8 middle = pixels.at(pixels.width / 2, pixels.height / 2);
  return middle.red + middle.green + middle.blue;
}

TEST(ButtonTest, ContentFollowsTheStateAndFallsBackToNormal) {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto button = Button::make(ButtonType::Custom);
  button->setFrame(Rect(10, 10, 120, 44));
  window->addSubview(button);
  auto red = solid({20, 20}, Color::redColor());
  auto blue = solid({20, 20}, Color::blueColor());
  button->setTitle("Charge", ControlState::kNormal);
  button->setTitle("充电", ControlState::kHighlighted);
  button->setTitleColor(Color::blackColor(), ControlState::kNormal);
  button->setTitleColor(Color::grayColor(), ControlState::kHighlighted);
  button->setImage(red, ControlState::kNormal);
  button->setImage(blue, ControlState::kHighlighted);
  button->setTitle("off", ControlState::kDisabled);

  // The point lies inside the button, which spans 10 to 130 across and 10 to 54 down, so the touch
  // highlights it. No layout or drawing is needed before the checks, as the subviews are updated
  // with the state.
  TouchDispatcher::shared().touch({50, 30}, TouchPhase::Began);
  EXPECT_EQ(button->titleLabel().text(), "充电");
  EXPECT_EQ(button->titleLabel().textColor(), Color::grayColor());
  EXPECT_EQ(button->imageView().image(), blue);
  TouchDispatcher::shared().touch({50, 30}, TouchPhase::Ended);
  EXPECT_EQ(button->titleLabel().text(), "Charge");
  EXPECT_EQ(button->titleLabel().textColor(), Color::blackColor());
  EXPECT_EQ(button->imageView().image(), red);

  // Selected has nothing of its own: the normal content shows.
  button->setSelected(true);
  EXPECT_EQ(button->currentTitle(), "Charge");
  EXPECT_EQ(button->currentImage(), red);
  // The button is already selected, so a title set for that state has to show at once.
  button->setTitle("chosen", ControlState::kSelected);
  EXPECT_EQ(button->titleLabel().text(), "chosen");
  // Selected is cleared first: selected and disabled together would be a combined state with no
  // title of its own, and "Charge" would show instead of "off".
  button->setSelected(false);
  button->setEnabled(false);
  EXPECT_EQ(button->titleLabel().text(), "off");
  // Both states have their own titles by now, yet their combination has none and falls back to
  // normal.
  EXPECT_EQ(button->titleForState(ControlState::kSelected | ControlState::kHighlighted), "Charge");
}

TEST(ButtonTest, DefaultTitleColoursByType) {
  auto custom = Button::make(ButtonType::Custom);
  auto rounded = Button::make(ButtonType::RoundedRect);
  EXPECT_EQ(custom->currentTitleColor(), Color::whiteColor());
  EXPECT_EQ(rounded->currentTitleColor(), Color::fromRGB255(50, 79, 133));
  // No colour was set, so the white comes from the built-in choice for a highlighted button.
  rounded->setHighlighted(true);
  EXPECT_EQ(rounded->currentTitleColor(), Color::whiteColor());
}

TEST(ButtonTest, ImagesDarkenWhenHighlightedUnlessAHighlightedImageIsSetOrAdjustingIsOff) {
  Button button(Rect(0, 0, 60, 60));
  auto white = solid({20, 20}, Color::whiteColor());
  button.setImage(white, ControlState::kNormal);
  button.setHighlighted(true);
  ASSERT_NE(button.imageView().image(), nullptr);
  // A wash of black at 0.33 takes white from 765 to about 513.
  EXPECT_LT(brightness(*button.imageView().image()), brightness(*white));
  EXPECT_EQ(button.imageView().image()->size(), white->size());

  button.setAdjustsImageWhenHighlighted(false);
  // The same pointer is expected, not merely an equal look: with adjusting off no copy may be
  // shown.
  EXPECT_EQ(button.imageView().image(), white);

  button.setAdjustsImageWhenHighlighted(true);
  auto pressed = solid({20, 20}, Color::greenColor());
  button.setImage(pressed, ControlState::kHighlighted);
  EXPECT_EQ(button.imageView().image(), pressed);

  button.setHighlighted(false);
  button.setEnabled(false);
  // The margin of 3 allows each channel to be off by one through rounding.
  EXPECT_GE(brightness(*button.imageView().image()), brightness(*white) - 3);  // paled, white stays white
  auto black = solid({20, 20}, Color::blackColor());
  // Replacing the normal image while disabled must also replace the cached pale copy. Black under
  // half white comes out at about 382.
  button.setImage(black, ControlState::kNormal);
  EXPECT_GT(brightness(*button.imageView().image()), brightness(*black));
}

// Mirrors the button's own rounding for a screen scale of 2.
double onPixel(double value) { return std::round(value * 2) / 2; }

TEST(ButtonTest, ImageAndTitleAreLaidOutByAlignmentAndInsets) {
  // The font has to match the one the button's constructor gives its label.
  const double titleWidth = measureText("Hi", Font::boldSystemFont(15)).width;
  const double titleHeight = measureText("Hi", Font::boldSystemFont(15)).height;
  // Where the image starts when the pair is centred: a title 16 wide would give (200 - 36) / 2 =
  // 82.
  const double centred = (200 - (20 + titleWidth)) / 2;
  struct Case {
    const char* name;
    ContentHorizontalAlignment alignment;
    EdgeInsets content;
    EdgeInsets image;
    EdgeInsets title;
    double imageX;
    double titleX;
    double titleY;
  };
  // Insets are top, left, bottom, right. The image's -10 and 10 keep its area 200 wide, so it
  // moves by the full 10. The title's 3 at the left and 3 at the bottom shrink its area to 197 by
  // 37, so being centred it moves by half of that, 1.5 right and 1.5 up, while the image stays
  // put.
  const Case cases[] = {
      {"centre", ContentHorizontalAlignment::Center, {}, {}, {}, centred, centred + 20, (40 - titleHeight) / 2},
      {"left with content inset",
       ContentHorizontalAlignment::Left,
       {0, 5, 0, 0},
       {},
       {},
       5,
       25,
       (40 - titleHeight) / 2},
      {"right",
       ContentHorizontalAlignment::Right,
       {},
       {},
       {},
       200 - 20 - titleWidth,
       200 - titleWidth,
       (40 - titleHeight) / 2},
      {"image moved left",
       ContentHorizontalAlignment::Center,
       {},
       {0, -10, 0, 10},
       {},
       centred - 10,
       centred + 20,
       (40 - titleHeight) / 2},
      {"title inset",
       ContentHorizontalAlignment::Center,
       {},
       {},
       {0, 3, 3, 0},
       centred,
       3 + (197 - (20 + titleWidth)) / 2 + 20,
       (37 - titleHeight) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button button(Rect(0, 0, 200, 40));
    button.setTitle("Hi", ControlState::kNormal);
    button.setImage(solid({20, 20}, Color::redColor()), ControlState::kNormal);
    button.setContentHorizontalAlignment(c.alignment);
    button.setContentEdgeInsets(c.content);
    button.setImageEdgeInsets(c.image);
    button.setTitleEdgeInsets(c.title);
    button.layoutIfNeeded();
    // The image is 20 tall in a height of 40, so y is 10 in each case; no case insets the image or
    // content vertically.
    EXPECT_EQ(button.imageView().frame(), Rect(onPixel(c.imageX), 10, 20, 20));
    EXPECT_EQ(button.titleLabel().frame().origin, (Point{onPixel(c.titleX), onPixel(c.titleY)}));
    // With 180 left beside the image, the title keeps its measured width.
    EXPECT_EQ(button.titleLabel().frame().size.width, onPixel(titleWidth));
  }

  auto button = std::make_shared<Button>(Rect(0, 0, 200, 40));
  button->setTitle("Hi", ControlState::kNormal);
  button->layoutIfNeeded();
  button->titleLabel().setFont(Font::systemFont(30));  // a larger title is laid out again
  button->layoutIfNeeded();
  EXPECT_EQ(button->titleLabel().frame().size.width, onPixel(measureText("Hi", Font::systemFont(30)).width));
}

TEST(ButtonTest, SizeToFitTakesContentAndInsetsOrTheLargerBackground) {
  Button button;
  button.setTitle("Hi", ControlState::kNormal);
  button.setImage(solid({20, 24}, Color::redColor()), ControlState::kNormal);
  button.setContentEdgeInsets(EdgeInsets{2, 4, 6, 8});
  button.sizeToFit();
  Size title = measureText("Hi", Font::boldSystemFont(15));
  // The 12 is left 4 plus right 8, and the 8 is top 2 plus bottom 6. The height follows the taller
  // of image and title, not their sum.
  EXPECT_EQ(button.bounds().size, (Size{20 + title.width + 12, std::max(24.0, title.height) + 8}));

  // Wider but lower than the content, so width must come from the background and height from the
  // content: the two are compared separately.
  button.setBackgroundImage(solid({200, 10}, Color::blueColor()), ControlState::kNormal);
  button.sizeToFit();
  EXPECT_EQ(button.bounds().size, (Size{200, std::max(24.0, title.height) + 8}));
}

}  // namespace
}  // namespace platform
