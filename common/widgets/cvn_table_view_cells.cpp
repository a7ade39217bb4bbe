/*
 * Implements the ready-made settings cells, which show a switch, a check box, a value with a
 * disclosure image, or a full-size button. Each builds its controls in onInitControls, and the
 * other methods use those controls without checking, so that step has to come first. State lives
 * in the cell's value: user input ends in setValue or setOn, and onValueChanged brings the control
 * into line with it. Listeners hear of a change through the base class's onValueChanged, so
 * whether an override calls it decides what a screen is told.
 */
#include "common/widgets/cvn_table_view_cells.h"

#include "appearance/skin/skin_manager.h"
#include "common/widgets/k_switch.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Rect;
using platform::Value;

namespace {

// The text cell's accessory is laid out by these fixed numbers, not by the cell's actual width; it
// ends at x 85 + 215 = 300.
constexpr double kTextCellAccessoryX = 85;
constexpr double kTextCellAccessoryWidth = 215;
constexpr double kTextCellHeight = 44;

}  // namespace

// --- Switch cell ------------------------------------------------------------------------------------

void CvnTableViewSwitchCell::onInitControls() {
  CvnTableViewCell::onInitControls();
  switch_ = std::make_shared<kSwitch>(Rect(0, 0, 80, 40));
  setAccessoryView(switch_);
  // This is the only way from the switch to the cell's value, used for a finger's flip and for
  // setOn alike.
  switch_->addTarget(this, "_switch_onValueChanged:",
                     [this](platform::Control&) { setValue(Value(switch_->isOn())); },
                     platform::ControlEvent::kValueChanged);
}

// Only the switch is moved here; the value follows through the switch's event.
void CvnTableViewSwitchCell::setOn(bool on, bool animated) { switch_->setOn(on, animated); }

void CvnTableViewSwitchCell::onValueChanged(const Value& value) {
  // Needed when the value was assigned directly, as the switch would otherwise keep its old state.
  // If the switch reports back, the value is equal by then and nothing more happens.
  switch_->setOn(value.boolValue(), false);
  CvnTableViewCell::onValueChanged(value);
}

// --- Check-box cell ---------------------------------------------------------------------------------

CvnTableViewCheckBoxCell::~CvnTableViewCheckBoxCell() { platform::cancelPerformRequests(this); }

void CvnTableViewCheckBoxCell::onInitControls() {
  CvnTableViewCell::onInitControls();
  // The box is drawn unchecked until a value arrives.
  std::shared_ptr<platform::Image> box = UIImage_Skin::imageForName(imageNameFor(false));
  imgView_ = std::make_shared<platform::ImageView>(box);
  setAccessoryView(imgView_);
  setCanHightBackground(true);
}

void CvnTableViewCheckBoxCell::showBox(bool on) { imgView_->setImage(UIImage_Skin::imageForName(imageNameFor(on))); }

// The base method is not called, so ValueChanged listeners of a check box hear nothing, whether
// the change comes from a tap or from code.
void CvnTableViewCheckBoxCell::onValueChanged(const Value& value) { showBox(value.boolValue()); }

// Takes the place of the base handling, so TouchUp listeners are not called either; a screen can
// use TouchDown.
void CvnTableViewCheckBoxCell::onTouchUp() {
  setOn(!on());
  std::weak_ptr<platform::View> weak = weak_from_this();
  // The row stays marked for a moment after the tap. The request may outlast the cell, so it holds
  // a weak pointer and does nothing once the cell is gone; the destructor also cancels it.
  platform::performAfterDelay(this, "NoSelect", {}, kDeselectDelay, [weak] {
    if (auto cell = std::static_pointer_cast<CvnTableViewCheckBoxCell>(weak.lock())) cell->setSelected(false, true);
  });
}

void CvnTableViewCheckBoxCell::setSelected(bool selected, bool animated) {
  CvnTableViewCell::setSelected(selected, animated);
  // Applied after the base call, so that this background is the one that remains.
  applyCellBackgroundRule(*this, selected, canHightBackground(), selectedBackgroundColor, unselectedBackgroundColor);
}

