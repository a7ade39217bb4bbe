/*
 * Tests the view tree, its geometry, hit-testing, layout and drawing on real views and windows.
 * Small integer tags identify views, so orders and hits compare as plain numbers, and small
 * subclasses record hooks or count layouts. Layout and drawing are put off to the end of a run
 * loop turn, so those tests mark a view, run the main loop until it is idle and then look at the
 * counters. The geometry cases use numbers that can be worked out by hand.
 */
#include "platform/ui/view.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/testing/counting_draws.h"
#include "platform/ui/application.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/update_cycle.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// The default tag 0 suits views that are never looked up by tag.
std::shared_ptr<View> makeView(Rect frame, int tag = 0) {
  auto view = std::make_shared<View>(frame);
  view->setTag(tag);
  return view;
}

std::vector<int> tagsOf(const View& view) {
  std::vector<int> tags;
  for (const auto& subview : view.subviews()) tags.push_back(subview->tag());
  return tags;
}

// The subviews' layers keep the subviews' order among the layer's sublayers.
std::vector<int> layerOrderOf(const View& view) {
  std::vector<int> tags;
  // A layer without a view is listed as -1, which keeps standalone sublayers visible in the order.
  for (const auto& layer : view.layer().sublayers()) tags.push_back(layer->view() ? layer->view()->tag() : -1);
  return tags;
}

TEST(ViewTree, OrderingOperationsKeepSubviewsAndLayersInStep) {
  auto root = makeView({0, 0, 100, 100});
  auto a = makeView({}, 1), b = makeView({}, 2), c = makeView({}, 3), d = makeView({}, 4);
  root->addSubview(a);
  root->addSubview(b);
  // Index 1 lies between the two views present, so 1, 2 becomes 1, 3, 2.
  root->insertSubview(c, 1);
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{1, 3, 2}));
  root->insertSubviewBelow(d, a.get());
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{4, 1, 3, 2}));
  root->bringSubviewToFront(d.get());
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{1, 3, 2, 4}));
  root->sendSubviewToBack(b.get());
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{2, 1, 3, 4}));
  // In 2, 1, 3, 4 the place above c is index 3. Taking b out of index 0 first moves that to 2,
  // which gives 1, 3, 2, 4.
  root->insertSubviewAbove(b, c.get());
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{1, 3, 2, 4}));
  root->exchangeSubviews(0, 3);
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{4, 3, 2, 1}));
  root->addSubview(c);  // already there: to the front
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{4, 2, 1, 3}));
  // The layers are compared after the whole run of operations, so they must have followed the
  // steps before this point too.
  EXPECT_EQ(layerOrderOf(*root), tagsOf(*root));

  c->removeFromSuperview();
  EXPECT_EQ(tagsOf(*root), (std::vector<int>{4, 2, 1}));
  EXPECT_EQ(c->superview(), nullptr);
  EXPECT_EQ(c->layer().superlayer(), nullptr);
  EXPECT_EQ(layerOrderOf(*root), tagsOf(*root));
}

TEST(ViewTree, StandaloneSublayersKeepTheirPlaceAmongSubviews) {
  auto root = makeView({0, 0, 100, 100});
  auto a = makeView({}, 1), b = makeView({}, 2);
  root->addSubview(a);
  root->layer().addSublayer(Layer::make());
  root->addSubview(b);
  // The new view goes in front of a but behind b. Its layer is placed right below that of b, and
  // therefore above the standalone one.
  root->insertSubview(makeView({}, 3), 1);
  EXPECT_EQ(layerOrderOf(*root), (std::vector<int>{1, -1, 3, 2}));
}

TEST(ViewTree, MovingAViewBetweenParentsAndRefusingCycles) {
  auto first = makeView({}, 1), second = makeView({}, 2), child = makeView({}, 3);
  first->addSubview(child);
  // There is no explicit removal: adding to a new parent takes the view out of the old one,
  // together with its layer.
  second->addSubview(child);
  EXPECT_TRUE(first->subviews().empty());
  EXPECT_EQ(child->superview(), second);
  EXPECT_EQ(child->layer().superlayer(), &second->layer());

  child->addSubview(second);  // second is child's ancestor
  EXPECT_EQ(second->superview(), nullptr);
  EXPECT_TRUE(child->subviews().empty());
  child->addSubview(child);
  EXPECT_TRUE(child->subviews().empty());
}

