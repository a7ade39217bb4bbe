/*
 * Drives a real text field in a visible window by taps, responder calls and typed text, then
 * checks what the delegate, the notification center and the control's actions saw. The delegate's
 * calls and the notices land in one shared log, so a test can check the order between them as well
 * as their presence. Text goes in through the keyboard's active input, so a field must be editing
 * before anything is typed. Keyboard animations finish only when a test advances the run loop,
 * which decides where their closing notices fall in the log.
 */
#include "platform/ui/text_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

using Log = std::vector<std::string>;

// Logs every question and answers as told.
class TextFieldRecordingDelegate : public TextFieldDelegate {
 public:
  // Keeps a reference, so the log must outlive the delegate.
  explicit TextFieldRecordingDelegate(Log& log) : log_(log) {}

  bool textFieldShouldBeginEditing(TextField&) override { return note("should begin", allowBegin); }
  void textFieldDidBeginEditing(TextField&) override { log_.push_back("did begin"); }
  bool textFieldShouldEndEditing(TextField&) override { return note("should end", allowEnd); }
  void textFieldDidEndEditing(TextField&) override { log_.push_back("did end"); }
  bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& text) override {
    // Recorded before the answer is given, so a refused change leaves its range here too.
    ranges.push_back(range);
    return note("should change " + text, allowChange);
  }
  bool textFieldShouldClear(TextField&) override { return note("should clear", allowClear); }
  bool textFieldShouldReturn(TextField&) override { return note("should return", true); }

  bool allowBegin = true;
  bool allowEnd = true;
  bool allowChange = true;
  bool allowClear = true;
  std::vector<TextRange> ranges;

 private:
  // Logs the question whatever the answer, so a refusal still shows that the delegate was asked.
  bool note(const std::string& what, bool answer) {
    log_.push_back(what);
    return answer;
  }
  Log& log_;
};

class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setDelegate(delegate_);
    window_->addSubview(field_);
    // The null sender lets notices from another field or from the keyboard reach the log as well;
    // the test that moves between two fields relies on this.
    for (const char* name : {kTextFieldTextDidBeginEditingNotification, kTextFieldTextDidChangeNotification,
                             kTextFieldTextDidEndEditingNotification, kKeyboardWillShowNotification,
                             kKeyboardDidShowNotification, kKeyboardWillHideNotification, kKeyboardDidHideNotification,
                             kKeyboardWillChangeFrameNotification, kKeyboardDidChangeFrameNotification}) {
      NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const Notification& n) {
        log_.push_back(n.name);
        // These two are kept whole because the tests read the frames and timing in their user
        // info; for the others the name in the log is enough.
        if (n.name == kKeyboardWillShowNotification || n.name == kKeyboardWillHideNotification) keyboard_.push_back(n);
      });
    }
  }
  // The center is shared by all tests and the observers capture this fixture, so one left behind
  // would write into a destroyed log.
  void TearDown() override { NotificationCenter::defaultCenter().removeObserver(this); }

  // Goes to whichever input the keyboard serves, not to field_ directly. The pointer is used
  // unchecked, so call it only while a field is editing.
  void type(std::string_view text) { Keyboard::shared().activeInput()->insertText(text); }

  // Declared before delegate_, which holds a reference to it, so it is built first and destroyed
  // last.
  Log log_;
  std::vector<Notification> keyboard_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<TextField> field_ = std::make_shared<TextField>(Rect(20, 100, 200, 31));
  std::shared_ptr<TextFieldRecordingDelegate> delegate_ = std::make_shared<TextFieldRecordingDelegate>(log_);
};

