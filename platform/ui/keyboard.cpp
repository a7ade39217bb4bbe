/*
 * Tracks which text input is being edited and posts the keyboard's notices, alongside helpers that
 * count UTF-8 text in UTF-16 units. Inputs report the start and end of editing; both lead to
 * move(), which flips the visible state, posts the will notices and starts a timer whose end posts
 * the did notices through finishMove(). A live Handover holds back the hiding until the next input
 * has had its chance. The text helpers all step through characterAt(), so they agree on where
 * characters begin.
 */
#include "platform/ui/keyboard.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/utf8.h"
#include "platform/ui/screen.h"

namespace platform {

namespace {

// The bytes of the UTF-8 character starting at `at` and how many UTF-16 units it takes. Bytes that
// make no well-formed character count as one unit (the replacement character).
struct Character {
  std::size_t bytes = 1;
  std::size_t units = 1;
};

// Advances by at least one byte even when decoding makes no progress, or the loops below would
// never end. U+1F600 gives 4 bytes and 2 units.
Character characterAt(std::string_view text, std::size_t at) {
  std::size_t next = at;
  std::optional<char32_t> code = decodeUtf8(text, next);
  return {std::max<std::size_t>(1, next - at), code && *code >= 0x10000 ? 2u : 1u};
}

std::string formatNumber(double value) {
  char buffer[32];
  // %g drops trailing zeros, so 264.0 prints as 264, and keeps six significant digits.
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace

// --- RectValue --------------------------------------------------------------------------------

Value RectValue::make(const Rect& rect) { return Value(std::make_shared<RectValue>(rect)); }

std::optional<Rect> RectValue::from(const Value& value) {
  if (std::shared_ptr<RectValue> held = value.objectAs<RectValue>()) return held->rect();
  return std::nullopt;
}

std::string RectValue::description() const {
  return "NSRect: {{" + formatNumber(rect_.origin.x) + ", " + formatNumber(rect_.origin.y) + "}, {" +
         formatNumber(rect_.size.width) + ", " + formatNumber(rect_.size.height) + "}}";
}

bool RectValue::isEqual(const ValueObject& other) const {
  const auto* rect = dynamic_cast<const RectValue*>(&other);
  return rect && rect->rect_ == rect_;
}

// --- UTF-16 counting ------------------------------------------------------------------------------

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    Character character = characterAt(text, at);
    units += character.units;
    at += character.bytes;
  }
  return units;
}

// Walks character by character and notes the byte offsets where the unit count meets each end of
// the range. For "a😀b" the count runs 0, 1, 3, 4: the range {1, 2} gives bytes 1 to 5, while {2,
// 1} never meets its start and yields nothing.
std::optional<std::string> replacingUtf16Range(std::string_view text, TextRange range, std::string_view replacement) {
  std::optional<std::size_t> start;
  std::optional<std::size_t> end;
  std::size_t units = 0;
  for (std::size_t at = 0;;) {
    // Both ends are tested before the end-of-text check, so a range may finish at, or an insertion
    // sit at, the very end of the text.
    if (units == range.location) start = at;
    if (units == range.location + range.length) end = at;
    if (at >= text.size() || units > range.location + range.length) break;
    Character character = characterAt(text, at);
    units += character.units;
    at += character.bytes;
  }
  if (!start || !end) return std::nullopt;
  std::string result(text.substr(0, *start));
  result += replacement;
  result += text.substr(*end);
  return result;
}

TextRange lastCharacterRange(std::string_view text) {
  std::size_t units = 0;
  std::size_t lastUnits = 0;
  for (std::size_t at = 0; at < text.size();) {
    Character character = characterAt(text, at);
    units += character.units;
    lastUnits = character.units;
    at += character.bytes;
  }
  // For "a😀" this is {1, 2}; empty text leaves both counts at 0.
  return TextRange{units - lastUnits, lastUnits};
}

std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t units) {
  std::size_t counted = 0;
  std::size_t at = 0;
  // A count that falls inside a surrogate pair is rounded up: 2 units into "a😀b" gives byte 5,
  // after the emoji.
  while (at < text.size() && counted < units) {
    Character character = characterAt(text, at);
    counted += character.units;
    at += character.bytes;
  }
  return at;
}

// --- TextInput --------------------------------------------------------------------------------------

TextInput::~TextInput() { Keyboard::shared().inputDidEndEditing(*this); }

