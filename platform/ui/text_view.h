#pragma once
// An editable block of text that wraps within the view and scrolls (it is a scroll view whose
// content is the text). Editing follows the text field (text_field.h): the delegate is asked
// before editing begins and ends and before each change (a range of UTF-16 units and its
// replacement); after a change it hears textViewDidChange and "UITextViewTextDidChangeNotification"
// is posted. The return key types a line break. A tap on an editable text view begins editing.
// Typing replaces the selected range (an empty range: the insertion point, where the caret is
// drawn) and leaves the insertion point after what was typed; setting the text puts it at the end.
// While editing, a change scrolls the caret's line into view.
//
// Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/scroll_view.h"

namespace platform {

class TextView;
class TextViewContent;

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

class TextView : public ScrollView, public TextInput {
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
  // In UTF-16 units, kept within the text.
  TextRange selectedRange() const { return selectedRange_; }
  void setSelectedRange(TextRange range);

  // Held weakly.
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  bool isEditing() const { return editing_; }

  // The text wrapped at the given width, with the insets (the content size is this at the
  // view's width, at least as tall as the view).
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
  void layoutSubviews() override;

 private:
  friend class TextViewContent;
  Size textSize(double width) const;
  bool endEditing(bool force);
  // Sizes the content to the text and, while editing, scrolls the caret's line into view.
  void textChanged();
  void replaceSelection(TextRange range, const std::string& replacement);
  // The caret's left edge and its line's top, in the content's coordinates.
  Point caretOrigin() const;
  void drawText(GraphicsContext& context) const;

  std::string text_;
  TextRange selectedRange_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
  bool editing_ = false;
  std::weak_ptr<TextViewDelegate> delegate_;
  std::shared_ptr<TextViewContent> content_;
};

}  // namespace platform
