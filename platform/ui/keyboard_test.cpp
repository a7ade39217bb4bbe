/*
 * Checks text ranges counted in UTF-16 units, a rectangle carried inside a Value, and the shared
 * keyboard following the first responder. The keyboard tests put a text field in a key window:
 * focusing the field brings the keyboard up, and resigning or removing it takes the keyboard down.
 * The keyboard, the notification centre and the first responder are shared by the process, so a
 * test has to undo what it leaves in them. Time passes by advancing the main run loop by hand, not
 * by waiting.
 */
#include "platform/ui/keyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

TEST(TextRangesTest, CountAndReplaceInUtf16Units) {
  EXPECT_EQ(utf16Length(""), 0u);
  EXPECT_EQ(utf16Length("abc"), 3u);
  EXPECT_EQ(utf16Length("充电"), 2u);
  // The emoji lies outside the basic plane and takes a surrogate pair, so the count is 1 + 2 = 3
  // units although the string has two characters.
  EXPECT_EQ(utf16Length("a😀"), 3u);
  EXPECT_EQ(utf16Length("\xff"), 1u);  // a stray byte counts as one replacement character

  struct Case {
    const char* text;
    TextRange range;
    const char* replacement;
    std::optional<std::string> result;
  };
  // A range is a start and a length: {1, 1} replaces the one unit after the first, and {2, 0} at
  // the end of a two-unit text is a valid insertion.
  const Case cases[] = {
      {"充电宝", {1, 1}, "池", "充池宝"}, {"充电", {2, 0}, "!", "充电!"},
      {"a😀b", {1, 2}, "", "ab"},          {"a😀b", {2, 1}, "", std::nullopt},  // cuts the emoji in two
      {"abc", {2, 2}, "", std::nullopt},                                      // past the end
      {"abc", {0, 3}, "充", "充"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replacingUtf16Range(c.text, c.range, c.replacement), c.result) << c.text;
  }
  EXPECT_EQ(lastCharacterRange("充😀"), (TextRange{1, 2}));
  EXPECT_EQ(lastCharacterRange("ab"), (TextRange{1, 1}));
  EXPECT_EQ(lastCharacterRange(""), (TextRange{0, 0}));
}

TEST(RectValueTest, WrapsARectangleInAValue) {
  Value wrapped = RectValue::make(Rect(0, 352, 320, 216));
  EXPECT_EQ(RectValue::from(wrapped), Rect(0, 352, 320, 216));
  EXPECT_EQ(wrapped.description(), "NSRect: {{0, 352}, {320, 216}}");
  EXPECT_EQ(wrapped, RectValue::make(Rect(0, 352, 320, 216)));
  EXPECT_FALSE(wrapped == RectValue::make(Rect(0, 0, 1, 1)));
  // A string that merely reads like a rectangle is not parsed into one.
  EXPECT_EQ(RectValue::from(Value("{{0, 0}, {1, 1}}")), std::nullopt);
}

TEST(KeyboardTest, FramesFollowTheScreenAndEveryWillHasItsDid) {
  // The expected frames follow from this height: a keyboard 216 high rests at 568 - 216 = 352 when
  // shown and at 568, just below the screen, when hidden.
  Screen::setMainBounds({320, 568});
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  auto field = std::make_shared<TextField>(Rect(0, 0, 100, 30));
  window->addSubview(field);
  std::vector<std::string> names;
  std::vector<Rect> ends;
  for (const char* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification, kKeyboardWillHideNotification,
                           kKeyboardDidHideNotification}) {
    // The address of names serves as the observer's identity for the removal at the end. The block
    // refers to locals of this test, so it must not stay registered after the test returns.
    NotificationCenter::defaultCenter().addObserver(&names, name, nullptr, [&](const Notification& n) {
      names.push_back(n.name);
      ends.push_back(RectValue::from(valueFor(n.userInfo, kKeyboardFrameEndUserInfoKey)).value_or(Rect::null()));
    });
  }
  EXPECT_EQ(Keyboard::shared().frame(), Rect(0, 568, 320, 216));
  field->becomeFirstResponder();
  EXPECT_TRUE(Keyboard::shared().isVisible());
  EXPECT_EQ(Keyboard::shared().frame(), Rect(0, 352, 320, 216));
  field->resignFirstResponder();  // before the keyboard finished showing
  RunLoop::main().advanceBy(1);
  // Hiding early must not swallow the notice that the showing ended: it still comes before the
  // hide begins.
  EXPECT_EQ(names, (std::vector<std::string>{kKeyboardWillShowNotification, kKeyboardDidShowNotification,
                                             kKeyboardWillHideNotification, kKeyboardDidHideNotification}));
  EXPECT_EQ(ends, (std::vector<Rect>{Rect(0, 352, 320, 216), Rect(0, 352, 320, 216), Rect(0, 568, 320, 216),
                                     Rect(0, 568, 320, 216)}));
  NotificationCenter::defaultCenter().removeObserver(&names);
}

TEST(KeyboardTest, AnInputThatGoesAwayWhileEditingTakesTheKeyboardDown) {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto field = std::make_shared<TextField>(Rect(0, 0, 100, 30));
  window->addSubview(field);
  field->becomeFirstResponder();
  EXPECT_EQ(Keyboard::shared().activeInput(), field.get());
  field->removeFromSuperview();
  // Drops the test's own reference, so the keyboard must not be left pointing at the field.
  field.reset();
  EXPECT_EQ(Keyboard::shared().activeInput(), nullptr);
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(Responder::firstResponder(), nullptr);
}

}  // namespace
}  // namespace platform
