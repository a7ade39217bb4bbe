// How a scroll view follows a finger: it watches the touches of its content through a touch
// interceptor, takes one over once it moves far enough, and coasts after the release.

#include <algorithm>
#include <cmath>

#include "platform/ui/scroll_view.h"

namespace platform {

namespace {

// Speeds are in points a millisecond, as the delegate hears them.
// Below this the finger counts as still when lifted.
constexpr double kMinimumCoastingSpeed = 0.05;
// A flick faster than this turns the page.
constexpr double kPageTurningSpeed = 0.3;
// The release speed is measured over the finger's last moments.
constexpr double kVelocityWindow = 0.1;
// Closer than this to its end a coasting view counts as arrived.
constexpr double kRestDistance = 0.5;

// Beyond an edge a bouncing view follows the finger at half speed.
double rubberBand(double wanted, double low, double high, bool bounces) {
  if (wanted < low) return bounces ? low + (wanted - low) / 2 : low;
  if (wanted > high) return bounces ? high + (wanted - high) / 2 : high;
  return wanted;
}

}  // namespace

class ScrollView::Tracker : public TouchInterceptor {
 public:
  explicit Tracker(ScrollView* owner) : owner_(owner) {}
  void detach() { owner_ = nullptr; }

  void touchesBegan(const TouchSet& touches, const Event&) override {
    if (auto held = hold()) owner_->touchBegan(*touches.front());
  }
  void touchesMoved(const TouchSet& touches, const Event&) override {
    if (auto held = hold()) owner_->touchMoved(*touches.front());
  }
  void touchesEnded(const TouchSet& touches, const Event&) override {
    if (auto held = hold()) owner_->touchEnded(*touches.front(), false);
  }
  void touchesCancelled(const TouchSet& touches, const Event&) override {
    if (auto held = hold()) owner_->touchEnded(*touches.front(), true);
  }
  bool claimsTouches() const override { return owner_ && owner_->claiming_; }

 private:
  // Keeps the scroll view alive while it handles a touch: a delegate may let go of it.
  std::shared_ptr<View> hold() const { return owner_ ? owner_->weak_from_this().lock() : nullptr; }

