/*
 * Checks the sheet's button order, its place on screen, the order of its delegate calls and the
 * dimming behind it. A delegate writes every call it overrides into a list of strings, and the
 * tests compare that list before and after moving the run loop's clock, which separates what
 * happens at once from what waits for the slide. The fixture makes a key window first, so the
 * tests can also see the key status come back.
 */
#include "platform/ui/action_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

using Events = std::vector<std::string>;

// Leaves actionSheetCancel at its default, so a cancel by the system shows up in the log as a
// click.
class SheetLog : public ActionSheetDelegate {
 public:
  explicit SheetLog(Events& events) : events_(events) {}
  void clickedButtonAtIndex(ActionSheet&, int index) override { note("clicked", index); }
  void willPresentActionSheet(ActionSheet&) override { events_.push_back("willPresent"); }
  void didPresentActionSheet(ActionSheet&) override { events_.push_back("didPresent"); }
  void willDismissWithButtonIndex(ActionSheet&, int index) override { note("willDismiss", index); }
  void didDismissWithButtonIndex(ActionSheet&, int index) override { note("didDismiss", index); }

 private:
  void note(const std::string& what, int index) { events_.push_back(what + " " + std::to_string(index)); }
  // A reference to the fixture's list, which is declared before the log and therefore destroyed
  // after it.
  Events& events_;
};

class Sheets : public ::testing::Test {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }
  void advance(double seconds) { RunLoop::main().advanceBy(seconds); }

  Events events_;
  std::shared_ptr<SheetLog> log_ = std::make_shared<SheetLog>(events_);
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
};

TEST_F(Sheets, TheDestructiveButtonComesFirstAndTheCancelButtonLast) {
  // A sheet on the stack will do here because it is never shown; showing needs one owned by a
  // shared pointer.
  ActionSheet sheet("Preview", {}, "取消", "Delete", {"Lock screen", "Home screen"});
  EXPECT_EQ(sheet.numberOfButtons(), 4);
  EXPECT_EQ(sheet.destructiveButtonIndex(), 0);
  EXPECT_EQ(sheet.firstOtherButtonIndex(), 1);
  EXPECT_EQ(sheet.cancelButtonIndex(), 3);
  EXPECT_EQ(sheet.buttonTitleAtIndex(3), "取消");

  ActionSheet built("");
  built.addButtonWithTitle("Share");
  // addButtonWithTitle returns the new button's index, 1 here after "Share" at 0, and that marks
  // it as the cancel button.
  built.setCancelButtonIndex(built.addButtonWithTitle("Cancel"));
  EXPECT_EQ(built.cancelButtonIndex(), 1);
  EXPECT_EQ(built.destructiveButtonIndex(), -1);
  EXPECT_EQ(built.firstOtherButtonIndex(), 0);
}

TEST_F(Sheets, ItRisesFromTheViewsBottomAndATapDismissesItWithThatIndex) {
  auto host = std::make_shared<View>(Rect(0, 20, 320, 411));
  window_->addSubview(host);
  auto sheet = std::make_shared<ActionSheet>("Preview", log_, "Cancel", std::nullopt,
                                             std::vector<std::string>{"Lock screen", "Home screen"});
  sheet->showInView(*host);
  // Only the first event has come, since the clock has not moved; didPresent waits for the end of
  // the slide.
  EXPECT_EQ(events_, Events{"willPresent"});
  EXPECT_EQ(sheet->window()->windowLevel(), kWindowLevelAlert);
  EXPECT_EQ(Window::keyWindow(), sheet->window());
  advance(ActionSheet::kSlideDuration);
  EXPECT_EQ(events_, (Events{"willPresent", "didPresent"}));
  // The host starts at 20 and is 411 high, so its bottom edge, and the sheet's, is at 431.
  EXPECT_EQ(sheet->frame().maxY(), 431);
  // The cancel button stands apart at the bottom.
  Rect home = sheet->buttonAtIndex(1)->frame();
  Rect cancel = sheet->buttonAtIndex(2)->frame();
  // Ordinary buttons are 8 points apart. The cancel button adds 10 more, making 18.
  EXPECT_GT(cancel.minY() - home.maxY(), 8);

  events_.clear();
  TouchDispatcher::shared().tap(*sheet->buttonAtIndex(1));
  // The click is reported before the dismissal begins, and didDismiss is still missing because the
  // sheet is sliding out.
  EXPECT_EQ(events_, (Events{"clicked 1", "willDismiss 1"}));
  advance(ActionSheet::kSlideDuration);
  EXPECT_EQ(events_, (Events{"clicked 1", "willDismiss 1", "didDismiss 1"}));
  EXPECT_FALSE(sheet->isVisible());
  // Once dismissed, the sheet has left its window and the fixture's window is key again.
  EXPECT_EQ(sheet->window(), nullptr);
  EXPECT_EQ(Window::keyWindow(), window_);
}

TEST_F(Sheets, ADismissalByCodeSkipsTheClickAndTheSystemCancelClicksCancel) {
  auto tabBar = std::make_shared<TabBar>(Rect(0, 431, 320, 49));
  window_->addSubview(tabBar);
  auto sheet = std::make_shared<ActionSheet>("", log_, "Cancel", std::nullopt, std::vector<std::string>{"Share"});
  sheet->showFromTabBar(*tabBar);
  EXPECT_EQ(sheet->frame().maxY(), 480);
  events_.clear();
  sheet->dismissWithClickedButtonIndex(0, false);
  // Without animation both dismissal calls arrive with no clock movement, and no click is logged
  // because no button was tapped.
  EXPECT_EQ(events_, (Events{"willDismiss 0", "didDismiss 0"}));

  // The same sheet can be shown again after it has been dismissed.
  sheet->showFromTabBar(*tabBar);
  events_.clear();
  sheet->cancelBySystem();
  // With "Share" at 0, the cancel button is 1. The whole sequence arrives without advancing the
  // clock, so a system cancel does not wait for a slide.
  EXPECT_EQ(events_, (Events{"clicked 1", "willDismiss 1", "didDismiss 1"}));
}

TEST_F(Sheets, TheSheetDimsTheScreenAbove) {
  window_->setBackgroundColor(Color::whiteColor());
  Point top{160, 100};
  // Sampling the bare white window first proves that the darker value below comes from the sheet's
  // presentation.
  EXPECT_EQ(snapshotScreen().at(top).red, 255);
  auto sheet = std::make_shared<ActionSheet>("Title", std::weak_ptr<ActionSheetDelegate>(), "Cancel");
  sheet->showInView(*window_);
  // The dimming fades in along with the slide, so the pixel is read only after the full duration.
  advance(ActionSheet::kSlideDuration);
  EXPECT_LT(snapshotScreen().at(top).red, 200);
}

}  // namespace
}  // namespace platform