TEST(ViewTree, ViewWithTagSearchesDepthFirstFromItself) {
  auto root = makeView({}, 5);
  auto left = makeView({}, 1), leftChild = makeView({}, 7), right = makeView({}, 7);
  root->addSubview(left);
  left->addSubview(leftChild);
  root->addSubview(right);
  // The search tries the view itself before its subviews.
  EXPECT_EQ(root->viewWithTag(5), root);
  EXPECT_EQ(root->viewWithTag(7), leftChild);  // deeper but earlier
  EXPECT_EQ(right->viewWithTag(7), right);
  EXPECT_EQ(root->viewWithTag(99), nullptr);
}

// Records the four move hooks under a name. The log is a reference and must outlive the view.
class HookRecorder : public View {
 public:
  HookRecorder(std::vector<std::string>& log, std::string name) : View(Rect{}), log_(log), name_(std::move(name)) {}
  // A null target means the view is being taken out.
  void willMoveToSuperview(View* to) override {
    log_.push_back(name_ + (to ? " will move to superview" : " will leave superview"));
  }
  // Gets no argument, so the wording is the same for joining and leaving.
  void didMoveToSuperview() override { log_.push_back(name_ + " did move to superview"); }
  void willMoveToWindow(Window* to) override {
    log_.push_back(name_ + (to ? " will move to window" : " will leave window"));
  }
  // Asks window() instead of an argument, so the text is right only if the tree has already
  // changed when this hook runs.
  void didMoveToWindow() override { log_.push_back(name_ + (window() ? " did move to window" : " did leave window")); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

TEST(ViewTree, MoveHooksReachTheWholeMovedTree) {
  std::vector<std::string> log;
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  auto parent = std::make_shared<HookRecorder>(log, "parent");
  auto child = std::make_shared<HookRecorder>(log, "child");
  parent->addSubview(child);
  // Joining the parent is setup. From here on the child's own superview stays the same, so it
  // should hear the window hooks only.
  log.clear();

  window->addSubview(parent);
  // All will calls come before all did calls, and within each window round the parent is told
  // before its child.
  EXPECT_EQ(log, (std::vector<std::string>{"parent will move to superview", "parent will move to window",
                                           "child will move to window", "parent did move to superview",
                                           "parent did move to window", "child did move to window"}));
  log.clear();
  parent->removeFromSuperview();
  EXPECT_EQ(log, (std::vector<std::string>{"parent will leave superview", "parent will leave window",
                                           "child will leave window", "parent did move to superview",
                                           "parent did leave window", "child did leave window"}));
}

TEST(ViewGeometry, FrameBoundsAndCenterFollowEachOther) {
  auto view = makeView({10, 20, 100, 50});
  // The centre is the origin plus half the size: 10 + 50 and 20 + 25.
  EXPECT_EQ(view->center(), (Point{60, 45}));
  EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));
  view->setCenter({100, 100});
  EXPECT_EQ(view->frame(), Rect(50, 75, 100, 50));
  // New bounds keep the centre at (100, 100), so the frame starts at 100 - 20 = 80 and 100 - 10 =
  // 90. The bounds origin of 5, 5 moves the content, not the frame.
  view->setBounds({5, 5, 40, 20});
  EXPECT_EQ(view->frame(), Rect(80, 90, 40, 20));
  // The frame grows about the centre to 80 × 40, from (60, 80), while the bounds keep their own
  // size and origin.
  view->setTransform(AffineTransform::scale(2, 2));
  EXPECT_EQ(view->frame(), Rect(60, 80, 80, 40));
  EXPECT_EQ(view->bounds(), Rect(5, 5, 40, 20));
}

// One mask and the child's frame that should follow from it.
struct AutoresizeCase {
  unsigned mask;
  Rect expected;  // child (20, 10, 60, 30) in a 100 × 50 parent grown to 200 × 100
};

