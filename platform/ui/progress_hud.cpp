/*
 * Lays out, draws and fades an overlay with a spinner, a label and a details text in a dark box.
 * Setters store a value and ask for layout and redraw; both then call measure(), so the spinner's
 * frame and the drawn text come from the same arithmetic. Showing and hiding share a generation
 * number and a delayed request keyed by the overlay, and each new call to either overrides what
 * was pending. A hide that runs to its end goes through finishHiding(), which does the removal and
 * the notifications.
 */
#include "platform/ui/progress_hud.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"
#include "platform/ui/activity_indicator.h"

namespace platform {

namespace {

constexpr double kHudCornerRadius = 10;
constexpr double kPadding = 4;

// One line is cut off at its end, any other count wraps by words. The label passes 1, which
// matches how measure() sizes it.
TextOptions centred(int lines) {
  TextOptions options;
  options.alignment = TextAlignment::Center;
  options.lineBreak = lines == 1 ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap;
  options.numberOfLines = lines;
  return options;
}

}  // namespace

// Where the parts go, in the overlay's coordinates.
struct ProgressHUD::Layout {
  Rect box;
  Rect indicator;
  Rect label;
  Rect details;
};

// Uses the view's bounds, not its frame, because the overlay is to become a subview in that
// coordinate space. It starts at alpha 0 and stays unseen until show().
ProgressHUD::ProgressHUD(View& view)
    : View(view.bounds()), indicator_(std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge)) {
  setOpaque(false);
  setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  setAlpha(0);
  addSubview(indicator_);
}

// Delayed hides are filed under this address, so they must not outlive the object.
ProgressHUD::~ProgressHUD() { cancelPerformRequests(this); }

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(View& view, bool animated) {
  // Shared ownership is needed because hiding relies on weak_from_this().
  auto hud = std::make_shared<ProgressHUD>(view);
  hud->setRemoveFromSuperViewOnHide(true);
  view.addSubview(hud);
  hud->show(animated);
  return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(View& view) {
  const std::vector<std::shared_ptr<View>>& subviews = view.subviews();
  // Later subviews lie on top, so the search runs backwards.
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it)) return hud;
  }
  return nullptr;
}

bool ProgressHUD::hideHUDForView(View& view, bool animated) {
  std::shared_ptr<ProgressHUD> hud = HUDForView(view);
  if (!hud) return false;
  // Set here too, so that an overlay added by hand also leaves the view. The result is true even
  // if that overlay was already hidden and hide() does nothing.
  hud->setRemoveFromSuperViewOnHide(true);
  hud->hide(animated);
  return true;
}

// --- Settings ----------------------------------------------------------------------------------------------

void ProgressHUD::changed() {
  setNeedsLayout();
  setNeedsDisplay();
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
  mode_ = mode;
  bool spins = mode == ProgressHUDMode::Indeterminate;
  // An overlay not yet shown keeps its spinner still; show() starts it.
  if (spins && shown_) {
    indicator_->startAnimating();
  } else if (!spins) {
    indicator_->stopAnimating();
  }
  indicator_->setHidden(!spins);
  changed();
}

void ProgressHUD::setLabelText(std::string text) {
  labelText_ = std::move(text);
  changed();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
  detailsLabelText_ = std::move(text);
  changed();
}

void ProgressHUD::setLabelFont(const Font& font) {
  labelFont_ = font;
  changed();
}

void ProgressHUD::setDetailsLabelFont(const Font& font) {
  detailsLabelFont_ = font;
  changed();
}

void ProgressHUD::setDimBackground(bool dim) {
  dimBackground_ = dim;
  changed();
}

void ProgressHUD::setOpacity(double opacity) {
  opacity_ = std::clamp(opacity, 0.0, 1.0);
  changed();
}

void ProgressHUD::setMargin(double margin) {
  margin_ = std::max(0.0, margin);
  changed();
}

void ProgressHUD::setXOffset(double offset) {
  xOffset_ = offset;
  changed();
}

void ProgressHUD::setYOffset(double offset) {
  yOffset_ = offset;
  changed();
}

// --- Layout and drawing ----------------------------------------------------------------------------------------

