/*
 * Drives a ScrollView in a 320 by 480 window with simulated fingers and a run loop whose time is
 * advanced by hand, then checks offsets, delegate calls, touches and drawn pixels. Touches enter
 * through the shared TouchDispatcher, so hit testing and the takeover from subviews take part.
 * Animations, coasting and bounces progress while a test advances the main run loop, so a check
 * made before that sees the starting state. Recording delegates and views keep what they are told
 * as lists of strings, which makes the order of calls part of what is checked.
 */
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Writes down each delegate call in order; repeated didScroll calls count once.
class ScrollRecorder : public ScrollViewDelegate {
 public:
  std::vector<std::string> calls;
  // Counts every didScroll, while the list folds a run of them into one entry. That is how a test
  // can tell that setting an unchanged offset makes no call.
  int scrolls = 0;
  Point velocity;
  // The view offered for zooming. While it is null the scroll view has nothing to zoom and ignores
  // a new scale.
  std::shared_ptr<View> zoomed;
  bool allowTop = true;

  void scrollViewDidScroll(ScrollView&) override {
    ++scrolls;
    // The empty check has to come first, since back() on an empty vector is undefined. A scroll
    // that follows another kind of call gets an entry of its own.
    if (calls.empty() || calls.back() != "scroll") calls.push_back("scroll");
  }
  void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
  void scrollViewWillEndDragging(ScrollView&, Point v, Point&) override {
    // The target offset is left as it came, so the tests see the scroll view's own choice of where
    // to stop.
    velocity = v;
    calls.push_back("willEndDragging");
  }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
  std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomed; }
  void scrollViewWillBeginZooming(ScrollView&, View*) override { calls.push_back("willBeginZooming"); }
  void scrollViewDidZoom(ScrollView&) override {
    // Zooms in a row fold together like scrolls, but a scroll reported between two zooms keeps
    // them apart.
    if (calls.empty() || calls.back() != "zoom") calls.push_back("zoom");
  }
  void scrollViewDidEndZooming(ScrollView&, View*, double scale) override {
    // to_string writes six decimals and the cut keeps three characters, so 3 becomes "3.0". The
    // scale is cut off, not rounded: 2.96 would read "2.9".
    calls.push_back("didEndZooming " + std::to_string(scale).substr(0, 3));
  }
  bool scrollViewShouldScrollToTop(ScrollView&) override { return allowTop; }
  void scrollViewDidScrollToTop(ScrollView&) override { calls.push_back("didScrollToTop"); }
};

// Remembers the touch phases it got.
class ScrollPad : public View {
 public:
  using View::View;
  // One entry for each call, whatever the number of touches in the set. A takeover by the scroll
  // view shows up as "cancelled" with nothing after it.
  std::vector<std::string> phases;
  void touchesBegan(const TouchSet&, const Event&) override { phases.push_back("began"); }
  void touchesMoved(const TouchSet&, const Event&) override { phases.push_back("moved"); }
  void touchesEnded(const TouchSet&, const Event&) override { phases.push_back("ended"); }
  void touchesCancelled(const TouchSet&, const Event&) override { phases.push_back("cancelled"); }
};

// Gives each test a fresh window with a scroll view that fills it and a recorder as its delegate.
// The content is as wide as the bounds, so unless a test changes it the view scrolls vertically,
// from 0 to 2000 − 480 = 1520.
class ScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(scroll_);
    scroll_->setContentSize({320, 2000});
    // Set last, so that nothing reported during the setup can get into the recorder's list.
    scroll_->setDelegate(recorder_);
  }

  // The dispatcher is shared by the whole process, so a test that puts a finger down must also end
  // or cancel it, or the touch would reach into the next test.
  static void finger(Point at, TouchPhase phase) { TouchDispatcher::shared().touch(at, phase); }

  // Moves a finger from one point to another in steps of a sixtieth of a second, then lifts it
  // after resting `rest` seconds.
  static void drag(Point from, Point to, int steps, double rest = 0) {
    // The speed at release comes from the distance and the number of steps: 200 points in 5 steps
    // is 40 points every 16.67 ms, or 2.4 points a millisecond. With no rest, the finger lifts at
    // the same clock time as its last move, so that speed still counts.
    finger(from, TouchPhase::Began);
    for (int i = 1; i <= steps; ++i) {
      RunLoop::main().advanceBy(1.0 / 60);
      // Each place is worked out from the start rather than from the place before, so rounding
      // does not add up and the last step, where f is 1, lands on the end point.
      double f = static_cast<double>(i) / steps;
      finger({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, TouchPhase::Moved);
    }
    if (rest > 0) RunLoop::main().advanceBy(rest);
    finger(to, TouchPhase::Ended);
  }

  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<ScrollView> scroll_ = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
  // The scroll view holds its delegate weakly, so the fixture has to own the recorder for as long
  // as calls are expected. Tests that install another delegate keep it in a local for the same
  // reason.
  std::shared_ptr<ScrollRecorder> recorder_ = std::make_shared<ScrollRecorder>();
};

