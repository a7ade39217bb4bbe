/*
 * Shows a row of items as one control each and highlights the selected one. setItems builds the
 * controls, layoutSubviews spreads them evenly, and refreshItemViews copies selectedItem_ into
 * their selected flags, so that field is the single source of the selection. A touch lifted inside
 * an item's control comes back through itemTapped, which asks the delegate, selects and reports.
 * The icon, title and badge are drawn by the item's control, the background by the bar.
 */
#include "platform/ui/tab_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/tab_bar_item.h"

namespace platform {

namespace {

constexpr double kIconTop = 4;
constexpr double kIconSize = 30;
constexpr double kTitleTop = 35;
constexpr double kTitleHeight = 12;
constexpr double kBadgeHeight = 20;
const Color kSelectedBlue = Color::fromRGB255(40, 160, 255);

// Where an image goes in the icon's square: its own size, shrunk to fit, centred at the top.
Rect iconRect(const Image& image, double middle) {
  Size size = image.size();
  // Images are never enlarged, as the 1.0 caps the scale, and the lower limit of 1 on each side
  // avoids dividing by zero for an empty image. A 60 × 40 image gets min(1, 0.5, 0.75) = 0.5, so
  // it is drawn 30 × 20 and placed 4 + 5 = 9 points down.
  double scale = std::min({1.0, kIconSize / std::max(size.width, 1.0), kIconSize / std::max(size.height, 1.0)});
  Size fitted{size.width * scale, size.height * scale};
  return Rect(std::round(middle - fitted.width / 2), kIconTop + std::round((kIconSize - fitted.height) / 2),
              fitted.width, fitted.height);
}

void drawBadge(GraphicsContext& context, const std::string& text, Point topLeft) {
  Font font = Font::boldSystemFont(13);
  // Six points of room on each side of the text, and at least as wide as high: text 7 wide gives
  // 19, raised to 20, which is a circle; text 21 wide gives 33.
  double width = std::max(kBadgeHeight, std::ceil(measureText(text, font).width) + 12);
  Rect pill(topLeft, {width, kBadgeHeight});
  // The shadow is for the filled pill only; restoring the state keeps it off the white ring and
  // the text.
  context.saveState();
  context.setShadow({0, 1}, 2, Color::fromWhite(0, 0.5));
  context.addRoundedRect(pill, kBadgeHeight / 2);
  context.setFillColor(Color::fromRGB255(220, 20, 20));
  context.fillPath();
  context.restoreState();
  context.addRoundedRect(pill.insetBy(1, 1), kBadgeHeight / 2 - 1);
  context.setStrokeColor(Color::whiteColor());
  context.setLineWidth(2);
  context.strokePath();
  context.setFillColor(Color::whiteColor());
  TextOptions options;
  options.alignment = TextAlignment::Center;
  options.numberOfLines = 1;
  context.drawText(text, Rect(pill.minX(), pill.minY() + 2, width, kBadgeHeight - 2), font, options);
}

}  // namespace

// Shows one item and reports taps on it to the bar.
class TabBar::ItemView : public Control {
 public:
  ItemView(TabBar& bar, std::shared_ptr<TabBarItem> item) : bar_(&bar), item_(std::move(item)) {
    setOpaque(false);
    addTarget(this, "tabBarItemTapped", [this](Control&) {
      if (bar_) bar_->itemTapped(item_);
    }, ControlEvent::kTouchUpInside);
    itemObservation_ = item_->observe([this](TabBarItem&, std::string_view) {
      setEnabled(item_->isEnabled());
      setNeedsDisplay();
    });
    // The item may already be disabled when the view is made.
    setEnabled(item_->isEnabled());
  }

  const std::shared_ptr<TabBarItem>& item() const { return item_; }
  // The bar goes before a view someone else still holds.
  void detachFromBar() { bar_ = nullptr; }

