#pragma once
// A one-line text field: text or a grey placeholder in a border of the chosen style, optional
// views at the left and right, and a clear button.
//
// Editing follows the phone. A tap, or becomeFirstResponder, asks the delegate whether editing
// may begin, takes the focus (the field editing before it ends first), then tells the delegate,
// posts "UITextFieldTextDidBeginEditingNotification", sends editing did begin and brings up the
// keyboard (keyboard.h). Typing goes through insertText and deleteBackward: each change is put to
// the delegate as a range of UTF-16 units and a replacement; when allowed the text changes,
// editing changed is sent and "UITextFieldTextDidChangeNotification" posted. The return key
// ("\n") asks the delegate whether to return; if so it sends editing did end on exit, and a field
// with actions for that event then ends editing. Ending editing (resignFirstResponder) asks the
// delegate, lets the focus go, tells the delegate, posts
// "UITextFieldTextDidEndEditingNotification", sends editing did end and hides the keyboard.
// Setting the text from code tells nobody.
//
// The left and right views and the clear button show by their modes; the clear button also needs
// text. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/control.h"
#include "platform/ui/keyboard.h"

namespace platform {

class Button;
class TextField;

inline constexpr char kTextFieldTextDidBeginEditingNotification[] = "UITextFieldTextDidBeginEditingNotification";
inline constexpr char kTextFieldTextDidChangeNotification[] = "UITextFieldTextDidChangeNotification";
inline constexpr char kTextFieldTextDidEndEditingNotification[] = "UITextFieldTextDidEndEditingNotification";

// The phone's numbering.
enum class TextBorderStyle : int { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode : int { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// Every question answers yes unless overridden.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  virtual bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& /*replacement*/) { return true; }
  virtual bool textFieldShouldClear(TextField&) { return true; }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control, public TextInput {
 public:
  static constexpr double kClearButtonSize = 19;

  explicit TextField(const Rect& frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);

  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style);
  // Drawn filling the bounds in place of the border (not for the rounded style, as on the phone).
  const std::shared_ptr<const Image>& background() const { return background_; }
  void setBackground(std::shared_ptr<const Image> image);
  const std::shared_ptr<const Image>& disabledBackground() const { return disabledBackground_; }
  void setDisabledBackground(std::shared_ptr<const Image> image);

  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode);
  bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
  void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> view);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode);
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> view);
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode mode);

  // Held weakly.
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

  bool isEditing() const { return editing_; }

  // --- Geometry, in the field's coordinates --------------------------------------------------------
  virtual Rect borderRectForBounds(const Rect& bounds) const;
  virtual Rect textRectForBounds(const Rect& bounds) const;
  virtual Rect placeholderRectForBounds(const Rect& bounds) const;
  virtual Rect editingRectForBounds(const Rect& bounds) const;
  virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
  virtual Rect leftViewRectForBounds(const Rect& bounds) const;
  virtual Rect rightViewRectForBounds(const Rect& bounds) const;

  // --- Text input -------------------------------------------------------------------------------------
  void insertText(std::string_view text) override;
  void deleteBackward() override;
  bool hasText() const override { return !text_.empty(); }

  // --- Responder and view ------------------------------------------------------------------------------
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void endTracking(const Touch& touch, const Event& event) override;
  void didMoveToWindow() override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  void secureTextEntryDidChange() override { setNeedsDisplay(); }

 private:
  bool shows(TextFieldViewMode mode) const;
  bool showsClearButton() const;
  double padding() const;
  // Applies an allowed change: the text, editing changed and the notice.
  void replace(TextRange range, const std::string& replacement);
  void pressReturn();
  void clearButtonTapped();
  bool endEditing(bool force);
  void drawBorder(GraphicsContext& context, const Rect& rect) const;
  void drawContent(GraphicsContext& context) const;
  void contentChanged();
  void placeAccessories();

  std::string text_;
  std::string placeholder_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  std::shared_ptr<const Image> background_;
  std::shared_ptr<const Image> disabledBackground_;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  bool clearsOnBeginEditing_ = false;
  std::shared_ptr<View> leftView_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> rightView_;
  TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
  std::shared_ptr<Button> clearButton_;
  std::weak_ptr<TextFieldDelegate> delegate_;
  bool editing_ = false;
};

}  // namespace platform
