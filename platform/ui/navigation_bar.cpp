/*
 * Keeps a stack of navigation items and shows the last one as a bar: back button or left items,
 * right items, and a title in the room between. A change to the stack goes through itemsChanged,
 * which lays the bar out at once. layoutSubviews places the sides first, because the title needs
 * the edges they leave, and then removes views from the previous layout that are no longer used.
 * Items point back to the bar weakly, and attach and detach keep those pointers in step with the
 * stack. Drawing the background is separate and only needs a redraw, not a layout.
 */
#include "platform/ui/navigation_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"

namespace platform {

namespace {

constexpr double kEdgeMargin = 5;
constexpr double kItemGap = 6;
constexpr double kTitleGap = 8;
constexpr double kBackButtonMaximumWidth = 150;

// The back button's box: pointed at the left, rounded at the right, darker than the bar.
std::shared_ptr<const Image> backButtonBackground() {
  constexpr double kWidth = 20;
  constexpr double kHeight = BarButtonItem::kButtonHeight;
  GraphicsContext context({kWidth, kHeight}, kMainScreenScale);
  // Traced anew for the fill, the clip and the stroke, as each uses up the path. The outer edges
  // lie at half points so that the 1-point line, reaching 0.5 to either side, stays inside the
  // picture: at 0.5 it covers 0 to 1.
  auto outline = [&] {
    context.beginPath();
    context.moveTo({0.5, kHeight / 2});
    context.lineTo({11, 0.5});
    context.lineTo({kWidth - 5, 0.5});
    context.quadCurveTo({kWidth - 0.5, 0.5}, {kWidth - 0.5, 5});
    context.lineTo({kWidth - 0.5, kHeight - 5});
    context.quadCurveTo({kWidth - 0.5, kHeight - 0.5}, {kWidth - 5, kHeight - 0.5});
    context.lineTo({11, kHeight - 0.5});
    context.closePath();
  };
  outline();
  context.setFillColor(Color::fromWhite(0, 0.28));
  context.fillPath();
  context.saveState();
  outline();
  context.clip();
  // Two stops at 0.5 make a hard edge halfway down: a white sheen above it, and below it a shade
  // darkening from clear to 0.1 black.
  Gradient gloss{{{0, Color::fromWhite(1, 0.22)}, {0.5, Color::fromWhite(1, 0.06)}, {0.5, Color::fromWhite(0, 0)},
                  {1, Color::fromWhite(0, 0.1)}}};
  context.drawLinearGradient(gloss, {0, 0}, {0, kHeight});
  // Lifts the clip before stroking; otherwise the half of the line outside the path would be cut
  // away.
  context.restoreState();
  outline();
  context.setStrokeColor(Color::fromWhite(0, 0.45));
  context.setLineWidth(1);
  context.strokePath();
  std::shared_ptr<Image> made = context.makeImage();
  if (!made) return nullptr;
  // Of the 20 points of width, 14 are kept at the left and 5 at the right, which leaves the column
  // from 14 to 15 to stretch. The top and bottom edges are straight there, so the point and the
  // corners keep their shape.
  return made->resizable(EdgeInsets{14, 14, 15, 5});
}

std::size_t metricsIndex(BarMetrics metrics) { return metrics == BarMetrics::LandscapePhone ? 1 : 0; }

}  // namespace

NavigationBar::NavigationBar(const Rect& frame) : View(frame), titleLabel_(std::make_shared<Label>()) {
  setOpaque(false);
  setAutoresizingMask(Autoresizing::kFlexibleWidth);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setLineBreakMode(LineBreakMode::TruncateTail);
  styleTitleLabel();
}

NavigationBar::~NavigationBar() {
  for (const std::shared_ptr<NavigationItem>& item : items_) detach(*item);
}

// --- Items -----------------------------------------------------------------------------------------------

void NavigationBar::attach(NavigationItem& item) {
  // weak_from_this is empty unless a shared pointer owns the bar, so a bar must be made that way
  // for its items to find it.
  item.bar_ = weak_from_this();
}

void NavigationBar::detach(NavigationItem& item) {
  // An item that has since been given to another bar keeps its pointer to that one.
  if (item.bar_.lock().get() == this) item.bar_.reset();
}

// The old items are detached before the new ones are attached, so an item in both lists ends up
// attached. Nulls are dropped here, which lets the other methods dereference items without a
// check.
void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool /*animated*/) {
  for (const std::shared_ptr<NavigationItem>& item : items_) detach(*item);
  std::erase(items, nullptr);
  items_ = std::move(items);
  for (const std::shared_ptr<NavigationItem>& item : items_) attach(*item);
  itemsChanged();
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool /*animated*/) {
  // An item already in the stack is not pushed again, nor moved to the top.
  if (!item || std::find(items_.begin(), items_.end(), item) != items_.end()) return;
  attach(*item);
  items_.push_back(std::move(item));
  itemsChanged();
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItem(bool /*animated*/) {
  if (items_.empty()) return nullptr;
  std::shared_ptr<NavigationItem> popped = items_.back();
  items_.pop_back();
  detach(*popped);
  itemsChanged();
  return popped;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const { return items_.empty() ? nullptr : items_.back(); }

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
  return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::itemsChanged() {
  // Needed first, as layoutIfNeeded acts only on a view marked for layout.
  setNeedsLayout();
  // Laid out at once, so that what the bar shows is current before the next turn of the loop.
  layoutIfNeeded();
}

void NavigationBar::backButtonTapped() {
  // The shared pointer keeps the item alive past the pop, so the delegate can still be given it
  // afterwards. The delegate may refuse the pop; this question is asked only for taps, as
  // popNavigationItem itself never consults the delegate.
  std::shared_ptr<NavigationItem> top = topItem();
  if (!top) return;
  if (delegate_ && !delegate_->navigationBarShouldPopItem(*this, *top)) return;
  popNavigationItem(true);
  if (delegate_) delegate_->navigationBarDidPopItem(*this, *top);
}

// --- Look --------------------------------------------------------------------------------------------------

void NavigationBar::setBarStyle(BarStyle style) {
  barStyle_ = style;
  setNeedsDisplay();
}

void NavigationBar::setTintColor(const Color& color) {
  tintColor_ = color;
  setNeedsDisplay();
}

void NavigationBar::setTranslucent(bool translucent) {
  translucent_ = translucent;
  setNeedsDisplay();
}

void NavigationBar::setBackgroundImage(std::shared_ptr<const Image> image, BarMetrics metrics) {
  backgroundImages_[metricsIndex(metrics)] = std::move(image);
  setNeedsDisplay();
}

std::shared_ptr<const Image> NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const {
  return backgroundImages_[metricsIndex(metrics)];
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes) {
  titleAttributes_ = std::move(attributes);
  styleTitleLabel();
  // A new font changes the measured width of the title, so its frame has to be worked out again.
  setNeedsLayout();
}

// Fills each attribute left unset with the standard look. The constructor calls it too, so the
// label is styled before any attributes are given.
void NavigationBar::styleTitleLabel() {
  titleLabel_->setFont(titleAttributes_.font.value_or(Font::boldSystemFont(20)));
  titleLabel_->setTextColor(titleAttributes_.textColor.value_or(Color::whiteColor()));
  titleLabel_->setShadowColor(titleAttributes_.textShadowColor.value_or(Color::fromWhite(0, 0.5)));
  titleLabel_->setShadowOffset(titleAttributes_.textShadowOffset.value_or(Size{0, -1}));
}

namespace {

// One drawer shared by all bars. A reset empties it instead of deleting it, so the reference
// returned here stays valid.
NavigationBar::BackgroundDrawer& defaultBackgroundDrawer() {
  static NavigationBar::BackgroundDrawer* drawer = [] {
    auto* created = new NavigationBar::BackgroundDrawer;
    registerReset("ui.navigation_bar.background", [created] { *created = nullptr; });
    return created;
  }();
  return *drawer;
}

}  // namespace

void NavigationBar::setDefaultBackgroundDrawer(BackgroundDrawer drawer) { defaultBackgroundDrawer() = std::move(drawer); }

// The first source present wins: the bar's own picture for the default metrics, then the shared
// drawer, then the standard background made from style, tint and translucency.
void NavigationBar::drawRect(GraphicsContext& context, const Rect&) {
  if (std::shared_ptr<const Image> image = backgroundImageForBarMetrics(BarMetrics::Default)) {
    context.drawImage(*image, bounds());
    return;
  }
  if (const BackgroundDrawer& drawer = defaultBackgroundDrawer()) {
    drawer(*this, context);
    return;
  }
  drawBarBackground(context, bounds(), barStyle_, tintColor_, translucent_);
}

// Ignores the size offered: the width stays as it is and the height is fixed.
Size NavigationBar::sizeThatFits(Size) const { return {bounds().width(), kHeight}; }

// --- Layout --------------------------------------------------------------------------------------------------

std::shared_ptr<Button> NavigationBar::backButton() const {
  // The button is kept for reuse after it leaves the bar, so its superview tells whether it is
  // showing.
  if (!backButton_ || backButton_->superview().get() != this) return nullptr;
  return backButton_;
}

bool NavigationBar::showsBackButton() const {
  std::shared_ptr<NavigationItem> top = topItem();
  // Needs at least two items in the stack. Left items of the top one take the back button's place.
  return top && backItem() && !top->hidesBackButton() && top->leftBarButtonItems().empty();
}

std::string NavigationBar::backTitle() const {
  // There must be a back item, which showsBackButton has checked before layoutSubviews calls this.
  // An untitled back bar button item falls through to the previous item's title, and an empty one
  // of those to the system's word.
  std::shared_ptr<NavigationItem> previous = backItem();
  if (const std::shared_ptr<BarButtonItem>& item = previous->backBarButtonItem(); item && !item->title().empty()) {
    return item->title();
  }
  if (!previous->title().empty()) return previous->title();
  // The system's own title, in the person's language.
  return localizedString("navigation_back", "Back");
}

// Lays items inwards from `start` and returns the edge for the next one, gap included. In a bar
// 320 wide, a 40-point item from the left sits at 5 and gives 5 + 40 + 6 = 51; from the right,
// starting at 315, it sits at 275 and gives 269. Items without a view take no room.
double NavigationBar::placeItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, double start,
                                 bool fromLeft, std::vector<std::shared_ptr<View>>& placed) {
  double edge = start;
  for (const std::shared_ptr<BarButtonItem>& item : items) {
    std::shared_ptr<View> view = item ? item->view() : nullptr;
    if (!view) continue;
    item->bar_ = weak_from_this();
    Size size = view->frame().size;
    // A positive width set on the item overrides the view's own.
    if (item->width() > 0) size.width = item->width();
    double x = fromLeft ? edge : edge - size.width;
    view->setFrame(Rect(x, std::round((kHeight - size.height) / 2), size.width, size.height));
    if (view->superview().get() != this) addSubview(view);
    placed.push_back(view);
    edge = fromLeft ? edge + size.width + kItemGap : edge - size.width - kItemGap;
  }
  return edge;
}

// Places the title view or, without one, the label between `left` and `right`, centred on the bar
// instead of on that room where it fits.
void NavigationBar::placeTitle(double left, double right, std::vector<std::shared_ptr<View>>& placed) {
  std::shared_ptr<NavigationItem> top = topItem();
  if (!top) return;
  double middle = bounds().width() / 2;
  auto centred = [&](double width) {
    // Centred if possible, else shifted just clear of the sides: in a bar 320 wide a 160-point
    // title would start at 80, but with `left` at 93 it starts there. The inner max keeps the
    // upper limit from falling below the lower one, which std::clamp requires; a title wider than
    // the room starts at `left`.
    double x = std::clamp(middle - width / 2, left, std::max(left, right - width));
    return std::round(x);
  };
  if (const std::shared_ptr<View>& titleView = top->titleView()) {
    Size size = titleView->frame().size;
    titleView->setFrame(Rect(centred(size.width), std::round((kHeight - size.height) / 2), size.width, size.height));
    if (titleView->superview().get() != this) addSubview(titleView);
    placed.push_back(titleView);
    return;
  }
  titleLabel_->setText(top->title());
  Size text = measureText(top->title(), titleLabel_->font());
  // Rounded up so that a fraction of a point does not cut the text, then limited to the room,
  // which counts as 0 when the sides meet.
  double width = std::min(std::ceil(text.width), std::max(0.0, right - left));
  titleLabel_->setFrame(Rect(centred(width), 0, width, kHeight));
  if (titleLabel_->superview().get() != this) addSubview(titleLabel_);
  placed.push_back(titleLabel_);
}

void NavigationBar::layoutSubviews() {
  std::vector<std::shared_ptr<View>> placed;
  double left = kEdgeMargin;
  double right = bounds().width() - kEdgeMargin;
  if (std::shared_ptr<NavigationItem> top = topItem()) {
    if (showsBackButton()) {
      // Made once, at the first layout that needs it; later layouts change only its title and
      // frame.
      if (!backButton_) {
        backButton_ = Button::make(ButtonType::Custom);
        backButton_->setBackgroundImage(backButtonBackground(), ControlState::kNormal);
        backButton_->titleLabel().setFont(Font::boldSystemFont(12));
        backButton_->titleLabel().setShadowOffset({0, -1});
        backButton_->setTitleShadowColor(Color::fromWhite(0, 0.5), ControlState::kNormal);
        backButton_->setContentEdgeInsets(EdgeInsets{0, 14, 0, 8});
        backButton_->addTarget(this, "backButtonTapped", [this](Control&) { backButtonTapped(); },
                               ControlEvent::kTouchUpInside);
      }
      backButton_->setTitle(backTitle(), ControlState::kNormal);
      // As wide as its title asks for, up to 150 points.
      double width = std::min(kBackButtonMaximumWidth, std::ceil(backButton_->sizeThatFits({}).width));
      double height = BarButtonItem::kButtonHeight;
      backButton_->setFrame(Rect(left, std::round((kHeight - height) / 2), width, height));
      if (backButton_->superview().get() != this) addSubview(backButton_);
      placed.push_back(backButton_);
      left += width + kItemGap;
    } else {
      left = placeItems(top->leftBarButtonItems(), left, true, placed);
    }
    right = placeItems(top->rightBarButtonItems(), right, false, placed);
    // The edges already include the 6-point item gap; this exchanges it for the title's 8. With
    // edges of 51 and 269 the title gets 53 to 267.
    placeTitle(left + kTitleGap - kItemGap, right - kTitleGap + kItemGap, placed);
  }
  // Views still in use are left in place instead of being removed and added again. One that has
  // meanwhile moved to another superview is left there. With no top item `placed` is empty, so
  // everything the bar had placed goes.
  for (const std::shared_ptr<View>& view : placed_) {
    bool stillShown = std::find(placed.begin(), placed.end(), view) != placed.end();
    if (!stillShown && view->superview().get() == this) view->removeFromSuperview();
  }
  placed_ = std::move(placed);
}

}  // namespace platform
