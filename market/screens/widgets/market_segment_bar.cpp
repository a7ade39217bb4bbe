/*
 * Draws a segmented control by hand while leaving selection and touch handling to the base class.
 * A touch reaches the delegate through the base class's value-changed event, and selectIndex
 * reaches it directly; both end in tellDelegate. Drawing and the pressed-segment hit test share
 * styledSegmentRects, so what is painted and what lights up agree. highlighted_ is set when a
 * touch begins and cleared when it ends or is cancelled.
 */
#include "market/screens/widgets/market_segment_bar.h"

#include <algorithm>

#include "platform/foundation/string_table.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/touch.h"

using platform::Rect;

namespace {

constexpr double kSegmentBarImageCap = 10;

// Null when no picture has that name; drawRect then leaves out that layer and still draws the
// rest.
std::shared_ptr<platform::Image> segmentBarPicture(const char* name) {
  std::shared_ptr<const platform::Image> image = platform::Image::named(name);
  return image ? image->stretchable(kSegmentBarImageCap, kSegmentBarImageCap) : nullptr;
}

}  // namespace

std::shared_ptr<MarketSegmentBar> MarketSegmentBar::setupSegmentedControlWithTitles(const Rect& frame,
                                                                                   const std::vector<std::string>& titles) {
  auto bar = std::make_shared<MarketSegmentBar>(titles);
  bar->setFrame(frame);
  return bar;
}

std::shared_ptr<MarketSegmentBar> MarketSegmentBar::setupSegmentedControl1(const Rect& frame) {
  return setupSegmentedControlWithTitles(frame, {platform::localizedString("market_newest"),
                                                 platform::localizedString("market_hottest"),
                                                 platform::localizedString("market_necessary")});
}

MarketSegmentBar::MarketSegmentBar(const std::vector<std::string>& titles)
    : SegmentedControl(std::vector<platform::SegmentItem>(titles.begin(), titles.end())) {
  setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleRightMargin |
                      platform::Autoresizing::kFlexibleBottomMargin);
  // With no titles there is no segment 0 to select.
  if (numberOfSegments() > 0) setSelectedSegmentIndex(0);
  addTarget(this, "segmentTouched:", [this](platform::Control&) { tellDelegate(); },
            platform::ControlEvent::kValueChanged);
}

void MarketSegmentBar::selectIndex(int index) {
  if (index < 0 || index >= numberOfSegments() || index == selectedSegmentIndex()) return;
  // Set before telling, because tellDelegate reads the index back from the control.
  setSelectedSegmentIndex(index);
  tellDelegate();
}

void MarketSegmentBar::tellDelegate() {
  // The locked pointer keeps the delegate alive through the call; one already gone is skipped.
  if (auto delegate = delegate_.lock()) delegate->segmentBarDidSelectIndex(*this, selectedSegmentIndex());
}

// Splits the content width evenly: 300 points over three segments gives rects 100 wide, starting
// 0, 100 and 200 points from the content's left edge. Bounds smaller than the insets give zero
// sizes, not negative ones, and no segments gives an empty list without dividing by zero.
std::vector<Rect> MarketSegmentBar::styledSegmentRects() const {
  const Rect content(kContentInsets.left, kContentInsets.top,
                     std::max(0.0, bounds().width() - kContentInsets.left - kContentInsets.right),
                     std::max(0.0, bounds().height() - kContentInsets.top - kContentInsets.bottom));
  std::vector<Rect> rects;
  const int count = numberOfSegments();
  for (int index = 0; index < count; ++index) {
    const double width = content.width() / count;
    rects.emplace_back(content.minX() + width * index, content.minY(), width, content.height());
  }
  return rects;
}

// Only x decides. The right edge is excluded, so a point on a shared edge belongs to the segment
// on its right; a point in the side insets gives kNoSegment.
int MarketSegmentBar::styledSegmentAt(platform::Point point) const {
  const std::vector<Rect> rects = styledSegmentRects();
  for (std::size_t index = 0; index < rects.size(); ++index) {
    if (point.x >= rects[index].minX() && point.x < rects[index].maxX()) return static_cast<int>(index);
  }
  return kNoSegment;
}

bool MarketSegmentBar::beginTracking(const platform::Touch& touch, const platform::Event& event) {
  const bool tracking = SegmentedControl::beginTracking(touch, event);
  // A touch the base class turns down lights nothing.
  highlighted_ = tracking ? styledSegmentAt(touch.locationInView(this)) : kNoSegment;
  setNeedsDisplay();
  return tracking;
}

void MarketSegmentBar::endTracking(const platform::Touch& touch, const platform::Event& event) {
  // Cleared before the base class runs, so anything it sets off already finds nothing highlighted.
  highlighted_ = kNoSegment;
  SegmentedControl::endTracking(touch, event);
}

void MarketSegmentBar::cancelTracking(const platform::Event& event) {
  highlighted_ = kNoSegment;
  SegmentedControl::cancelTracking(event);
}

void MarketSegmentBar::drawRect(platform::GraphicsContext& context, const Rect&) {
  if (auto background = segmentBarPicture("segment_unSelect.png")) context.drawImage(*background, bounds());
  const std::vector<Rect> rects = styledSegmentRects();
  std::shared_ptr<platform::Image> selected = segmentBarPicture("segment_select.png");
  std::shared_ptr<const platform::Image> separator = platform::Image::named("segmented-separator.png");
  const platform::Font font = platform::Font::named("Arial", kTitleSize);
  for (std::size_t index = 0; index < rects.size(); ++index) {
    const int segment = static_cast<int>(index);
    const bool chosen = segment == selectedSegmentIndex();
    // Pressed and selected segments share one picture; only the title colour below tells them
    // apart.
    if ((chosen || segment == highlighted_) && selected) {
      context.drawImage(*selected, rects[index]);
    }
    // One point wide on the left edge of each segment but the first, drawn over the selected
    // picture on either side.
    if (index > 0 && separator) {
      context.drawImage(*separator, Rect(rects[index].minX(), rects[index].minY(), 1, rects[index].height()));
    }
    const double line = font.lineHeight();
    context.setFillColor(chosen ? selectedTitleColor() : platform::Color::whiteColor());
    // A box one line high, centred on the segment: with midY 18 and a 20-point line it starts at
    // 8. Two points are kept free on each side.
    context.drawText(titleForSegment(segment),
                     Rect(rects[index].minX() + 2, rects[index].midY() - line / 2,
                          std::max(0.0, rects[index].width() - 4), line),
                     font, platform::TextOptions{platform::TextAlignment::Center, platform::LineBreakMode::TruncateTail, 1});
  }
}
