/*
 * Shows real alerts, taps their buttons through the touch dispatcher and moves the run loop's
 * clock by hand to get past the fades. Delegates write each call into one shared list of strings,
 * so a test compares the order of calls and their button indexes at once. The fixture puts up an
 * ordinary key window first, which lets tests check that the key comes back and that the screen
 * behind is dimmed. Further delegates cover handing an alert on, going away early and an alert
 * that answers itself.
 */
#include "platform/ui/alert_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

using Events = std::vector<std::string>;

// Writes each call as text, such as "clicked 1", with an optional name in front to tell two logs
// apart. It keeps a reference to the list, which must outlive it. alertViewCancel is not
// overridden, so the default turns a system cancel into a click.
class AlertLog : public AlertViewDelegate {
 public:
  explicit AlertLog(Events& events, std::string name = "") : events_(events), name_(std::move(name)) {}
  void clickedButtonAtIndex(AlertView&, int index) override { note("clicked", index); }
  void willPresentAlertView(AlertView&) override { events_.push_back(name_ + "willPresent"); }
  void didPresentAlertView(AlertView&) override { events_.push_back(name_ + "didPresent"); }
  void willDismissWithButtonIndex(AlertView&, int index) override { note("willDismiss", index); }
  void didDismissWithButtonIndex(AlertView&, int index) override { note("didDismiss", index); }

 private:
  void note(const std::string& what, int index) { events_.push_back(name_ + what + " " + std::to_string(index)); }
  Events& events_;
  std::string name_;
};

class Alerts : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->setBackgroundColor(Color::whiteColor());
    window_->makeKeyAndVisible();
  }
  void advance(double seconds) { RunLoop::main().advanceBy(seconds); }

  // Declared before log_, which is built with a reference to it; members are built in this order
  // and destroyed in reverse.
  Events events_;
  std::shared_ptr<AlertLog> log_ = std::make_shared<AlertLog>(events_);
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
};

TEST_F(Alerts, ButtonIndexesFollowTheCancelButtonAndTheOthersInOrder) {
  AlertView alert("Title", "Message", {}, "取消", {"OK", "Later"});
  EXPECT_EQ(alert.numberOfButtons(), 3);
  EXPECT_EQ(alert.cancelButtonIndex(), 0);
  EXPECT_EQ(alert.firstOtherButtonIndex(), 1);
  EXPECT_EQ(alert.buttonTitleAtIndex(2), "Later");
  // An index past the last button gives an empty title.
  EXPECT_EQ(alert.buttonTitleAtIndex(3), "");

  AlertView plain("", "Message");
  EXPECT_EQ(plain.cancelButtonIndex(), -1);
  EXPECT_EQ(plain.firstOtherButtonIndex(), -1);
  EXPECT_EQ(plain.addButtonWithTitle("a"), 0);
  EXPECT_EQ(plain.addButtonWithTitle("b"), 1);
  // The cancel button need not be the first; with it at 1, the first other button is 0.
  plain.setCancelButtonIndex(1);
  EXPECT_EQ(plain.firstOtherButtonIndex(), 0);
  // With two buttons, 5 is out of range and leaves the alert without a cancel button.
  plain.setCancelButtonIndex(5);
  EXPECT_EQ(plain.cancelButtonIndex(), -1);
}

