#pragma once
// Views: rectangles on screen that draw, lay out their subviews and take touches. Every view is
// backed by a layer (layer.h) that holds its geometry and look; the view adds the tree of
// subviews, autoresizing and layout, drawing through drawRect, hit-testing and touches, and the
// view animations (view_animation.h).
//
// Ownership: views are held by std::shared_ptr (make them with std::make_shared); a superview
// holds its subviews, a subview knows its superview weakly.
//
// Geometry is the model (see layer.h): frame, bounds and center read the values last set, even
// while an animation shows others.
//
// Drawing: override drawRect to draw; the result is kept as the layer's contents until
// setNeedsDisplay or a change of the bounds' size. An override draws everything itself and does
// not call View::drawRect: the base version marks the view as one that draws nothing.
//
// Layout: a view whose bounds change size resizes its subviews by their autoresizing masks at
// once and is marked for layout; layoutSubviews runs at the end of the run-loop turn for views
// in a visible window, or on layoutIfNeeded.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/affine_transform.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/layer.h"
#include "platform/ui/responder.h"
#include "platform/ui/view_animation.h"

namespace platform {

class GraphicsContext;
class Window;

// The phone's autoresizing flags, combined as a mask.
namespace Autoresizing {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kFlexibleLeftMargin = 1;
inline constexpr unsigned kFlexibleWidth = 2;
inline constexpr unsigned kFlexibleRightMargin = 4;
inline constexpr unsigned kFlexibleTopMargin = 8;
inline constexpr unsigned kFlexibleHeight = 16;
inline constexpr unsigned kFlexibleBottomMargin = 32;
}  // namespace Autoresizing

// The phone's numbering.
enum class ContentMode : int {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

class View : public Responder, public std::enable_shared_from_this<View> {
 public:
  // A view subclass with a layer of its own class passes it here.
  explicit View(const Rect& frame = {}, std::shared_ptr<Layer> layer = nullptr);
  ~View() override;

  Layer& layer() const { return *layer_; }
  const std::shared_ptr<Layer>& layerPointer() const { return layer_; }

  // --- Geometry ---------------------------------------------------------------------------------
  Rect frame() const { return layer_->frame(); }
  void setFrame(const Rect& frame);
  Rect bounds() const { return layer_->bounds(); }
  void setBounds(const Rect& bounds);
  Point center() const { return layer_->position(); }
  void setCenter(Point center);
  const AffineTransform& transform() const { return layer_->transform(); }
  void setTransform(const AffineTransform& transform);

  // --- Look -------------------------------------------------------------------------------------
  double alpha() const { return layer_->opacity(); }
  void setAlpha(double alpha);
  bool isHidden() const { return layer_->isHidden(); }
  virtual void setHidden(bool hidden);
  const Color& backgroundColor() const { return layer_->backgroundColor(); }
  void setBackgroundColor(const Color& color);
  bool clipsToBounds() const { return layer_->masksToBounds(); }
  void setClipsToBounds(bool clips);
  // A hint that the view fills its bounds with opaque paint; drawing does not depend on it.
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);

  // --- Touch settings ---------------------------------------------------------------------------
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // While this view tracks a touch no other view in its window gets one, and the reverse.
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
  void addTouchInterceptor(std::shared_ptr<TouchInterceptor> interceptor);
  void removeTouchInterceptor(const TouchInterceptor* interceptor);
  const std::vector<std::shared_ptr<TouchInterceptor>>& touchInterceptors() const { return interceptors_; }

  // --- Tags -------------------------------------------------------------------------------------
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // This view or the first descendant with the tag, depth first, this view first.
  std::shared_ptr<View> viewWithTag(int tag);

  // --- Hierarchy --------------------------------------------------------------------------------
  // Also for subviews added while this view was being made (before a shared pointer to it
  // existed): the layer tree links them.
  std::shared_ptr<View> superview() const;
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // The window at the top of this view's tree (the view itself for a window), or null.
  std::shared_ptr<Window> window() const;
  virtual bool isWindow() const { return false; }
  bool isDescendantOf(const View& view) const;

  // Each takes the view out of its old superview first. Adding a view that is already a subview
  // brings it to the front. A view cannot hold itself or an ancestor (logged and ignored).
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  // Beside a sibling; at the back or the front when the sibling is not a subview.
  void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
  void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void exchangeSubviews(std::size_t first, std::size_t second);

