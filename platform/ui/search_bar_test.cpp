/*
 * Drives a search bar inside a 320 by 480 window with taps, keyboard input and direct calls, then
 * checks what its delegate heard and how its frames moved. The recorder turns each delegate call
 * into one line of a log shared with the fixture, so a single comparison covers both the order and
 * the number of calls.
 */
#include "platform/ui/search_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

using Log = std::vector<std::string>;

class SearchBarRecorder : public SearchBarDelegate {
 public:
  // Keeps a reference, so the log has to outlive the recorder.
  explicit SearchBarRecorder(Log& log) : log_(log) {}
  bool searchBarShouldBeginEditing(SearchBar&) override { return note("should begin", allowBegin); }
  void searchBarTextDidBeginEditing(SearchBar&) override { log_.push_back("did begin"); }
  bool searchBarShouldEndEditing(SearchBar&) override { return note("should end", true); }
  void searchBarTextDidEndEditing(SearchBar&) override { log_.push_back("did end"); }
  bool searchBarShouldChangeTextInRange(SearchBar&, TextRange, const std::string& text) override {
    return note("should change " + text, true);
  }
  void searchBarTextDidChange(SearchBar&, const std::string& text) override { log_.push_back("changed to " + text); }
  void searchBarSearchButtonClicked(SearchBar& bar) override { log_.push_back("search " + bar.text()); }
  void searchBarCancelButtonClicked(SearchBar&) override { log_.push_back("cancel"); }

  // Cleared by a test to refuse editing; the question is logged either way, before the answer is
  // returned.
  bool allowBegin = true;

 private:
  bool note(const std::string& what, bool answer) {
    log_.push_back(what);
    return answer;
  }
  Log& log_;
};

class SearchBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(bar_);
    bar_->setDelegate(recorder_);
  }

  // Declared ahead of recorder_, whose initializer binds to it: members are built in this order
  // and destroyed in reverse.
  Log log_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<SearchBar> bar_ = std::make_shared<SearchBar>(Rect(0, 20, 320, 0));
  std::shared_ptr<SearchBarRecorder> recorder_ = std::make_shared<SearchBarRecorder>(log_);
};

TEST_F(SearchBarTest, TheDelegateHearsTypingSearchingAndCancelling) {
  EXPECT_EQ(bar_->frame(), Rect(0, 20, 320, SearchBar::kHeight));
  EXPECT_EQ(bar_->searchField().returnKeyType(), ReturnKeyType::Search);
  TouchDispatcher::shared().tap(bar_->searchField());
  Keyboard::shared().activeInput()->insertText("北京");
  Keyboard::shared().activeInput()->insertText("\n");
  EXPECT_TRUE(bar_->searchField().isEditing());  // searching leaves the keyboard up
  bar_->setShowsCancelButton(true);
  RunLoop::main().advanceBy(1);
  TouchDispatcher::shared().tap(bar_->cancelButton());
  bar_->resignFirstResponder();
  // The newline shows up as "search 北京" alone, with no "should change" or "changed to" line for
  // it.
  EXPECT_EQ(log_, (Log{"should begin", "did begin", "should change 北京", "changed to 北京", "search 北京", "cancel",
                       "should end", "did end"}));
  bar_->setText("上海");  // from code: the delegate hears nothing
  EXPECT_EQ(bar_->text(), "上海");
  // Still the eight lines compared above, so setText added none.
  EXPECT_EQ(log_.size(), 8u);
}

TEST_F(SearchBarTest, TheCancelButtonNarrowsTheFieldWhenShown) {
  double full = bar_->searchField().frame().width();
  EXPECT_TRUE(bar_->cancelButton().isHidden());
  bar_->setShowsCancelButton(true, true);
  EXPECT_FALSE(bar_->cancelButton().isHidden());
  // Checked with no run loop time in between, so the narrowed frame has to be in place as soon as
  // the call returns. Hiding, below, is checked only after time has passed.
  EXPECT_LT(bar_->searchField().frame().width(), full);
  EXPECT_LE(bar_->searchField().frame().maxX(), bar_->cancelButton().frame().minX());
  bar_->setShowsCancelButton(false, true);
  RunLoop::main().advanceBy(1);
  EXPECT_TRUE(bar_->cancelButton().isHidden());
  EXPECT_EQ(bar_->searchField().frame().width(), full);
}

TEST_F(SearchBarTest, ARefusedBeginLeavesTheFieldIdle) {
  recorder_->allowBegin = false;
  EXPECT_FALSE(bar_->becomeFirstResponder());
  EXPECT_FALSE(bar_->searchField().isEditing());
  // A refusal ends the exchange: no "did begin" follows, and no end calls either.
  EXPECT_EQ(log_, (Log{"should begin"}));
}

}  // namespace
}  // namespace platform
