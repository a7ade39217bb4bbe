/*
 * Drives the shared dispatcher through a small tree, a window holding a panel that holds a button,
 * and compares what the views hear with the expected lines. The fixture's views all append to one
 * log, so the order of phases across views is checked along with their places. The places follow
 * from the frames: the panel starts at (0,100) and the button at (10,10) inside it, so screen
 * point (20,120) is 10,10 in the button. Where tap counts matter, the test clock is moved by hand
 * between taps.
 */
#include "platform/ui/touch_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Records each phase it gets with the touch's place in its own coordinates.
class TouchLog : public View {
 public:
  // The view keeps a reference to the log, not a copy, so the log must outlive it.
  TouchLog(const Rect& frame, std::vector<std::string>& log, std::string name)
      : View(frame), log_(log), name_(std::move(name)) {}
  // None of these overrides passes the touch on, so a touch on the button leaves no line from the
  // panel. Only the first touch of the set is noted.
  void touchesBegan(const TouchSet& t, const Event&) override { note("began", *t.front()); }
  void touchesMoved(const TouchSet& t, const Event&) override { note("moved", *t.front()); }
  void touchesEnded(const TouchSet& t, const Event&) override { note("ended", *t.front()); }
  void touchesCancelled(const TouchSet& t, const Event&) override { note("cancelled", *t.front()); }

 private:
  void note(const std::string& phase, const Touch& touch) {
    Point p = touch.locationInView(this);
    // Coordinates are cut to whole numbers; the number after "x" is the tap count.
    log_.push_back(name_ + " " + phase + " " + std::to_string(static_cast<int>(p.x)) + "," +
                   std::to_string(static_cast<int>(p.y)) + " x" + std::to_string(touch.tapCount()));
  }
  std::vector<std::string>& log_;
  std::string name_;
};

class Touches : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(panel_);
    panel_->addSubview(button_);
  }

  TouchDispatcher& dispatcher() { return TouchDispatcher::shared(); }

  // Declared before the views that refer to it, so it is destroyed after the fixture's pointers to
  // them.
  std::vector<std::string> log_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<TouchLog> panel_ = std::make_shared<TouchLog>(Rect(0, 100, 320, 200), log_, "panel");
  std::shared_ptr<TouchLog> button_ = std::make_shared<TouchLog>(Rect(10, 10, 100, 40), log_, "button");
};

// The button's middle is 50,20 in itself and (60,130) on the screen: 0+10+50 and 100+10+20. The
// cover is added last and starts at the window's corner, so it takes the same tap at 60,130.
TEST_F(Touches, ATapGoesToTheViewUnderTheMiddleOfTheTappedView) {
  EXPECT_EQ(dispatcher().tap(*button_), button_);
  EXPECT_EQ(log_, (std::vector<std::string>{"button began 50,20 x1", "button ended 50,20 x1"}));

  log_.clear();
  testing::clock().advance(1);  // not a double tap
  auto cover = std::make_shared<TouchLog>(Rect(0, 0, 320, 480), log_, "cover");
  window_->addSubview(cover);
  EXPECT_EQ(dispatcher().tap(*button_), cover);
  EXPECT_EQ(log_.front(), "cover began 60,130 x1");

  auto elsewhere = std::make_shared<View>(Rect(0, 0, 10, 10));
  EXPECT_EQ(dispatcher().tap(*elsewhere), nullptr);  // in no window
}

// The gap of 0.2 s is within kMultipleTapInterval (0.35 s) and the place is the same, so the
// second tap counts 2; after a further second the count starts again at 1.
TEST_F(Touches, QuickSuccessiveTapsCountUp) {
  dispatcher().tap(*button_);
  testing::clock().advance(0.2);
  dispatcher().tap(*button_);
  testing::clock().advance(1);
  dispatcher().tap(*button_);
  EXPECT_EQ(log_, (std::vector<std::string>{"button began 50,20 x1", "button ended 50,20 x1",
                                            "button began 50,20 x2", "button ended 50,20 x2",
                                            "button began 50,20 x1", "button ended 50,20 x1"}));
}

TEST_F(Touches, ATouchStaysWithTheViewItBeganOnWhereverItMoves) {
  EXPECT_EQ(dispatcher().touch({20, 120}, TouchPhase::Began), button_);
  EXPECT_EQ(dispatcher().touch({200, 250}, TouchPhase::Moved), button_);
  EXPECT_EQ(dispatcher().activeTouches().size(), 1u);
  // The place before the move, (20,120) on the screen, asked for in the panel's coordinates rather
  // than those of the touched view.
  EXPECT_EQ(dispatcher().activeTouches().front()->previousLocationInView(panel_.get()), (Point{20, 20}));
  EXPECT_EQ(dispatcher().touch({200, 400}, TouchPhase::Ended), button_);
  EXPECT_EQ(dispatcher().touch({200, 400}, TouchPhase::Moved), nullptr);  // no finger down
  EXPECT_EQ(log_, (std::vector<std::string>{"button began 10,10 x1", "button moved 190,140 x1",
                                            "button ended 190,290 x1"}));
  EXPECT_TRUE(dispatcher().activeTouches().empty());
}