void TextInput::setSecureTextEntry(bool secure) {
  if (secure_ == secure) return;
  secure_ = secure;
  secureTextEntryDidChange();
}

// --- Keyboard ---------------------------------------------------------------------------------------

Keyboard& Keyboard::shared() {
  // Never deleted, because every TextInput destructor calls in here, even one that runs during
  // static destruction at exit.
  static Keyboard* keyboard = [] {
    auto* made = new Keyboard;
    registerReset("ui.keyboard", [made] { made->reset(); });
    return made;
  }();
  return *keyboard;
}

// Stops the timer without going through finishMove(), so did notices still due are dropped, not
// posted.
void Keyboard::reset() {
  finishTimer_.stop();
  finishUserInfo_.clear();
  active_ = nullptr;
  visible_ = false;
  handovers_ = 0;
  hidePending_ = false;
}

Rect Keyboard::frameWhen(bool visible) const {
  Rect screen = Screen::main().bounds();
  double top = visible ? screen.height() - kHeight : screen.height();
  return Rect(0, top, screen.width(), kHeight);
}

Rect Keyboard::frame() const { return frameWhen(visible_); }

void Keyboard::inputDidBeginEditing(TextInput& input) {
  active_ = &input;
  // The new input has taken over, so a hide held back by a Handover must not follow.
  hidePending_ = false;
  move(true);
}

void Keyboard::inputDidEndEditing(TextInput& input) {
  // Inputs also call this on destruction, edited or not. One that is not active, or whose
  // successor has already begun, must not hide the keyboard.
  if (active_ != &input) return;
  active_ = nullptr;
  if (handovers_ > 0) {
    hidePending_ = true;
    return;
  }
  move(false);
}

Keyboard::Handover::Handover() { ++shared().handovers_; }

Keyboard::Handover::~Handover() {
  Keyboard& keyboard = shared();
  // A reset may have zeroed the count while a Handover was alive; the check keeps it from going
  // negative.
  if (keyboard.handovers_ > 0) --keyboard.handovers_;
  // With nested handovers, only the last to end may hide the keyboard.
  if (keyboard.handovers_ > 0 || !keyboard.hidePending_) return;
  keyboard.hidePending_ = false;
  if (!keyboard.active_) keyboard.move(false);
}

// Showing while already visible still posts the show notices, with equal begin and end frames;
// hiding while hidden does nothing.
void Keyboard::move(bool show) {
  if (!show && !visible_) return;
  // Every will notice is followed by its did notice, even when the next move comes early.
  finishMove();
  // frame() depends on visible_, so the begin frame is read before the flip and the end frame
  // after it. On a screen 480 points tall, showing goes from y 480 to y 264.
  Rect begin = frame();
  visible_ = show;
  Dictionary userInfo{
      {kKeyboardFrameBeginUserInfoKey, RectValue::make(begin)},
      {kKeyboardFrameEndUserInfoKey, RectValue::make(frame())},
      {kKeyboardAnimationDurationUserInfoKey, Value(kAnimationDuration)},
      {kKeyboardAnimationCurveUserInfoKey, Value(kAnimationCurve)},
  };
  // The pending move is recorded before any notice goes out, so an observer that starts another
  // move from a will notice finds this one ready to be finished first.
  finishingShow_ = show;
  finishUserInfo_ = userInfo;
  finishTimer_.start(kAnimationDuration, false, [this](Timer&) { finishMove(); });
  NotificationCenter& center = NotificationCenter::defaultCenter();
  center.post(kKeyboardWillChangeFrameNotification, nullptr, userInfo);
  center.post(show ? kKeyboardWillShowNotification : kKeyboardWillHideNotification, nullptr, userInfo);
}

void Keyboard::finishMove() {
  // A running timer marks a move whose did notices are still due. It is stopped before posting, so
  // an observer that calls back in cannot post them twice.
  if (!finishTimer_) return;
  finishTimer_.stop();
  Dictionary userInfo = std::move(finishUserInfo_);
  finishUserInfo_.clear();
  NotificationCenter& center = NotificationCenter::defaultCenter();
  center.post(kKeyboardDidChangeFrameNotification, nullptr, userInfo);
  center.post(finishingShow_ ? kKeyboardDidShowNotification : kKeyboardDidHideNotification, nullptr, userInfo);
}

}  // namespace platform
