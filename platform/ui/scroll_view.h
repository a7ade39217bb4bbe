#pragma once
// A scroll view: shows a part of a larger content through its bounds. The bounds' origin is the
// content offset, so subviews placed in content coordinates move as it scrolls.
//
// Scroll views clip their content to their bounds unless told otherwise.
//
// Every change of the offset asks for layout (layoutSubviews at the end of the run-loop turn), so
// a subclass that places its content in layoutSubviews follows the scrolling.
//
// Scrolling by code: setContentOffset (animated over kAnimationDuration, ending with
// didEndScrollingAnimation). Offsets set by code are not limited; a drag, a deceleration and a
// change of inset or content size keep the offset within the limits:
//   minimum (−inset.left, −inset.top),
//   maximum (content + inset.right − bounds width, content + inset.bottom − bounds height),
//   never below the minimum.
//
// Scrolling by touch: the scroll view watches every touch that begins in it or its subviews.
// The subview under the finger gets the touch at once; once the finger has moved kDragSlop
// points along an axis the view can scroll (or bounce on, with alwaysBounce...), the scroll view
// takes the touch over (the subview gets touchesCancelled, unless touchesShouldCancelInContentView
// says no) and drags: willBeginDragging, didScroll for each move. Beyond an edge a bouncing view
// follows the finger at half speed, a view that does not bounce stops at the edge. On release
// willEndDragging (velocity in points a millisecond, target offset to adjust; not while paging),
// then didEndDragging(willDecelerate). It decelerates when the finger moved fast enough or the
// offset lies beyond an edge: willBeginDecelerating, didScroll on each frame of the main run
// loop's clock, didEndDecelerating. The distance follows the deceleration rate (the velocity
// keeps that fraction of itself each millisecond; 0 stops at once); the end is held within the
// limits as they are when it comes: an inset or content size changed on the way turns it toward
// the new limits, and an end the limits no longer hold (the bounds changed) bounces back to them,
// so a list that hands its refreshing header's inset back during the bounce still closes it.
// Paging ends on a multiple of the bounds size (one page further at most). A finger put down on a
// moving view stops it and is not passed to the content.
//
// Nested scroll views: the innermost one that can scroll along the finger's movement takes it;
// the others leave that touch alone.
//
// Zoom: the delegate's viewForZoomingInScrollView is scaled by zoomScale (clamped between the
// minimum and maximum, 1 and 1 by default) with its top-left corner at the content's origin;
// the content size follows its scaled size. Zooming by code calls willBeginZooming, didZoom and
// didEndZooming(scale) when animated, didZoom alone otherwise. Pinching is not supported.
//
// Scroll indicators are drawn over the content while it moves and fade when it stops: dark by
// default, light (White) over dark content.
//
// Main thread only. Delegates are held weakly.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/view.h"

namespace platform {

class Layer;
class ScrollView;
class Timer;

// Fractions of the velocity kept each millisecond, as the phone's.
inline constexpr double kScrollViewDecelerationRateNormal = 0.998;

enum class ScrollViewIndicatorStyle { Default, White };
inline constexpr double kScrollViewDecelerationRateFast = 0.99;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  // Velocity in points a millisecond; the target offset may be changed.
  virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point& /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
  virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
  virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) {}
  virtual void scrollViewDidZoom(ScrollView&) {}
  virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
  virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
  virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

class ScrollView : public View {
 public:
  // How far a finger moves before the scroll view takes it over.
  static constexpr double kDragSlop = 10;
  // Animated offsets, zooms, bounces back and page snaps take this long.
  static constexpr double kAnimationDuration = 0.3;