TEST_F(ScrollViewTest, OffsetLimitsFollowContentSizeAndInsets) {
  struct Case {
    Size content;
    EdgeInsets inset;
    Point minimum;
    Point maximum;
  };
  // Insets are written top, left, bottom, right. In the third case the top inset lowers the
  // minimum to −60 and the bottom one raises the maximum to 2000 + 10 − 480 = 1530. In the last,
  // the width gives 1000 + 7 − 320 = 687.
  const Case cases[] = {
      {{320, 2000}, {}, {0, 0}, {0, 1520}},
      {{320, 100}, {}, {0, 0}, {0, 0}},  // shorter than the bounds
      {{320, 2000}, {60, 0, 10, 0}, {0, -60}, {0, 1530}},
      {{1000, 480}, {0, 5, 0, 7}, {-5, 0}, {687, 0}},
  };
  for (const Case& c : cases) {
    scroll_->setContentSize(c.content);
    // The limits are read after both setters, since each case depends on the size and the inset
    // together and the previous case's inset is in force until here.
    scroll_->setContentInset(c.inset);
    EXPECT_EQ(scroll_->minimumContentOffset(), c.minimum);
    EXPECT_EQ(scroll_->maximumContentOffset(), c.maximum);
  }
}

TEST_F(ScrollViewTest, AnOffsetSetByCodeMovesTheContentAtOnceOrOverAnAnimation) {
  auto pad = std::make_shared<ScrollPad>(Rect(0, 300, 320, 50));
  scroll_->addSubview(pad);
  scroll_->setContentOffset({0, 200});
  EXPECT_EQ(scroll_->contentOffset(), (Point{0, 200}));
  // A null view asks for window coordinates: the pad lies at 300 in the content, and an offset of
  // 200 brings it to 100 in the window.
  EXPECT_EQ(pad->convertPointToView({0, 0}, nullptr), (Point{0, 100}));
  EXPECT_EQ(recorder_->scrolls, 1);
  scroll_->setContentOffset({0, 200});
  EXPECT_EQ(recorder_->scrolls, 1) << "no change, no call";

  scroll_->setContentOffset({0, 500}, true);
  EXPECT_EQ(scroll_->contentOffset(), (Point{0, 200})) << "starts from where it is";
  RunLoop::main().advanceBy(0.15);
  double halfway = scroll_->contentOffset().y;
  EXPECT_GT(halfway, 200);
  EXPECT_LT(halfway, 500);
  // Brings the total to 0.35 s, just past the animation's 0.3 s, so its last frame has run.
  RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(scroll_->contentOffset(), (Point{0, 500}));
  // The jump to 200 and the frames of the animation share one "scroll" entry, because no other
  // call came between them.
  EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"scroll", "didEndScrollingAnimation"}));
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(recorder_->calls.size(), 2u) << "the animation ended once";
}

// A delegate that puts the offset back by code when the view arrives at its end (a pager that
// recentres itself), during the last frame of an animation or a deceleration.
class RecentringDelegate : public ScrollViewDelegate {
 public:
  // Has to be above 0. Putting the offset back reports a scroll at 0 from inside this callback,
  // and that nested call must fall short of the end, or one arrival would be counted twice.
  double end = 0;
  int recentred = 0;
  void scrollViewDidScroll(ScrollView& view) override {
    if (view.contentOffset().y < end) return;
    ++recentred;
    view.setContentOffset({0, 0});
  }
};

