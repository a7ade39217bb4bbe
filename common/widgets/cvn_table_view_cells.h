#pragma once
// The four ready cells of the table-cell framework (cvn_table_view_cell.h).
//
// CvnTableViewSwitchCell: a kSwitch as its accessory; its value is the switch's state as a
// boolean. Flipping the switch sets the value (raising "ValueChanged"); setting the value moves
// the switch without animation, and the switch's echo comes back equal and is ignored.
// CvnTableViewCheckBoxCell: a check-box picture as its accessory ("checkbox_yes.png" or
// "checkbox_no.png" from the skin). A tap flips it and deselects the row 0.1 s later; its
// "TouchUp" and "ValueChanged" handlers are never called (its screen reads `on` when it needs).
// CvnTableViewTextCell: a right-aligned grey value text before the skin's disclosure picture
// "accessory.png"; the value's description is the text.
// CvnTableViewButtonCell: a button over the whole cell whose touches are the cell's.
//
// Check-box and text cells paint the selected background by the background rule (k_switch.h).
//
// Main thread only.

#include <memory>
#include <optional>

#include "common/widgets/cvn_table_view_cell.h"

namespace platform {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform

class kSwitch;

class CvnTableViewSwitchCell : public CvnTableViewCell {
 public:
  using CvnTableViewCell::CvnTableViewCell;

  bool on() const { return value().boolValue(); }
  void setOn(bool on) { setValue(platform::Value(on)); }
  // Moves the switch; its value-changed event then sets the value.
  void setOn(bool on, bool animated);
  const std::shared_ptr<kSwitch>& switchView() const { return switch_; }

 protected:
  void onInitControls() override;
  void onValueChanged(const platform::Value& value) override;

 private:
  std::shared_ptr<kSwitch> switch_;
};

class CvnTableViewCheckBoxCell : public CvnTableViewCell {
 public:
  static constexpr double kDeselectDelay = 0.1;

  using CvnTableViewCell::CvnTableViewCell;
  ~CvnTableViewCheckBoxCell() override;

  bool on() const { return value().boolValue(); }
  void setOn(bool on) { setValue(platform::Value(on)); }
  const std::shared_ptr<platform::ImageView>& imageViewOfBox() const { return imgView_; }
  static const char* imageNameFor(bool on) { return on ? "checkbox_yes.png" : "checkbox_no.png"; }

  std::optional<platform::Color> selectedBackgroundColor;
  std::optional<platform::Color> unselectedBackgroundColor;

  void setSelected(bool selected, bool animated = false) override;
  void setHighlighted(bool highlighted, bool animated = false) override;

 protected:
  void onInitControls() override;
  void onValueChanged(const platform::Value& value) override;
  void onTouchUp() override;

 private:
  void showBox(bool on);

  std::shared_ptr<platform::ImageView> imgView_;
};

class CvnTableViewTextCell : public CvnTableViewCell {
 public:
  using CvnTableViewCell::CvnTableViewCell;

  const std::shared_ptr<platform::Label>& valueLabel() const { return label_; }

  std::optional<platform::Color> selectedBackgroundColor;
  std::optional<platform::Color> unselectedBackgroundColor;

  void setSelected(bool selected, bool animated = false) override;
  void setHighlighted(bool highlighted, bool animated = false) override;

 protected:
  void onInitControls() override;
  void onValueChanged(const platform::Value& value) override;

 private:
  std::shared_ptr<platform::Label> label_;
};

class CvnTableViewButtonCell : public CvnTableViewCell {
 public:
  using CvnTableViewCell::CvnTableViewCell;

  std::string title() override;
  void setTitle(std::string_view title) override;
  const std::shared_ptr<platform::Button>& button() const { return button_; }

 protected:
  void onInitControls() override;

 private:
  std::shared_ptr<platform::Button> button_;
};