TEST(ViewGeometry, AutoresizingMasksShareTheChangeByTheirFlexibleParts) {
  using namespace Autoresizing;
  // Across, the parts are 20, 60, 20 and share 100 points; down, they are 10, 30, 10 and share 50.
  // With all three flexible across, the lead gets 20 and the width 60, so the child ends at x 40
  // with a width of 120.
  const AutoresizeCase cases[] = {
      {kNone, {20, 10, 60, 30}},
      {kFlexibleWidth, {20, 10, 160, 30}},
      {kFlexibleLeftMargin, {120, 10, 60, 30}},
      {kFlexibleRightMargin, {20, 10, 60, 30}},
      {kFlexibleLeftMargin | kFlexibleRightMargin, {70, 10, 60, 30}},  // stays centred
      {kFlexibleWidth | kFlexibleHeight, {20, 10, 160, 80}},
      {kFlexibleTopMargin | kFlexibleBottomMargin, {20, 35, 60, 30}},
      {kFlexibleTopMargin | kFlexibleHeight, {20, 22.5, 60, 67.5}},  // 10 : 30 of the 50 points
      {kFlexibleLeftMargin | kFlexibleWidth | kFlexibleRightMargin, {40, 10, 120, 30}},
  };
  for (const AutoresizeCase& c : cases) {
    // A fresh pair for each case, since the result depends on the lengths the child has before the
    // change.
    auto parent = makeView({0, 0, 100, 50});
    auto child = makeView({20, 10, 60, 30});
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    parent->setFrame({0, 0, 200, 100});
    EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask;
  }
}

TEST(ViewGeometry, AutoresizingIsSkippedWhenTheParentSaysSo) {
  auto parent = makeView({0, 0, 100, 50});
  auto child = makeView({20, 10, 60, 30});
  child->setAutoresizingMask(Autoresizing::kFlexibleWidth);
  parent->addSubview(child);
  parent->setAutoresizesSubviews(false);
  // With autoresizing on, the width would have grown from 60 to 160.
  parent->setFrame({0, 0, 200, 50});
  EXPECT_EQ(child->frame(), Rect(20, 10, 60, 30));
  // Switching autoresizing off does not switch off layout: the parent is still marked, so its own
  // layout code can place the child.
  EXPECT_TRUE(parent->needsLayout());
}

TEST(ViewGeometry, PointsConvertThroughNestedTransformsAndBack) {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  auto outer = makeView({100, 100, 100, 100});
  outer->setTransform(AffineTransform::rotation(std::numbers::pi / 2));  // about its centre (150, 150)
  auto inner = makeView({10, 20, 40, 40});
  inner->setTransform(AffineTransform::scale(2, 2));  // about its centre (30, 40) in outer
  auto scrolled = makeView({0, 0, 320, 480});
  scrolled->setBounds({0, 50, 320, 480});  // content moved up by 50
  window->addSubview(scrolled);
  scrolled->addSubview(outer);
  outer->addSubview(inner);

  // inner (0, 0) is 20 left and up of its middle, doubled: (-10, 0) in outer; that is (-60, -50)
  // from outer's middle, turned: (50, -60), so (200, 90) in scrolled and (200, 40) in the window.
  Point inWindow = inner->convertPointToView({0, 0}, nullptr);
  // Compared with a tolerance, because the sine and cosine of a quarter turn are not exact in
  // floating point.
  EXPECT_NEAR(inWindow.x, 200, 1e-9);
  EXPECT_NEAR(inWindow.y, 40, 1e-9);
  Point back = inner->convertPointFromView(inWindow, nullptr);
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);

  auto sibling = makeView({5, 5, 10, 10});
  window->addSubview(sibling);
  // The sibling sits at (5, 5) in the window with no transform, so the expected point is simply
  // (200, 40) less 5 each way.
  Point inSibling = inner->convertPointToView({0, 0}, sibling.get());
  EXPECT_NEAR(inSibling.x, 195, 1e-9);
  EXPECT_NEAR(inSibling.y, 35, 1e-9);
  // Doubled to 20 × 10, then turned a quarter: 10 wide and 20 high.
  Rect r = inner->convertRectToView({0, 0, 10, 5}, nullptr);
  EXPECT_NEAR(r.width(), 10, 1e-9);
  EXPECT_NEAR(r.height(), 20, 1e-9);
}