TEST_F(TextFieldTest, EditingTellsTheDelegateAndThePhoneNoticesInOrder) {
  EXPECT_EQ(TouchDispatcher::shared().tap(*field_), field_);
  EXPECT_TRUE(field_->isFirstResponder());
  EXPECT_TRUE(field_->isEditing());
  // Lets the show animation finish, so the keyboard's "did" notices are logged before the typing
  // that follows.
  RunLoop::main().advanceBy(Keyboard::kAnimationDuration);
  type("充");
  type("\n");
  EXPECT_TRUE(field_->isEditing());  // nothing listens to ending on exit
  field_->resignFirstResponder();
  RunLoop::main().advanceBy(Keyboard::kAnimationDuration);
  // For both beginning and ending, the delegate hears first, then the text field notice goes out,
  // then the keyboard's. The return key adds only "should return": it is not put to the delegate
  // as a change and posts no change notice.
  EXPECT_EQ(
      log_,
      (Log{"should begin", "did begin", kTextFieldTextDidBeginEditingNotification, kKeyboardWillChangeFrameNotification,
           kKeyboardWillShowNotification, kKeyboardDidChangeFrameNotification, kKeyboardDidShowNotification,
           "should change 充", kTextFieldTextDidChangeNotification, "should return", "should end", "did end",
           kTextFieldTextDidEndEditingNotification, kKeyboardWillChangeFrameNotification, kKeyboardWillHideNotification,
           kKeyboardDidChangeFrameNotification, kKeyboardDidHideNotification}));
  EXPECT_EQ(field_->text(), "充");
  EXPECT_EQ(Keyboard::shared().activeInput(), nullptr);

  ASSERT_EQ(keyboard_.size(), 2u);
  const Dictionary& shown = keyboard_[0].userInfo;
  // The window is 480 high and the keyboard 216, so it comes to rest at 480 - 216 = 264. It starts
  // from 480, just below the window, and hiding takes it back there.
  EXPECT_EQ(RectValue::from(valueFor(shown, kKeyboardFrameEndUserInfoKey)), Rect(0, 264, 320, 216));
  EXPECT_EQ(RectValue::from(valueFor(shown, kKeyboardFrameBeginUserInfoKey)), Rect(0, 480, 320, 216));
  EXPECT_EQ(valueFor(shown, kKeyboardAnimationDurationUserInfoKey).doubleValue(), 0.25);
  EXPECT_EQ(valueFor(shown, kKeyboardAnimationCurveUserInfoKey).intValue(), 0);
  EXPECT_EQ(RectValue::from(valueFor(keyboard_[1].userInfo, kKeyboardFrameEndUserInfoKey)), Rect(0, 480, 320, 216));
}

TEST_F(TextFieldTest, ControlEventsFollowEditing) {
  Log events;
  // The name is captured by value because the returned action outlives this call; the log is
  // captured by reference so that all four actions share it.
  auto note = [&](const char* name) { return [&events, name](Control&) { events.push_back(name); }; };
  field_->addTarget(this, "begin", note("begin"), ControlEvent::kEditingDidBegin);
  field_->addTarget(this, "changed", note("changed"), ControlEvent::kEditingChanged);
  field_->addTarget(this, "end", note("end"), ControlEvent::kEditingDidEnd);
  field_->addTarget(this, "exit", note("exit"), ControlEvent::kEditingDidEndOnExit);
  field_->becomeFirstResponder();
  type("a");
  field_->deleteBackward();
  type("\n");  // with an action for ending on exit, the return key ends editing
  // The two changes come from typing "a" and deleting it. The return key sends no change, only
  // exit followed by end.
  EXPECT_EQ(events, (Log{"begin", "changed", "changed", "exit", "end"}));
  EXPECT_FALSE(field_->isEditing());
}