TEST_F(ScrollViewTest, ADelegateMayResetTheOffsetOnTheLastFrameOfAMotion) {
  auto recentring = std::make_shared<RecentringDelegate>();
  recentring->end = 500;
  scroll_->setDelegate(recentring);
  // The frame that reaches 500 calls the delegate, which sets 0 while the animation is still in
  // that frame. The rest of the frame must not write 500 back over it.
  scroll_->setContentOffset({0, 500}, true);
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(recentring->recentred, 1);
  EXPECT_EQ(scroll_->contentOffset(), (Point{0, 0}));

  // The same reset during a deceleration. A page is the bounds' height, so the flick from 0 snaps
  // to 480 and first stays short of the end at 500.
  scroll_->setPagingEnabled(true);
  drag({160, 400}, {160, 150}, 5);  // a flick that pages one screen down
  RunLoop::main().advanceBy(2);
  EXPECT_EQ(recentring->recentred, 1) << "paging ends at 480, short of the end";
  // With the end lowered to the page boundary, the snap's last frame sets off the reset. The
  // offset is returned to 0 before the drag so that the next page is again at 480.
  recentring->end = 480;
  scroll_->setContentOffset({0, 0});
  drag({160, 400}, {160, 150}, 5);
  RunLoop::main().advanceBy(2);
  EXPECT_EQ(recentring->recentred, 2);
  EXPECT_EQ(scroll_->contentOffset(), (Point{0, 0}));
  EXPECT_FALSE(scroll_->isDecelerating());
}

TEST_F(ScrollViewTest, AFlickDragsThenDeceleratesWithTheDelegateCallsInOrder) {
  drag({160, 400}, {160, 200}, 5);
  EXPECT_FALSE(scroll_->isTracking());
  EXPECT_FALSE(scroll_->isDragging());
  EXPECT_TRUE(scroll_->isDecelerating());
  // Points a millisecond, against the finger; the clock's readings near 1.7e9 s carry some noise.
  EXPECT_NEAR(recorder_->velocity.y, 200.0 / (5 * 1000.0 / 60), 1e-3);
  // The whole 200 points of finger movement count: the slop delays the takeover but is not taken
  // off the distance.
  EXPECT_EQ(scroll_->contentOffset().y, 200);

  RunLoop::main().advanceBy(10);
  EXPECT_FALSE(scroll_->isDecelerating());
  EXPECT_EQ(recorder_->calls,
            (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging", "didEndDragging decelerate",
                                      "willBeginDecelerating", "scroll", "didEndDecelerating"}));
  EXPECT_NEAR(scroll_->contentOffset().y, 200 + 2.4 * 499, 0.01);

  // Starts at 200 + 2.4 × 499 = 1397.6, so 300 points more lead past the limit of 1520. The view
  // is released beyond the end and has to come back to it exactly.
  drag({160, 400}, {160, 100}, 5);
  RunLoop::main().advanceBy(10);
  EXPECT_EQ(scroll_->contentOffset().y, 1520) << "coasting stops at the end";
}

TEST_F(ScrollViewTest, CoastingFollowsTheDecelerationRate) {
  // Released at 0.6 points a millisecond from the middle of a long content.
  struct Case {
    // The part of the velocity kept each millisecond. Summed over the whole coast it gives 0.998 /
    // 0.002 = 499 times the velocity for the normal rate and 0.99 / 0.01 = 99 times for the fast
    // one.
    double rate;
    double distance;  // velocity × rate / (1 − rate)
  };
  const Case cases[] = {{kScrollViewDecelerationRateNormal, 0.6 * 499}, {kScrollViewDecelerationRateFast, 0.6 * 99}};
  for (const Case& c : cases) {
    // Long enough that the limits play no part: the longest coast ends near 5100 + 299.4, far from
    // 19520.
    scroll_->setContentSize({320, 20000});
    scroll_->setContentOffset({0, 5000});
    scroll_->setDecelerationRate(c.rate);
    drag({160, 400}, {160, 300}, 10);
    double released = scroll_->contentOffset().y;
    RunLoop::main().advanceBy(10);
    EXPECT_NEAR(scroll_->contentOffset().y - released, c.distance, 0.01) << c.rate;
  }
}