  ScrollView* owner_;
};

std::shared_ptr<TouchInterceptor> ScrollView::makeTracker() { return std::make_shared<Tracker>(this); }

void ScrollView::detachTracker() { static_cast<Tracker&>(*tracker_).detach(); }

Point ScrollView::locationOf(const Touch& touch) const {
  std::shared_ptr<View> parent = superview();
  return touch.locationInView(parent.get());
}

void ScrollView::touchBegan(const Touch& touch) {
  if (touch_) return;  // one finger scrolls
  touch_ = &touch;
  tracking_ = true;
  dragging_ = false;
  claiming_ = false;
  swipeOffered_ = false;
  freeX_ = freeY_ = true;
  touchStart_ = locationOf(touch);
  offsetAtTouch_ = contentOffset();
  samples_.clear();
  recordSample(touch.timestamp(), touchStart_);
  if (isMoving()) {
    // The finger stops the view where it is and is not a tap on the content.
    bool wasDecelerating = decelerating_;
    stopMotion();
    claiming_ = true;
    if (wasDecelerating) {
      decelerating_ = false;
      if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    }
    return;
  }
  if (consumesTouchBegan(touch)) claiming_ = true;
}

void ScrollView::touchMoved(const Touch& touch) {
  if (&touch != touch_) return;
  Point at = locationOf(touch);
  recordSample(touch.timestamp(), at);
  Point translation{at.x - touchStart_.x, at.y - touchStart_.y};
  if (dragging_) return dragTo(translation);
  if (claiming_) return;
  bool movedX = std::abs(translation.x) >= kDragSlop;
  bool movedY = std::abs(translation.y) >= kDragSlop;
  if (!movedX && !movedY) return;
  bool sideways = std::abs(translation.x) > std::abs(translation.y);
  if (sideways && !swipeOffered_ && !canDragHorizontally()) {
    swipeOffered_ = true;
    if (beginsSwipe(touch, translation)) {
      claiming_ = true;
      return;
    }
  }
  if (!scrollEnabled_) return;
  if (!(movedX && canDragHorizontally()) && !(movedY && canDragVertically())) return;
  if (anotherScrollViewDrags(touch)) return;
  std::shared_ptr<View> content = touch.view();
  if (content && content.get() != this && !touchesShouldCancelInContentView(*content)) return;
  beginDragging(translation);
}

bool ScrollView::anotherScrollViewDrags(const Touch& touch) const {
  for (std::shared_ptr<View> v = touch.view(); v; v = v->superview()) {
    auto* scroll = dynamic_cast<ScrollView*>(v.get());
    if (scroll && scroll != this && scroll->dragging_ && scroll->touch_ == &touch) return true;
  }
  return false;
}

void ScrollView::beginDragging(Point translation) {
  dragging_ = true;
  claiming_ = true;
  if (directionalLock_) {
    if (std::abs(translation.x) > 2 * std::abs(translation.y)) freeY_ = false;
    if (std::abs(translation.y) > 2 * std::abs(translation.x)) freeX_ = false;
  }
  if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
  dragTo(translation);
}

void ScrollView::dragTo(Point translation) {
  Point low = minimumContentOffset();
  Point high = maximumContentOffset();
  Point offset = contentOffset();
  if (freeX_ && canDragHorizontally()) offset.x = rubberBand(offsetAtTouch_.x - translation.x, low.x, high.x, bounces_);
  if (freeY_ && canDragVertically()) offset.y = rubberBand(offsetAtTouch_.y - translation.y, low.y, high.y, bounces_);
  applyOffset(offset);
}

void ScrollView::touchEnded(const Touch& touch, bool cancelled) {
  if (&touch != touch_) return;
  if (!cancelled) recordSample(touch.timestamp(), locationOf(touch));
  touch_ = nullptr;
  tracking_ = false;
  claiming_ = false;
  if (dragging_) return endDragging(cancelled);
  // A finger that stopped a bounce half-way lets it go on.
  if (clampedOffset(contentOffset()) != contentOffset()) {
    decelerating_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    decelerate(clampedOffset(contentOffset()), false);
  }
}

void ScrollView::endDragging(bool cancelled) {
  dragging_ = false;
  Point velocity = cancelled ? Point{} : releaseVelocity();
  if (!freeX_ || !canDragHorizontally()) velocity.x = 0;
  if (!freeY_ || !canDragVertically()) velocity.y = 0;
  std::shared_ptr<ScrollViewDelegate> d = delegate();
  Point target = pagingEnabled_ ? pagingTarget(velocity) : decelerationTarget(velocity);
  if (d && !pagingEnabled_) d->scrollViewWillEndDragging(*this, velocity, target);
  Point current = contentOffset();
  Point end = clampedOffset(target);
  bool willDecelerate = std::hypot(end.x - current.x, end.y - current.y) >= kRestDistance;
  releasing_ = true;
  if (d) d->scrollViewDidEndDragging(*this, willDecelerate);
  releasing_ = false;
  if (!willDecelerate) {
    hideIndicators();
    return;
  }
  decelerating_ = true;
  if (d) d->scrollViewWillBeginDecelerating(*this);
  bool coasting = !pagingEnabled_ && std::hypot(velocity.x, velocity.y) >= kMinimumCoastingSpeed;
  // The limits are read again: the delegate may have changed the inset (a list that refreshes
  // keeps its header in view).
  decelerate(clampedOffset(target), coasting);
}

// Coasting slows down as the phone's scroll views do: the velocity keeps the deceleration rate of
// itself each millisecond, so the remaining distance shrinks by that factor each millisecond and
// the motion ends when it is below half a point. A bounce back or a page snap eases out instead.
void ScrollView::decelerate(Point target, bool coasting) {
  Point current = contentOffset();
  double distance = std::max(std::abs(target.x - current.x), std::abs(target.y - current.y));
  if (distance < kRestDistance) {
    applyOffset(target);
    decelerating_ = false;
    hideIndicators();
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    return;
  }
  if (!coasting || decelerationRate_ <= 0) return bounceTo(target);
  double left = kRestDistance / distance;  // what remains of the distance at the end
  double milliseconds = std::log(left) / std::log(decelerationRate_);
  startMotion(MotionKind::Deceleration, target, zoomScale_, milliseconds / 1000,
              [left](double p) { return (1 - std::pow(left, p)) / (1 - left); });
}

void ScrollView::recordSample(double time, Point location) {
  std::erase_if(samples_, [&](const Sample& s) { return s.time < time - 2 * kVelocityWindow; });
  samples_.push_back({time, location});
}

// The content's velocity (against the finger's) over the last moments before the release, or none
// when the finger rested there.
Point ScrollView::releaseVelocity() const {
  if (samples_.size() < 2) return {};
  const Sample& last = samples_.back();
  auto first = std::find_if(samples_.begin(), samples_.end(),
                            [&](const Sample& s) { return s.time >= last.time - kVelocityWindow; });
  double elapsed = last.time - first->time;
  if (elapsed <= 0) return {};
  double ms = elapsed * 1000;
  return {-(last.location.x - first->location.x) / ms, -(last.location.y - first->location.y) / ms};
}

Point ScrollView::decelerationTarget(Point velocity) const {
  Point current = contentOffset();
  if (std::hypot(velocity.x, velocity.y) < kMinimumCoastingSpeed || decelerationRate_ <= 0) return current;
  // The sum of the distances of every following millisecond.
  double reach = decelerationRate_ / (1 - decelerationRate_);
  return {current.x + velocity.x * reach, current.y + velocity.y * reach};
}

// The nearest page, or the next one in the direction of a flick; never more than one page from
// where the drag began.
Point ScrollView::pagingTarget(Point velocity) const {
  Size page = bounds().size;
  Point current = contentOffset();
  auto axis = [](double offset, double start, double size, double speed) {
    if (size <= 0) return offset;
    double position = offset / size;
    double index = std::round(position);
    if (speed > kPageTurningSpeed) index = std::floor(position) + 1;
    if (speed < -kPageTurningSpeed) index = std::ceil(position) - 1;
    double first = std::round(start / size);
    return std::clamp(index, first - 1, first + 1) * size;
  };
  return {canDragHorizontally() ? axis(current.x, offsetAtTouch_.x, page.width, velocity.x) : current.x,
          canDragVertically() ? axis(current.y, offsetAtTouch_.y, page.height, velocity.y) : current.y};
}

}  // namespace platform
