#pragma once
// A search bar: a rounded search field with a magnifying glass on a tinted bar, and a cancel
// button that shows when asked. Its delegate hears the field's editing under the search bar's
// names: should begin and end, did begin and end, should change text in a range (UTF-16 units),
// text did change (typing and the clear button), search button clicked (the return key, which
// leaves the keyboard up) and cancel button clicked.
//
// The field and the button are ordinary views, reachable for their look and for typing:
// becomeFirstResponder and resignFirstResponder act on the field. Main thread only.

#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/view.h"

namespace platform {

class Button;
class SearchBar;
class TextField;

// Every question answers yes unless overridden.
class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar&) {}
  virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
  virtual void searchBarTextDidEndEditing(SearchBar&) {}
  virtual bool searchBarShouldChangeTextInRange(SearchBar&, TextRange, const std::string& /*replacement*/) {
    return true;
  }
  virtual void searchBarTextDidChange(SearchBar&, const std::string& /*searchText*/) {}
  virtual void searchBarSearchButtonClicked(SearchBar&) {}
  virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

// The phone's numbering.
enum class BarStyle : int { Default = 0, Black = 1 };

class SearchBar : public View {
 public:
  static constexpr double kHeight = 44;

  // Framed with the phone's height when the frame has none.
  explicit SearchBar(const Rect& frame = {});
  ~SearchBar() override;

  std::string text() const;
  // Tells the delegate nothing, as on the phone.
  void setText(std::string text);
  std::string placeholder() const;
  void setPlaceholder(std::string placeholder);
  bool showsCancelButton() const { return showsCancel_; }
  void setShowsCancelButton(bool shows, bool animated = false);

  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style);
  // The bar's colour; clear takes the style's.
  const Color& tintColor() const { return tintColor_; }
  void setTintColor(const Color& color);
  // Drawn in place of the tinted bar.
  const std::shared_ptr<const Image>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<const Image> image);

  // Held weakly.
  void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

  TextField& searchField() const { return *field_; }
  Button& cancelButton() const { return *cancelButton_; }

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  class FieldDelegate;
  Rect fieldFrame() const;
  Rect cancelFrame() const;

  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> cancelButton_;
  std::shared_ptr<FieldDelegate> fieldDelegate_;
  std::weak_ptr<SearchBarDelegate> delegate_;
  bool showsCancel_ = false;
  BarStyle barStyle_ = BarStyle::Default;
  Color tintColor_ = Color::clearColor();
  std::shared_ptr<const Image> backgroundImage_;
};

}  // namespace platform
