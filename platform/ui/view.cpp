/*
 * Gives a view its backing layer, passes look settings on to it, and walks the view tree for tag
 * lookup, layout and the responder chain. Layout takes two steps: setNeedsLayout marks the view
 * and schedules an update cycle, and layoutIfNeeded clears the marks from the top of the tree
 * down. Drawing requests only mark the layer.
 */
#include "platform/ui/view.h"

#include <algorithm>

#include "platform/foundation/debug_check.h"
#include "platform/graphics/image.h"
#include "platform/ui/update_cycle.h"
#include "platform/ui/walk_copy.h"

namespace platform {

namespace {

ContentsGravity gravityFor(ContentMode mode) {
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return ContentsGravity::Resize;
    case ContentMode::ScaleAspectFit:
      return ContentsGravity::ResizeAspect;
    case ContentMode::ScaleAspectFill:
      return ContentsGravity::ResizeAspectFill;
    case ContentMode::Center:
      return ContentsGravity::Center;
    case ContentMode::Top:
      return ContentsGravity::Top;
    case ContentMode::Bottom:
      return ContentsGravity::Bottom;
    case ContentMode::Left:
      return ContentsGravity::Left;
    case ContentMode::Right:
      return ContentsGravity::Right;
    case ContentMode::TopLeft:
      return ContentsGravity::TopLeft;
    case ContentMode::TopRight:
      return ContentsGravity::TopRight;
    case ContentMode::BottomLeft:
      return ContentsGravity::BottomLeft;
    case ContentMode::BottomRight:
      return ContentsGravity::BottomRight;
  }
  // Reached only by a value outside the enumerators, such as one cast from an int; it stretches
  // like ScaleToFill.
  return ContentsGravity::Resize;
}

}  // namespace

View::View(const Rect& frame, std::shared_ptr<Layer> layer)
    : layer_(layer ? std::move(layer) : std::make_shared<Layer>()) {
  layer_->view_ = this;
  // Set directly: a view made inside an animation block appears where it is put, not animated
  // from nowhere.
  Rect r = frame.standardized();
  layer_->bounds_ = Rect(0, 0, r.size.width, r.size.height);
  // The position is where the anchor point lands in the superview, not the corner. A frame at (10,
  // 20) sized 100 by 50 with anchor (0.5, 0.5) gives (60, 45).
  layer_->position_ = {r.origin.x + layer_->anchorPoint_.x * r.size.width,
                       r.origin.y + layer_->anchorPoint_.y * r.size.height};
  layer_->contentsScale_ = kMainScreenScale;
  layer_->needsDisplayOnBoundsChange_ = true;
  layer_->setNeedsDisplay();
}

// The layer is shared and may outlive the view, so its raw back pointer must be cleared here.
View::~View() { layer_->view_ = nullptr; }

void View::setAlpha(double alpha) { layer_->setOpacity(alpha); }
void View::setHidden(bool hidden) { layer_->setHidden(hidden); }
void View::setBackgroundColor(const Color& color) { layer_->setBackgroundColor(color); }
void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

void View::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  layer_->setContentsGravity(gravityFor(mode));
}

void View::addTouchInterceptor(std::shared_ptr<TouchInterceptor> interceptor) {
  if (interceptor) interceptors_.push_back(std::move(interceptor));
}

void View::removeTouchInterceptor(const TouchInterceptor* interceptor) {
  std::erase_if(interceptors_, [&](const auto& held) { return held.get() == interceptor; });
}

std::shared_ptr<View> View::viewWithTag(int tag) {
  // A view not yet held by a shared pointer yields null here, and its subviews are then not
  // searched. Tags start at 0, so asking for 0 finds an untagged view itself.
  if (tag_ == tag) return weak_from_this().lock();
  for (const std::shared_ptr<View>& subview : subviews_) {
    if (std::shared_ptr<View> found = subview->viewWithTag(tag)) return found;
  }
  return nullptr;
}

std::shared_ptr<Responder> View::nextResponder() const {
  // A controller that has been destroyed fails the lock, and the chain goes on to the superview.
  if (std::shared_ptr<Responder> controller = controller_.lock()) return controller;
  return superview();
}

// --- Layout --------------------------------------------------------------------------------------

void View::setNeedsLayout() {
  BC_DCHECK_MAIN_THREAD();
  needsLayout_ = true;
  UpdateCycle::schedule();
}

void View::layoutIfNeeded() {
  BC_DCHECK_MAIN_THREAD();
  if (needsLayout_) {
    // Cleared before the call, so a setNeedsLayout made inside layoutSubviews stays set for a
    // later pass.
    needsLayout_ = false;
    layoutSubviews();
  }
  // A copy: layout may add or remove subviews.
  const WalkCopy<View> subviews(subviews_);
  // Runs even when this view was not marked, since a subview may be marked on its own.
  for (const std::shared_ptr<View>& subview : subviews.nodes()) subview->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() { setFrame(Rect(frame().origin, sizeThatFits(bounds().size))); }

// --- Drawing -------------------------------------------------------------------------------------

void View::setNeedsDisplay() {
  BC_DCHECK_MAIN_THREAD();
  layer_->setNeedsDisplay();
}
void View::setNeedsDisplayInRect(const Rect&) { layer_->setNeedsDisplay(); }
void View::drawRect(GraphicsContext&, const Rect&) { layer_->defaultDrawingReached_ = true; }

}  // namespace platform
