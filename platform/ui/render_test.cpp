/*
 * Builds small view and layer trees, renders them to pixels and compares a few points with colours
 * worked out by hand. Snapshots are probed in points, while images are probed in pixels, two to a
 * point unless resampled. Further tests check when a view draws again, that a picture still held
 * keeps its pixels while new ones are drawn, and what is shown in the middle of an animation.
 * Those advance the run loop, or settle for a given time, before they take the picture.
 */
#include "platform/ui/snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "platform/ui/gradient_layer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/shape_layer.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

std::shared_ptr<View> colored(Rect frame, Color color) {
  auto view = std::make_shared<View>(frame);
  view->setBackgroundColor(color);
  return view;
}

::testing::AssertionResult near(Rgba8 got, Rgba8 want, int tolerance = 2) {
  // Each channel is compared by itself; the tolerance absorbs rounding, such as half of 255 coming
  // out as 127 or 128.
  auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(got.red, want.red) || off(got.green, want.green) || off(got.blue, want.blue) || off(got.alpha, want.alpha)) {
    auto text = [](Rgba8 p) {
      return std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue) + "," +
             std::to_string(p.alpha);
    };
    return ::testing::AssertionFailure() << "got " << text(got) << " want " << text(want);
  }
  return ::testing::AssertionSuccess();
}

constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kYellow{255, 255, 0, 255};
constexpr Rgba8 kMagenta{255, 0, 255, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};

// A small scene: what each part shows is checked at a few points.
std::shared_ptr<View> scene() {
  auto root = colored({0, 0, 200, 100}, Color::whiteColor());
  root->addSubview(colored({10, 10, 30, 30}, Color::redColor()));
  auto faded = colored({50, 10, 30, 30}, Color::blueColor());
  // Half blue over white leaves red and green at about 127 and blue at 255.
  faded->setAlpha(0.5);
  root->addSubview(faded);
  auto round = colored({10, 50, 40, 40}, Color::greenColor());
  // A radius of 20 turns the 40 by 40 square into a circle around 30, 70. The probe at 11, 51 is
  // about 27 away from that centre, so it shows the background.
  round->layer().setCornerRadius(20);
  root->addSubview(round);
  auto bordered = colored({55, 55, 40, 40}, Color::yellowColor());
  // The border lies inside the frame, covering x from 55 to 59 on the left, where the probe at 56
  // finds it.
  bordered->layer().setBorderWidth(4);
  bordered->layer().setBorderColor(Color::blackColor());
  root->addSubview(bordered);
  auto turned = colored({120, 20, 40, 20}, Color::magentaColor());
  // The turn is about the centre, 140, 30, so the 40 by 20 view covers x 130 to 150 and y 10 to
  // 50. That takes in 140, 12, which the unturned frame misses, and leaves out 125, 30, which it
  // held.
  turned->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
  root->addSubview(turned);
  auto clipper = colored({160, 60, 30, 30}, Color::blueColor());
  clipper->setClipsToBounds(true);
  clipper->layer().setCornerRadius(15);
  // The child reaches 10 points past its parent on every side, covering x 150 to 200 and y 50 to
  // 100 of the root. Without the clip, 155, 65 would be red. The point 161, 61 is inside the
  // parent's bounds but cut by the rounded corner, being about 20 from the centre with a radius of
  // 15.
  clipper->addSubview(colored({-10, -10, 50, 50}, Color::redColor()));
  root->addSubview(clipper);
  return root;
}

TEST(Render, ASmallTreeShowsColoursBlendingCornersBordersAndTransforms) {
  auto root = scene();
  Snapshot shot = snapshot(*root);
  // The root is 200 by 100 points, at two pixels a point.
  ASSERT_EQ(shot.width(), 400);
  ASSERT_EQ(shot.height(), 200);
  struct Probe {
    Point at;
    Rgba8 want;
    const char* what;
  };
  const Probe probes[] = {
      {{5, 5}, kWhite, "background"},
      {{25, 25}, kRed, "opaque subview"},
      {{65, 25}, {127, 127, 255, 255}, "half blue over white"},
      {{30, 70}, kGreen, "middle of the rounded view"},
      {{11, 51}, kWhite, "cut corner of the rounded view"},
      {{56, 75}, kBlack, "border"},
      {{75, 75}, kYellow, "inside the border"},
      {{140, 12}, kMagenta, "turned view, above its unturned frame"},
      {{125, 30}, kWhite, "unturned frame, left of the turned view"},
      {{175, 75}, kRed, "clipped child"},
      {{161, 61}, kWhite, "child cut by the rounded clip"},
      {{155, 65}, kWhite, "child cut at the bounds"},
  };
  for (const Probe& p : probes) EXPECT_TRUE(near(shot.at(p.at), p.want)) << p.what;
  EXPECT_TRUE(renderToPNG(*root, testing::homePath() + "/scene.png"));
  // Reading the file back shows that it decodes and kept its full pixel width.
  std::shared_ptr<Image> written = Image::fromFile(testing::homePath() + "/scene.png");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->pixelWidth(), 400);
}

