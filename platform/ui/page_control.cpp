/*
 * Keeps two page numbers, the current one and the one whose dot is lit, and draws the dots centred
 * in the bounds. Changes of page from code, from a tap or from a new page count go through
 * setCurrentPage, which clamps and then lights the new dot unless display is deferred. Only
 * endTracking sends value changed, so setting the page from code is silent.
 */
#include "platform/ui/page_control.h"

#include <algorithm>

#include "platform/graphics/graphics_context.h"

namespace platform {

PageControl::PageControl(const Rect& frame) : Control(frame) { setOpaque(false); }

void PageControl::setNumberOfPages(int pages) {
  numberOfPages_ = std::max(0, pages);
  // Clamps the old page again under the new count: with page 2 current, going from 3 pages to 2
  // leaves page 1.
  setCurrentPage(currentPage_);
  setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
  // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs bounds in
  // order.
  currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
  if (!defersDisplay_) updateCurrentPageDisplay();
}

void PageControl::updateCurrentPageDisplay() {
  displayedPage_ = currentPage_;
  setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
  hidesForSinglePage_ = hides;
  setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& color) {
  pageColor_ = color;
  setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color) {
  currentPageColor_ = color;
  setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) {
  // The last dot adds its diameter, not a pitch: 4 pages take 3 * 16 + 7 = 55.
  double width = pages > 0 ? (pages - 1) * kDotPitch + kDotDiameter : 0;
  return {width, kHeight};
}

Size PageControl::sizeThatFits(Size) const { return sizeForNumberOfPages(numberOfPages_); }

void PageControl::drawRect(GraphicsContext& context, const Rect&) {
  if (showsNothing() || numberOfPages_ == 0) return;
  Size dots = sizeForNumberOfPages(numberOfPages_);
  double x = bounds().midX() - dots.width / 2;
  double y = bounds().midY() - kDotDiameter / 2;
  for (int page = 0; page < numberOfPages_; ++page) {
    context.setFillColor(page == displayedPage_ ? currentPageColor_ : pageColor_);
    context.fillEllipse(Rect(x + page * kDotPitch, y, kDotDiameter, kDotDiameter));
  }
}

void PageControl::endTracking(const Touch& touch, const Event&) {
  if (!isTouchInside() || showsNothing()) return;
  int step = touch.locationInView(this).x < bounds().midX() ? -1 : 1;
  int before = currentPage_;
  setCurrentPage(currentPage_ + step);
  // On the first or last page the clamp can undo the step, and then no event is sent.
  if (currentPage_ != before) sendActionsForControlEvents(ControlEvent::kValueChanged);
}

}  // namespace platform