TEST_F(ScrollViewTest, AFingerThatRestsOrAZeroRateStopsOnRelease) {
  // Half a second of rest makes the earlier movement too old to count as speed, so the view stays
  // at 100 and no deceleration is announced.
  drag({160, 400}, {160, 300}, 4, 0.5);
  EXPECT_EQ(recorder_->calls.back(), "didEndDragging");
  EXPECT_EQ(scroll_->contentOffset().y, 100);

  recorder_->calls.clear();
  scroll_->setDecelerationRate(0);
  // This finger is still moving at 3 points a millisecond when it lifts, so it is the zero rate
  // alone that stops the view. The offset goes on from the 100 left by the first drag.
  drag({160, 400}, {160, 300}, 2);
  EXPECT_EQ(recorder_->calls.back(), "didEndDragging");
  EXPECT_EQ(scroll_->contentOffset().y, 200);
  EXPECT_FALSE(scroll_->isDecelerating());
}

TEST_F(ScrollViewTest, PullingPastAnEdgeFollowsAtHalfSpeedAndBouncesBack) {
  finger({160, 100}, TouchPhase::Began);
  finger({160, 300}, TouchPhase::Moved);
  EXPECT_EQ(scroll_->contentOffset().y, -100) << "200 points of finger beyond the top";
  finger({160, 300}, TouchPhase::Ended);
  EXPECT_EQ(recorder_->calls.back(), "willBeginDecelerating");
  // A bounce back takes the fixed 0.3 s whatever its distance, so 0.35 s is enough to see it end.
  RunLoop::main().advanceBy(0.35);
  EXPECT_EQ(scroll_->contentOffset().y, 0);
  EXPECT_EQ(recorder_->calls.back(), "didEndDecelerating");

  scroll_->setBounces(false);
  drag({160, 100}, {160, 300}, 1);
  EXPECT_EQ(scroll_->contentOffset().y, 0) << "stops at the edge";
}

// A list that refreshes: pulled past its trigger, it keeps its header in view by a top inset set
// when the finger lets go.
struct HeaderRefresher : ScrollRecorder {
  // Replaces the recorder's version, so "didEndDragging" does not appear in this delegate's list.
  // The inset changes after the release but before the deceleration starts, when the bounce's
  // target has yet to settle on the new limit.
  void scrollViewDidEndDragging(ScrollView& scroll, bool) override {
    if (scroll.contentOffset().y <= -65) scroll.setContentInset({60, 0, 0, 0});
  }
};

TEST_F(ScrollViewTest, AnInsetSetWhileReleasedKeepsTheBounceWithinTheNewLimits) {
  auto refresher = std::make_shared<HeaderRefresher>();
  scroll_->setDelegate(refresher);
  // Pulls 200 points, which at half speed puts the offset at −100, past the trigger at −65. The
  // new top inset makes −60 the minimum, so the bounce ends there and not at 0.
  drag({160, 100}, {160, 300}, 1, 0.5);
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(scroll_->contentOffset().y, -60);

  // Nothing is moving now, so the change of inset corrects the offset at once, without the run
  // loop having to advance.
  scroll_->setContentInset({});  // the refresh is over
  EXPECT_EQ(scroll_->contentOffset().y, 0);
}

// The refreshing list's load ends while the view still bounces toward its header, or the view grows
// while it coasts to the end: the deceleration ends within the limits of its end, and once.
TEST_F(ScrollViewTest, ADecelerationEndsWithinTheLimitsAsTheyAreWhenItEnds) {
  auto refresher = std::make_shared<HeaderRefresher>();
  scroll_->setDelegate(refresher);
  drag({160, 100}, {160, 300}, 1, 0.5);
  // A third of the bounce's 0.3 s: the view has left −100 but not reached −60, so the inset is
  // taken away in the middle of the motion.
  RunLoop::main().advanceBy(0.1);
  ASSERT_TRUE(scroll_->isDecelerating());
  ASSERT_LT(scroll_->contentOffset().y, -60) << "still on its way to the header";
  scroll_->setContentInset({});  // the load is over
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(scroll_->contentOffset().y, 0);
  EXPECT_FALSE(scroll_->isDecelerating());
  // Turning toward the new limit must go on with the same deceleration, not end it and start
  // another, or the delegate would hear of the end twice.
  EXPECT_EQ(std::count(refresher->calls.begin(), refresher->calls.end(), "didEndDecelerating"), 1);

  scroll_->setDelegate(recorder_);
  scroll_->setContentOffset({0, 1200});
  // Released at 1300 with 1.2 points a millisecond, it would coast to about 1899, so the limit
  // decides where it ends.
  drag({160, 400}, {160, 300}, 5);  // coasts to the end, 1520
  RunLoop::main().advanceBy(0.1);
  ASSERT_TRUE(scroll_->isDecelerating());
  // Taller bounds lower the maximum to 2000 − 600 = 1400 while the motion is still heading for
  // 1520.
  scroll_->setFrame(Rect(0, 0, 320, 600));  // the end is now 1400
  RunLoop::main().advanceBy(10);
  EXPECT_EQ(scroll_->contentOffset().y, 1400);
  EXPECT_EQ(recorder_->calls.back(), "didEndDecelerating");
  EXPECT_FALSE(scroll_->isDecelerating());
}