ProgressHUD::Layout ProgressHUD::measure() const {
  Layout layout;
  Rect area = bounds();
  // Four margins: two inside the box and two outside it. With a 320-point view and margin 20 the
  // text gets 240, the box is at most 280 for text, and 20 points stay free on either side.
  double widest = std::max(0.0, area.width() - 4 * margin_);
  Size indicator = mode_ == ProgressHUDMode::Indeterminate ? indicator_->frame().size : Size{};
  Size label = labelText_.empty() ? Size{}
                                  : measureText(labelText_, labelFont_, {widest, 0}, LineBreakMode::TruncateTail, 1);
  Size details = detailsLabelText_.empty() ? Size{} : measureText(detailsLabelText_, detailsLabelFont_, {widest, 0});
  label.width = std::min(label.width, widest);
  double inner = std::max({indicator.width, label.width, details.width});
  double height = indicator.height;
  // The gap is added only when something stands above. A label 20 high and details 15 high without
  // a spinner give 20 + 4 + 15 = 39, and a box 79 high at margin 20.
  if (label.height > 0) height += (height > 0 ? kPadding : 0) + label.height;
  if (details.height > 0) height += (height > 0 ? kPadding : 0) + details.height;
  Size box{std::ceil(inner + 2 * margin_), std::ceil(height + 2 * margin_)};
  layout.box = Rect(std::round(area.midX() - box.width / 2 + xOffset_),
                    std::round(area.midY() - box.height / 2 + yOffset_), box.width, box.height);
  // Walks down the box with the same gaps as the height above; the two must change together, or
  // the parts no longer fit the box.
  double y = layout.box.minY() + margin_;
  layout.indicator = Rect(std::round(layout.box.midX() - indicator.width / 2), y, indicator.width, indicator.height);
  if (indicator.height > 0) y += indicator.height + kPadding;
  layout.label = Rect(layout.box.midX() - label.width / 2, y, label.width, label.height);
  if (label.height > 0) y += label.height + kPadding;
  layout.details = Rect(layout.box.midX() - details.width / 2, y, details.width, details.height);
  return layout;
}

Rect ProgressHUD::boxRect() const { return measure().box; }

void ProgressHUD::layoutSubviews() { indicator_->setFrame(measure().indicator); }

void ProgressHUD::drawRect(GraphicsContext& context, const Rect&) {
  Layout layout = measure();
  if (dimBackground_) {
    Point middle = bounds().center();
    double radius = std::max(bounds().width(), bounds().height()) / 2;
    Gradient shade{{{0, Color::fromWhite(0, 0)}, {1, Color::fromWhite(0, 0.75)}}};
    // The shade goes from clear in the middle to 0.75 black at half the longer side, and is
    // extended outwards so that the corners beyond the circle are dark too. It is drawn first,
    // beneath the box.
    context.drawRadialGradient(shade, middle, 0, middle, radius, GradientExtend{false, true});
  }
  context.addRoundedRect(layout.box, kHudCornerRadius);
  context.setFillColor(Color::fromWhite(0, opacity_));
  context.fillPath();
  context.setFillColor(Color::whiteColor());
  if (!labelText_.empty()) context.drawText(labelText_, layout.label, labelFont_, centred(1));
  if (!detailsLabelText_.empty()) context.drawText(detailsLabelText_, layout.details, detailsLabelFont_, centred(0));
}

// --- Showing and hiding ----------------------------------------------------------------------------------------

void ProgressHUD::show(bool animated) {
  cancelPerformRequests(this);
  // Makes a fade-out still in progress stale, so its end cannot remove an overlay that was shown
  // again.
  ++generation_;
  shown_ = true;
  if (mode_ == ProgressHUDMode::Indeterminate) indicator_->startAnimating();
  setNeedsLayout();
  // Places the spinner before the animation block, so that only the alpha fades.
  layoutIfNeeded();
  if (!animated) {
    setAlpha(1);
    return;
  }
  View::animate(kAnimationDuration, [&] { setAlpha(1); });
}

void ProgressHUD::hide(bool animated) {
  cancelPerformRequests(this);
  // A second hide stops here, so the delegate and the completion are not called twice for one
  // showing.
  if (!shown_) return;
  shown_ = false;
  // If show, hide, show give 1, 2, 3, the fade from the hide carries 2, finds 3 when it ends and
  // does nothing.
  int generation = ++generation_;
  if (!animated) {
    setAlpha(0);
    finishHiding();
    return;
  }
  std::weak_ptr<View> weak = weak_from_this();
  View::animate(kAnimationDuration, [&] { setAlpha(0); }, [weak, generation](bool) {
    auto hud = std::static_pointer_cast<ProgressHUD>(weak.lock());
    if (hud && hud->generation_ == generation) hud->finishHiding();
  });
}

void ProgressHUD::hide(bool animated, double delay) {
  // A new delay replaces the earlier one, and a show() or immediate hide before it runs out
  // cancels it.
  cancelPerformRequests(this);
  std::weak_ptr<View> weak = weak_from_this();
  performAfterDelay(this, "hideDelayed", {}, delay, [weak, animated] {
    if (auto hud = std::static_pointer_cast<ProgressHUD>(weak.lock())) hud->hide(animated);
  });
}

void ProgressHUD::finishHiding() {
  // Kept alive while it leaves its view and tells of it.
  auto self = std::static_pointer_cast<ProgressHUD>(weak_from_this().lock());
  indicator_->stopAnimating();
  if (removeOnHide_) removeFromSuperview();
  if (auto delegate = delegate_.lock()) delegate->hudWasHidden(*this);
  if (completion_) {
    // Taken out and cleared before the call, so it runs once and may itself set a new completion
    // or show the overlay again.
    std::function<void()> completion = std::move(completion_);
    completion_ = nullptr;
    completion();
  }
}

}  // namespace platform
