#include "weather/screens/pm_animation_view.h"

#include <cmath>
#include <numbers>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "weather/core/weather_utility.h"

using platform::Rect;

namespace {

constexpr double kDialPi = std::numbers::pi;
constexpr double kDialStart = kDialPi / 4;
constexpr double kDialSweep = 3 * kDialPi / 2;

std::shared_ptr<platform::Label> dialLabel(double fontSize) {
  auto label = std::make_shared<platform::Label>(Rect(0, 0, 80, 50));
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setTextColor(platform::Color::whiteColor());
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(platform::Font::systemFont(fontSize));
  return label;
}

}  // namespace

PMAnimationView::PMAnimationView(const Rect& frame, std::optional<int> figure) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  const bool tall = common::isIphone5orTouch5();
  hasFigure_ = figure.has_value();
  num_ = figure.value_or(0);
  currentAngle_ = static_cast<float>(kDialStart);
  endAngle_ = hasFigure_ ? configEndAngle(num_) : currentAngle_;
  // In single precision, as the angles are kept: a full sweep comes to 250 steps exactly.
  const float sweep = (endAngle_ - static_cast<float>(kDialStart)) / static_cast<float>(kDialSweep);
  totalTimes_ = static_cast<int>(sweep * static_cast<float>(kFullSweepSeconds) / static_cast<float>(kStepInterval));
  if (totalTimes_ > 0) {
    numInterval_ = static_cast<double>(num_) / totalTimes_;
    piece_ = (endAngle_ - kDialStart) / totalTimes_;
  }
  center_ = tall ? platform::Point{158.5, 121} : platform::Point{158.5, 105};
  radius_ = tall ? 78.5 : 63;
  bgImage_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("weather_pm_circleBack.png"));
  bgImage_->setFrame(tall ? Rect(30, -15, 260, 260) : Rect(55, -5, 210, 210));
  addSubview(bgImage_);
  slideImage_ = std::make_shared<platform::ImageView>(platform::Image::named("weather_pm_circle_point.png"));
  const double pointSide = tall ? 15 : 12;
  slideImage_->setFrame(Rect(0, 0, pointSide, pointSide));
  addSubview(slideImage_);
  placePoint(currentAngle_);
  buildNumberLabels(tall);
}

void PMAnimationView::buildNumberLabels(bool tall) {
  numberLabel_ = dialLabel(tall ? 36 : 30);
  numberLabel_->setFont(platform::Font::named("Gotham Rounded", tall ? 36 : 30));
  numberLabel_->setCenter(tall ? platform::Point{160, 110} : platform::Point{160, 100});
  numberLabel_->setText(hasFigure_ ? "0" : "");
  desLabel_ = dialLabel(tall ? 20 : 16);
  desLabel_->setCenter(tall ? platform::Point{160, 140} : platform::Point{160, 130});
  desLabel_->setText(hasFigure_ ? WeatherUtility::getPMLevelDescription(num_).value_or("") : "");
  if (configDescriptionLabelHidden()) {
    desLabel_->setHidden(true);
    numberLabel_->setCenter(tall ? platform::Point{160, 125} : platform::Point{160, 110});
  } else if (LanguageCheck::isJanpanese()) {
    desLabel_->setFont(platform::Font::systemFont(tall ? 16 : 12));
  }
  addSubview(numberLabel_);
  addSubview(desLabel_);
}

float PMAnimationView::configEndAngle(int figure) {
  double angle = kDialStart;
  if (figure >= 500) {
    angle = 7 * kDialPi / 4;
  } else if (figure >= 300) {
    angle = 3 * kDialPi / 2 + (kDialPi / 4) * (static_cast<float>(figure - 300) / 200.0f);
  } else if (figure >= 200) {
    angle = kDialPi / 4 + kDialPi + (kDialPi / 4) * (static_cast<float>(figure - 200) / 100.0f);
  } else if (figure >= 0) {
    angle = kDialPi / 4 + kDialPi * (static_cast<float>(figure) / 200.0f);
  }
  return static_cast<float>(angle);
}

bool PMAnimationView::configDescriptionLabelHidden() { return LanguageCheck::isEnglish(); }

void PMAnimationView::startAnimation() {
  if (!hasFigure_) return;
  timer_.start(kStepInterval, true, [this](platform::Timer&) { updateSlideImage(); });
}

void PMAnimationView::updateSlideImage() {
  ++times_;
  if (times_ < totalTimes_) {
    currentAngle_ = static_cast<float>(currentAngle_ + piece_);
    placePoint(currentAngle_);
    numberLabel_->setText(std::to_string(static_cast<int>(numInterval_ * times_)));
    return;
  }
  stopAnimation();
  currentAngle_ = endAngle_;
  placePoint(endAngle_);
  numberLabel_->setText(std::to_string(num_));
}

void PMAnimationView::stopAnimation() { timer_.stop(); }

void PMAnimationView::placePoint(float angle) {
  slideImage_->setCenter({center_.x - radius_ * std::sin(angle), center_.y + radius_ * std::cos(angle)});
}