TEST(Render, AWindowAndTheScreenAreTwoPixelsAPoint) {
  auto window = std::make_shared<Window>();
  window->setBackgroundColor(Color::blueColor());
  Snapshot shot = snapshot(*window);  // not shown yet, but asked for
  EXPECT_EQ(shot.width(), 640);
  EXPECT_EQ(shot.height(), 960);
  // The last whole point of a window 320 by 480 points in size, so the colour reaches the far
  // corner.
  EXPECT_TRUE(near(shot.at({319, 479}), kBlue));
  // The window has not been made visible, so the screen does not show it, though a snapshot of the
  // window itself did.
  EXPECT_TRUE(near(snapshotScreen().at({100, 100}), kBlack)) << "an empty screen";
  window->makeKeyAndVisible();

  Application::shared().setStatusBarStyle(StatusBarStyle::BlackOpaque);
  Snapshot screen = snapshotScreen();
  EXPECT_EQ(screen.width(), 640);
  EXPECT_TRUE(near(screen.at({100, 10}), kBlack)) << "status bar";
  EXPECT_TRUE(near(screen.at({100, 30}), kBlue));
  // The same point showed the status bar a moment ago; raising the window's level is the only
  // change between the two pictures.
  window->setWindowLevel(kWindowLevelStatusBar);
  EXPECT_TRUE(near(snapshotScreen().at({100, 10}), kBlue)) << "a window at the status-bar level covers it";
}

// A picture growing from no width is squeezed into a sliver of a hundredth of a pixel at its first
// instant, which the screen's picture is taken at now and then; it must still be written then, and
// show what lies around the sliver.
TEST(Render, TheScreenIsWrittenWhileAPictureGrowsFromNothing) {
  auto window = std::make_shared<Window>();
  window->setBackgroundColor(Color::whiteColor());
  GraphicsContext drawn({223, 46}, 2);
  drawn.setFillColor(Color::redColor());
  drawn.fillRect(Rect(0, 0, 223, 46));
  auto row = std::make_shared<ImageView>(drawn.makeImage());
  row->setFrame(Rect(160, 100, 0, 46));
  row->setClipsToBounds(true);
  window->addSubview(row);
  window->makeKeyAndVisible();
  // Both the left edge and the width move, at an even pace, so the row's place at any time can be
  // worked out from the two frames.
  View::animate(0.6, 0, {.curve = AnimationCurve::Linear}, [&] { row->setFrame(Rect(20.5, 100, 280, 46)); });
  ASSERT_TRUE(testing::settleFor(1e-5));  // 0.005 points wide, across a pixel's edge
  const std::string path = testing::homePath() + "/growing.png";
  std::string error;
  EXPECT_TRUE(renderScreenToPNG(path, &error)) << error;
  std::shared_ptr<Image> written = Image::fromFile(path);
  ASSERT_NE(written, nullptr);
  // Pixel 100, 400 is point 50, 200, below the row, which ends at y 146.
  EXPECT_TRUE(near(written->pixels().at(100, 400), kWhite));
  ASSERT_TRUE(testing::settleFor(0.3));
  // After half of the 0.6 seconds the row is about 140 wide and starts near x 90, so it covers
  // 100, 120.
  EXPECT_TRUE(near(snapshotScreen().at({100, 120}), kRed)) << "half grown";
}