  // Hooks, called around a change of superview or window; the window hooks reach every view of
  // the moved tree.
  virtual void willMoveToSuperview(View* /*newSuperview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* /*newWindow*/) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View& /*subview*/) {}
  virtual void willRemoveSubview(View& /*subview*/) {}

  // --- Layout -----------------------------------------------------------------------------------
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool resizes) { autoresizesSubviews_ = resizes; }
  // Lays out the subviews; the base does nothing (autoresizing has already happened).
  virtual void layoutSubviews() {}
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view when marked, then its subviews when marked, down the tree.
  void layoutIfNeeded();
  // The size the view would like within the given one; the base answers its bounds' size.
  virtual Size sizeThatFits(Size size) const;
  // Resizes the bounds to sizeThatFits(the present size), keeping the frame's origin.
  void sizeToFit();

  // --- Drawing ----------------------------------------------------------------------------------
  void setNeedsDisplay();
  // Redraws the whole view.
  void setNeedsDisplayInRect(const Rect& rect);
  // Draws the view in its bounds' coordinates; the context is also the current context.
  virtual void drawRect(GraphicsContext& context, const Rect& rect);

  // --- Conversion -------------------------------------------------------------------------------
  // Between this view's coordinates and another view's (null: the window's), through every
  // transform on the way. Views in different windows convert through the screen.
  Point convertPointToView(Point point, const View* view) const;
  Point convertPointFromView(Point point, const View* view) const;
  Rect convertRectToView(const Rect& rect, const View* view) const;
  Rect convertRectFromView(const Rect& rect, const View* view) const;

  // --- Hit-testing ------------------------------------------------------------------------------
  // The deepest visible, interactive view under the point (in this view's coordinates), front
  // first: hidden views, views with alpha below 0.01, views without user interaction and views
  // in a non-interactive animation are passed over with their subviews; so are subviews outside
  // the bounds, since pointInside fails first.
  virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
  virtual bool pointInside(Point point, const Event* event) const;

  // --- Responder chain --------------------------------------------------------------------------
  // The controller that owns this view comes before the superview in the responder chain.
  void setControllerResponder(std::weak_ptr<Responder> controller) { controller_ = std::move(controller); }
  std::shared_ptr<Responder> nextResponder() const override;

  // --- Animation (view_animation.h) -------------------------------------------------------------
  static void animate(double duration, double delay, const ViewAnimationOptions& options,
                      const std::function<void()>& changes, std::function<void(bool finished)> completion = {});
  static void animate(double duration, const std::function<void()>& changes,
                      std::function<void(bool finished)> completion = {});
  static void beginAnimations(std::string name = {}, Value context = {});
  static void commitAnimations();
  static void setAnimationDuration(double seconds);
  static void setAnimationDelay(double seconds);
  static void setAnimationCurve(AnimationCurve curve);
  static void setAnimationRepeatCount(double count);
  static void setAnimationRepeatAutoreverses(bool autoreverses);
  static void setAnimationBeginsFromCurrentState(bool fromCurrentState);
  static void setAnimationDelegate(std::weak_ptr<ViewAnimationDelegate> delegate);

 private:
  friend class Layer;
  friend struct ViewAnimationGroup;

  std::shared_ptr<Animation> actionForLayer(Layer& layer, std::string_view key);
  void layerBoundsChanged(const Rect& oldBounds);
  void resizeSubviews(Size oldSize);
  void resizeWithOldSuperviewSize(Size oldSize, Size newSize);
  void insertSubviewAt(std::shared_ptr<View> view, std::size_t index);
  void placeLayerOf(const View& view, std::size_t index);
  void detachFromSuperview(Window* newWindow);
  void notifyWillMoveToWindow(Window* window);
  void notifyDidMoveToWindow();
  // Up the tree to the root, which it names; to the root's coordinates (the window's for a window).
  Point toRoot(Point point, const View** root) const;
  Point fromRoot(Point point, const View* root) const;

  std::shared_ptr<Layer> layer_;
  std::weak_ptr<View> superview_;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<Responder> controller_;
  std::vector<std::shared_ptr<TouchInterceptor>> interceptors_;
  int tag_ = 0;
  unsigned autoresizingMask_ = Autoresizing::kNone;
  bool autoresizesSubviews_ = true;
  bool userInteractionEnabled_ = true;
  bool exclusiveTouch_ = false;
  bool opaque_ = true;
  bool needsLayout_ = true;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  // Running view animations that keep touches away.
  int interactionBlocks_ = 0;
};

}  // namespace platform