  void drawRect(GraphicsContext& context, const Rect&) override {
    bool selected = isSelected();
    Rect box = bounds();
    if (selected) drawSelection(context, box);
    context.saveState();
    if (!isEnabled()) context.setAlpha(0.4);
    drawIcon(context, box, selected);
    context.setFillColor(selected ? Color::whiteColor() : Color::fromWhite(0.6));
    TextOptions options;
    options.alignment = TextAlignment::Center;
    options.numberOfLines = 1;
    options.lineBreak = LineBreakMode::TruncateTail;
    context.drawText(item_->title(), Rect(box.minX() + 2, kTitleTop, box.width() - 4, kTitleHeight),
                     Font::boldSystemFont(10), options);
    context.restoreState();
    // Drawn after the restore, so the badge of a disabled item keeps its full strength.
    if (const std::optional<std::string>& badge = item_->badgeValue()) {
      drawBadge(context, *badge, {std::round(box.midX() + 6), 1});
    }
  }

 protected:
  void stateDidChange() override { setNeedsDisplay(); }

 private:
  void drawSelection(GraphicsContext& context, const Rect& box) const {
    Rect area = box.insetBy(2, 2);
    if (!bar_) return;
    if (const std::shared_ptr<const Image>& indicator = bar_->selectionIndicatorImage()) {
      context.drawImage(*indicator, area);
      return;
    }
    context.addRoundedRect(area, 4);
    context.setFillColor(Color::fromWhite(1, 0.12));
    context.fillPath();
  }

  void drawIcon(GraphicsContext& context, const Rect& box, bool selected) const {
    // A selected image is drawn in its own colours; without one, the plain image serves as a mask
    // that is filled with the tint.
    if (selected && item_->selectedImage()) {
      context.drawImage(*item_->selectedImage(), iconRect(*item_->selectedImage(), box.midX()));
      return;
    }
    const std::shared_ptr<const Image>& image = item_->image();
    if (!image) return;
    // The phone draws tab icons as shapes: grey, or the selection colour while selected.
    Rect rect = iconRect(*image, box.midX());
    Color tint = bar_ && !bar_->selectedImageTintColor().isClear() ? bar_->selectedImageTintColor() : kSelectedBlue;
    context.saveState();
    context.clipToMask(*image, rect);
    context.setFillColor(selected ? tint : Color::fromWhite(0.55));
    context.fillRect(rect);
    context.restoreState();
  }

  TabBar* bar_;
  std::shared_ptr<TabBarItem> item_;
  ScopedObservation itemObservation_;  // ends with the view
};

TabBar::TabBar(const Rect& frame) : View(frame) {
  setOpaque(false);
  setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleTopMargin);
}

// Others may still hold item views they got from viewForItem, so the views' plain pointers to the
// bar must be cleared before it goes.
TabBar::~TabBar() {
  for (const std::shared_ptr<ItemView>& view : itemViews_) view->detachFromBar();
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool /*animated*/) {
  std::erase(items, nullptr);
  for (const std::shared_ptr<ItemView>& view : itemViews_) {
    view->detachFromBar();
    view->removeFromSuperview();
  }
  itemViews_.clear();
  items_ = std::move(items);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto view = std::make_shared<ItemView>(*this, items_[i]);
    // In item order, below anything laid over the bar.
    insertSubview(view, i);
    itemViews_.push_back(std::move(view));
  }
  // A selected item that is also among the new ones stays selected; otherwise the bar is left with
  // no selection, not with the first item.
  if (selectedItem_ && std::find(items_.begin(), items_.end(), selectedItem_) == items_.end()) selectedItem_.reset();
  refreshItemViews();
  setNeedsLayout();
  layoutIfNeeded();
}

void TabBar::setSelectedItem(std::shared_ptr<TabBarItem> item) {
  if (item && std::find(items_.begin(), items_.end(), item) == items_.end()) item.reset();
  selectedItem_ = std::move(item);
  refreshItemViews();
}