// Screens are drawn frame after frame into one bitmap, lent to the next picture once the last is let
// go: a picture still held keeps what it showed, and one drawn into the lent pixels shows nothing of
// the frame before.
TEST(Render, APictureHeldKeepsItsPixelsWhileTheNextFramesAreDrawn) {
  auto window = std::make_shared<Window>();
  window->setBackgroundColor(Color::blueColor());
  window->makeKeyAndVisible();
  // Taken while the window is blue and held to the end of the test, so its pixels may not be lent
  // to the red frames.
  std::shared_ptr<Image> held = renderScreen();
  window->setBackgroundColor(Color::redColor());
  // Each picture is let go at the end of its check, so the second round can draw into the pixels
  // of the first.
  for (int frame = 0; frame < 2; ++frame) EXPECT_TRUE(near(renderScreen()->pixels().at(200, 200), kRed));
  EXPECT_TRUE(near(held->pixels().at(200, 200), kBlue));
  // A clear background paints nothing, so anything left over from an earlier frame would show
  // through.
  auto small = colored(Rect(0, 0, 10, 10), Color::clearColor());
  auto inner = colored(Rect(0, 0, 10, 10), Color::blueColor());
  small->addSubview(inner);
  // Pixel 15 is point 7.5, inside the blue view while it is 10 wide. The picture is a temporary,
  // let go as soon as this line ends.
  EXPECT_TRUE(near(renderView(*small)->pixels().at(15, 15), kBlue));
  inner->setFrame(Rect(0, 0, 5, 5));
  std::shared_ptr<Image> next = renderView(*small);  // into the pixels the last picture let go
  // With the blue view only 5 wide, point 7.5 is uncovered and must be clear, though the last
  // picture had blue there.
  EXPECT_TRUE(near(next->pixels().at(15, 15), Rgba8{0, 0, 0, 0}));
  EXPECT_TRUE(near(next->pixels().at(5, 5), kBlue));
}

TEST(Render, PicturesShowThePresentationWhileTheModelHasMovedOn) {
  auto root = colored({0, 0, 100, 100}, Color::whiteColor());
  auto box = colored({0, 0, 50, 100}, Color::blackColor());
  root->addSubview(box);
  View::animate(1, 0, {.curve = AnimationCurve::Linear}, [&] {
    box->setAlpha(0);
    box->setFrame({50, 0, 50, 100});
  });
  // Half way, the box covers x 25 to 75 at half its alpha. So 10 is already uncovered, 50 is half
  // black over white, about 127, and 90 is not reached yet. The model, with its alpha of 0, would
  // give white at 50.
  RunLoop::main().advanceBy(0.5);
  Snapshot shot = snapshot(*root);
  EXPECT_TRUE(near(shot.at({10, 50}), kWhite));
  EXPECT_TRUE(near(shot.at({50, 50}), {127, 127, 127, 255}));
  EXPECT_TRUE(near(shot.at({90, 50}), kWhite));
}

// Counts how often it is asked to draw, and paints only the left half, so that a picture also
// shows which size it was drawn for.
class CountingDrawer : public View {
 public:
  using View::View;
  void drawRect(GraphicsContext& context, const Rect& rect) override {
    ++draws;
    context.setFillColor(Color::redColor());
    context.fillRect(Rect(rect.origin, Size{rect.width() / 2, rect.height()}));
  }
  int draws = 0;
};

TEST(Render, DrawnContentIsKeptUntilMarkedOrResized) {
  auto root = colored({0, 0, 100, 100}, Color::whiteColor());
  auto drawer = std::make_shared<CountingDrawer>(Rect(0, 0, 40, 40));
  root->addSubview(drawer);
  snapshot(*root);
  snapshot(*root);
  // The first snapshot draws the content and the second uses it again.
  EXPECT_EQ(drawer->draws, 1);
  // Moving the view changes where its content goes, not the content itself, so no new drawing is
  // due.
  drawer->setCenter({50, 50});
  snapshot(*root);
  EXPECT_EQ(drawer->draws, 1);
  drawer->setNeedsDisplay();
  snapshot(*root);
  EXPECT_EQ(drawer->draws, 2);
  // The centre stays at 50, 50, so the view now covers 20 to 80, and its red half ends at 50: 25
  // is red and 75 shows the white root.
  drawer->setBounds({0, 0, 60, 60});
  Snapshot shot = snapshot(*root);
  EXPECT_EQ(drawer->draws, 3);
  EXPECT_TRUE(near(shot.at({25, 50}), kRed));
  EXPECT_TRUE(near(shot.at({75, 50}), kWhite));

  // Plain views draw nothing and keep contents given to them.
  auto plain = colored({0, 0, 10, 10}, Color::clearColor());
  plain->layer().setContents(Image::placeholder({10, 10}));
  root->addSubview(plain);
  // Rendering must not replace or drop contents that were set from outside.
  snapshot(*root);
  EXPECT_NE(plain->layer().contents(), nullptr);
}