void CvnTableViewCheckBoxCell::setHighlighted(bool highlighted, bool animated) {
  CvnTableViewCell::setHighlighted(highlighted, animated);
  applyCellBackgroundRule(*this, highlighted, canHightBackground(), selectedBackgroundColor, unselectedBackgroundColor);
}

// --- Text cell --------------------------------------------------------------------------------------

void CvnTableViewTextCell::onInitControls() {
  CvnTableViewCell::onInitControls();
  auto container = std::make_shared<platform::View>(Rect(kTextCellAccessoryX, 0, kTextCellAccessoryWidth, kTextCellHeight));
  container->setBackgroundColor(Color::clearColor());
  std::shared_ptr<platform::Image> disclosure = UIImage_Skin::imageForName("accessory.png");
  // Without the image the size is zero, and the layout below still works: the label becomes 200
  // points wide.
  platform::Size imageSize = disclosure ? disclosure->size() : platform::Size{};
  // The arrow ends 11 points before the container's right edge and is centred in its height. An
  // image of 10 by 14 would sit at x 215 − 10 − 11 = 194 and y (44 − 14) / 2 = 15.
  auto arrow = std::make_shared<platform::ImageView>(
      Rect(kTextCellAccessoryWidth - imageSize.width - 11, (kTextCellHeight - imageSize.height) / 2, imageSize.width,
           imageSize.height));
  arrow->setImage(disclosure);
  container->addSubview(arrow);
  // The label stops 4 points before the arrow: with an image 10 wide it is 215 − 10 − 15 = 190
  // wide, and the arrow starts at 194.
  label_ = std::make_shared<platform::Label>(Rect(0, 7, kTextCellAccessoryWidth - imageSize.width - 15, 30));
  label_->setBackgroundColor(Color::clearColor());
  // getColor may return nothing, so a plain grey stands by.
  label_->setTextColor(getColor(2).value_or(Color::grayColor()));
  label_->setFont(platform::Font::named("Arial", 13));
  label_->setTextAlignment(platform::TextAlignment::Right);
  label_->setText("");
  container->addSubview(label_);
  setAccessoryView(container);
  setCanHightBackground(true);
}

void CvnTableViewTextCell::onValueChanged(const Value& value) {
  // The text is set before the base call, so a listener already sees the new text, and a change
  // inside a batch is shown too.
  label_->setText(value.description());
  CvnTableViewCell::onValueChanged(value);
}

void CvnTableViewTextCell::setSelected(bool selected, bool animated) {
  CvnTableViewCell::setSelected(selected, animated);
  applyCellBackgroundRule(*this, selected, canHightBackground(), selectedBackgroundColor, unselectedBackgroundColor);
}

void CvnTableViewTextCell::setHighlighted(bool highlighted, bool animated) {
  CvnTableViewCell::setHighlighted(highlighted, animated);
  applyCellBackgroundRule(*this, highlighted, canHightBackground(), selectedBackgroundColor, unselectedBackgroundColor);
}

// --- Button cell ------------------------------------------------------------------------------------

void CvnTableViewButtonCell::onInitControls() {
  CvnTableViewCell::onInitControls();
  button_ = platform::Button::make(platform::ButtonType::Custom);
  // The button takes the cell's size at this moment and covers it, so touches land on the button
  // and have to be passed on below.
  button_->setFrame(Rect(0, 0, frame().width(), frame().height()));
  button_->setTitleColor(getColor(1), platform::ControlState::kNormal);
  // Both actions call the cell's own touch methods, so listeners are added to this cell as to any
  // other.
  button_->addTarget(this, "_onButtonTouchDown:", [this](platform::Control&) { onTouchDown(); },
                     platform::ControlEvent::kTouchDown);
  button_->addTarget(this, "_onButtonTouchUp:", [this](platform::Control&) { onTouchUp(); },
                     platform::ControlEvent::kTouchUpInside);
  addSubview(button_);
}

// The title is kept only in the button, so reading and writing both go there.
std::string CvnTableViewButtonCell::title() { return button_->titleLabel().text(); }

void CvnTableViewButtonCell::setTitle(std::string_view title) {
  // Requires button_, so a title can be set only after onInitControls has run.
  button_->setTitle(std::string(title), platform::ControlState::kNormal);
}
