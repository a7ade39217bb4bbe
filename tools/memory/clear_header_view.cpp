#include "tools/memory/clear_header_view.h"

#include <vector>

#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/widgets/number_labels.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

using platform::Rect;

constexpr double kWidth = 320;
constexpr double kGap = 6;

platform::Font lineFont() {
  if (!common::isIphone5orTouch5()) return platform::Font::named("Gotham Rounded", 14);
  return platform::Font::named("Gotham Rounded", LanguageCheck::isChinese() ? 17 : 15);
}

// A taller screen gives the figures more room above them.
double topMargin() { return common::isIphone5orTouch5() ? 14 : 8; }

double textWidth(const platform::Label& label) { return platform::measureText(label.text(), label.font()).width; }

// The labels side by side, centred as a group across the width.
void placeSideBySide(const std::vector<platform::Label*>& labels, double y, double height) {
  double total = kGap * static_cast<double>(labels.size() - 1);
  for (const platform::Label* label : labels) total += textWidth(*label);
  double x = (kWidth - total) / 2;
  for (platform::Label* label : labels) {
    const double width = textWidth(*label);
    label->setFrame(Rect(x, y, width, height));
    x += width + kGap;
  }
}

}  // namespace

ClearHeaderView::ClearHeaderView(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  const platform::Font font = lineFont();
  const double top = topMargin();
  addLabel(titleLabel_, *this, font);
  titleLabel_->setFrame(Rect(0, top, kWidth, 20));
  titleLabel_->setText(platform::localizedString("clearFreeMemory"));
  // The figure ends against the unit at the middle, so the two stay side by side whatever width
  // the count reaches.
  numberLabel_ = std::make_shared<NumberLabel>(Rect(0, top + 22, kWidth / 2 - kGap / 2, 36));
  std::shared_ptr<platform::Label> number = numberLabel_;
  addLabel(number, *this, platform::Font::named("Gotham Rounded", 27));
  numberLabel_->setTextAlignment(platform::TextAlignment::Right);
  numberLabel_->setMinAnimationDuration(0.1);
  addLabel(unitLabel_, *this, font);
  unitLabel_->setTextAlignment(platform::TextAlignment::Left);
  unitLabel_->setFrame(Rect(kWidth / 2 + kGap / 2, top + 30, 60, 24));
  unitLabel_->setText("MB");
  lineImage_ = std::make_shared<platform::ImageView>(Rect(20, top + 66, 280, 2));
  lineImage_->setImage(platform::Image::named("clear_whiteLine.png"));
  addSubview(lineImage_);
  addLabel(appCountLabel_, *this, font);
  appCountLabel_->setFrame(Rect(0, top + 74, kWidth, 20));
  addLabel(releasedLabel_, *this, font);
  releasedLabel_->setFrame(Rect(0, top + 96, kWidth, 20));
  finishedView_ = std::make_shared<platform::View>(Rect(0, top + 74, kWidth, 42));
  finishedView_->setBackgroundColor(platform::Color::clearColor());
  finishedView_->setHidden(true);
  addSubview(finishedView_);
  addLabel(finishedTitle_, *finishedView_, font);
  finishedTitle_->setText("已释放");
  addLabel(finishedAmount_, *finishedView_, font);
  addLabel(phoneLabel_, *finishedView_, font);
  setMemoryText(0);
}

void ClearHeaderView::addLabel(std::shared_ptr<platform::Label>& label, platform::View& parent,
                               const platform::Font& font) {
  if (!label) label = std::make_shared<platform::Label>(Rect());
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextColor(platform::Color::whiteColor());
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(font);
  parent.addSubview(label);
}

void ClearHeaderView::setAppNumber(int apps, int releasedMB) {
  finishedView_->setHidden(true);
  appCountLabel_->setText(platform::format(platform::localizedString("clear_progress_clear"), {platform::Value(apps)}));
  releasedLabel_->setText(
      platform::format(platform::localizedString("clear_progress_release"), {platform::Value(releasedMB)}));
  setMemoryRelease(releasedMB);
}

void ClearHeaderView::setMemoryRelease(int releasedMB) {
  finishedTitle_->setText(platform::localizedString("clear_release"));
  finishedAmount_->setText(platform::format("%d MB", {platform::Value(releasedMB)}));
  phoneLabel_->setText(platform::localizedString("clear_phone_good_model"));
  layoutFinishedLine();
}

void ClearHeaderView::showFinishedView(bool finished) {
  finishedView_->setHidden(!finished);
  appCountLabel_->setHidden(finished);
  releasedLabel_->setHidden(finished);
}

void ClearHeaderView::setMemoryText(int mb) { numberLabel_->setText(platform::format("%d", {platform::Value(mb)})); }

void ClearHeaderView::setNumber(int mb, bool animated) { numberLabel_->setNumber(mb, animated); }

void ClearHeaderView::setNumber(int mb, bool animated, const platform::Font& font) {
  numberLabel_->setFont(font);
  numberLabel_->setNumber(mb, animated);
}

void ClearHeaderView::cancelAnimationing() { numberLabel_->cancelAnimationing(); }

void ClearHeaderView::layoutFinishedLine() {
  if (LanguageCheck::isChinese()) {
    placeSideBySide({finishedTitle_.get(), finishedAmount_.get(), phoneLabel_.get()}, 10, 22);
  } else {
    placeSideBySide({finishedAmount_.get(), finishedTitle_.get(), phoneLabel_.get()}, 10, 22);
  }
}
