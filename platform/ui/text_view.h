#pragma once
// An editable block of text that wraps within the view. Editing follows the text field
// (text_field.h): the delegate is asked before editing begins and ends and before each change
// (a range of UTF-16 units and its replacement); after a change it hears textViewDidChange and
// "UITextViewTextDidChangeNotification" is posted. The return key types a line break. A tap on
// an editable text view begins editing.
//
// This is a plain view, not a scroll view: while editing, text taller than the view shows its
// last lines, where the caret is. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/view.h"

namespace platform {

class TextView;

inline constexpr char kTextViewTextDidBeginEditingNotification[] = "UITextViewTextDidBeginEditingNotification";
inline constexpr char kTextViewTextDidChangeNotification[] = "UITextViewTextDidChangeNotification";
inline constexpr char kTextViewTextDidEndEditingNotification[] = "UITextViewTextDidEndEditingNotification";

// Every question answers yes unless overridden.
class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual bool textViewShouldEndEditing(TextView&) { return true; }
  virtual void textViewDidEndEditing(TextView&) {}
  virtual bool shouldChangeTextInRange(TextView&, TextRange, const std::string& /*replacement*/) { return true; }
  virtual void textViewDidChange(TextView&) {}
};

class TextView : public View, public TextInput {
 public:
  // Between the bounds and the text.
  static constexpr EdgeInsets kTextInsets{8, 5, 8, 5};

  explicit TextView(const Rect& frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const { return editable_; }
  // A text view that stops being editable ends its editing.
  void setEditable(bool editable);

  // Held weakly.
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  bool isEditing() const { return editing_; }

  // The size of the text wrapped at the view's width, with the insets.
  Size contentSize() const;
  Size sizeThatFits(Size size) const override;

  // --- Text input -------------------------------------------------------------------------------
  void insertText(std::string_view text) override;
  void deleteBackward() override;
  bool hasText() const override { return !text_.empty(); }

  // --- Responder and view -------------------------------------------------------------------------
  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void didMoveToWindow() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  Size textSize(double width) const;
  bool endEditing(bool force);

  std::string text_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
  bool editing_ = false;
  std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace platform
