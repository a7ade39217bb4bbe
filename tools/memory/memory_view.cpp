/*
 * Shows a localized title with a counting megabyte figure to its right. The constructor measures
 * the title to place both labels, and setNumber passes each new figure to the scrolling label,
 * which does the counting. The figure's frame is measured again only when its number of digits
 * changes. Both measurements go through a temporary label, so they follow the font in use.
 */
#include "tools/memory/memory_view.h"

#include <algorithm>
#include <string>

#include "common/widgets/number_labels.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/label.h"

namespace {

constexpr double kMemoryViewWidth = 145;
constexpr double kMemoryViewGap = 5;
const platform::Color kMemoryViewGrey = platform::Color::fromRGB255(128, 128, 128);

// The 1000-point bound leaves short texts room to report their natural width on one line.
double memoryTextWidth(const std::string& text, const platform::Font& font) {
  platform::Label probe;
  probe.setFont(font);
  probe.setText(text);
  return probe.sizeThatFits({1000, 30}).width;
}

}  // namespace

MemoryView::MemoryView(platform::Point origin) : View(platform::Rect(origin.x, origin.y, kMemoryViewWidth, 25)) {
  setBackgroundColor(platform::Color::clearColor());
  const platform::Font titleFont = platform::Font::systemFont(16);
  const std::string title = platform::localizedString("clearFreeMemory");
  const double titleWidth = memoryTextWidth(title, titleFont);
  // Centres the pair for a sample three-digit figure, without counting the gap; the title does not
  // move when the real figure is longer or shorter.
  const double x = (kMemoryViewWidth - memoryTextWidth(title + "234MB", titleFont)) / 2;
  titleLabel_ = std::make_shared<platform::Label>(platform::Rect(x, 0, titleWidth, 30));
  titleLabel_->setBackgroundColor(platform::Color::clearColor());
  titleLabel_->setFont(titleFont);
  titleLabel_->setAdjustsFontSizeToFitWidth(true);
  titleLabel_->setTextColor(kMemoryViewGrey);
  titleLabel_->setText(title);
  labelMemory_ = std::make_shared<TextScrollingLabel>(platform::Rect(x + titleWidth + kMemoryViewGap, 0, 126, 30));
  labelMemory_->setBackgroundColor(platform::Color::clearColor());
  labelMemory_->setTextColor(kMemoryViewGrey);
  labelMemory_->setFont(platform::Font::systemFont(17));
  labelMemory_->setAfterText("MB");
  labelMemory_->setMinAnimationDuration(0.1);
  labelMemory_->setText("0MB");
  addSubview(titleLabel_);
  addSubview(labelMemory_);
}

void MemoryView::setNumber(int number, bool animated) {
  labelMemory_->setNumber(number, animated);
  const int digits = static_cast<int>(std::to_string(number < 0 ? -number : number).size());
  // Going from 99 to 100 resizes the label, from 100 to 250 does not. The number is handed over
  // first because updateFrame also measures the label's current text.
  if (digits != digits_) {
    updateFrame(number);
    digits_ = digits;
  }
}

// As wide as the text shown now and "MB" beside it, and never narrower than the number it counts
// to: a count that starts at "0MB" and ends at four digits would otherwise end cut.
void MemoryView::updateFrame(int number) {
  const platform::Font& font = labelMemory_->font();
  const double shown = memoryTextWidth(labelMemory_->text(), font) + memoryTextWidth("MB", font);
  const double coming = memoryTextWidth(std::to_string(number) + "MB", font);
  platform::Rect frame = labelMemory_->frame();
  frame.size.width = std::max(shown, coming);
  labelMemory_->setFrame(frame);
}

void MemoryView::cancelAnimationing() { labelMemory_->cancelAnimationing(); }