TEST_F(TextFieldTest, RefusalsLeaveStateAndTextAsTheyWere) {
  delegate_->allowBegin = false;
  EXPECT_FALSE(field_->becomeFirstResponder());
  EXPECT_FALSE(Keyboard::shared().isVisible());

  delegate_->allowBegin = true;
  field_->becomeFirstResponder();
  // From here the field is already editing, so the refusals concern changing the text and ending,
  // not beginning.
  delegate_->allowChange = false;
  type("x");
  EXPECT_EQ(field_->text(), "");
  delegate_->allowEnd = false;
  EXPECT_FALSE(field_->resignFirstResponder());
  EXPECT_TRUE(field_->isEditing());
  EXPECT_TRUE(Keyboard::shared().isVisible());
  // The log does hold "should change x", since the delegate was asked; only the notice must be
  // absent.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), kTextFieldTextDidChangeNotification), 0);

  // Leaving the window ends editing whatever the delegate says.
  field_->removeFromSuperview();
  EXPECT_FALSE(field_->isEditing());
  EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(TextFieldTest, ChangesAreRangesOfUtf16Units) {
  field_->becomeFirstResponder();
  for (const char* text : {"充", "电", "😀", "a"}) type(text);
  field_->deleteBackward();
  field_->deleteBackward();
  field_->deleteBackward();
  // The emoji takes two UTF-16 units, so "a" goes in at 4, not 3. Deleting runs backwards over
  // whole characters: {4, 1} removes "a", {2, 2} both units of the emoji and {1, 1} the second
  // character, leaving the first.
  EXPECT_EQ(delegate_->ranges, (std::vector<TextRange>{{0, 0}, {1, 0}, {2, 0}, {4, 0}, {4, 1}, {2, 2}, {1, 1}}));
  EXPECT_EQ(field_->text(), "充");
}

TEST_F(TextFieldTest, MovingStraightToAnotherFieldKeepsTheKeyboardUp) {
  auto other = std::make_shared<TextField>(Rect(20, 200, 200, 31));
  window_->addSubview(other);
  field_->becomeFirstResponder();
  // Runs the first show to its end, so none of its late notices can appear after the logs are
  // cleared.
  RunLoop::main().advanceBy(1);
  log_.clear();
  keyboard_.clear();
  other->becomeFirstResponder();
  RunLoop::main().advanceBy(1);
  EXPECT_FALSE(field_->isEditing());
  EXPECT_EQ(Keyboard::shared().activeInput(), other.get());
  // The first field ends completely before the second one's begin notice. No hide notice comes
  // between them, and "should begin" is missing because the second field has no delegate.
  EXPECT_EQ(log_,
            (Log{"should end", "did end", kTextFieldTextDidEndEditingNotification,
                 kTextFieldTextDidBeginEditingNotification, kKeyboardWillChangeFrameNotification,
                 kKeyboardWillShowNotification, kKeyboardDidChangeFrameNotification, kKeyboardDidShowNotification}));
  ASSERT_EQ(keyboard_.size(), 1u);
  // The second show starts from the resting place at 264 rather than from 480, as the keyboard is
  // already up.
  EXPECT_EQ(RectValue::from(valueFor(keyboard_[0].userInfo, kKeyboardFrameBeginUserInfoKey)), Rect(0, 264, 320, 216));
}

TEST_F(TextFieldTest, TheClearButtonShowsByItsModeAndClearsWhenAllowed) {
  field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
  field_->setText("old");
  auto clear = std::dynamic_pointer_cast<Button>(field_->subviews().front());
  // The cast gives null if the first subview is not a button, and the rest of the test
  // dereferences it, so the test has to stop here.
  ASSERT_NE(clear, nullptr);
  EXPECT_TRUE(clear->isHidden());  // not editing
  field_->becomeFirstResponder();
  EXPECT_FALSE(clear->isHidden());
  EXPECT_EQ(clear->frame(), field_->clearButtonRectForBounds(field_->bounds()));
  // The text area must end at or before the button's left edge, or long text would run beneath it.
  EXPECT_LE(field_->textRectForBounds(field_->bounds()).maxX(), clear->frame().minX());

  delegate_->allowClear = false;
  TouchDispatcher::shared().tap(*clear);
  EXPECT_EQ(field_->text(), "old");
  delegate_->allowClear = true;
  RunLoop::main().advanceBy(1);
  TouchDispatcher::shared().tap(*clear);
  EXPECT_EQ(field_->text(), "");
  // Clearing by the button counts as an edit and posts the change notice, unlike setText.
  EXPECT_EQ(log_.back(), kTextFieldTextDidChangeNotification);
  EXPECT_TRUE(clear->isHidden());  // no text left
}

TEST_F(TextFieldTest, SideViewsShowByTheirModesAndNarrowTheText) {
  auto left = std::make_shared<View>(Rect(0, 0, 30, 20));
  auto right = std::make_shared<View>(Rect(0, 0, 40, 20));
  field_->setLeftView(left);
  field_->setLeftViewMode(TextFieldViewMode::UnlessEditing);
  field_->setRightView(right);
  field_->setRightViewMode(TextFieldViewMode::Always);
  EXPECT_FALSE(left->isHidden());
  // Side views keep their own size and are centered vertically: (31 - 20) / 2 = 5.5. The right one
  // ends at the field's edge, so it starts at 200 - 40 = 160.
  EXPECT_EQ(left->frame(), Rect(0, 5.5, 30, 20));
  EXPECT_EQ(right->frame(), Rect(160, 5.5, 40, 20));
  // The text fills the gap between the two views, from 30 to 160, which is 130 wide.
  EXPECT_EQ(field_->textRectForBounds(field_->bounds()), Rect(30, 0, 130, 31));
  field_->becomeFirstResponder();
  EXPECT_TRUE(left->isHidden());
  // With the left view hidden the text starts at the field's own padding of 7 and still stops at
  // 160, so it is 153 wide.
  EXPECT_EQ(field_->textRectForBounds(field_->bounds()), Rect(7, 0, 153, 31));
}

}  // namespace
}  // namespace platform
