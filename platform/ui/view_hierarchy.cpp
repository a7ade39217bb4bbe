/*
 * Keeps three records of the view tree in step: a parent's subviews_, the child's superview_ and
 * the order of the layers. Adding and inserting both go through insertSubviewAt, which calls the
 * will hooks while the old tree still stands, edits the records, then calls the did hooks.
 * removeFromSuperview follows the same order. Changes of order within one parent call no hooks.
 */
#include <algorithm>

#include "platform/foundation/debug_check.h"
#include "platform/foundation/log.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

using ViewList = std::vector<std::shared_ptr<View>>;

ViewList::iterator find(ViewList& views, const View* view) {
  return std::find_if(views.begin(), views.end(), [&](const auto& held) { return held.get() == view; });
}

}  // namespace

std::shared_ptr<View> View::superview() const {
  if (std::shared_ptr<View> parent = superview_.lock()) return parent;
  // A view that adds subviews in its constructor has no shared pointer to give them yet; its
  // layer holds theirs all the same.
  Layer* up = layer_->superlayer();
  View* parent = up ? up->view() : nullptr;
  // A layer can also be placed under another view's layer by hand, so the layer's word counts only
  // if that view lists this one as a subview.
  if (!parent || find(parent->subviews_, this) == parent->subviews_.end()) return nullptr;
  return parent->weak_from_this().lock();
}

std::shared_ptr<Window> View::window() const {
  const View* root = this;
  std::shared_ptr<View> parent;
  while ((parent = root->superview())) root = parent.get();
  // A tree whose top is an ordinary view is not in a window. The check also guards the static cast
  // below, which does no checking of its own.
  if (!root->isWindow()) return nullptr;
  return std::static_pointer_cast<Window>(const_cast<View*>(root)->weak_from_this().lock());
}

bool View::isDescendantOf(const View& view) const {
  // The tree holds every ancestor while this view is in it.
  for (const View* v = this; v; v = v->superview().get()) {
    // The walk starts at the view itself, so a view counts as its own descendant.
    if (v == &view) return true;
  }
  return false;
}

void View::notifyWillMoveToWindow(Window* window) {
  // A null window means leaving. First responder status is given up now, while the view is still
  // in its old window.
  if (!window && isFirstResponder()) resignFirstResponder();
  willMoveToWindow(window);
  for (const std::shared_ptr<View>& subview : subviews_) subview->notifyWillMoveToWindow(window);
}

void View::notifyDidMoveToWindow() {
  didMoveToWindow();
  // The hook just called may add or remove subviews, so the loop runs over a copy taken after it.
  std::vector<std::shared_ptr<View>> subviews = subviews_;
  for (const std::shared_ptr<View>& subview : subviews) subview->notifyDidMoveToWindow();
}

// Places the layer of the subview at `index` below the layer of the subview after it, so that
// standalone sublayers keep their places among the subviews' layers.
void View::placeLayerOf(const View& view, std::size_t index) {
  // The view must already stand at index in subviews_. With layers 1, standalone, 2 and a view 3
  // inserted at index 1, its layer goes just below that of 2, giving 1, standalone, 3, 2.
  if (index + 1 < subviews_.size()) {
    layer_->insertSublayerBelow(view.layer_, subviews_[index + 1]->layer_.get());
  } else {
    layer_->addSublayer(view.layer_);
  }
}

