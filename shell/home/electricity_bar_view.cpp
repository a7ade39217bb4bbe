#include "shell/home/electricity_bar_view.h"

#include <algorithm>

#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/widgets/number_labels.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Font;
using platform::Rect;

namespace {

constexpr const char* kBarFontName = "Gotham Rounded";
constexpr double kBarLeftInset = 15;
constexpr double kBarNumberFontSize = 45;
constexpr double kBarValueFontSize = 17;
// Where the hours stand in each interface language.
constexpr double kHoursXChinese = 63;
constexpr double kHoursXJapanese = 80;
constexpr double kHoursXOther = 97;

Font barFont(double size) { return Font::named(kBarFontName, size); }

double secondLineTop() { return (common::isIos7Later() && !LanguageCheck::isChineseInForeignVersion()) ? 65 : 64; }

}  // namespace

ElectricityBarView::ElectricityBarView(const Rect& frame) : View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  // The plate's picture is larger than the bar: the usable-time line stands below the bar's foot
  // and, in English, ends past its right edge.
  auto background = std::make_shared<platform::ImageView>(bounds());
  background->setImage(platform::Image::named("electricitybar_bg3.png"));
  if (background->image()) background->setFrame(Rect(platform::Point{0, 0}, background->image()->size()));
  addSubview(background);

  barView_ = std::make_shared<platform::View>(Rect(0, 0, 0, frame.size.height - 0.5));
  addSubview(barView_);

  descriptionLabel_ = std::make_shared<NumberLabel>(Rect(kBarLeftInset, 4, 100, 40));
  descriptionLabel_->setFont(barFont(kBarNumberFontSize));
  descriptionLabel_->setTextColor(platform::Color::whiteColor());
  descriptionLabel_->setTextAlignment(platform::TextAlignment::Center);
  descriptionLabel_->setBackgroundColor(platform::Color::clearColor());
  descriptionLabel_->setNumber(0, false);
  descriptionLabel_->setAnimationDuration(0.6);
  descriptionLabel_->setMinAnimationDuration(0.1);
  addSubview(descriptionLabel_);

  percentLabel_ = getFontLabel(Rect(70, 25, 31, 40), 40);
  percentLabel_->setText("%");
  addSubview(percentLabel_);

  const bool chinese = LanguageCheck::isChineseInForeignVersion();
  statusLabel_ = getFontLabel(Rect(110, chinese ? 36 : 38, 56, 23), chinese ? 20 : 17);
  statusLabel_->setText(platform::localizedString("new_state_dianliang"));
  addSubview(statusLabel_);

  const double top = secondLineTop();
  const double valueTop = top + (common::isIos7Later() ? 3 : 0);
  canUseLabel_ = getFontLabel(Rect(kBarLeftInset, top, 80, 23), 15);
  canUseLabel_->setText(platform::localizedString("new_state_canUse"));
  addSubview(canUseLabel_);
  hourValueLabel_ = getFontLabel(Rect(0, valueTop, 20, 23), kBarValueFontSize);
  hourUnitLabel_ = getFontLabel(Rect(0, top, 20, 23), 15);
  hourUnitLabel_->setText(platform::localizedString("new_state_hour_unit"));
  minuteValueLabel_ = getFontLabel(Rect(0, valueTop, 20, 23), kBarValueFontSize);
  minuteUnitLabel_ = getFontLabel(Rect(0, top, 18, 23), 15);
  minuteUnitLabel_->setText(platform::localizedString("state_minute_unit"));
  for (const auto& label : {hourValueLabel_, hourUnitLabel_, minuteValueLabel_, minuteUnitLabel_}) addSubview(label);
  layoutSecondLine();
}

std::shared_ptr<platform::Label> ElectricityBarView::getFontLabel(const Rect& frame, double fontSize) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setTextColor(platform::Color::whiteColor());
  label->setFont(barFont(fontSize));
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

void ElectricityBarView::showAnimated(bool, float percentage, int hour, int minute, float, float, float) {
  const int shown = static_cast<int>(percentage * 100 + 0.5f);
  Rect frame = descriptionLabel_->frame();
  descriptionLabel_->setFrame(Rect(frame.origin.x, frame.origin.y, 100, 40));
  descriptionLabel_->setNumber(shown, true, barFont(kBarNumberFontSize));
  hourValueLabel_->setText(platform::format("%02d", {hour}));
  minuteValueLabel_->setText(platform::format("%02d", {minute}));
  layoutFirstLine(shown);
  layoutSecondLine();
  descriptionLabel_->setTextAlignment(platform::TextAlignment::Left);
}

// Sized for the number the label ends on (the rounded one), so 0.995 has room for "100".
void ElectricityBarView::layoutFirstLine(int shownPercent) {
  const Rect number = descriptionLabel_->frame();
  const platform::Size text = platform::measureText(platform::format("%d", {shownPercent}), barFont(kBarNumberFontSize));
  descriptionLabel_->setFrame(Rect(number.origin, text));
  // At least as wide as the sign in the stand-in font, so it is never cut to an ellipsis.
  const double percentWidth = std::max(common::isIos7Later() ? 34.0 : 31.0,
                                       platform::measureText("%", percentLabel_->font()).width);
  const double percentX = number.origin.x + text.width;
  percentLabel_->setFrame(Rect(percentX, 25, percentWidth, 40));
  const bool chinese = LanguageCheck::isChineseInForeignVersion();
  statusLabel_->setFrame(Rect(percentX + percentWidth + 6, chinese ? 36 : 38, 56, 23));
}

void ElectricityBarView::layoutSecondLine() {
  const bool chinese = LanguageCheck::isChineseInForeignVersion();
  // The figures stand at their place for the language, or after the caption's text where that
  // reaches past the place: the stand-in font draws the Chinese caption wider than the place allows.
  const platform::Rect caption = canUseLabel_->frame();
  const double afterCaption = caption.origin.x + platform::measureText(canUseLabel_->text(), canUseLabel_->font()).width + 4;
  const double place = LanguageCheck::isJanpanese() ? kHoursXJapanese : (chinese ? kHoursXChinese : kHoursXOther);
  double x = std::max(place, afterCaption);
  // Each label as wide as its text in its own font, so a longer unit ("min") is not cut, and each
  // right after the one before it, at the height it was made at.
  for (const auto& label : {hourValueLabel_, hourUnitLabel_, minuteValueLabel_, minuteUnitLabel_}) {
    Rect frame = label->frame();
    const double width = std::max(platform::measureText(label->text(), label->font()).width, label == minuteUnitLabel_ ? 18.0 : 0.0);
    label->setFrame(Rect(x, frame.origin.y, width, frame.size.height));
    x += width;
  }
}

void ElectricityBarView::configStaticBarView(float fraction) {
  Rect frame = barView_->frame();
  barView_->setFrame(Rect(frame.origin.x, frame.origin.y, fraction * bounds().size.width, frame.size.height));
  barView_->setBackgroundColor(getBarViewColor(fraction));
}

platform::Color ElectricityBarView::getBarViewColor(float fraction) {
  if (fraction >= 0.6f) return platform::Color::fromRGB255(123, 193, 60);
  if (fraction >= 0.2f) return platform::Color::fromRGB255(244, 146, 68);
  return platform::Color::fromRGB255(249, 83, 83);
}