TEST(ViewGeometry, ViewsInDifferentWindowsConvertThroughTheScreen) {
  auto top = std::make_shared<Window>(Rect(0, 0, 320, 240));
  auto bottom = std::make_shared<Window>(Rect(0, 240, 320, 240));
  auto a = makeView({10, 10, 10, 10});
  auto b = makeView({20, 20, 10, 10});
  top->addSubview(a);
  bottom->addSubview(b);
  // The point is (10, 10) on the screen. The bottom window starts at y 240, so there it is (10,
  // -230), and b at (20, 20) takes off 20 more each way.
  EXPECT_EQ(a->convertPointToView({0, 0}, b.get()), (Point{-10, -250}));
}

class RoundButton : public View {
 public:
  using View::View;
  // Only the inscribed circle takes touches.
  bool pointInside(Point p, const Event*) const override {
    // Compares squares, so no root is needed. Only the width sets the radius, so the bounds are
    // expected to be square. In 40 × 40, the point (2, 2) is 18 off each way: 648 against 400, so
    // outside.
    Rect b = bounds();
    double dx = p.x - b.midX(), dy = p.y - b.midY();
    return dx * dx + dy * dy <= b.width() * b.width() / 4;
  }
};

TEST(ViewHitTest, PassesOverHiddenDisabledAndTransparentViews) {
  auto root = makeView({0, 0, 100, 100}, 1);
  auto back = makeView({0, 0, 100, 100}, 2);
  auto front = makeView({0, 0, 50, 50}, 3);
  auto child = makeView({10, 10, 20, 20}, 4);
  root->addSubview(back);
  root->addSubview(front);
  front->addSubview(child);
  // A change is applied just before its point is tested and stays in force for the steps after it,
  // so the order of the steps matters.
  struct Step {
    std::function<void()> change;
    Point at;
    int expectedTag;
  };
  const std::vector<Step> steps = {
      {[] {}, {15, 15}, 4},
      {[] {}, {40, 40}, 3},
      {[] {}, {70, 70}, 2},
      {[&] { child->setHidden(true); }, {15, 15}, 3},
      {[&] { front->setUserInteractionEnabled(false); }, {15, 15}, 2},
      {[&] {
         // Interaction is switched on again first, so that the low alpha alone can be the reason
         // for passing over the view.
         front->setUserInteractionEnabled(true);
         front->setAlpha(0.005);
       },
       {15, 15},
       2},
      {[&] { front->setAlpha(0.01); }, {15, 15}, 3},
      {[&] { back->setHidden(true); }, {70, 70}, 1},
      {[] {}, {100, 100}, 0},  // the max edge lies outside
  };
  for (const Step& step : steps) {
    step.change();
    std::shared_ptr<View> hit = root->hitTest(step.at, nullptr);
    // Tag 0 stands for no hit, which is why the views here are numbered from 1.
    EXPECT_EQ(hit ? hit->tag() : 0, step.expectedTag) << step.at.x << "," << step.at.y;
  }
}

TEST(ViewHitTest, SubviewsOutsideTheBoundsAreNotHitAndPointInsideDecides) {
  auto root = makeView({0, 0, 100, 100}, 1);
  // Reaches from 80 to 130, so 30 points stick out of the root on the right and at the bottom.
  auto sticking = makeView({80, 80, 50, 50}, 2);
  root->addSubview(sticking);
  EXPECT_EQ(root->hitTest({90, 90}, nullptr)->tag(), 2);
  // The point lies inside the subview but outside the root, and the root's own test ends the
  // search first.
  EXPECT_EQ(root->hitTest({110, 110}, nullptr), nullptr);

  auto round = std::make_shared<RoundButton>(Rect(0, 0, 40, 40));
  round->setTag(3);
  root->addSubview(round);
  EXPECT_EQ(root->hitTest({20, 20}, nullptr)->tag(), 3);
  EXPECT_EQ(root->hitTest({2, 2}, nullptr)->tag(), 1);  // a corner outside the circle
}

// Counts its layouts and sets its first subview to half its width and 10 high, so the child's
// frame shows which width the last layout used.
class CountingLayout : public View {
 public:
  using View::View;
  void layoutSubviews() override {
    ++layouts;
    if (!subviews().empty()) subviews().front()->setFrame({0, 0, bounds().size.width / 2, 10});
  }
  int layouts = 0;
};

