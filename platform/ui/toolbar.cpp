/*
 * Sets the views of bar button items in a row and draws the band behind them. setItems links the
 * items to this bar and asks for layout at once; layoutSubviews first measures everything to learn
 * what the flexible spaces share, then places the views from left to right. The views placed are
 * remembered so that the next layout can take out those no longer shown.
 */
#include "platform/ui/toolbar.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"

namespace platform {

Toolbar::Toolbar(const Rect& frame) : View(frame) {
  setOpaque(false);
  setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleTopMargin);
}

Toolbar::~Toolbar() {
  for (const std::shared_ptr<BarButtonItem>& item : items_) {
    if (item->bar_.lock().get() == this) item->bar_.reset();
  }
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool /*animated*/) {
  // Null entries go first, as the loops here and in the layout dereference each item.
  std::erase(items, nullptr);
  items_ = std::move(items);
  for (const std::shared_ptr<BarButtonItem>& item : items_) item->bar_ = weak_from_this();
  setNeedsLayout();
  layoutIfNeeded();
}

void Toolbar::setBarStyle(BarStyle style) {
  barStyle_ = style;
  setNeedsDisplay();
}

void Toolbar::setTintColor(const Color& color) {
  tintColor_ = color;
  setNeedsDisplay();
}

void Toolbar::setTranslucent(bool translucent) {
  translucent_ = translucent;
  setNeedsDisplay();
}

void Toolbar::setBackgroundImage(std::shared_ptr<const Image> image) {
  backgroundImage_ = std::move(image);
  setNeedsDisplay();
}

void Toolbar::drawRect(GraphicsContext& context, const Rect&) {
  if (backgroundImage_) {
    context.drawImage(*backgroundImage_, bounds());
    return;
  }
  drawBarBackground(context, bounds(), barStyle_, tintColor_, translucent_);
}

Size Toolbar::sizeThatFits(Size) const { return {bounds().width(), kHeight}; }

// A width set on the item wins over its view's. Flexible spaces count as 0, because their share is
// known only after the rest is summed.
double Toolbar::itemWidth(BarButtonItem& item) {
  if (item.isFlexibleSpace()) return 0;
  if (item.isFixedSpace()) return item.width();
  std::shared_ptr<View> view = item.view();
  if (item.width() > 0) return item.width();
  return view ? view->frame().width() : 0;
}

void Toolbar::layoutSubviews() {
  double used = 0;
  int flexible = 0;
  // Starts at -1 because n items have n - 1 gaps. Flexible spaces add none, and the placing loop
  // below must count the same way.
  int gaps = -1;
  for (const std::shared_ptr<BarButtonItem>& item : items_) {
    used += itemWidth(*item);
    if (item->isFlexibleSpace()) {
      ++flexible;
    } else {
      ++gaps;
    }
  }
  used += std::max(0, gaps) * kItemGap;
  // With two 50-point items around one flexible space in 320 points, 110 are used and 186 are
  // free, so the second item spans 258 to 308, just inside the margin.
  double free = std::max(0.0, bounds().width() - 2 * kEdgeMargin - used);
  double share = flexible > 0 ? free / flexible : 0;

  std::vector<std::shared_ptr<View>> placed;
  double x = kEdgeMargin;
  bool first = true;
  for (const std::shared_ptr<BarButtonItem>& item : items_) {
    if (item->isFlexibleSpace()) {
      x += share;
      continue;
    }
    if (!first) x += kItemGap;
    first = false;
    double width = itemWidth(*item);
    if (std::shared_ptr<View> view = item->view()) {
      double height = view->frame().height();
      // Only the frame is rounded; x keeps its fraction, so rounding errors do not add up along
      // the bar.
      view->setFrame(Rect(std::round(x), std::round((kHeight - height) / 2), width, height));
      if (view->superview().get() != this) addSubview(view);
      placed.push_back(view);
    }
    x += width;
  }
  for (const std::shared_ptr<View>& view : placed_) {
    bool stillShown = std::find(placed.begin(), placed.end(), view) != placed.end();
    // A view that has since moved to another parent is left there.
    if (!stillShown && view->superview().get() == this) view->removeFromSuperview();
  }
  placed_ = std::move(placed);
}

}  // namespace platform