// The second finger lands in the panel outside the button, so each view holds a touch of its own.
// The cancels come in the order the fingers went down, each at its last place.
TEST_F(Touches, CancellingEndsEveryTouchThatIsDown) {
  dispatcher().touch({20, 120}, TouchPhase::Began, 0);
  dispatcher().touch({300, 280}, TouchPhase::Began, 1);
  dispatcher().cancelAll();
  EXPECT_EQ(log_, (std::vector<std::string>{"button began 10,10 x1", "panel began 300,180 x1",
                                            "button cancelled 10,10 x1", "panel cancelled 300,180 x1"}));
  EXPECT_TRUE(dispatcher().activeTouches().empty());
}

TEST_F(Touches, IgnoringInteractionDropsNewTouchesWhileCounted) {
  dispatcher().beginIgnoringInteractionEvents();
  dispatcher().beginIgnoringInteractionEvents();
  dispatcher().endIgnoringInteractionEvents();
  EXPECT_TRUE(dispatcher().isIgnoringInteractionEvents());
  // A dropped tap reaches no view; the two lines counted at the end are the began and ended of the
  // later tap.
  EXPECT_EQ(dispatcher().tap(*button_), nullptr);
  dispatcher().endIgnoringInteractionEvents();
  dispatcher().endIgnoringInteractionEvents();  // never below zero
  EXPECT_FALSE(dispatcher().isIgnoringInteractionEvents());
  EXPECT_EQ(dispatcher().tap(*button_), button_);
  EXPECT_EQ(log_.size(), 2u);
}

// Exclusion works both ways: no other touch begins while the exclusive button holds one, and the
// button takes none while the panel holds finger 1.
TEST_F(Touches, AnExclusiveTouchViewKeepsOtherTouchesOut) {
  button_->setExclusiveTouch(true);
  dispatcher().touch({20, 120}, TouchPhase::Began, 0);
  EXPECT_EQ(dispatcher().touch({300, 280}, TouchPhase::Began, 1), nullptr);
  dispatcher().touch({20, 120}, TouchPhase::Ended, 0);
  dispatcher().touch({300, 280}, TouchPhase::Began, 1);
  EXPECT_EQ(dispatcher().touch({20, 120}, TouchPhase::Began, 0), nullptr);
}

// The plain view stays the touch's view and is what tap answers, though the panel handles the
// phases. The panel notes them in its own coordinates: 200+25 and 10+25.
TEST_F(Touches, UnhandledTouchesGoUpTheResponderChain) {
  auto plain = std::make_shared<View>(Rect(200, 10, 50, 50));
  panel_->addSubview(plain);
  EXPECT_EQ(dispatcher().tap(*plain), plain);
  EXPECT_EQ(log_, (std::vector<std::string>{"panel began 225,35 x1", "panel ended 225,35 x1"}));
}

// Watches touches and claims them once the finger has moved far enough.
class DragWatcher : public TouchInterceptor {
 public:
  void touchesBegan(const TouchSet& t, const Event&) override { start_ = t.front()->locationInView(nullptr); }
  void touchesMoved(const TouchSet& t, const Event&) override {
    Point p = t.front()->locationInView(nullptr);
    // Once set, the claim stays for the watcher's life, even if the finger comes back.
    if (std::abs(p.x - start_.x) > 10) claimed_ = true;
  }
  bool claimsTouches() const override { return claimed_; }

 private:
  Point start_;
  bool claimed_ = false;
};

// The watcher sits on the panel, an ancestor of the touched button. Moving from x 20 to 25 is
// within its 10 points, so the button still hears it; at 60 the distance is 40 and the button gets
// a cancel in place of the move. The later move and end do not reach the button.
TEST_F(Touches, AnInterceptorThatClaimsTheTouchesCancelsThemInTheView) {
  panel_->addTouchInterceptor(std::make_shared<DragWatcher>());
  dispatcher().touch({20, 120}, TouchPhase::Began);
  dispatcher().touch({25, 120}, TouchPhase::Moved);
  dispatcher().touch({60, 120}, TouchPhase::Moved);
  dispatcher().touch({90, 120}, TouchPhase::Moved);
  dispatcher().touch({90, 120}, TouchPhase::Ended);
  EXPECT_EQ(log_, (std::vector<std::string>{"button began 10,10 x1", "button moved 15,10 x1",
                                            "button cancelled 50,10 x1"}));
}

}  // namespace
}  // namespace platform
