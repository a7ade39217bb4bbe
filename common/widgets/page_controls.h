#pragma once
// Page controls drawn with the application's own dot pictures, the page-control shorthand, and
// the navigation bars' background.
//
// UIPageControlEx: a plain view whose dots are its own 8 × 8 image subviews, 13 points apart and
// centred; "pagecontrol_btn_selected.png" marks the current page and "pagecontrol_btn.png" the
// others (application pictures, not the skin's). Lowering the page count keeps the extra dots,
// which take images again on the next setCurrentPage.
// UIPageControlEX2: the platform's page control with its dots shown by the same two pictures.
//
// UINavigationBar_Additions: every navigation bar draws its own image when one was set through
// setImage, and otherwise the skin's "navigationviewbackground.png". initImageDictionary, called
// once at start, installs this for all bars. A bar keeps its image after a skin change until it
// is set again. The table holds bars weakly.
//
// Main thread only.

#include <memory>
#include <string_view>

#include "platform/ui/page_control.h"
#include "platform/ui/view.h"

namespace platform {
class GraphicsContext;
class Image;
class NavigationBar;
}  // namespace platform

class UIPageControlEx : public platform::View {
 public:
  static constexpr double kDotSize = 8;
  static constexpr double kDotPitch = 13;

  using View::View;

  int numberOfPages() const { return numberOfPages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return currentPage_; }
  void setCurrentPage(int page);
  // Gives the dots their pictures for the present page.
  void layoutDots();

 private:
  int numberOfPages_ = 0;
  int currentPage_ = 0;
};

class UIPageControlEX2 : public platform::PageControl {
 public:
  using PageControl::PageControl;

  void setNumberOfPages(int pages);
  void setCurrentPage(int page);
  void endTracking(const platform::Touch& touch, const platform::Event& event) override;
  // One picture per dot, the selected one at the current page.
  void updateDotImages();
  // The platform's dots are replaced by the picture subviews.
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
};

namespace UIPageControl_CvnExtension {
void assignWithNumberOfPages(platform::PageControl& control, int pages, int page);
void assignWithNumberOfPages(UIPageControlEX2& control, int pages, int page);
}  // namespace UIPageControl_CvnExtension

namespace UINavigationBar_Additions {
// Creates the table (once) and makes every bar without a background image draw through drawRect.
void initImageDictionary();
// Sets the bar's background image and remembers it for the bar.
void setImage(platform::NavigationBar& bar, std::shared_ptr<const platform::Image> image);
// The bar's remembered image, or null.
std::shared_ptr<const platform::Image> imageForBar(const platform::NavigationBar& bar);
// The bar's remembered image, else the skin's default, over the whole bar.
void drawRect(platform::NavigationBar& bar, platform::GraphicsContext& context);
void drawImageName(platform::NavigationBar& bar, platform::GraphicsContext& context, std::string_view name);
}  // namespace UINavigationBar_Additions