// Paints one chosen part in one chosen colour and leaves the rest untouched, so pixels left from
// an earlier picture would be seen.
class PaintingDrawer : public View {
 public:
  using View::View;
  void drawRect(GraphicsContext& context, const Rect&) override {
    context.setFillColor(color);
    context.fillRect(part);
  }
  Color color = Color::redColor();
  Rect part{0, 0, 10, 10};
};

// A layer drawn again draws into its last picture's pixels once nobody else holds them: a picture
// still held (its contents, or them resampled for a render at another scale) keeps what it showed,
// and the next picture shows nothing of the last.
TEST(Render, ALayerDrawnAgainLeavesItsHeldPicturesAsTheyWere) {
  auto drawer = std::make_shared<PaintingDrawer>(Rect(0, 0, 10, 10));
  Layer& layer = drawer->layer();
  // Draws the layer directly, without a snapshot: this first picture is red all over.
  layer.display();
  std::shared_ptr<const Image> held = layer.contents();
  // The contents are 20 by 20 pixels for 10 by 10 points; this asks for them at one pixel a point.
  std::shared_ptr<const Image> heldScaled = layer.contentsAtPixelSize(10, 10);
  const struct {
    Color color;
    Rect part;
    bool letGo;            // whether the pictures before are let go first
    Point painted, empty;  // points of the drawer
    Rgba8 want;
  } frames[] = {
      {Color::blueColor(), {0, 0, 5, 10}, false, {2, 5}, {7, 5}, kBlue},
      {Color::greenColor(), {5, 0, 5, 10}, true, {7, 5}, {2, 5}, kGreen},
      {Color::redColor(), {0, 0, 5, 10}, true, {2, 5}, {7, 5}, kRed},
  };
  for (const auto& frame : frames) {
    // In the first round the red pictures are still held, so the blue one has to go elsewhere.
    // Later rounds let them go, and each paints the half that the round before left clear, so any
    // leftover shows at the empty point.
    if (frame.letGo) {
      held.reset();
      heldScaled.reset();
    }
    drawer->color = frame.color;
    drawer->part = frame.part;
    drawer->setNeedsDisplay();
    layer.display();
    PixelBuffer drawn = layer.contents()->pixels();
    PixelBuffer scaled = layer.contentsAtPixelSize(10, 10)->pixels();
    // The drawn picture has two pixels a point, hence the doubled coordinates; the scaled one has
    // a single pixel a point.
    EXPECT_TRUE(near(drawn.at(int(frame.painted.x * 2), int(frame.painted.y * 2)), frame.want));
    EXPECT_TRUE(near(drawn.at(int(frame.empty.x * 2), int(frame.empty.y * 2)), kClear));
    EXPECT_TRUE(near(scaled.at(int(frame.painted.x), int(frame.painted.y)), frame.want));
    EXPECT_TRUE(near(scaled.at(int(frame.empty.x), int(frame.empty.y)), kClear));
    // Pixel 15, 10 is in the right half, which the blue round leaves clear, so a held picture that
    // had been drawn over would no longer be red there.
    if (held) {
      EXPECT_TRUE(near(held->pixels().at(15, 10), kRed));
      EXPECT_TRUE(near(heldScaled->pixels().at(7, 5), kRed));
    }
  }
}

TEST(Render, ShapeAndGradientLayers) {
  auto root = colored({0, 0, 100, 100}, Color::whiteColor());
  auto shape = ShapeLayer::make();
  shape->setFrame({0, 0, 100, 100});
  Path line;
  line.moveTo({0, 20});
  line.lineTo({100, 20});
  shape->setPath(line);
  shape->setStrokeColor(Color::redColor());
  shape->setLineWidth(10);
  // Only the first half of the path is stroked, so the line stops at x 50: 25 is red and 75 is
  // white.
  shape->setStrokeEnd(0.5);
  root->layer().addSublayer(shape);
  auto gradient = GradientLayer::make();
  gradient->setFrame({0, 50, 100, 50});
  // The colours run from top to bottom over y 50 to 100, so 51 is nearly black, 75 about 127 and
  // 99 nearly white.
  gradient->setColors({Color::blackColor(), Color::whiteColor()});
  root->layer().addSublayer(gradient);

  Snapshot shot = snapshot(*root);
  EXPECT_TRUE(near(shot.at({25, 20}), kRed));
  EXPECT_TRUE(near(shot.at({75, 20}), kWhite));
  EXPECT_LT(shot.at({50, 51}).red, 20);
  EXPECT_TRUE(near(shot.at({50, 75}), {127, 127, 127, 255}, 4));
  EXPECT_GT(shot.at({50, 99}).red, 235);
}

