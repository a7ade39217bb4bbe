/*
 * Drives a text view the way a user would and reads back its text, selection and scroll offset.
 * Editing starts by a tap or by becomeFirstResponder, and text comes in through the keyboard's
 * active input or straight into the view. In the first test the delegate and a notification
 * observer write to one log, so the expected list pins the order between them as well as the
 * calls. Every test puts the view into a key window before it edits.
 */
#include "platform/ui/text_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/graphics/text.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

using Log = std::vector<std::string>;

// Keeps a reference to the caller's log, which therefore has to outlive the recorder. Questions
// and plain notices land in the same list, in the order they arrive.
class TextViewRecorder : public TextViewDelegate {
 public:
  explicit TextViewRecorder(Log& log) : log_(log) {}
  bool textViewShouldBeginEditing(TextView&) override { return note("should begin", true); }
  void textViewDidBeginEditing(TextView&) override { log_.push_back("did begin"); }
  bool textViewShouldEndEditing(TextView&) override { return note("should end", true); }
  void textViewDidEndEditing(TextView&) override { log_.push_back("did end"); }
  // Refuses "#" and lets everything else through; the request is logged before the answer, so a
  // refused edit shows up too.
  bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& text) override {
    return note("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " " + text,
                text != "#");
  }
  void textViewDidChange(TextView& view) override { log_.push_back("did change to " + view.text()); }

 private:
  bool note(const std::string& what, bool answer) {
    log_.push_back(what);
    return answer;
  }
  Log& log_;
};

TEST(TextViewTest, ATapBeginsEditingAndTypingGoesThroughTheDelegate) {
  Log log;
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto text = std::make_shared<TextView>(Rect(10, 10, 300, 100));
  auto recorder = std::make_shared<TextViewRecorder>(log);
  text->setDelegate(recorder);
  window->addSubview(text);
  NotificationCenter::defaultCenter().addObserver(&log, kTextViewTextDidChangeNotification, text.get(),
                                                  [&](const Notification& n) { log.push_back(n.name); });

  text->insertText("ignored");  // not editing yet
  EXPECT_EQ(TouchDispatcher::shared().tap(*text), text);
  EXPECT_TRUE(text->isEditing());
  Keyboard::shared().activeInput()->insertText("电");
  Keyboard::shared().activeInput()->insertText("\n");
  Keyboard::shared().activeInput()->insertText("#");  // refused
  text->deleteBackward();
  text->resignFirstResponder();
  EXPECT_EQ(text->text(), "电");
  // The text inserted before the tap left no entry. 电 moves the insertion point by one, so the
  // line break is asked for at 1,0 and "#" at 2,0; no "did change" follows the refused "#". The
  // backspace asks to replace 1,1, the line break, with nothing.
  EXPECT_EQ(log,
            (Log{"should begin", "did begin", "change 0,0 电", "did change to 电", kTextViewTextDidChangeNotification,
                 "change 1,0 \n", "did change to 电\n", kTextViewTextDidChangeNotification, "change 2,0 #",
                 "change 1,1 ", "did change to 电", kTextViewTextDidChangeNotification, "should end", "did end"}));
  // The observer writes to the local log and the center outlives this test, so it has to go before
  // the log does.
  NotificationCenter::defaultCenter().removeObserver(&log);
}

TEST(TextViewTest, TextWrapsToTheWidthAndEditingScrollsToItsEnd) {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto text = std::make_shared<TextView>(Rect(0, 0, 110, 40));
  window->addSubview(text);
  text->setText("one two three four five six seven eight");
  // Measured at 100 points, ten less than the view is wide, while the content size below keeps the
  // full 110.
  double wrapped = measureText(text->text(), text->font(), Size{100, 0}).height;
  EXPECT_EQ(text->contentSize(), (Size{110, wrapped + TextView::kTextInsets.top + TextView::kTextInsets.bottom}));
  // The text has no line break of its own, so a height above two lines shows that it wrapped.
  EXPECT_GT(wrapped, 2 * text->font().lineHeight());
  EXPECT_EQ(text->contentOffset(), (Point{0, 0}));

  text->becomeFirstResponder();
  text->insertText("\nnine");
  // The bottom of the content meets the bottom of the 40-point frame.
  EXPECT_EQ(text->contentOffset().y, text->contentSize().height - 40);

  text->setEditable(false);
  EXPECT_FALSE(text->isEditing());
  EXPECT_FALSE(text->becomeFirstResponder());
}

// Typing replaces the selection, or goes in at the insertion point, and leaves the insertion point
// after it; a backspace takes the selection or the whole character before the insertion point.
TEST(TextViewTest, TypingAndBackspaceWorkAtTheSelection) {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto text = std::make_shared<TextView>(Rect(0, 0, 200, 100));
  window->addSubview(text);
  text->setText("a😀b");
  // Ranges count UTF-16 units: 1 for a, 2 for the emoji and 1 for b put the end at 4.
  EXPECT_EQ(text->selectedRange(), (TextRange{4, 0})) << "setting the text puts the insertion point at its end";
  text->setSelectedRange({9, 9});
  EXPECT_EQ(text->selectedRange(), (TextRange{4, 0})) << "kept within the text";
  text->becomeFirstResponder();
  // Between the emoji and b, at 1 + 2. The backspace has to take both units of the emoji, or half
  // a surrogate pair would stay behind.
  text->setSelectedRange({3, 0});
  text->deleteBackward();
  EXPECT_EQ(text->text(), "ab");
  EXPECT_EQ(text->selectedRange(), (TextRange{1, 0}));
  text->insertText("电");
  EXPECT_EQ(text->text(), "a电b");
  EXPECT_EQ(text->selectedRange(), (TextRange{2, 0}));
  // Covers "a电", so the x replaces two characters at once.
  text->setSelectedRange({0, 2});
  text->insertText("x");
  EXPECT_EQ(text->text(), "xb");
  text->setSelectedRange({1, 1});
  text->deleteBackward();
  EXPECT_EQ(text->text(), "x");
  text->setSelectedRange({0, 0});
  text->deleteBackward();
  EXPECT_EQ(text->text(), "x") << "nothing lies before the start";
}

}  // namespace
}  // namespace platform
