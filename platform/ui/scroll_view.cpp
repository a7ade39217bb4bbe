/*
 * Scrolls by moving the origin of the view's own bounds, and runs timed motions (animated offsets,
 * decelerations, scrolls to top, zooms) from one repeating timer. One motion exists at a time:
 * startMotion drops the one before, stepMotion interpolates offset and scale, and finishMotion
 * clears the motion before telling the delegate how it ended. Offsets go through applyOffset,
 * which also reports the scrolling; zoom steps reach it through applyZoom. The limits follow from
 * the content size, the insets and the bounds, and are checked again when the content or insets
 * change and when a deceleration ends. Delegate calls may come back into the view.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/layer.h"
#include "platform/ui/timing_function.h"
#include "platform/ui/transaction.h"

namespace platform {

namespace {

constexpr double kFrameInterval = 1.0 / 60;
// Clock readings of a motion's end may differ from start + duration in the last bits.
constexpr double kScrollTimeTolerance = 1e-6;
constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorMargin = 2;
constexpr double kIndicatorMinimumLength = 8;

// When low is above high, low wins; std::clamp would have undefined behaviour there.
double clampAxis(double value, double low, double high) { return std::max(low, std::min(high, value)); }

// Depth first; a hidden or nearly transparent view takes its whole branch out of the search. The
// pointers found are not owning, so they hold only while the view tree keeps those views alive.
void collectScrollViews(View& view, std::vector<ScrollView*>& found) {
  if (view.isHidden() || view.alpha() < 0.01) return;
  if (auto* scroll = dynamic_cast<ScrollView*>(&view); scroll && scroll->scrollsToTop()) found.push_back(scroll);
  for (const std::shared_ptr<View>& subview : view.subviews()) collectScrollViews(*subview, found);
}

}  // namespace

// One timed move between two offsets and two scales. The curve turns the elapsed fraction of the
// duration into progress, and the weak zoomView keeps a motion from holding the zoomed view alive.
struct ScrollView::Motion {
  MotionKind kind = MotionKind::Animation;
  Point from;
  Point to;
  double fromScale = 1;
  double toScale = 1;
  double start = 0;
  double duration = 0;
  std::function<double(double)> curve;
  std::weak_ptr<View> zoomView;
};

ScrollView::ScrollView(const Rect& frame) : View(frame), tracker_(makeTracker()) {
  addTouchInterceptor(tracker_);
  // Content scrolled out of view is cut at the edges, as the phone's scroll views do.
  setClipsToBounds(true);
}

ScrollView::~ScrollView() {
  stopMotion();
  detachTracker();
}

// --- Content ---------------------------------------------------------------------------------------

void ScrollView::setContentSize(Size size) {
  if (contentSize_ == size) return;
  contentSize_ = size;
  keepOffsetWithinLimits();
  // A new size changes the indicators' length even when the offset stayed put, and applyOffset
  // updates nothing then.
  if (isMoving() || dragging_) updateIndicators();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
  if (contentInset_ == inset) return;
  contentInset_ = inset;
  keepOffsetWithinLimits();
}

void ScrollView::setDecelerationRate(double rate) { decelerationRate_ = clampAxis(rate, 0, 0.9999); }

// Insets let the content rest away from the edges, so the least offset is negative: a top inset of
// 64 gives a least y of -64.
Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Content smaller than the view cannot scroll, as the upper limit never falls below the lower one.
// With a bottom inset of 20, no top inset and a view 480 high, content 1000 high gives 540;
// content 300 high gives -160, raised to 0.
Point ScrollView::maximumContentOffset() const {
  Point low = minimumContentOffset();
  Size visible = bounds().size;
  return {std::max(low.x, contentSize_.width + contentInset_.right - visible.width),
          std::max(low.y, contentSize_.height + contentInset_.bottom - visible.height)};
}

// Takes the content size as an argument so that zoomedOffset can measure the limits of a scale not
// applied yet.
Point ScrollView::clampedOffset(Point offset, Size content) const {
  Point low = minimumContentOffset();
  Size visible = bounds().size;
  Point high{std::max(low.x, content.width + contentInset_.right - visible.width),
             std::max(low.y, content.height + contentInset_.bottom - visible.height)};
  return {clampAxis(offset.x, low.x, high.x), clampAxis(offset.y, low.y, high.y)};
}

bool ScrollView::canDragHorizontally() const {
  return maximumContentOffset().x > minimumContentOffset().x || (bounces_ && alwaysBounceHorizontal_);
}

bool ScrollView::canDragVertically() const {
  return maximumContentOffset().y > minimumContentOffset().y || (bounces_ && alwaysBounceVertical_);
}

// The offset is taken as given, not clamped to the limits. A running motion is dropped first;
// stopMotion tells the delegate nothing, so an interrupted deceleration has its end reported here,
// while the other kinds end unreported.
void ScrollView::setContentOffset(Point offset, bool animated) {
  if (isMoving()) {
    bool wasDecelerating = decelerating_;
    stopMotion();
    if (wasDecelerating) {
      decelerating_ = false;
      if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    }
  }
  // Asking for the present offset starts no motion, so no scrollViewDidEndScrollingAnimation
  // follows.
  if (animated && offset != contentOffset()) {
    startMotion(MotionKind::Animation, offset, zoomScale_, kAnimationDuration,
                [](double p) { return TimingFunction::easeInEaseOut().evaluate(p); });
    return;
  }
  applyOffset(offset);
}

// An unchanged offset returns at once and reports nothing. The delegate is told last, when the
// bounds and indicators already agree with the new offset, because it may scroll again from inside
// the call.
void ScrollView::applyOffset(Point offset) {
  if (offset == contentOffset()) return;
  setBounds(Rect(offset, bounds().size));
  // Subclasses that place their content in layoutSubviews follow the scrolling, as on the phone.
  setNeedsLayout();
  contentOffsetDidChange();
  if (isMoving() || dragging_) updateIndicators();
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

// A smaller content or a new inset brings a resting view back within its limits, as the phone
// does when a refreshing list hands its top inset back. A deceleration heading beyond the new limits
// (the bounce toward a loading header whose load ended meanwhile) turns toward them instead.
void ScrollView::keepOffsetWithinLimits() {
  // For example, a deceleration heading for y -60 when a top inset of 60 becomes 0 now eases to 0
  // from where the view is. One whose end is still within the limits runs on undisturbed.
  if (decelerating_ && motion_ && motion_->kind == MotionKind::Deceleration) {
    bounceBackWithinLimits(motion_->to);
    return;
  }
  // Only a view at rest is pulled back, in one jump; otherwise the correction would fight the
  // touch or the motion that is setting the offset.
  if (tracking_ || dragging_ || decelerating_ || releasing_ || isMoving()) return;
  applyOffset(clampedOffset(contentOffset()));
}

// A deceleration ends within the limits as they are when it ends: one whose end lies beyond them
// bounces back from where the view is. Answers whether it did.
bool ScrollView::bounceBackWithinLimits(Point end) {
  const Point within = clampedOffset(end);
  if (within == end) return false;
  bounceTo(within);
  return true;
}

// Runs as a deceleration and leaves decelerating_ as it was, so the delegate hears of the end
// once, when the bounce lands.
void ScrollView::bounceTo(Point target) {
  startMotion(MotionKind::Deceleration, target, zoomScale_, kAnimationDuration,
              [](double p) { return TimingFunction::easeOut().evaluate(p); });
}

// --- Motion ----------------------------------------------------------------------------------------

void ScrollView::startMotion(MotionKind kind, Point to, double scale, double duration,
                             std::function<double(double)> curve) {
  // Raises stoppedMotions_, by which a stepMotion still on the call stack learns that its motion
  // has been replaced.
  stopMotion();
  auto motion = std::make_unique<Motion>();
  motion->kind = kind;
  // Starting from the present offset and scale lets a motion that replaces another go on without a
  // jump.
  motion->from = contentOffset();
  motion->to = to;
  motion->fromScale = zoomScale_;
  motion->toScale = scale;
  motion->start = mediaTime();
  motion->duration = duration;
  motion->curve = std::move(curve);
  if (kind == MotionKind::Zoom) motion->zoomView = zoomView();
  motion_ = std::move(motion);
  // The repeating timer must neither keep the view alive nor reach one already gone. A view that
  // no shared_ptr owns gives an empty pointer here, and its motions would never step.
  std::weak_ptr<View> weak = weak_from_this();
  timer_.start(kFrameInterval, true, [weak](Timer&) {
    if (std::shared_ptr<View> self = weak.lock()) static_cast<ScrollView&>(*self).stepMotion();
  });
}

void ScrollView::stepMotion() {
  if (!motion_) return;
  Motion& m = *motion_;
  // Read before the offset is applied. The reference m points into motion_ and dangles once a
  // delegate stops the motion, so m may be used after that call only if this count has not moved.
  const std::uint64_t stoppedBefore = stoppedMotions_;
  // Progress follows the clock, not the number of ticks, so a late tick catches up. From y 0 to
  // 200, at 0.1 of a 0.4 duration, the curve is given 0.25; if it answers 0.1, the offset is 20.
  double elapsed = mediaTime() - m.start;
  bool done = elapsed >= m.duration - kScrollTimeTolerance;
  double progress = done ? 1 : m.curve(std::max(0.0, elapsed / m.duration));
  // The last frame lands on the end itself, which the limits were measured against.
  Point offset = done ? m.to : Point{m.from.x + (m.to.x - m.from.x) * progress, m.from.y + (m.to.y - m.from.y) * progress};
  // Held for the whole step. If the zoomed view has gone, the motion carries on as a plain change
  // of offset.
  std::shared_ptr<View> view = m.zoomView.lock();
  if (m.kind == MotionKind::Zoom && view) {
    applyZoom(*view, m.fromScale + (m.toScale - m.fromScale) * progress, offset);
  } else {
    applyOffset(offset);
  }
  // The delegate may have stopped this motion or started another while it heard of the offset (a
  // pager that recentres itself on its last frame); then there is nothing left here to finish.
  if (stoppedMotions_ != stoppedBefore) return;
  if (!done) return;
  // The bounds may have changed under a deceleration, leaving its end beyond the limits.
  if (m.kind == MotionKind::Deceleration && bounceBackWithinLimits(offset)) return;
  finishMotion();
}

// Needs a motion in motion_. Kind and view are copied out first because stopMotion destroys it,
// and the motion is cleared before the delegate is told, so that a motion the delegate starts from
// that call is not lost.
void ScrollView::finishMotion() {
  MotionKind kind = motion_->kind;
  std::shared_ptr<View> view = motion_->zoomView.lock();
  stopMotion();
  hideIndicators();
  std::shared_ptr<ScrollViewDelegate> d = delegate();
  switch (kind) {
    case MotionKind::Animation:
      if (d) d->scrollViewDidEndScrollingAnimation(*this);
      break;
    case MotionKind::Deceleration:
      decelerating_ = false;
      if (d) d->scrollViewDidEndDecelerating(*this);
      break;
    case MotionKind::ScrollToTop:
      if (d) d->scrollViewDidScrollToTop(*this);
      break;
    case MotionKind::Zoom:
      if (d) d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
      break;
  }
}

// Leaves the offset where the last step put it, and does not touch decelerating_ or the
// indicators: those are the caller's to settle.
void ScrollView::stopMotion() {
  ++stoppedMotions_;
  timer_.stop();
  motion_.reset();
}

// --- Zoom ------------------------------------------------------------------------------------------

std::shared_ptr<View> ScrollView::zoomView() {
  // The delegate is asked afresh each time; with no delegate, or none of its views to zoom,
  // setZoomScale and zoomToRect do nothing.
  std::shared_ptr<ScrollViewDelegate> d = delegate();
  return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::applyZoom(View& view, double scale, Point offset) {
  zoomScale_ = scale;
  // The bounds keep their unscaled size, so the scale is absolute and steps do not compound. The
  // centre keeps the scaled view's top left at the content's origin: a 100 × 200 view at scale 2
  // is centred at (100, 200) in content of 200 × 400.
  Size size = view.bounds().size;
  view.setTransform(AffineTransform::scale(scale, scale));
  view.setCenter({size.width * scale / 2, size.height * scale / 2});
  // Set directly: setContentSize could first pull a resting view's old offset within the new
  // limits and report a scroll nobody asked for.
  contentSize_ = {size.width * scale, size.height * scale};
  applyOffset(offset);
  if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

// The offset that puts the point (in the zoomed view's own coordinates) in the middle of the
// bounds at that scale, within the limits of the content it would then have.
Point ScrollView::zoomedOffset(View& view, double scale, Point center) const {
  Size visible = bounds().size;
  Size content{view.bounds().width() * scale, view.bounds().height() * scale};
  // In a 320 × 480 view without insets, point (100, 100) at scale 2 asks for (40, -40). The y is
  // raised to 0, so near an edge the point ends up off the middle.
  return clampedOffset({center.x * scale - visible.width / 2, center.y * scale - visible.height / 2}, content);
}

void ScrollView::setZoomScale(double scale, bool animated) {
  std::shared_ptr<View> view = zoomView();
  if (!view) return;
  double clamped = std::max(minimumZoomScale_, std::min(maximumZoomScale_, scale));
  if (clamped == zoomScale_) return;
  Rect visible = bounds();
  // The bounds are in scaled content coordinates; dividing by the present scale gives the point of
  // the zoomed view now in the middle, which is then kept there as far as the limits allow.
  Point center{visible.midX() / zoomScale_, visible.midY() / zoomScale_};
  Point offset = zoomedOffset(*view, clamped, center);
  if (!animated) return applyZoom(*view, clamped, offset);
  if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
  startMotion(MotionKind::Zoom, offset, clamped, kAnimationDuration,
              [](double p) { return TimingFunction::easeInEaseOut().evaluate(p); });
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
  std::shared_ptr<View> view = zoomView();
  if (!view || rect.isNull() || rect.width() <= 0 || rect.height() <= 0) return;
  Size visible = bounds().size;
  // The smaller ratio lets the whole rectangle fit: 160 × 120 in a 320 × 480 view gives 2 from 2
  // and 4. The zoom limits may still change it. An unchanged scale does not return early, as the
  // offset may have to move.
  double fit = std::min(visible.width / rect.width(), visible.height / rect.height());
  double scale = std::max(minimumZoomScale_, std::min(maximumZoomScale_, fit));
  Point offset = zoomedOffset(*view, scale, rect.center());
  if (!animated) return applyZoom(*view, scale, offset);
  if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
  startMotion(MotionKind::Zoom, offset, scale, kAnimationDuration,
              [](double p) { return TimingFunction::easeInEaseOut().evaluate(p); });
}

// --- Scroll to top ---------------------------------------------------------------------------------

bool ScrollView::scrollToTopInWindow(View& window) {
  std::vector<ScrollView*> found;
  collectScrollViews(window, found);
  // With several candidates it is unclear which one is meant, so none of them scrolls.
  if (found.size() != 1) return false;
  ScrollView& scroll = *found.front();
  std::shared_ptr<ScrollViewDelegate> d = scroll.delegate();
  if (d && !d->scrollViewShouldScrollToTop(scroll)) return false;
  // Only the vertical offset changes. A view already at the top still runs the motion, and its
  // delegate hears of the end.
  Point top{scroll.contentOffset().x, scroll.minimumContentOffset().y};
  scroll.startMotion(MotionKind::ScrollToTop, top, scroll.zoomScale_, kAnimationDuration,
                     [](double p) { return TimingFunction::easeOut().evaluate(p); });
  return true;
}

// --- Indicators ------------------------------------------------------------------------------------

void ScrollView::didAddSubview(View& subview) {
  View::didAddSubview(subview);
  // Cells and tiles added while scrolling go under the indicators.
  if (isMoving() || dragging_) updateIndicators();
}

// The indicators lie in the bounds' coordinates, which move with the content, so each scroll has
// to place them again to keep them still on screen. Both flags are worked out first because each
// track is shortened to leave the corner to the other indicator.
void ScrollView::updateIndicators() {
  Rect b = bounds();
  Point low = minimumContentOffset();
  Point high = maximumContentOffset();
  double totalHeight = contentSize_.height + contentInset_.top + contentInset_.bottom;
  double totalWidth = contentSize_.width + contentInset_.left + contentInset_.right;
  bool vertical = showsVerticalIndicator_ && totalHeight > b.height();
  bool horizontal = showsHorizontalIndicator_ && totalWidth > b.width();
  if (vertical) {
    double track = b.height() - indicatorInsets_.top - indicatorInsets_.bottom - 2 * kIndicatorMargin -
                   (horizontal ? kIndicatorThickness : 0);
    // The indicator takes the share of the track that the view takes of the content. With 480 of
    // 1920 points visible, no insets and no horizontal indicator, the track is 476 and the length
    // 119; halfway down it starts 2 + 357 × 0.5 = 180.5 below the visible top.
    double length = std::max(kIndicatorMinimumLength, track * b.height() / totalHeight);
    // Clamped so that a bounce past the limits leaves the indicator at the end of its track.
    double progress = high.y > low.y ? clampAxis((b.minY() - low.y) / (high.y - low.y), 0, 1) : 0;
    if (!verticalIndicator_) verticalIndicator_ = Layer::make();
    placeIndicator(*verticalIndicator_,
                   Rect(b.maxX() - indicatorInsets_.right - kIndicatorMargin - kIndicatorThickness,
                        b.minY() + indicatorInsets_.top + kIndicatorMargin + (track - length) * progress,
                        kIndicatorThickness, length));
  }
  if (horizontal) {
    double track = b.width() - indicatorInsets_.left - indicatorInsets_.right - 2 * kIndicatorMargin -
                   (vertical ? kIndicatorThickness : 0);
    double length = std::max(kIndicatorMinimumLength, track * b.width() / totalWidth);
    double progress = high.x > low.x ? clampAxis((b.minX() - low.x) / (high.x - low.x), 0, 1) : 0;
    if (!horizontalIndicator_) horizontalIndicator_ = Layer::make();
    placeIndicator(*horizontalIndicator_,
                   Rect(b.minX() + indicatorInsets_.left + kIndicatorMargin + (track - length) * progress,
                        b.maxY() - indicatorInsets_.bottom - kIndicatorMargin - kIndicatorThickness, length,
                        kIndicatorThickness));
  }
}

void ScrollView::placeIndicator(Layer& indicator, const Rect& frame) {
  // With actions on, every new frame would start an implicit animation and the indicator would lag
  // behind the scrolling.
  Transaction::begin();
  Transaction::setDisableActions(true);
  indicator.setBackgroundColor(indicatorStyle_ == ScrollViewIndicatorStyle::White ? Color::fromWhite(1, 0.6)
                                                                                : Color::fromWhite(0, 0.45));
  indicator.setCornerRadius(kIndicatorThickness / 2);
  indicator.setFrame(frame);
  indicator.setOpacity(1);
  Transaction::commit();
  // The last sublayer is drawn on top; one already there is left alone, which spares a change of
  // the layer tree.
  const auto& sublayers = layer().sublayers();
  if (sublayers.empty() || sublayers.back().get() != &indicator) layer().addSublayer(indicator.shared_from_this());
}

// The layers are kept at opacity 0, and placeIndicator brings them back at the next scroll.
void ScrollView::hideIndicators() {
  // A standalone layer on screen fades out by its implicit animation.
  if (verticalIndicator_) verticalIndicator_->setOpacity(0);
  if (horizontalIndicator_) horizontalIndicator_->setOpacity(0);
}

}  // namespace platform
