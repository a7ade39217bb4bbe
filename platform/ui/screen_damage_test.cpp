#include "platform/ui/screen_damage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/pixel_buffer.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/layer.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_changes.h"
#include "platform/ui/shape_layer.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/transaction.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

constexpr double kScale = 2;

// A shown window with a small layer, a turned one, a shadowed one, a shape reaching past its
// bounds, a layer that cuts its sublayer to its bounds and a masked one; the screen picture is
// kept from frame to frame and drawn again only where the damage says, as the window does.
class ScreenDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScreenChanges::setListener([] {});
    Transaction::setDisableActions(true);
    window->setBackgroundColor(Color::whiteColor());
    add(dot, Rect(10, 10, 8, 8), Color::redColor());
    add(turned, Rect(100, 100, 40, 20), Color::blueColor());
    turned->setTransform(AffineTransform::rotation(0.3));
    add(shadowed, Rect(200, 20, 30, 30), Color::greenColor());
    shadowed->setShadowOpacity(1);
    shadowed->setShadowRadius(4);
    add(shape, Rect(20, 200, 10, 10), Color::clearColor());
    Path outside;
    outside.moveTo({0, 0});
    outside.lineTo({60, 40});
    shape->setPath(outside);
    shape->setStrokeColor(Color::blackColor());
    shape->setLineWidth(2);
    add(cutting, Rect(150, 250, 40, 40), Color::yellowColor());
    cutting->setMasksToBounds(true);
    cutting->addSublayer(cut);
    cut->setFrame(Rect(30, 30, 30, 30));
    cut->setBackgroundColor(Color::magentaColor());
    add(masked, Rect(60, 300, 40, 40), Color::cyanColor());
    mask->setFrame(Rect(0, 0, 20, 20));
    mask->setBackgroundColor(Color::blackColor());
    masked->setMask(mask);
    window->makeKeyAndVisible();
    EXPECT_EQ(frame(), Screen::main().bounds()) << "the first frame draws the whole screen";
    // The status bar is drawn as the first frame takes the screen's places, so that frame shows it
    // and the next has nothing left to draw.
    EXPECT_TRUE(frame().isNull());
  }

  void TearDown() override { Transaction::setDisableActions(false); }

  void add(const std::shared_ptr<Layer>& layer, const Rect& frame, const Color& color) {
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    window->layer().addSublayer(layer);
  }

  // The damaged area of the changes so far, drawn again and laid into the kept picture.
  Rect frame() {
    EXPECT_TRUE(testing::settle());
    Rect area = damage.takeDamagedArea();
    if (std::shared_ptr<Image> part = damage.renderArea(bitmap, area)) {
      PixelBuffer drawn = part->pixels();
      int left = static_cast<int>(area.minX() * kScale);
      int top = static_cast<int>(area.minY() * kScale);
      if (kept.isEmpty()) kept = PixelBuffer::make(drawn.width, drawn.height);
      for (int row = 0; row < drawn.height; ++row) {
        std::memcpy(&kept.bytes[static_cast<std::size_t>((top + row) * kept.stride + left * 4)],
                    &drawn.bytes[static_cast<std::size_t>(row * drawn.stride)], static_cast<std::size_t>(drawn.width) * 4);
      }
    }
    return area;
  }

  // The kept picture against one drawn whole now, colour for colour (an opaque picture's fourth
  // byte is not a colour).
  ::testing::AssertionResult keptPictureIsWhole() {
    PixelBuffer whole = renderScreen(kScale)->pixels();
    if (kept.width != whole.width || kept.height != whole.height) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < whole.height; ++y) {
      for (int x = 0; x < whole.width; ++x) {
        const std::uint8_t* a = &kept.bytes[static_cast<std::size_t>(y * kept.stride + x * 4)];
        const std::uint8_t* b = &whole.bytes[static_cast<std::size_t>(y * whole.stride + x * 4)];
        if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
          return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<Layer> dot = Layer::make();
  std::shared_ptr<Layer> turned = Layer::make();
  std::shared_ptr<Layer> shadowed = Layer::make();
  std::shared_ptr<ShapeLayer> shape = ShapeLayer::make();
  std::shared_ptr<Layer> cutting = Layer::make();
  std::shared_ptr<Layer> cut = Layer::make();
  std::shared_ptr<Layer> masked = Layer::make();
  std::shared_ptr<Layer> mask = Layer::make();
  ScreenDamage damage{kScale};
  ReusableBitmap bitmap;
  PixelBuffer kept;  // the screen as the frames left it
};

TEST_F(ScreenDamageTest, EachChangeRedrawsWhereTheLayerWasAndIsAndTheScreenMatchesAWholeRedraw) {
  ASSERT_TRUE(keptPictureIsWhole());
  struct Case {
    const char* change;
    std::function<void()> make;
    Rect area;  // null: only checked to lie inside `within`
    Rect within;
  };
  const Rect none = Rect::null();
  const std::vector<Case> cases = {
      {"a small layer's colour", [&] { dot->setBackgroundColor(Color::blueColor()); }, Rect(10, 10, 8, 8), none},
      {"a small layer moved: its old and new places", [&] { dot->setFrame(Rect(30, 20, 8, 8)); }, Rect(10, 10, 28, 18),
       none},
      {"a small layer hidden", [&] { dot->setHidden(true); }, Rect(30, 20, 8, 8), none},
      {"a small layer shown on half pixels", [&] { dot->setFrame(Rect(30.25, 20.25, 8, 8)); dot->setHidden(false); },
       Rect(30, 20, 8.5, 8.5), none},
      {"a turned layer turned further", [&] { turned->setTransform(AffineTransform::rotation(0.6)); }, none,
       Rect(90, 80, 60, 60)},
      {"a shadowed layer's colour: the shadow too", [&] { shadowed->setBackgroundColor(Color::blackColor()); },
       Rect(187, 4, 56, 62), none},
      {"a shape's stroke past its bounds", [&] { shape->setStrokeColor(Color::redColor()); }, none,
       Rect(0, 180, 100, 80)},
      {"a sublayer moved inside a layer that cuts it", [&] { cut->setPosition({10, 10}); }, Rect(150, 250, 40, 40),
       none},
      {"a mask moved: the masked layer", [&] { mask->setFrame(Rect(10, 10, 20, 20)); }, Rect(60, 300, 40, 40), none},
      {"a sublayer removed: where its holder was", [&] { cut->removeFromSuperlayer(); }, Rect(150, 250, 40, 40),
       none},
  };
  for (const Case& c : cases) {
    // Without the implicit animation each change of a standalone layer would start.
    Transaction::setDisableActions(true);
    c.make();
    Rect area = frame();
    if (!c.area.isNull()) {
      EXPECT_EQ(area, c.area) << c.change;
    } else {
      EXPECT_FALSE(area.isNull()) << c.change;
      EXPECT_TRUE(c.within.contains(area)) << c.change;
    }
    EXPECT_TRUE(keptPictureIsWhole()) << c.change;
  }
}

TEST_F(ScreenDamageTest, NothingSeenChangedRedrawsNothingAndAWindowRedrawsWhereItIs) {
  EXPECT_TRUE(frame().isNull()) << "a screen at rest";
  auto hidden = Layer::make();
  hidden->setHidden(true);
  auto underHidden = Layer::make();
  hidden->addSublayer(underHidden);
  window->layer().addSublayer(hidden);
  frame();
  underHidden->setBackgroundColor(Color::redColor());
  EXPECT_TRUE(frame().isNull()) << "a change under a hidden layer";
  auto offscreen = Layer::make();
  offscreen->setBackgroundColor(Color::redColor());
  EXPECT_TRUE(frame().isNull()) << "a change of a layer on no window";

  auto other = std::make_shared<Window>(Rect(0, 0, 50, 50));
  other->setBackgroundColor(Color::blackColor());
  other->setHidden(false);
  EXPECT_EQ(frame(), Rect(0, 0, 50, 50)) << "a window shown";
  EXPECT_TRUE(keptPictureIsWhole());
  other->setWindowLevel(kWindowLevelAlert);
  EXPECT_EQ(frame(), Screen::main().bounds()) << "a window's level changed";
  other->setHidden(true);
  EXPECT_EQ(frame(), Rect(0, 0, 50, 50)) << "a window hidden";
  EXPECT_TRUE(keptPictureIsWhole());
}

// A waiting indicator left spinning in a placeholder faded out (its alpha 0, not hidden): its steps
// are seen by nobody, so the window is not even asked for a frame until the placeholder shows.
TEST_F(ScreenDamageTest, AnAnimationUnderATransparentLayerAsksForNoFrameUntilItShows) {
  auto faded = Layer::make();
  faded->setFrame(Rect(200, 300, 60, 60));
  faded->setBackgroundColor(Color::greenColor());
  faded->setOpacity(0);
  auto spinner = Layer::make();
  spinner->setFrame(Rect(20, 20, 19, 19));
  spinner->setBackgroundColor(Color::blackColor());
  faded->addSublayer(spinner);
  window->layer().addSublayer(faded);
  frame();
  int heard = 0;
  ScreenChanges::setListener([&heard] { ++heard; });
  auto spin = BasicAnimation::make("transform");
  spin->toValue = AffineTransform::rotation(1.5);
  spin->duration = 0.3;
  spin->cumulative = true;
  spin->repeatCount = kRepeatForever;
  spinner->addAnimation(*spin, "spin");
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(heard, 0) << "no step of the spinner is heard";
  EXPECT_TRUE(frame().isNull());
  Transaction::setDisableActions(true);
  faded->setOpacity(1);
  EXPECT_GT(heard, 0);
  EXPECT_EQ(frame(), Rect(200, 300, 60, 60)) << "shown: the placeholder, spinner and all";
  EXPECT_TRUE(keptPictureIsWhole());
  RunLoop::main().advanceBy(0.1);
  EXPECT_FALSE(frame().isNull()) << "the spinner seen turning";
  EXPECT_TRUE(keptPictureIsWhole());
}

// An alert tapped away fades out, and at the fade's end its window is hidden and let go in the same
// turn, before the next frame: that frame still redraws where the alert was drawn, so the last
// picture of its fade (title, text, buttons, half transparent) does not stay over the screen below.
TEST_F(ScreenDamageTest, AnAlertTappedAwayLeavesNoPictureOfItsFadeOnScreen) {
  Transaction::setDisableActions(false);
  auto alert = std::make_shared<AlertView>("充电小贴士", "Unplug at full charge.", nullptr, "以后再说",
                                           std::vector<std::string>{"好"});
  alert->show();
  RunLoop::main().advanceBy(AlertView::kFadeDuration);
  frame();
  ASSERT_TRUE(keptPictureIsWhole());
  testing::UserPath person;
  ASSERT_TRUE(person.tap("以后再说"));
  RunLoop::main().advanceBy(AlertView::kFadeDuration / 2);
  EXPECT_FALSE(frame().isNull()) << "a frame of the fade";
  RunLoop::main().advanceBy(AlertView::kFadeDuration);
  ASSERT_TRUE(AlertView::visibleAlerts().empty());
  EXPECT_EQ(frame(), Screen::main().bounds()) << "where the alert's window was";
  EXPECT_TRUE(keptPictureIsWhole());
}

}  // namespace
}  // namespace platform