TEST(ViewLayout, MarkedViewsInAWindowLayOutAtTheEndOfTheTurn) {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto view = std::make_shared<CountingLayout>(Rect(0, 0, 100, 100));
  auto child = makeView({});
  view->addSubview(child);
  window->addSubview(view);
  RunLoop::main().runUntilIdle();
  // Creating the view and adding it to the window still leads to a single layout in the first
  // turn.
  EXPECT_EQ(view->layouts, 1);
  EXPECT_EQ(child->frame(), Rect(0, 0, 50, 10));

  // Changing the size marks the view but does not lay it out on the spot, so the count below is
  // still 1.
  view->setFrame({0, 0, 200, 100});
  view->setNeedsLayout();  // twice marked, once laid out
  EXPECT_EQ(view->layouts, 1);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(view->layouts, 2);
  EXPECT_EQ(child->frame(), Rect(0, 0, 100, 10));

  // Without a window the view takes no part in the end-of-turn layout, and only an explicit
  // layoutIfNeeded lays it out.
  auto detached = std::make_shared<CountingLayout>(Rect(0, 0, 10, 10));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(detached->layouts, 0);
  detached->layoutIfNeeded();
  EXPECT_EQ(detached->layouts, 1);
}

using testing::CountingDraws;

TEST(ViewDisplay, NothingIsDrawnInTheBackgroundAndWhatWasMarkedIsDrawnOnReturn) {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto view = std::make_shared<CountingDraws>(Rect(0, 0, 100, 100));
  window->addSubview(view);
  Application& application = Application::shared();
  application.launch();
  // Drawing is expected only outside the background, so the application is first brought to a
  // known active state and the first draw is counted.
  application.becomeActive();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(view->draws, 1);

  application.enterBackground();
  RunLoop::main().runUntilIdle();
  for (int frame = 0; frame < 3; ++frame) {
    view->setNeedsDisplay();
    RunLoop::main().runUntilIdle();
  }
  EXPECT_EQ(view->draws, 1);
  // The mark must outlast the turns in the background, because it is what makes the view draw on
  // return.
  EXPECT_TRUE(view->layer().needsDisplay());

  application.enterForeground();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(view->draws, 2) << "the frames marked in the background are drawn once, on return";
  EXPECT_FALSE(view->layer().needsDisplay());
}

TEST(ViewDisplay, AScreenNothingShowsIsDrawnOnlyForASnapshot) {
  // Set before the window exists, so that not even the first turn draws. The switch is static and
  // belongs to the update cycle, not to one window.
  UpdateCycle::setScreenShown(false);
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto view = std::make_shared<CountingDraws>(Rect(0, 0, 100, 100));
  window->addSubview(view);
  for (int frame = 0; frame < 3; ++frame) {
    view->setNeedsDisplay();
    RunLoop::main().runUntilIdle();
  }
  EXPECT_EQ(view->draws, 0);
  EXPECT_FALSE(view->layer().contents()) << "no pixels kept that nothing looks at";

  // The snapshot cannot count on an earlier turn having drawn the view, so it has to draw marked
  // views itself.
  ASSERT_TRUE(renderScreen());
  EXPECT_EQ(view->draws, 1) << "the snapshot draws what was marked";
  EXPECT_TRUE(view->layer().contents());
  // The first snapshot cleared the mark, so the second one uses the pixels already there.
  ASSERT_TRUE(renderScreen());
  EXPECT_EQ(view->draws, 1) << "and nothing twice";
}

class FittingView : public View {
 public:
  using View::View;
  // Ignores the size offered, so the expected frame does not depend on what sizeToFit passes in.
  Size sizeThatFits(Size) const override { return {33, 11}; }
};

TEST(ViewLayout, SizeToFitKeepsTheOrigin) {
  auto view = std::make_shared<FittingView>(Rect(5, 6, 100, 100));
  view->sizeToFit();
  // Changing just the bounds would keep the centre at (55, 56) and shift the origin. Keeping the
  // origin means that the centre moves to (21.5, 11.5).
  EXPECT_EQ(view->frame(), Rect(5, 6, 33, 11));
}

}  // namespace
}  // namespace platform