void TabBar::refreshItemViews() {
  // setItems drops null items, so a null selection matches no view and clears them all.
  for (const std::shared_ptr<ItemView>& view : itemViews_) view->setSelected(view->item() == selectedItem_);
}

void TabBar::itemTapped(const std::shared_ptr<TabBarItem>& item) {
  // Kept alive while the delegate may replace the items.
  std::shared_ptr<TabBarItem> tapped = item;
  // The delegate is asked before anything changes, so a refusal leaves the old selection. If it
  // replaced the items meanwhile, setSelectedItem finds the tapped one gone and selects none.
  if (delegate_ && !delegate_->tabBarShouldSelectItem(*this, *tapped)) return;
  setSelectedItem(tapped);
  if (delegate_) delegate_->tabBarDidSelectItem(*this, *tapped);
}

std::shared_ptr<Control> TabBar::viewForItem(const TabBarItem& item) const {
  for (const std::shared_ptr<ItemView>& view : itemViews_) {
    if (view->item().get() == &item) return view;
  }
  return nullptr;
}

void TabBar::setBackgroundImage(std::shared_ptr<const Image> image) {
  backgroundImage_ = std::move(image);
  setNeedsDisplay();
}

void TabBar::setSelectionIndicatorImage(std::shared_ptr<const Image> image) {
  selectionIndicatorImage_ = std::move(image);
  // Each item's view draws the indicator itself, so the views need redrawing and not the bar.
  for (const std::shared_ptr<ItemView>& view : itemViews_) view->setNeedsDisplay();
}

void TabBar::setTintColor(const Color& color) {
  tintColor_ = color;
  setNeedsDisplay();
}

void TabBar::setSelectedImageTintColor(const Color& color) {
  selectedImageTintColor_ = color;
  for (const std::shared_ptr<ItemView>& view : itemViews_) view->setNeedsDisplay();
}

Size TabBar::sizeThatFits(Size) const { return {bounds().width(), kHeight}; }

void TabBar::layoutSubviews() {
  if (itemViews_.empty()) return;
  double count = static_cast<double>(itemViews_.size());
  // Whole-point widths, with what is left over split between the two ends. With 320 points and
  // three items, each is 106 wide, the margin is 1 and they start at 1, 107 and 213.
  double width = std::floor(bounds().width() / count);
  double margin = std::floor((bounds().width() - width * count) / 2);
  for (std::size_t i = 0; i < itemViews_.size(); ++i) {
    itemViews_[i]->setFrame(Rect(margin + width * static_cast<double>(i), 0, width, kHeight));
  }
}

void TabBar::drawRect(GraphicsContext& context, const Rect&) {
  Rect box = bounds();
  if (backgroundImage_) {
    context.drawImage(*backgroundImage_, box);
    return;
  }
  Color base = tintColor_.isClear() ? Color::fromWhite(0.1) : tintColor_;
  // Moves each channel the given share of the way to white: 0.1 lightened by 0.25 becomes 0.1 +
  // 0.9 × 0.25 = 0.325.
  auto lighter = [&](double by) {
    return Color::fromRGB(base.red + (1 - base.red) * by, base.green + (1 - base.green) * by,
                          base.blue + (1 - base.blue) * by);
  };
  // The two stops at 0.5 make a hard edge across the middle: the upper half fades but stays
  // lighter than the base, and the lower half is flat.
  Gradient gloss{{{0, lighter(0.25)}, {0.5, lighter(0.1)}, {0.5, base}, {1, base}}};
  context.saveState();
  context.clipToRect(box);
  context.drawLinearGradient(gloss, {0, box.minY()}, {0, box.maxY()});
  context.restoreState();
  context.setFillColor(Color::fromWhite(0, 0.8));
  context.fillRect(Rect(box.minX(), box.minY(), box.width(), 1));
}

}  // namespace platform