TEST(Render, ShadowsMasksAndContentsGravity) {
  auto root = colored({0, 0, 100, 100}, Color::whiteColor());
  auto shadowed = colored({10, 10, 20, 20}, Color::blueColor());
  shadowed->layer().setShadowOpacity(1);
  shadowed->layer().setShadowRadius(0);
  // With no blur, the shadow is the view's square moved to 15 to 35. The point 32, 32 is in it but
  // outside the view, and 7, 7 is outside both.
  shadowed->layer().setShadowOffset({5, 5});
  root->addSubview(shadowed);

  auto masked = colored({50, 10, 40, 40}, Color::redColor());
  auto circle = ShapeLayer::make();
  circle->setFrame({0, 0, 40, 40});
  // The circle has its centre at 70, 30 of the root and a radius of 20; the corner point 51, 11 is
  // about 27 away, so the mask hides it.
  circle->setPath(Path::ellipse({0, 0, 40, 40}));
  masked->layer().setMask(circle);
  root->addSubview(masked);

  auto picture = colored({10, 50, 40, 40}, Color::clearColor());
  GraphicsContext wide({20, 10}, 2);
  wide.setFillColor(Color::greenColor());
  wide.fillRect({0, 0, 20, 10});
  picture->layer().setContents(wide.makeImage());
  // The 20 by 10 picture fits the 40 by 40 view at twice its size, 40 by 20, centred over y 60 to
  // 80. So 70 is green, while 55 shows the white root.
  picture->setContentMode(ContentMode::ScaleAspectFit);
  root->addSubview(picture);

  Snapshot shot = snapshot(*root);
  EXPECT_TRUE(near(shot.at({20, 20}), kBlue));
  EXPECT_TRUE(near(shot.at({32, 32}), kBlack)) << "shadow";
  EXPECT_TRUE(near(shot.at({7, 7}), kWhite)) << "no shadow up and left";
  EXPECT_TRUE(near(shot.at({70, 30}), kRed));
  EXPECT_TRUE(near(shot.at({51, 11}), kWhite)) << "outside the mask's circle";
  EXPECT_TRUE(near(shot.at({30, 70}), kGreen));
  EXPECT_TRUE(near(shot.at({30, 55}), kWhite)) << "above the fitted picture";
}

// One point to look at in the middle of a transition; a type whose two halves differ takes two
// cases.
struct TransitionCase {
  TransitionType type;
  Point probe;
  Rgba8 want;  // half way, old look red, new look blue
};

TEST(Render, TransitionsMixTheOldAndNewLooks) {
  const TransitionCase cases[] = {
      {TransitionType::Fade, {50, 50}, {127, 0, 127, 255}},
      {TransitionType::Push, {25, 50}, kRed},
      {TransitionType::Push, {75, 50}, kBlue},
      {TransitionType::MoveIn, {25, 50}, kRed},
      {TransitionType::MoveIn, {75, 50}, kBlue},
      {TransitionType::Reveal, {25, 50}, kRed},
      {TransitionType::Reveal, {75, 50}, kBlue},
      {TransitionType::Flip, {50, 50}, kClear},  // edge on at half way
  };
  for (const TransitionCase& c : cases) {
    // A fresh view for each case, so no animation or colour carries over from the last.
    auto view = colored({0, 0, 100, 100}, Color::redColor());
    auto transition = TransitionAnimation::make(c.type, TransitionSubtype::FromRight);
    transition->duration = 1;
    // Added while the view is still red, before the colour changes, so red is the old look that
    // the transition starts from.
    view->layer().addAnimation(*transition, "transition");
    view->setBackgroundColor(Color::blueColor());
    // Half of one second: push, move-in and reveal from the right then all show the old look at x
    // 25 and the new one at x 75.
    RunLoop::main().advanceBy(0.5);
    EXPECT_TRUE(near(snapshot(*view).at(c.probe), c.want)) << static_cast<int>(c.type) << " at " << c.probe.x;
    RunLoop::main().advanceBy(0.5);
    // Once the full second is over, only the new look may remain, whatever the type.
    EXPECT_TRUE(near(snapshot(*view).at(c.probe), kBlue));
  }
}

}  // namespace
}  // namespace platform
