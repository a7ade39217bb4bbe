/*
 * Keeps page dots and navigation bar backgrounds showing the right pictures. Both page controls
 * hold one image view per dot and share a helper that hands out the pictures by index. For the
 * bars, a table links each live bar to its image, and a default drawer installed at start looks
 * the bar up there on drawing and falls back to the skin. Without that start call setImage still
 * sets the bar's background but remembers nothing.
 */
#include "common/widgets/page_controls.h"

#include <algorithm>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "platform/foundation/reset_registry.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"

using platform::Rect;

namespace {

constexpr const char* kSelectedDotImage = "pagecontrol_btn_selected.png";
constexpr const char* kNormalDotImage = "pagecontrol_btn.png";

std::shared_ptr<platform::Image> dotImage(bool selected) {
  return platform::Image::named(selected ? kSelectedDotImage : kNormalDotImage);
}

// The index counts all subviews, so dots are expected to be the only ones. A current page outside
// the range leaves no dot selected.
void imageDots(const std::vector<std::shared_ptr<platform::View>>& dots, int currentPage) {
  for (std::size_t i = 0; i < dots.size(); ++i) {
    if (auto dot = std::dynamic_pointer_cast<platform::ImageView>(dots[i])) {
      dot->setImage(dotImage(static_cast<int>(i) == currentPage));
    }
  }
}

// The address finds the bar without locking, and the weak pointer tells whether it still lives.
// Both are needed, because a new bar can get the address of one that is gone.
struct NavigationBarImage {
  std::weak_ptr<platform::View> bar;
  const platform::View* identity = nullptr;
  std::shared_ptr<const platform::Image> image;
};

// The bars' images; a bar that went away leaves an entry that no longer matches anything.
std::vector<NavigationBarImage>*& navigationBarImages() {
  // Stays null until initImageDictionary runs, which the other functions take as not installed.
  static std::vector<NavigationBarImage>* table = nullptr;
  return table;
}

}  // namespace

// --- UIPageControlEx --------------------------------------------------------------------------------

void UIPageControlEx::setNumberOfPages(int pages) {
  // New dots have no picture until setCurrentPage or layoutDots runs.
  numberOfPages_ = pages;
  while (static_cast<int>(subviews().size()) < pages) addSubview(std::make_shared<platform::ImageView>());
  double width = bounds().width();
  double y = bounds().height() / 2 - kDotSize;
  // An odd count centres the middle dot: width 100 with 3 pages starts at 50 - 13 - 4 = 33. An
  // even count puts the left edge of dot pages / 2 at the middle: 4 pages start at 50 - 26 = 24.
  double x = pages % 2 == 1 ? width / 2 - kDotPitch * (pages / 2) - kDotSize / 2 : width / 2 - kDotPitch * (pages / 2);
  for (int i = 0; i < pages; ++i) {
    subviews()[static_cast<std::size_t>(i)]->setFrame(Rect(x, y, kDotSize, kDotSize));
    x += kDotPitch;
  }
}

void UIPageControlEx::setCurrentPage(int page) {
  currentPage_ = page;
  layoutDots();
}

void UIPageControlEx::layoutDots() { imageDots(subviews(), currentPage_); }

// --- UIPageControlEX2 -------------------------------------------------------------------------------

void UIPageControlEX2::setNumberOfPages(int pages) {
  // The base goes first, because updateDotImages reads the page count back from it.
  PageControl::setNumberOfPages(pages);
  updateDotImages();
}

void UIPageControlEX2::setCurrentPage(int page) {
  PageControl::setCurrentPage(page);
  updateDotImages();
}

void UIPageControlEX2::endTracking(const platform::Touch& touch, const platform::Event& event) {
  // The base may change the page when the touch ends, so the pictures are refreshed afterwards.
  PageControl::endTracking(touch, event);
  updateDotImages();
}

