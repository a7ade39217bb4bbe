#pragma once
// A page control: a row of dots, one per page, the current one drawn in its own colour. A tap on
// the left half of the control goes one page back, on the right half one page on, and sends value
// changed when the page moved. With defersCurrentPageDisplay the dots keep showing the old page
// until updateCurrentPageDisplay, so the caller can first scroll to the new one.
//
// Main thread only.

#include "platform/graphics/color.h"
#include "platform/ui/control.h"

namespace platform {

class PageControl : public Control {
 public:
  static constexpr double kDotDiameter = 7;
  static constexpr double kDotPitch = 16;
  static constexpr double kHeight = 36;

  explicit PageControl(const Rect& frame = {});

  int numberOfPages() const { return numberOfPages_; }
  // Negative counts become 0; the current page is kept within the pages.
  void setNumberOfPages(int pages);
  int currentPage() const { return currentPage_; }
  // Clamped to the pages.
  void setCurrentPage(int page);
  // With one page or none nothing is drawn and taps do nothing.
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides);
  bool defersCurrentPageDisplay() const { return defersDisplay_; }
  void setDefersCurrentPageDisplay(bool defers) { defersDisplay_ = defers; }
  void updateCurrentPageDisplay();
  // The page whose dot is drawn as current.
  int displayedPage() const { return displayedPage_; }

  const Color& pageIndicatorTintColor() const { return pageColor_; }
  void setPageIndicatorTintColor(const Color& color);
  const Color& currentPageIndicatorTintColor() const { return currentPageColor_; }
  void setCurrentPageIndicatorTintColor(const Color& color);

  // The room the dots of that many pages take.
  static Size sizeForNumberOfPages(int pages);
  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void endTracking(const Touch& touch, const Event& event) override;

 private:
  bool showsNothing() const { return hidesForSinglePage_ && numberOfPages_ <= 1; }

  int numberOfPages_ = 0;
  int currentPage_ = 0;
  int displayedPage_ = 0;
  bool hidesForSinglePage_ = false;
  bool defersDisplay_ = false;
  Color pageColor_ = Color::fromWhite(1, 0.3);
  Color currentPageColor_ = Color::whiteColor();
};

}  // namespace platform