TEST_F(ScrollViewTest, PagingSnapsToPageMultiples) {
  scroll_->setContentSize({320 * 5, 480});
  scroll_->setPagingEnabled(true);
  struct Case {
    double startPage;
    double fingerMove;  // to the left, in points
    int steps;
    double rest;
    double endPage;
  };
  // A page is 320 points wide. After a rest the nearer page wins: 100 points is under half and
  // goes back, 200 is over half and goes on. In a flick the speed decides: 60 points in two steps
  // is 1.8 points a millisecond and turns the page. The 900-point drag passes page 2 but is held
  // to one page from its start.
  const Case cases[] = {
      {0, 100, 6, 0.5, 0},  // slow and short: back
      {0, 200, 6, 0.5, 1},  // slow, more than half: on
      {1, 60, 2, 0, 2},     // a quick flick turns the page
      {2, -60, 2, 0, 1},    // the other way
      {0, 900, 3, 0, 1},    // never more than one page
      {4, 100, 2, 0, 4},    // the last page stays
  };
  for (const Case& c : cases) {
    scroll_->setContentOffset({c.startPage * 320, 0});
    drag({200, 200}, {200 - c.fingerMove, 200}, c.steps, c.rest);
    RunLoop::main().advanceBy(1);
    EXPECT_EQ(scroll_->contentOffset(), (Point{c.endPage * 320, 0})) << c.startPage << " by " << c.fingerMove;
  }
}