void UIPageControlEX2::updateDotImages() {
  // Subviews are added or removed until there is exactly one per page, which makes the indexing
  // below valid. Three dots span two pitches and one diameter.
  int pages = numberOfPages();
  while (static_cast<int>(subviews().size()) < pages) addSubview(std::make_shared<platform::ImageView>());
  while (static_cast<int>(subviews().size()) > pages) subviews().back()->removeFromSuperview();
  // The dots stand where the platform's own would: centred, kDotPitch apart.
  double rowWidth = pages > 0 ? (pages - 1) * kDotPitch + kDotDiameter : 0;
  double x = (bounds().width() - rowWidth) / 2;
  double y = (bounds().height() - kDotDiameter) / 2;
  for (int i = 0; i < pages; ++i) {
    subviews()[static_cast<std::size_t>(i)]->setFrame(Rect(x + i * kDotPitch, y, kDotDiameter, kDotDiameter));
  }
  imageDots(subviews(), displayedPage());
}

void UIPageControlEX2::drawRect(platform::GraphicsContext&, const Rect&) {}

void UIPageControl_CvnExtension::assignWithNumberOfPages(platform::PageControl& control, int pages, int page) {
  control.setNumberOfPages(pages);
  control.setCurrentPage(page);
}

// Taking the derived type makes these calls reach its own setters, which also refresh the
// pictures.
void UIPageControl_CvnExtension::assignWithNumberOfPages(UIPageControlEX2& control, int pages, int page) {
  control.setNumberOfPages(pages);
  control.setCurrentPage(page);
}

// --- Navigation bars --------------------------------------------------------------------------------

void UINavigationBar_Additions::initImageDictionary() {
  // The table and its reset are set up once, but the drawer is installed on every call, so calling
  // again after a reset brings it back. The reset empties the table without deleting it.
  if (!navigationBarImages()) {
    navigationBarImages() = new std::vector<NavigationBarImage>;
    platform::registerReset("widgets.navigation_bar_images", [] {
      navigationBarImages()->clear();
      platform::NavigationBar::setDefaultBackgroundDrawer(nullptr);
    });
  }
  platform::NavigationBar::setDefaultBackgroundDrawer(
      [](platform::NavigationBar& bar, platform::GraphicsContext& context) { drawRect(bar, context); });
}

void UINavigationBar_Additions::setImage(platform::NavigationBar& bar, std::shared_ptr<const platform::Image> image) {
  bar.setBackgroundImage(image, platform::BarMetrics::Default);
  std::vector<NavigationBarImage>* table = navigationBarImages();
  if (!table) return;
  // Drops dead bars and this bar's earlier entry, so a bar has at most one entry and the table
  // does not keep growing.
  std::erase_if(*table, [&](const NavigationBarImage& entry) { return entry.bar.expired() || entry.identity == &bar; });
  // The bar must be owned by a shared_ptr; otherwise the weak pointer is empty and the entry
  // counts as expired. A null image is stored as well and leads back to the skin's picture.
  table->push_back({bar.weak_from_this(), &bar, std::move(image)});
  bar.setNeedsDisplay();
}

std::shared_ptr<const platform::Image> UINavigationBar_Additions::imageForBar(const platform::NavigationBar& bar) {
  std::vector<NavigationBarImage>* table = navigationBarImages();
  if (!table) return nullptr;
  for (const NavigationBarImage& entry : *table) {
    if (entry.identity == &bar && !entry.bar.expired()) return entry.image;
  }
  return nullptr;
}

void UINavigationBar_Additions::drawRect(platform::NavigationBar& bar, platform::GraphicsContext& context) {
  if (std::shared_ptr<const platform::Image> image = imageForBar(bar)) {
    context.drawImage(*image, Rect(0, 0, bar.bounds().width(), bar.bounds().height()));
    return;
  }
  drawImageName(bar, context, "navigationviewbackground.png");
}

void UINavigationBar_Additions::drawImageName(platform::NavigationBar& bar, platform::GraphicsContext& context,
                                              std::string_view name) {
  // The picture is looked up on each draw, so a redraw takes whatever the skin then supplies. If
  // there is none, nothing is painted.
  if (std::shared_ptr<platform::Image> image = UIImage_Skin::imageForName(name)) {
    context.drawImage(*image, Rect(0, 0, bar.bounds().width(), bar.bounds().height()));
  }
}
