/*
 * Works out where views lie: how subviews follow a change of their parent's size, how points and
 * rectangles pass between views, and which view a touch lands on. Frame, bounds, centre and
 * transform are kept by the layer, and the setters only pass them on. A change of bounds leads to
 * resizeSubviews, which gives each subview the old and new sizes to work out its own frame.
 * Conversions climb from one view to the root of its tree and descend to the other, one layer at a
 * time.
 */
#include <algorithm>
#include <array>

#include "platform/ui/view.h"

namespace platform {

namespace {

struct Span {
  double origin;
  double size;
};

// One axis of autoresizing: the flexible parts among the leading margin, the size and the
// trailing margin share the change in proportion to their present lengths (equally when those
// are all zero); fixed parts keep their length.
Span resizeAxis(double lead, double size, double trail, double delta, std::array<bool, 3> flexible) {
  std::array<double, 3> parts{lead, size, trail};
  int count = 0;
  double total = 0;
  for (int i = 0; i < 3; ++i) {
    if (!flexible[i]) continue;
    ++count;
    // A negative part counts as zero. A view reaching past its parent's edge has a negative
    // trailing margin, which would otherwise distort the shares of the others.
    total += std::max(parts[i], 0.0);
  }
  if (count == 0) return {lead, size};
  for (int i = 0; i < 3; ++i) {
    if (!flexible[i]) continue;
    // With a lead of 10, a size of 30 and a delta of 50, both flexible, the total is 40 and the
    // shares are 12.5 and 37.5, which gives a lead of 22.5 and a size of 67.5.
    double share = total > 0 ? std::max(parts[i], 0.0) / total : 1.0 / count;
    parts[i] += delta * share;
  }
  // The trailing margin is not returned. It matters only through the share of the change it took
  // from the other two.
  return {parts[0], parts[1]};
}

// Starts from the first corner, not from zero, so that a box away from the origin is not stretched
// to reach it.
Rect boundingBox(const std::array<Point, 4>& corners) {
  double x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

template <class Convert>
Rect convertCorners(const Rect& rect, Convert convert) {
  // A null rectangle has no corners to convert and is passed through. For others all four corners
  // are needed, because a rotation can make any of them the outermost; the result is the upright
  // box around them.
  if (rect.isNull()) return rect;
  return boundingBox({convert(Point{rect.minX(), rect.minY()}), convert(Point{rect.maxX(), rect.minY()}),
                      convert(Point{rect.minX(), rect.maxY()}), convert(Point{rect.maxX(), rect.maxY()})});
}

}  // namespace

void View::setFrame(const Rect& frame) { layer_->setFrame(frame); }
void View::setBounds(const Rect& bounds) { layer_->setBounds(bounds); }
void View::setCenter(Point center) { layer_->setPosition(center); }
void View::setTransform(const AffineTransform& transform) { layer_->setTransform(transform); }

// The bounds must already hold their new value, since only the old size is handed on. Layout is
// marked even when autoresizing is off.
void View::layerBoundsChanged(const Rect& oldBounds) {
  if (autoresizesSubviews_) resizeSubviews(oldBounds.size);
  setNeedsLayout();
}

void View::resizeSubviews(Size oldSize) {
  Size newSize = bounds().size;
  // Iterates over a copy, so the loop stays valid if resizing a subview changes the list.
  std::vector<std::shared_ptr<View>> subviews = subviews_;
  for (const std::shared_ptr<View>& subview : subviews) subview->resizeWithOldSuperviewSize(oldSize, newSize);
}

void View::resizeWithOldSuperviewSize(Size oldSize, Size newSize) {
  unsigned mask = autoresizingMask_;
  if (mask == Autoresizing::kNone) return;
  Rect f = frame();
  // The trailing margin is derived from the old parent size: for x 20 and width 60 in a parent 100
  // wide it is 100 - 80 = 20.
  Span x = resizeAxis(f.minX(), f.width(), oldSize.width - f.maxX(), newSize.width - oldSize.width,
                      {(mask & Autoresizing::kFlexibleLeftMargin) != 0, (mask & Autoresizing::kFlexibleWidth) != 0,
                       (mask & Autoresizing::kFlexibleRightMargin) != 0});
  Span y = resizeAxis(f.minY(), f.height(), oldSize.height - f.maxY(), newSize.height - oldSize.height,
                      {(mask & Autoresizing::kFlexibleTopMargin) != 0, (mask & Autoresizing::kFlexibleHeight) != 0,
                       (mask & Autoresizing::kFlexibleBottomMargin) != 0});
  // A shrinking parent can ask for less than nothing: a flexible width of 60 that loses 80 would
  // become -20, so it is held at zero.
  setFrame(Rect(x.origin, y.origin, std::max(x.size, 0.0), std::max(y.size, 0.0)));
}

// --- Conversion ----------------------------------------------------------------------------------

Point View::toRoot(Point point, const View** root) const {
  // A view without a superview is its own root and the point comes back unchanged.
  const View* v = this;
  for (std::shared_ptr<View> parent = superview(); parent; parent = parent->superview()) {
    point = v->layer_->convertToSuperlayer(point);
    v = parent.get();
  }
  *root = v;
  return point;
}

Point View::fromRoot(Point point, const View* root) const {
  std::vector<const View*> chain;
  // Collected from the inside out but applied in reverse, because each step takes a point in the
  // coordinates of the layer above it. The root itself is left out, as the point is already in its
  // coordinates.
  for (const View* v = this; v && v != root; v = v->superview().get()) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->layer_->convertFromSuperlayer(point);
  return point;
}

Point View::convertPointToView(Point point, const View* view) const {
  const View* root = nullptr;
  Point inRoot = toRoot(point, &root);
  // A null view stands for the root of this view's own tree, normally the window.
  if (!view) return inRoot;
  const View* theirRoot = nullptr;
  // Only the root is wanted here; the converted point is thrown away.
  view->toRoot(Point{}, &theirRoot);
  if (theirRoot != root) {
    // Separate trees meet on the screen, where each root (a window) has its frame.
    inRoot = theirRoot->layer_->convertFromSuperlayer(root->layer_->convertToSuperlayer(inRoot));
  }
  return view->fromRoot(inRoot, theirRoot);
}

Point View::convertPointFromView(Point point, const View* view) const {
  if (view) return view->convertPointToView(point, this);
  const View* root = nullptr;
  toRoot(Point{}, &root);
  return fromRoot(point, root);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
  return convertCorners(rect, [&](Point p) { return convertPointToView(p, view); });
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
  return convertCorners(rect, [&](Point p) { return convertPointFromView(p, view); });
}

// --- Hit-testing ---------------------------------------------------------------------------------

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
  // The limit is exclusive, so a view with an alpha of exactly 0.01 still takes touches. A view
  // refused here hides its whole subtree from the search.
  if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || interactionBlocks_ > 0) return nullptr;
  // Subviews are asked only after this test, so the part of a subview that sticks out of its
  // parent cannot be hit.
  if (!pointInside(point, event)) return nullptr;
  // Later subviews lie in front, so the search runs backwards and the first hit wins.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    const std::shared_ptr<View>& subview = *it;
    if (std::shared_ptr<View> hit = subview->hitTest(subview->layer_->convertFromSuperlayer(point), event)) return hit;
  }
  return weak_from_this().lock();
}

bool View::pointInside(Point point, const Event*) const { return bounds().contains(point); }

}  // namespace platform
