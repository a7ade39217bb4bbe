#pragma once
// Text input: what text fields, text views and search bars share, and the keyboard stand-in.
//
// There is no drawn keyboard. The stand-in keeps track of the text input being edited and posts
// the phone's keyboard notices on the default notification center as inputs begin and end
// editing: on showing, will change frame and will show at once, then did change frame and did
// show kAnimationDuration later on the main run loop's clock; the same for hiding. The user info
// carries the begin and end frames (RectValue, in screen points: kHeight points tall at the
// screen's bottom when shown, just below the screen when hidden), the animation duration and the
// animation curve (ease in and out). When editing moves straight from one input to another the
// keyboard stays up and only the show notices come again, as on the phone.
//
// Typing: the host and tests type into the input being edited through activeInput():
// insertText("a"), insertText("\n") for the return key, deleteBackward().
//
// Ranges of text are counted in UTF-16 units, as the phone counts them, so Chinese text and
// text beyond the basic plane index as there. Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"

namespace platform {

class Timer;

inline constexpr char kKeyboardWillShowNotification[] = "UIKeyboardWillShowNotification";
inline constexpr char kKeyboardDidShowNotification[] = "UIKeyboardDidShowNotification";
inline constexpr char kKeyboardWillHideNotification[] = "UIKeyboardWillHideNotification";
inline constexpr char kKeyboardDidHideNotification[] = "UIKeyboardDidHideNotification";
inline constexpr char kKeyboardWillChangeFrameNotification[] = "UIKeyboardWillChangeFrameNotification";
inline constexpr char kKeyboardDidChangeFrameNotification[] = "UIKeyboardDidChangeFrameNotification";
inline constexpr char kKeyboardFrameBeginUserInfoKey[] = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr char kKeyboardFrameEndUserInfoKey[] = "UIKeyboardFrameEndUserInfoKey";
inline constexpr char kKeyboardAnimationDurationUserInfoKey[] = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr char kKeyboardAnimationCurveUserInfoKey[] = "UIKeyboardAnimationCurveUserInfoKey";

// A rectangle inside a Value, as the phone wraps geometry in its value objects.
class RectValue : public ValueObject {
 public:
  explicit RectValue(const Rect& rect) : rect_(rect) {}
  static Value make(const Rect& rect);
  // The rectangle a value holds; nothing for any other value.
  static std::optional<Rect> from(const Value& value);

  const Rect& rect() const { return rect_; }
  // "NSRect: {{0, 264}, {320, 216}}", the phone's form.
  std::string description() const override;
  bool isEqual(const ValueObject& other) const override;

 private:
  Rect rect_;
};

// A range of UTF-16 units.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The number of UTF-16 units of UTF-8 text.
std::size_t utf16Length(std::string_view text);
// The text with the range replaced; nothing when the range reaches past the end or cuts a
// character in two.
std::optional<std::string> replacingUtf16Range(std::string_view text, TextRange range, std::string_view replacement);
// The last character's range (two units for one beyond the basic plane); empty for empty text.
TextRange lastCharacterRange(std::string_view text);
// The byte offset of the first character that starts at or after that many UTF-16 units (the
// text's size when none does).
std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t units);

// The phone's numbering.
enum class KeyboardType : int {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  DecimalPad = 8,
  Twitter = 9,
  WebSearch = 10,
};
enum class ReturnKeyType : int {
  Default = 0,
  Go = 1,
  Google = 2,
  Join = 3,
  Next = 4,
  Route = 5,
  Search = 6,
  Send = 7,
  Yahoo = 8,
  Done = 9,
  EmergencyCall = 10,
};
enum class AutocapitalizationType : int { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
enum class AutocorrectionType : int { Default = 0, No = 1, Yes = 2 };
enum class KeyboardAppearance : int { Default = 0, Alert = 1 };

// Something the keyboard types into. The traits are kept for the host; the stand-in does not
// act on them.
class TextInput {
 public:
  TextInput() = default;
  virtual ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  // Types the text at the end; "\n" alone is the return key.
  virtual void insertText(std::string_view text) = 0;
  virtual void deleteBackward() = 0;
  virtual bool hasText() const = 0;

  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  AutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
  void setAutocapitalizationType(AutocapitalizationType type) { autocapitalization_ = type; }
  AutocorrectionType autocorrectionType() const { return autocorrection_; }
  void setAutocorrectionType(AutocorrectionType type) { autocorrection_ = type; }
  KeyboardAppearance keyboardAppearance() const { return appearance_; }
  void setKeyboardAppearance(KeyboardAppearance appearance) { appearance_ = appearance; }
  bool enablesReturnKeyAutomatically() const { return enablesReturnKey_; }
  void setEnablesReturnKeyAutomatically(bool enables) { enablesReturnKey_ = enables; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure);

 protected:
  virtual void secureTextEntryDidChange() {}

 private:
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  AutocapitalizationType autocapitalization_ = AutocapitalizationType::Sentences;
  AutocorrectionType autocorrection_ = AutocorrectionType::Default;
  KeyboardAppearance appearance_ = KeyboardAppearance::Default;
  bool enablesReturnKey_ = false;
  bool secure_ = false;
};

class Keyboard {
 public:
  static constexpr double kHeight = 216;
  static constexpr double kAnimationDuration = 0.25;
  // The phone's ease-in-out curve number.
  static constexpr int kAnimationCurve = 0;

  static Keyboard& shared();

  bool isVisible() const { return visible_; }
  // In screen points: at the bottom of the screen when visible, just below it when not.
  Rect frame() const;
  // The input being edited, or null.
  TextInput* activeInput() const { return active_; }

  // --- For text inputs ---
  void inputDidBeginEditing(TextInput& input);
  void inputDidEndEditing(TextInput& input);
  // While one lives, an input that ends editing leaves the keyboard up, so that the next one can
  // take it over; when it ends and no input took over, the keyboard hides.
  class Handover {
   public:
    Handover();
    ~Handover();
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;
  };

  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

 private:
  Keyboard() = default;
  Rect frameWhen(bool visible) const;
  void move(bool show);
  void finishMove();
  void reset();

  TextInput* active_ = nullptr;
  bool visible_ = false;
  int handovers_ = 0;
  bool hidePending_ = false;
  // The did notices still to come, and their user info.
  MemberTimer finishTimer_;
  bool finishingShow_ = false;
  Dictionary finishUserInfo_;
};

}  // namespace platform