TEST_F(Alerts, ATappedButtonIsClickedThenTheAlertFadesOutAndTellsItWentWithThatIndex) {
  auto alert = std::make_shared<AlertView>("充电完成", "The battery is full.", log_, "Cancel",
                                           std::vector<std::string>{"OK"});
  alert->show();
  EXPECT_TRUE(alert->isVisible());
  EXPECT_EQ(Window::keyWindow(), alert->window());
  EXPECT_EQ(alert->window()->windowLevel(), kWindowLevelAlert);
  // The fade in has to finish before didPresent is told.
  advance(AlertView::kFadeDuration);
  EXPECT_EQ(events_, (Events{"willPresent", "didPresent"}));
  // Two buttons stand side by side, the cancel one on the left.
  EXPECT_LT(alert->buttonAtIndex(0)->frame().minX(), alert->buttonAtIndex(1)->frame().minX());
  EXPECT_EQ(alert->buttonAtIndex(0)->frame().minY(), alert->buttonAtIndex(1)->frame().minY());

  events_.clear();
  std::weak_ptr<AlertView> weak = alert;
  std::shared_ptr<Button> ok = alert->buttonAtIndex(1);
  // From here the test holds the button but not the alert, so whether it lives depends on the
  // alert being shown.
  alert.reset();
  EXPECT_EQ(TouchDispatcher::shared().tap(*ok), ok);
  // The clock has not moved since the tap: the click and willDismiss come at once, didDismiss
  // after the fade.
  EXPECT_EQ(events_, (Events{"clicked 1", "willDismiss 1"}));
  ASSERT_FALSE(weak.expired());
  advance(AlertView::kFadeDuration);
  EXPECT_EQ(events_, (Events{"clicked 1", "willDismiss 1", "didDismiss 1"}));
  EXPECT_EQ(Window::keyWindow(), window_);
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
  // The test still holds the button here, so this also shows that a button does not keep its alert
  // alive.
  EXPECT_TRUE(weak.expired());
}

TEST_F(Alerts, ADismissalByCodeSkipsTheClickAndTheSystemCancelClicksTheCancelButton) {
  auto alert = std::make_shared<AlertView>("Title", "", log_, "Cancel", std::vector<std::string>{"OK"});
  alert->show();
  events_.clear();
  alert->dismissWithClickedButtonIndex(0, false);
  // The second call finds the alert already dismissed and must tell the delegate nothing.
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(events_, (Events{"willDismiss 0", "didDismiss 0"}));
  EXPECT_FALSE(alert->isVisible());
  // The buttons go with the dismissal, yet the same alert can be shown again below.
  EXPECT_EQ(alert->buttonAtIndex(0), nullptr);

  alert->show();
  events_.clear();
  alert->cancelBySystem();
  // didDismiss arrives without the clock moving, so a system cancel does not wait for a fade.
  EXPECT_EQ(events_, (Events{"clicked 0", "willDismiss 0", "didDismiss 0"}));
}

// Hands the alert to the next delegate at each call, as an alert's routing proxy does.
class Relay : public AlertViewDelegate, public std::enable_shared_from_this<Relay> {
 public:
  Relay(Events& events, std::shared_ptr<AlertViewDelegate> next) : events_(events), next_(std::move(next)) {}
  void clickedButtonAtIndex(AlertView& alert, int index) override {
    events_.push_back("relay");
    // The alert's delegate is swapped while the alert is in the middle of calling it. It is
    // swapped back afterwards through weak_from_this, which needs the relay to be made with
    // std::make_shared.
    alert.setDelegate(next_);
    next_->clickedButtonAtIndex(alert, index);
    alert.setDelegate(weak_from_this());
  }
  void didDismissWithButtonIndex(AlertView& alert, int index) override {
    // Not swapped back this time, so the alert is left with next_ as its delegate.
    alert.setDelegate(next_);
    next_->didDismissWithButtonIndex(alert, index);
  }

 private:
  Events& events_;
  std::shared_ptr<AlertViewDelegate> next_;
};

TEST_F(Alerts, EachCallGoesToTheDelegateOfTheMoment) {
  auto relay = std::make_shared<Relay>(events_, log_);
  auto alert = std::make_shared<AlertView>("Title", "", relay, std::nullopt, std::vector<std::string>{"OK"});
  alert->show();
  advance(AlertView::kFadeDuration);
  TouchDispatcher::shared().tap(*alert->buttonAtIndex(0));
  advance(AlertView::kFadeDuration);
  // Relay does not override the willPresent, didPresent and willDismiss calls, so they leave no
  // entry. didDismiss reaches the log without "relay" because that method adds none.
  EXPECT_EQ(events_, (Events{"relay", "clicked 0", "didDismiss 0"}));
  EXPECT_EQ(alert->delegate(), log_);
}

// The alert lives in a window of its own: the controller that opened it may be gone before a
// button is tapped, and then nobody is called (a plain pointer would call freed memory).
TEST_F(Alerts, AnAlertWhoseDelegateIsGoneCallsNobody) {
  auto opener = std::make_shared<AlertLog>(events_);
  auto alert = std::make_shared<AlertView>("Title", "", opener, "Cancel", std::vector<std::string>{"OK"});
  alert->show();
  advance(AlertView::kFadeDuration);
  events_.clear();
  // The alert holds its delegate weakly, so this drops the last owner and the log is destroyed.
  opener.reset();
  EXPECT_EQ(alert->delegate(), nullptr);
  TouchDispatcher::shared().tap(*alert->buttonAtIndex(1));
  advance(AlertView::kFadeDuration);
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(AlertView::visibleAlerts().empty());  // dismissed all the same
}