TEST_F(ScrollViewTest, ATapReachesTheContentWhileADragIsTakenFromIt) {
  auto pad = std::make_shared<ScrollPad>(Rect(0, 100, 320, 100));
  scroll_->addSubview(pad);
  EXPECT_EQ(TouchDispatcher::shared().tap(*pad), pad);
  EXPECT_EQ(pad->phases, (std::vector<std::string>{"began", "ended"}));
  EXPECT_TRUE(recorder_->calls.empty());

  pad->phases.clear();
  finger({160, 150}, TouchPhase::Began);
  // Five points is under kDragSlop, so the pad hears this move. The next one, 50 points from the
  // start, takes the touch away, and the pad gets "cancelled" in place of "moved".
  finger({160, 145}, TouchPhase::Moved);  // within the slop: still the pad's
  finger({160, 100}, TouchPhase::Moved);
  finger({160, 90}, TouchPhase::Moved);
  finger({160, 90}, TouchPhase::Ended);
  EXPECT_EQ(pad->phases, (std::vector<std::string>{"began", "moved", "cancelled"}));
  EXPECT_EQ(scroll_->contentOffset().y, 60);

  pad->phases.clear();
  scroll_->setScrollEnabled(false);
  // At an offset of 60 the pad shows from 40 to 140 in the window, so the finger still begins on
  // it. With scrolling off, the pad keeps the touch to its end, even after the finger has left its
  // area.
  drag({160, 100}, {160, 20}, 2);
  EXPECT_EQ(pad->phases, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
  EXPECT_EQ(scroll_->contentOffset().y, 60);
}

TEST_F(ScrollViewTest, AFingerOnAMovingViewStopsItAndDoesNotTapTheContent) {
  auto pad = std::make_shared<ScrollPad>(Rect(0, 0, 320, 2000));
  scroll_->addSubview(pad);
  drag({160, 400}, {160, 300}, 3);
  // The pad covers the whole content, so the drag before began on it too. Its phases are cleared
  // to leave just what the second finger brings.
  pad->phases.clear();
  RunLoop::main().advanceBy(0.1);
  ASSERT_TRUE(scroll_->isDecelerating());
  double stopped = scroll_->contentOffset().y;
  // The dispatcher still answers with the pad as the view under the finger. The scroll view holds
  // the touch back, so the pad records neither its beginning nor its end.
  EXPECT_EQ(TouchDispatcher::shared().touch({160, 200}, TouchPhase::Began), pad);
  TouchDispatcher::shared().touch({160, 200}, TouchPhase::Ended);
  EXPECT_TRUE(pad->phases.empty());
  EXPECT_FALSE(scroll_->isDecelerating());
  EXPECT_EQ(recorder_->calls.back(), "didEndDecelerating");
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(scroll_->contentOffset().y, stopped);
}

TEST_F(ScrollViewTest, NestedScrollViewsShareTouchesByDirection) {
  auto row = std::make_shared<ScrollView>(Rect(0, 100, 320, 130));
  row->setContentSize({1000, 130});
  scroll_->addSubview(row);
  // The row's content is as tall as the row, so it can move sideways only, and the 2 points of
  // vertical drift are dropped. The rest before the lift rules out coasting, which keeps the
  // offsets exact.
  drag({200, 150}, {100, 152}, 4, 0.5);
  EXPECT_EQ(row->contentOffset(), (Point{100, 0}));
  EXPECT_EQ(scroll_->contentOffset(), (Point{0, 0}));

  // Begins on the row again, but goes upward, where the row cannot scroll, so the outer view takes
  // the touch.
  drag({200, 200}, {202, 120}, 4, 0.5);
  EXPECT_EQ(row->contentOffset(), (Point{100, 0}));
  EXPECT_EQ(scroll_->contentOffset(), (Point{0, 80}));
}

TEST_F(ScrollViewTest, DirectionalLockKeepsADragOnItsFirstAxis) {
  scroll_->setContentSize({1000, 2000});
  scroll_->setDirectionalLockEnabled(true);
  finger({300, 400}, TouchPhase::Began);
  // The first move past the slop goes straight up and fixes the vertical axis. The 50 points
  // sideways in the next move are then ignored.
  finger({300, 370}, TouchPhase::Moved);
  finger({250, 300}, TouchPhase::Moved);
  EXPECT_EQ(scroll_->contentOffset(), (Point{0, 100}));
  finger({250, 300}, TouchPhase::Cancelled);

  scroll_->setDirectionalLockEnabled(false);
  drag({300, 400}, {250, 300}, 2, 0.5);
  // Without the lock both axes follow the finger: 50 points sideways, and 100 points added to the
  // vertical 100 from before.
  EXPECT_EQ(scroll_->contentOffset(), (Point{50, 200}));
}

TEST_F(ScrollViewTest, ZoomScalesTheDelegatesViewWithinTheLimits) {
  auto picture = std::make_shared<View>(Rect(0, 0, 320, 480));
  scroll_->addSubview(picture);
  scroll_->setContentSize({320, 480});
  recorder_->zoomed = picture;
  scroll_->setMinimumZoomScale(0.5);
  scroll_->setMaximumZoomScale(3);
  struct Case {
    double asked;
    double got;
  };
  const Case cases[] = {{2, 2}, {5, 3}, {0.1, 0.5}, {1, 1}};
  for (const Case& c : cases) {
    scroll_->setZoomScale(c.asked);
    EXPECT_EQ(scroll_->zoomScale(), c.got);
    EXPECT_EQ(scroll_->contentSize(), (Size{320 * c.got, 480 * c.got}));
    EXPECT_EQ(picture->frame(), Rect(0, 0, 320 * c.got, 480 * c.got));
  }
  // Four scales give three pairs. The content at scales 0.5 and 1 is no larger than the bounds, so
  // the offset stays at 0 in the last case, no scroll is reported, and its zoom folds into the one
  // before.
  EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"scroll", "zoom", "scroll", "zoom", "scroll", "zoom"}));

  recorder_->calls.clear();
  scroll_->zoomToRect({100, 100, 80, 120}, true);
  RunLoop::main().advanceBy(0.35);
  EXPECT_EQ(scroll_->zoomScale(), 3) << "4 would fit; the maximum holds";
  // The rectangle's centre, (140, 160), is scaled by 3 and placed in the middle of the bounds by
  // taking off half their size, which gives (260, 240).
  EXPECT_EQ(scroll_->contentOffset(), (Point{140 * 3 - 160, 160 * 3 - 240}));
  EXPECT_EQ(recorder_->calls.front(), "willBeginZooming");
  EXPECT_EQ(recorder_->calls.back(), "didEndZooming 3.0");

  recorder_->zoomed = nullptr;
  scroll_->setZoomScale(1);
  EXPECT_EQ(scroll_->zoomScale(), 3) << "nothing to zoom";
}

