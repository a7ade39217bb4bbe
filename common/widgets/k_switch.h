#pragma once
// The application's own on/off switch and the settings screens' table cell.
//
// kSwitch: an image switch, always 76 × 33 points, clipping its parts. A background picture
// 120 points wide carries "    ON" at its left and "OFF " at its right and slides under a frame
// picture; the knob sits at the right (x 49) when on and at the left (x 0) when off, the
// background at x 0 when on and x −44 when off, so that only the state's text shows. A finger
// drags the knob sideways (kept inside the switch) without changing the state; lifting it flips
// the state, sliding the knob to its new place. Every change of state, by touch or by code, sends
// the control's value-changed event once. The background picture and the "ON" colour come from the
// skin registry; the frame and the knob are the application's own pictures.
//
// ListUI_Switch: a kSwitch that passes each value change to the action its screen set (a settings
// key's action taking the switch and a flag, always NO from here). The target is held weakly, as
// a control holds its targets; until a target and action are set, changes go nowhere.
//
// KTableViewCell: a table cell that paints its own selected and unselected background colours
// (the background rule, shared with the table-cell framework's cells).
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "platform/graphics/color.h"
#include "platform/ui/control.h"
#include "platform/ui/table_view_cell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class kSwitch : public platform::Control {
 public:
  static constexpr double kWidth = 76;
  static constexpr double kHeight = 33;
  static constexpr double kBackgroundWidth = 120;
  static constexpr double kKnobWidth = 27;
  static constexpr double kAnimationDuration = 0.3;

  // On, at (0, 0, 76, 33).
  kSwitch();
  // The frame is ignored: the switch is always made at (0, 0, 76, 33).
  explicit kSwitch(const platform::Rect& ignoredFrame);
  ~kSwitch() override;

  bool on() const { return on_; }
  bool isOn() const { return on_; }
  void setOn(bool on) { setOn(on, false); }
  // Nothing for the present state; otherwise moves the knob and the background (over 0.3 s,
  // ease in and out, when animated), stores the state and sends value changed.
  void setOn(bool on, bool animated);

  const std::shared_ptr<platform::ImageView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<platform::ImageView>& maskView() const { return maskView_; }
  const std::shared_ptr<platform::ImageView>& buttonView() const { return buttonView_; }
  const std::shared_ptr<platform::Label>& onLabel() const { return onLabel_; }
  const std::shared_ptr<platform::Label>& offLabel() const { return offLabel_; }

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

 private:
  void placeParts(double knobX, double backgroundX);

  std::shared_ptr<platform::ImageView> backgroundView_;
  std::shared_ptr<platform::ImageView> maskView_;
  std::shared_ptr<platform::ImageView> buttonView_;
  std::shared_ptr<platform::Label> onLabel_;
  std::shared_ptr<platform::Label> offLabel_;
  bool on_ = true;
};

class ListUI_Switch : public kSwitch {
 public:
  // The settings key's action: the switch and a flag (NO for every call from the switch).
  using UserAction = std::function<void(ListUI_Switch& sender, bool flag)>;

  explicit ListUI_Switch(const platform::Rect& frame = {});

  const platform::ActionTarget& userTarget() const { return userTarget_; }
  void setUserTarget(platform::ActionTarget target) { userTarget_ = std::move(target); }
  const UserAction& userAction() const { return userAction_; }
  void setUserAction(UserAction action) { userAction_ = std::move(action); }

  // What the switch's own value-changed event calls.
  void valueChangedProxy();

 private:
  platform::ActionTarget userTarget_;
  UserAction userAction_;
};

// The background rule: after the platform's selection or highlight change, a cell with the flag
// set, no selection style and canHightBackground shows its selected colour (38, 40, 46 when unset);
// every other case shows its unselected colour (clear when unset). Unset colours are fixed on
// first use, as the cells remember them.
void applyCellBackgroundRule(platform::TableViewCell& cell, bool flag, bool canHightBackground,
                             std::optional<platform::Color>& selectedBackgroundColor,
                             std::optional<platform::Color>& unselectedBackgroundColor);

class KTableViewCell : public platform::TableViewCell {
 public:
  explicit KTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                          std::string reuseIdentifier = {});
  ~KTableViewCell() override;

  bool canHightBackground() const { return canHightBackground_; }
  void setCanHightBackground(bool can) { canHightBackground_ = can; }
  const std::optional<platform::Color>& selectedBackgroundColor() const { return selectedBackgroundColor_; }
  void setSelectedBackgroundColor(std::optional<platform::Color> color) { selectedBackgroundColor_ = color; }
  const std::optional<platform::Color>& unselectedBackgroundColor() const { return unselectedBackgroundColor_; }
  void setUnselectedBackgroundColor(std::optional<platform::Color> color) { unselectedBackgroundColor_ = color; }

  void setSelected(bool selected, bool animated = false) override;
  void setHighlighted(bool highlighted, bool animated = false) override;

 private:
  bool canHightBackground_ = false;
  std::optional<platform::Color> selectedBackgroundColor_;
  std::optional<platform::Color> unselectedBackgroundColor_;
};
