#include "common/widgets/k_switch.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kSwitchTextWidth = 40;
constexpr double kSwitchOffTextX = 74;
constexpr double kSwitchKnobY = 3;
constexpr double kSwitchKnobHeight = 28;
constexpr double kSwitchMaskHeight = 35;

// The sliding background is the skin's; the frame and the knob are the application's own pictures.
std::shared_ptr<platform::ImageView> switchPicture(std::shared_ptr<platform::Image> image, const Rect& frame) {
  auto view = std::make_shared<platform::ImageView>(frame);
  view->setImage(std::move(image));
  view->setBackgroundColor(Color::clearColor());
  return view;
}

std::shared_ptr<platform::Label> switchText(const char* text, double x, const Color& color) {
  auto label = std::make_shared<platform::Label>(Rect(x, 0, kSwitchTextWidth, kSwitch::kHeight));
  label->setText(text);
  label->setFont(platform::Font::boldSystemFont(14));
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(color);
  return label;
}

Color switchOnTextColor() {
  platform::Value style = SkinManager::sharedManager().textAttributesForKey("KEY_TEXT_KSWITCH_textColor");
  return SkinColorValue::colorIn(style).value_or(Color::fromWhite(1, 0.8));
}

}  // namespace

kSwitch::kSwitch() : Control(Rect(0, 0, kWidth, kHeight)) {
  backgroundView_ =
      switchPicture(UIImage_Skin::imageForName("kSwitchBackground.png"), Rect(0, 0, kBackgroundWidth, kHeight));
  onLabel_ = switchText("    ON", 0, switchOnTextColor());
  offLabel_ = switchText("OFF ", kSwitchOffTextX, Color::grayColor());
  backgroundView_->addSubview(onLabel_);
  backgroundView_->addSubview(offLabel_);
  addSubview(backgroundView_);
  maskView_ = switchPicture(platform::Image::named("kSwitchMask.png"), Rect(0, 0, kWidth, kSwitchMaskHeight));
  addSubview(maskView_);
  buttonView_ = switchPicture(platform::Image::named("kSwitchButton.png"),
                              Rect(kWidth - kKnobWidth, kSwitchKnobY, kKnobWidth, kSwitchKnobHeight));
  addSubview(buttonView_);
  setClipsToBounds(true);
  setBackgroundColor(Color::clearColor());
}

kSwitch::kSwitch(const Rect&) : kSwitch() {}

kSwitch::~kSwitch() = default;

void kSwitch::placeParts(double knobX, double backgroundX) {
  Rect knob = buttonView_->frame();
  knob.origin.x = knobX;
  buttonView_->setFrame(knob);
  Rect background = backgroundView_->frame();
  background.origin.x = backgroundX;
  backgroundView_->setFrame(background);
}

void kSwitch::setOn(bool on, bool animated) {
  if (on == on_) return;
  if (animated) {
    View::beginAnimations("SwitchOn");
    View::setAnimationCurve(platform::AnimationCurve::EaseInOut);
    View::setAnimationDuration(kAnimationDuration);
  }
  double width = frame().width();
  if (on) {
    placeParts(width - buttonView_->frame().width(), 0);
  } else {
    placeParts(0, width - backgroundView_->frame().width());
  }
  on_ = on;
  sendActionsForControlEvents(platform::ControlEvent::kValueChanged);
  if (animated) View::commitAnimations();
}

void kSwitch::touchesBegan(const platform::TouchSet&, const platform::Event&) {}

void kSwitch::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
  if (touches.empty()) return;
  const platform::Touch& touch = *touches.front();
  double dx = touch.locationInView(this).x - touch.previousLocationInView(this).x;
  double width = frame().width();
  Rect knob = buttonView_->frame();
  Rect background = backgroundView_->frame();
  if (knob.origin.x + dx < 0) {
    placeParts(0, width - background.width());
  } else if (knob.origin.x + dx + knob.width() > width) {
    placeParts(width - knob.width(), 0);
  } else {
    placeParts(knob.origin.x + dx, background.origin.x + dx);
  }
}

void kSwitch::touchesEnded(const platform::TouchSet&, const platform::Event&) { setOn(!on_, true); }

ListUI_Switch::ListUI_Switch(const Rect& frame) : kSwitch(frame) {
  addTarget(this, "valueChangedProxy:obj1:", [this](platform::Control&) { valueChangedProxy(); },
            platform::ControlEvent::kValueChanged);
}

void ListUI_Switch::valueChangedProxy() {
  if (!userTarget_.identity() || !userTarget_.isAlive() || !userAction_) return;
  userAction_(*this, false);
}

void applyCellBackgroundRule(platform::TableViewCell& cell, bool flag, bool canHightBackground,
                             std::optional<Color>& selectedBackgroundColor,
                             std::optional<Color>& unselectedBackgroundColor) {
  if (flag && cell.selectionStyle() == platform::TableViewCellSelectionStyle::None && canHightBackground) {
    if (!selectedBackgroundColor) selectedBackgroundColor = Color::fromRGB255(38, 40, 46);
    cell.setBackgroundColor(*selectedBackgroundColor);
    return;
  }
  if (!unselectedBackgroundColor) unselectedBackgroundColor = Color::clearColor();
  cell.setBackgroundColor(*unselectedBackgroundColor);
}

KTableViewCell::KTableViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

KTableViewCell::~KTableViewCell() = default;

void KTableViewCell::setSelected(bool selected, bool animated) {
  TableViewCell::setSelected(selected, animated);
  applyCellBackgroundRule(*this, selected, canHightBackground_, selectedBackgroundColor_, unselectedBackgroundColor_);
}

void KTableViewCell::setHighlighted(bool highlighted, bool animated) {
  TableViewCell::setHighlighted(highlighted, animated);
  applyCellBackgroundRule(*this, highlighted, canHightBackground_, selectedBackgroundColor_,
                          unselectedBackgroundColor_);
}