TEST_F(ScrollViewTest, TheStatusBarTapScrollsTheOnlyScrollsToTopViewUp) {
  scroll_->setContentOffset({0, 700});
  // Has no content to scroll but still counts as a candidate, since scrollsToTop is on by default.
  // With two of them, neither scrolls.
  auto other = std::make_shared<ScrollView>(Rect(0, 0, 100, 100));
  window_->addSubview(other);
  EXPECT_FALSE(ScrollView::scrollToTopInWindow(*window_)) << "two candidates";
  other->setScrollsToTop(false);
  // The delegate's refusal rules out the one remaining candidate, so the answer is false here too.
  recorder_->allowTop = false;
  EXPECT_FALSE(ScrollView::scrollToTopInWindow(*window_));
  recorder_->allowTop = true;
  EXPECT_TRUE(ScrollView::scrollToTopInWindow(*window_));
  RunLoop::main().advanceBy(0.35);
  EXPECT_EQ(scroll_->contentOffset().y, 0);
  EXPECT_EQ(recorder_->calls.back(), "didScrollToTop");
}

TEST_F(ScrollViewTest, IndicatorsShowWhileScrolling) {
  window_->setBackgroundColor(Color::whiteColor());
  scroll_->setContentOffset({0, 500});
  auto darkAtRightEdge = [&] {
    Snapshot shot = snapshot(*window_);
    // Looks down a column 4.5 points from the right edge, where the vertical indicator is drawn.
    // Every second point is enough, as the indicator is much longer than that, and the white
    // window gives a red of 255 where nothing covers it.
    for (int y = 0; y < 480; y += 2) {
      if (shot.at({315.5, static_cast<double>(y)}).red < 200) return true;
    }
    return false;
  };
  // The offset was set by code without animation just before, and that alone must not bring the
  // indicator up.
  EXPECT_FALSE(darkAtRightEdge());
  finger({160, 400}, TouchPhase::Began);
  finger({160, 300}, TouchPhase::Moved);
  EXPECT_TRUE(darkAtRightEdge());
  // Resting before the lift avoids a coast, so the half second after it is left for the indicator
  // to fade.
  RunLoop::main().advanceBy(0.5);
  finger({160, 300}, TouchPhase::Ended);
  RunLoop::main().advanceBy(0.5);
  EXPECT_FALSE(darkAtRightEdge());
}

// Over dark content the white style's indicator is light.
TEST_F(ScrollViewTest, WhiteIndicatorsShowLightOverDarkContent) {
  window_->setBackgroundColor(Color::blackColor());
  scroll_->setIndicatorStyle(ScrollViewIndicatorStyle::White);
  scroll_->setContentOffset({0, 500});
  auto lightAtRightEdge = [&] {
    Snapshot shot = snapshot(*window_);
    for (int y = 0; y < 480; y += 2) {
      // The window is black here, so the test is turned round: a red above 100 can come from a
      // light indicator but not from the background or a dark one.
      if (shot.at({315.5, static_cast<double>(y)}).red > 100) return true;
    }
    return false;
  };
  EXPECT_FALSE(lightAtRightEdge());
  finger({160, 400}, TouchPhase::Began);
  finger({160, 300}, TouchPhase::Moved);
  EXPECT_TRUE(lightAtRightEdge());
  finger({160, 300}, TouchPhase::Ended);
}

}  // namespace
}  // namespace platform