// A plain delegate pointer stays for an alert that answers itself: it is alive as long as the alert.
class SelfAnsweringAlert final : public AlertView, public AlertViewDelegate {
 public:
  // The base gets nullptr first, because the AlertViewDelegate part is built after AlertView; the
  // pointer to itself is set once both exist. The one button is the cancel button, index 0.
  explicit SelfAnsweringAlert(Events& events) : AlertView("Title", "", nullptr, "OK"), events_(events) {
    setDelegate(this);
  }
  void clickedButtonAtIndex(AlertView&, int index) override { events_.push_back("self " + std::to_string(index)); }

 private:
  Events& events_;
};

TEST_F(Alerts, AnAlertMayBeItsOwnDelegateThroughAPlainPointer) {
  auto alert = std::make_shared<SelfAnsweringAlert>(events_);
  alert->show();
  advance(AlertView::kFadeDuration);
  TouchDispatcher::shared().tap(*alert->buttonAtIndex(0));
  advance(AlertView::kFadeDuration);
  EXPECT_EQ(events_, (Events{"self 0"}));
  // The cast matters: with two base classes the delegate part has an address other than the
  // alert's.
  EXPECT_EQ(alert->delegate().get(), static_cast<AlertViewDelegate*>(alert.get()));
}

TEST_F(Alerts, ANewAlertCoversTheOneShownUntilItGoes) {
  auto firstLog = std::make_shared<AlertLog>(events_, "first ");
  auto secondLog = std::make_shared<AlertLog>(events_, "second ");
  auto first = std::make_shared<AlertView>("First", "", firstLog, "OK");
  auto second = std::make_shared<AlertView>("Second", "", secondLog, "OK");
  first->show();
  second->show();
  // Covered means hidden, not dismissed: the first alert is still listed, below the second.
  EXPECT_TRUE(first->window()->isHidden());
  EXPECT_EQ(AlertView::visibleAlerts(), (std::vector<std::shared_ptr<AlertView>>{first, second}));

  second->dismissWithClickedButtonIndex(0, false);
  EXPECT_FALSE(first->window()->isHidden());
  // The key goes back one step at a time, first to the uncovered alert and then to the fixture's
  // window.
  EXPECT_EQ(Window::keyWindow(), first->window());
  first->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(Window::keyWindow(), window_);
}

TEST_F(Alerts, TheAlertDimsTheScreenAndDrawsItsTextInTheMiddle) {
  Snapshot before = snapshotScreen();
  // An empty weak pointer stands for no delegate, so events_ plays no part here.
  auto alert = std::make_shared<AlertView>("标题 Title", "A message of two words.", std::weak_ptr<AlertViewDelegate>(), "OK");
  alert->show();
  advance(AlertView::kFadeDuration);
  Snapshot after = snapshotScreen();
  // 320 by 480 points at two pixels a point; the positions below are in points.
  EXPECT_EQ(after.width(), 640);
  EXPECT_EQ(after.height(), 960);
  // Outside the box, which is 284 wide around 160 and so starts at x = 18. What changes here is
  // the dimming alone.
  Point corner{10, 40};
  EXPECT_LT(after.at(corner).red, before.at(corner).red);
  Rect box = alert->frame();
  EXPECT_NEAR(box.midX(), 160, 1);
  EXPECT_NEAR(box.midY(), 240, 1);
  // The title is white on the alert's dark blue.
  int white = 0;
  for (double x = box.minX() + 20; x < box.maxX() - 20; x += 1) {
    // The title starts 16 points down, so a row at 26 cuts through its letters. The box is dark
    // enough in red that more than 200 has to come from the text.
    Rgba8 pixel = after.at({x, box.minY() + 26});
    if (pixel.red > 200 && pixel.blue > 200) ++white;
  }
  EXPECT_GT(white, 5);
}

}  // namespace
}  // namespace platform
