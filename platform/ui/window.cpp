/*
 * Keeps the process-wide record of shown windows and of the key window, both through weak
 * pointers, so being listed never keeps a window alive. Showing a window registers it, and the
 * listing sorts the living ones by level. A root controller's view is placed by the same code as a
 * bare root view, with the controller told when it comes on screen or leaves.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/reset_registry.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_changes.h"

namespace platform {

namespace {

struct WindowList {
  std::vector<std::weak_ptr<Window>> shown;
  std::weak_ptr<Window> key;
};

WindowList& windowList() {
  // Never deleted, so the list stays usable while static objects are destroyed at exit. A reset
  // empties it in place, which keeps this pointer valid.
  static WindowList* list = [] {
    auto* made = new WindowList;
    registerReset("ui.windows", [made] { *made = WindowList{}; });
    return made;
  }();
  return *list;
}

}  // namespace

Window::Window() : Window(Screen::main().bounds()) {}

// The base call sets only the flag, bypassing the registration and controller notice in the
// override.
Window::Window(const Rect& frame) : View(frame) { View::setHidden(true); }

// A shown window that goes leaves the screen without being hidden.
Window::~Window() {
  if (!isHidden()) ScreenChanges::screenChanged();
}

void Window::setWindowLevel(double level) {
  if (level == windowLevel_) return;
  windowLevel_ = level;
  if (!isHidden()) ScreenChanges::screenChanged();
}

void Window::setHidden(bool hidden) {
  // Compared before the base call overwrites the old state. Showing an already visible window
  // still registers it but sends the controller no second notice.
  bool changed = hidden != isHidden();
  View::setHidden(hidden);
  if (!hidden) registerShown();
  if (changed && rootViewController_) rootViewController_->rootViewShownChanged(!hidden);
}

void Window::registerShown() {
  std::vector<std::weak_ptr<Window>>& shown = windowList().shown;
  std::erase_if(shown, [](const auto& weak) { return weak.expired(); });
  bool known = std::any_of(shown.begin(), shown.end(), [&](const auto& weak) { return weak.lock().get() == this; });
  // Hiding removes nothing from the list, so a window shown again keeps its first place, which
  // settles ties between equal levels.
  if (known) return;
  // A window that no shared pointer owns yields null here and stays unlisted.
  std::shared_ptr<View> self = weak_from_this().lock();
  if (self) shown.push_back(std::static_pointer_cast<Window>(self));
}

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() {
  std::shared_ptr<View> self = weak_from_this().lock();
  if (self) windowList().key = std::static_pointer_cast<Window>(self);
}

// When the key window has died this compares null with this and gives false; no other window takes
// over by itself.
bool Window::isKeyWindow() const { return windowList().key.lock().get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return windowList().key.lock(); }

std::vector<std::shared_ptr<Window>> Window::windows() {
  std::vector<std::shared_ptr<Window>> alive;
  for (const std::weak_ptr<Window>& weak : windowList().shown) {
    if (std::shared_ptr<Window> window = weak.lock()) alive.push_back(std::move(window));
  }
  std::stable_sort(alive.begin(), alive.end(),
                   [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
  return alive;
}

void Window::setRootView(std::shared_ptr<View> view) {
  std::shared_ptr<View> old = rootView_.lock();
  if (old == view) return;
  // The old view may have been moved to another parent since, and is then left there.
  if (old && old->superview().get() == this) old->removeFromSuperview();
  rootView_ = view;
  if (!view) return;
  Rect application = Screen::main().applicationFrame();
  // The application frame is in screen points but a subview's frame is in the window's. For an
  // untransformed window at (0, 20), an application origin of (0, 20) becomes (0, 0).
  view->setFrame(Rect(convertPointFromScreen(application.origin), application.size));
  view->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  addSubview(std::move(view));
}

void Window::setRootViewController(std::shared_ptr<RootViewController> controller) {
  std::shared_ptr<RootViewController> old = std::exchange(rootViewController_, std::move(controller));
  // Setting the same controller again, or working on a hidden window, sends no notices. Otherwise
  // the old controller hears before its view is taken out, and the new one after its view is in
  // place.
  bool replaced = old != rootViewController_ && !isHidden();
  if (replaced && old) old->rootViewShownChanged(false);
  setRootView(rootViewController_ ? rootViewController_->rootView() : nullptr);
  if (replaced && rootViewController_) rootViewController_->rootViewShownChanged(true);
}

Point Window::convertPointToScreen(Point point) const { return layer().convertToSuperlayer(point); }

Point Window::convertPointFromScreen(Point point) const { return layer().convertFromSuperlayer(point); }

}  // namespace platform
