/*
 * Locates views by what can be seen of them and acts on them with synthetic touches and key input.
 * The searches walk the windows and their view trees from the front, keeping a view only when
 * visibleRectOnScreen finds a part of it, and the same rectangle then gives tap and drag the point
 * to touch. Typing and erasing bypass touches and go straight to the first responder, so a field
 * must have gained the focus beforehand, usually by a tap. Actions that get as far as sending
 * input finish with settle, so the next search sees their result.
 */
#include "platform/testing/user_path.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/testing/settle.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/responder.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_parts.h"
#include "platform/ui/text_field.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform::testing {

namespace {

bool shownWithAncestors(const View& view) {
  for (std::shared_ptr<const View> v = view.weak_from_this().lock(); v; v = v->superview()) {
    if (v->isHidden() || v->alpha() < 0.01) return false;
  }
  return true;
}

// Only the origin is converted; the size is carried over unchanged, so this holds for windows that
// are placed but not scaled.
Rect toScreen(const Window& window, const Rect& inWindow) {
  const Point origin = window.convertPointToScreen(inWindow.origin);
  return Rect(origin.x, origin.y, inWindow.size.width, inWindow.size.height);
}

// Front-most first: the subviews from the last, each before its superview.
void collectFrontFirst(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& accepts,
                       std::vector<std::shared_ptr<View>>& found) {
  // A hidden or nearly transparent view ends the walk for its whole subtree. A view that is merely
  // off screen does not, because a subview may stick out of a parent that does not clip and still
  // be seen.
  if (view->isHidden() || view->alpha() < 0.01) return;
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collectFrontFirst(*it, accepts, found);
  if (accepts(*view) && visibleRectOnScreen(*view)) found.push_back(view);
}

}  // namespace

std::optional<Rect> visibleRectOnScreen(const View& view) {
  const std::shared_ptr<Window> window = view.window();
  if (!window || window->isHidden() || !shownWithAncestors(view)) return std::nullopt;
  // A null target view means window coordinates. The clipping ancestors are converted to the same
  // space below, so the rectangles can be intersected directly before the result moves to screen
  // points.
  Rect visible = view.convertRectToView(view.bounds(), nullptr);
  for (std::shared_ptr<View> ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
    // The window cuts its content even when it is not set to clip. Other ancestors count only when
    // they clip, so a view reaching outside a plain container keeps its full rectangle.
    if (ancestor->clipsToBounds() || ancestor->isWindow()) {
      visible = visible.intersection(ancestor->convertRectToView(ancestor->bounds(), nullptr));
    }
  }
  visible = toScreen(*window, visible).intersection(Screen::main().bounds());
  // A view placed at no number (a frame computed from nothing) is nowhere on screen.
  const bool finite = std::isfinite(visible.origin.x) && std::isfinite(visible.origin.y) &&
                      std::isfinite(visible.size.width) && std::isfinite(visible.size.height);
  if (!finite || visible.isEmpty()) return std::nullopt;
  return visible;
}

std::string shownText(const View& view) {
  if (const auto* label = dynamic_cast<const Label*>(&view)) return label->text();
  if (const auto* field = dynamic_cast<const TextField*>(&view)) {
    // An empty field answers to its placeholder, so find can reach it by that text until something
    // is typed, after which only the typed text matches.
    return field->text().empty() ? field->placeholder() : field->text();
  }
  // A swiped row's delete button draws its own title.
  if (const auto* remove = dynamic_cast<const TableDeleteButton*>(&view)) return remove->title();
  return {};
}

std::vector<std::shared_ptr<View>> UserPath::findAll(const std::function<bool(const View&)>& accepts) const {
  std::vector<std::shared_ptr<View>> found;
  const std::vector<std::shared_ptr<Window>> windows = Window::windows();
  // Windows are walked from the last to the first, so an alert or sheet window on top is searched
  // before the one it covers.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (!(*it)->isHidden()) collectFrontFirst(*it, accepts, found);
  }
  return found;
}

std::shared_ptr<View> UserPath::find(std::string_view text) const {
  const auto found = findAll([&](const View& view) { return shownText(view) == text; });
  // The search runs front to back, so when several views show the same text the first entry is the
  // front-most one.
  return found.empty() ? nullptr : found.front();
}

std::vector<std::string> UserPath::texts() const {
  std::vector<std::string> shown;
  for (const auto& view : findAll([](const View& view) { return !shownText(view).empty(); })) {
    shown.push_back(shownText(*view));
  }
  return shown;
}

std::shared_ptr<View> UserPath::tap(const View& view) const {
  const std::optional<Rect> visible = visibleRectOnScreen(view);
  if (!visible) return nullptr;
  TouchDispatcher& touches = TouchDispatcher::shared();
  // The touch goes to a point, not to the view, so the returned view may differ from the one asked
  // for. Aiming at the centre of the visible part keeps the point on screen when the view is half
  // scrolled away.
  std::shared_ptr<View> hit = touches.touch(visible->center(), TouchPhase::Began);
  // A finger that nothing took is not lifted, but the call still settles and returns null.
  if (hit) touches.touch(visible->center(), TouchPhase::Ended);
  settle();
  return hit;
}

std::shared_ptr<View> UserPath::tap(std::string_view text) const {
  const std::shared_ptr<View> view = find(text);
  if (!view) {
    std::string shown;
    // The failure message lists the texts that are on screen, so a misspelt or missing title can
    // be told apart from a wrong screen.
    for (const std::string& each : texts()) shown += "\n  " + each;
    ADD_FAILURE() << "nothing on screen shows \"" << text << "\"; the screen shows:" << shown;
    return nullptr;
  }
  return tap(*view);
}

bool UserPath::drag(const View& view, Point offset, double seconds, int steps) const {
  const std::optional<Rect> visible = visibleRectOnScreen(view);
  // At least one step is needed, which also keeps the divisions by steps below away from zero.
  if (!visible || steps < 1) return false;
  TouchDispatcher& touches = TouchDispatcher::shared();
  const Point start = visible->center();
  if (!touches.touch(start, TouchPhase::Began)) return false;
  Point at = start;
  for (int step = 1; step <= steps; ++step) {
    // The clock moves before each touch, so the moves are spread over time. With the defaults and
    // an offset of (0, -100), five moves of 20 points come 0.05 s apart.
    RunLoop::main().advanceBy(seconds / steps);
    // Each point is computed from the start rather than from the previous one, so rounding does
    // not add up and the last step lands on the full offset.
    at = Point{start.x + offset.x * step / steps, start.y + offset.y * step / steps};
    touches.touch(at, TouchPhase::Moved);
  }
  touches.touch(at, TouchPhase::Ended);
  return settle();
}

bool UserPath::type(std::string_view text) const {
  auto* input = dynamic_cast<TextInput*>(Responder::firstResponder());
  if (!input) return false;
  input->insertText(text);
  return settle();
}

bool UserPath::erase(int characters) const {
  auto* input = dynamic_cast<TextInput*>(Responder::firstResponder());
  if (!input) return false;
  // A count of zero or less presses nothing, yet the call still settles and reports settle's
  // result.
  for (int pressed = 0; pressed < characters; ++pressed) input->deleteBackward();
  return settle();
}

}  // namespace platform::testing