  explicit ScrollView(const Rect& frame = {});
  ~ScrollView() override;

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // --- Content -------------------------------------------------------------------------------------
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset, bool animated = false);
  const EdgeInsets& contentInset() const { return contentInset_; }
  void setContentInset(const EdgeInsets& inset);
  const EdgeInsets& scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(const EdgeInsets& insets) { indicatorInsets_ = insets; }
  // The offsets a drag or deceleration stays between.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;

  // --- Behaviour -------------------------------------------------------------------------------------
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
  // A drag that starts clearly along one axis stays on it.
  bool isDirectionalLockEnabled() const { return directionalLock_; }
  void setDirectionalLockEnabled(bool enabled) { directionalLock_ = enabled; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
  bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
  ScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
  void setIndicatorStyle(ScrollViewIndicatorStyle style) { indicatorStyle_ = style; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
  double decelerationRate() const { return decelerationRate_; }
  // Clamped to 0..0.9999.
  void setDecelerationRate(double rate);

  // --- State ------------------------------------------------------------------------------------------
  // A finger is down on the view or its content.
  bool isTracking() const { return tracking_; }
  // The scroll view has taken a finger over and follows it.
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  // --- Zoom -------------------------------------------------------------------------------------------
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
  double zoomScale() const { return zoomScale_; }
  // Nothing happens without a view for zooming.
  void setZoomScale(double scale, bool animated = false);
  // Zooms so that the rectangle of the zoomed view (in its own coordinates) fills the bounds as far
  // as the scale limits allow, centred.
  void zoomToRect(const Rect& rect, bool animated);

  // The status bar was tapped: the one visible scroll view of the window with scrollsToTop whose
  // delegate agrees scrolls to its top, animated, then tells didScrollToTop. None when several
  // qualify, as on the phone. Answers whether one scrolled.
  static bool scrollToTopInWindow(View& window);

  // --- View -------------------------------------------------------------------------------------------
  void didAddSubview(View& subview) override;

 protected:
  // After every change of the offset, before the delegate hears of it.
  virtual void contentOffsetDidChange() {}
  // Whether a drag may take a touch away from the content view it began on.
  virtual bool touchesShouldCancelInContentView(View& /*view*/) { return true; }
  // A finger went down while nothing moved: answer true to take it from the content.
  virtual bool consumesTouchBegan(const Touch& /*touch*/) { return false; }
  // The finger moved kDragSlop points, mostly sideways, where the view cannot scroll sideways:
  // answer true to take it over for a gesture of the subclass's own (a swipe on a table row).
  virtual bool beginsSwipe(const Touch& /*touch*/, Point /*translation*/) { return false; }

 private:
  class Tracker;
  struct Motion;
  enum class MotionKind { Animation, Deceleration, ScrollToTop, Zoom };

  // --- Offset ---
  void applyOffset(Point offset);
  Point clampedOffset(Point offset) const { return clampedOffset(offset, contentSize_); }
  Point clampedOffset(Point offset, Size content) const;
  void keepOffsetWithinLimits();
  bool bounceBackWithinLimits(Point end);
  // A deceleration that eases out over kAnimationDuration: a bounce back or a page snap.
  void bounceTo(Point target);
  bool canDragHorizontally() const;
  bool canDragVertically() const;

  // --- Touch tracking (scroll_view_tracking.cpp) ---
  std::shared_ptr<TouchInterceptor> makeTracker();
  void detachTracker();
  void touchBegan(const Touch& touch);
  void touchMoved(const Touch& touch);
  void touchEnded(const Touch& touch, bool cancelled);
  void beginDragging(Point translation);
  void dragTo(Point translation);
  void endDragging(bool cancelled);
  bool anotherScrollViewDrags(const Touch& touch) const;
  void recordSample(double time, Point location);
  Point releaseVelocity() const;
  Point decelerationTarget(Point velocity) const;
  Point pagingTarget(Point velocity) const;
  void decelerate(Point target, bool coasting);
  Point locationOf(const Touch& touch) const;

  // --- Motion ---
  void startMotion(MotionKind kind, Point to, double scale, double duration, std::function<double(double)> curve);
  void stepMotion();
  void finishMotion();
  void stopMotion();
  bool isMoving() const { return motion_ != nullptr; }

  // --- Zoom ---
  std::shared_ptr<View> zoomView();
  void applyZoom(View& view, double scale, Point offset);
  Point zoomedOffset(View& view, double scale, Point center) const;

  // --- Indicators ---
  void updateIndicators();
  void hideIndicators();
  void placeIndicator(Layer& indicator, const Rect& frame);

  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<TouchInterceptor> tracker_;
  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets indicatorInsets_;
  bool scrollEnabled_ = true;
  bool pagingEnabled_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool directionalLock_ = false;
  bool showsHorizontalIndicator_ = true;
  bool showsVerticalIndicator_ = true;
  ScrollViewIndicatorStyle indicatorStyle_ = ScrollViewIndicatorStyle::Default;
  bool scrollsToTop_ = true;
  double decelerationRate_ = kScrollViewDecelerationRateNormal;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  double zoomScale_ = 1;

  // The finger being followed.
  const Touch* touch_ = nullptr;
  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  bool claiming_ = false;
  bool swipeOffered_ = false;
  // Between the finger's release and the start of the deceleration, while the delegate hears of it.
  bool releasing_ = false;
  // Where the finger went down and the offset then; the axes a directional lock leaves free.
  Point touchStart_;
  Point offsetAtTouch_;
  bool freeX_ = true;
  bool freeY_ = true;
  // The finger's recent places, for its speed at release.
  struct Sample {
    double time;
    Point location;
  };
  std::vector<Sample> samples_;

  std::unique_ptr<Motion> motion_;
  // Counts stopped motions, so that a frame can tell its motion was stopped under it.
  std::uint64_t stoppedMotions_ = 0;
  MemberTimer timer_;
  std::shared_ptr<Layer> horizontalIndicator_;
  std::shared_ptr<Layer> verticalIndicator_;
};

}  // namespace platform