void View::insertSubviewAt(std::shared_ptr<View> view, std::size_t index) {
  BC_DCHECK_MAIN_THREAD();
  if (!view) return;
  // A cycle would make the walks up and down the tree endless. The check comes before any hook or
  // change, so a refused call leaves both trees as they were.
  if (view.get() == this || isDescendantOf(*view)) {
    log("ui", "a view cannot hold itself or one of its ancestors");
    return;
  }
  std::shared_ptr<View> oldParent = view->superview();
  if (oldParent.get() == this) {
    auto it = find(subviews_, view.get());
    auto current = static_cast<std::size_t>(it - subviews_.begin());
    // Taking the view out moves later places down by one. In 4, 3, 2, 1, sending 3 to index 4
    // gives index 3 after the removal, and the result is 4, 2, 1, 3.
    if (current < index) --index;
    subviews_.erase(it);
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    placeLayerOf(*view, index);
    return;
  }
  std::shared_ptr<Window> oldWindow = view->window();
  std::shared_ptr<Window> newWindow = window();
  // A move between parents in the same window calls the superview hooks but not the window hooks.
  bool windowChanges = oldWindow != newWindow;
  view->willMoveToSuperview(this);
  if (windowChanges) view->notifyWillMoveToWindow(newWindow.get());
  if (oldParent) {
    oldParent->willRemoveSubview(*view);
    oldParent->subviews_.erase(find(oldParent->subviews_, view.get()));
    oldParent->setNeedsLayout();
  }
  // Limited only now, after the hooks, which may have changed the list; it also turns an index
  // past the end into an append.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  // Inside a constructor this is still empty, and superview() then finds the parent through the
  // layers.
  view->superview_ = weak_from_this();
  placeLayerOf(*view, index);
  didAddSubview(*view);
  view->didMoveToSuperview();
  if (windowChanges) view->notifyDidMoveToWindow();
  view->setNeedsLayout();
  setNeedsLayout();
}

void View::addSubview(std::shared_ptr<View> view) { insertSubviewAt(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) { insertSubviewAt(std::move(view), index); }

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
  auto it = find(subviews_, sibling);
  // An unknown or null sibling puts the view at the very back.
  insertSubviewAt(std::move(view), it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
  auto it = find(subviews_, sibling);
  // An unknown sibling puts the view at the very front.
  std::size_t index = it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1;
  insertSubviewAt(std::move(view), index);
}

void View::removeFromSuperview() {
  BC_DCHECK_MAIN_THREAD();
  std::shared_ptr<View> parent = superview();
  if (!parent) return;
  auto it = find(parent->subviews_, this);
  // Kept alive until it is fully out.
  std::shared_ptr<View> keep = *it;
  // Read before the change, because afterwards window() finds nothing.
  bool leavesWindow = window() != nullptr;
  willMoveToSuperview(nullptr);
  if (leavesWindow) notifyWillMoveToWindow(nullptr);
  parent->willRemoveSubview(*this);
  // Looked up again, since the hooks above may have altered the list and made the earlier iterator
  // invalid.
  parent->subviews_.erase(find(parent->subviews_, this));
  layer_->removeFromSuperlayer();
  superview_.reset();
  didMoveToSuperview();
  if (leavesWindow) notifyDidMoveToWindow();
  parent->setNeedsLayout();
}

void View::bringSubviewToFront(const View* view) {
  auto it = find(subviews_, view);
  if (it == subviews_.end()) return;
  std::shared_ptr<View> moved = *it;
  subviews_.erase(it);
  subviews_.push_back(moved);
  // Goes to the top of all sublayers, so the view also passes any standalone ones.
  layer_->addSublayer(moved->layer_);
}

void View::sendSubviewToBack(const View* view) {
  auto it = find(subviews_, view);
  if (it == subviews_.end()) return;
  std::shared_ptr<View> moved = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), moved);
  layer_->insertSublayer(moved->layer_, 0);
}

void View::exchangeSubviews(std::size_t first, std::size_t second) {
  if (first >= subviews_.size() || second >= subviews_.size() || first == second) return;
  // Swaps the two entries in the layer's own list, so standalone sublayers between them do not
  // move. Taking the layers out and inserting them again would need their neighbours.
  std::vector<std::shared_ptr<Layer>>& layers = layer_->sublayers_;
  auto a = std::find(layers.begin(), layers.end(), subviews_[first]->layer_);
  auto b = std::find(layers.begin(), layers.end(), subviews_[second]->layer_);
  if (a != layers.end() && b != layers.end()) std::iter_swap(a, b);
  std::swap(subviews_[first], subviews_[second]);
}

}  // namespace platform
