/*
 * Lays the strip out in fixed parts, 81 points on the left and 31 on the right, whatever frame is
 * passed in.
 */
#include "weather/screens/warning_view.h"

#include "platform/graphics/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

std::shared_ptr<platform::Label> warningStripLabel(const platform::Rect& frame) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setTextColor(platform::Color::whiteColor());
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(platform::Font::systemFont(15));
  label->setTextAlignment(platform::TextAlignment::Center);
  return label;
}

}  // namespace

WarningView::WarningView(const platform::Rect& frame) : platform::Button(frame, platform::ButtonType::Custom) {
  setBackgroundColor(platform::Color::clearColor());
  labelLeftTitle_ = warningStripLabel(platform::Rect(0, 0, 81, 32));
  labelRightTitle_ = warningStripLabel(platform::Rect(81, 0, 31, 32));
  // The picture shares its rectangle with the right label and lies above it, so a row fills one or
  // the other.
  rightImageView_ = std::make_shared<platform::ImageView>(platform::Rect(81, 0, 31, 32));
  // The picture takes no touches, so a tap on it counts for the strip.
  rightImageView_->setUserInteractionEnabled(false);
  addSubview(labelLeftTitle_);
  addSubview(labelRightTitle_);
  addSubview(rightImageView_);
}
