/*
 * Carries a controller through loading and unloading its view, appearance changes, containment,
 * and sliding another controller's view over the screen and away. A begin call tells the
 * controller and then its children of a change, and an end call completes whichever direction was
 * begun. Presentations hang on the top ancestor of a chain, which owns the record. Presenting and
 * dismissing both begin the appearance changes, move the view and end them in a finish closure,
 * reached from the slide's completion, from settle, or directly when nothing is animated.
 */
#include "platform/ui/view_controller.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/debug_check.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/tab_bar_item.h"
#include "platform/ui/view.h"

namespace platform {

// One presentation, kept by the presenting controller while it lasts.
struct ViewController::Presentation {
  // Weak because the presenter owns this record; a strong pointer would form a cycle.
  std::weak_ptr<ViewController> presenter;
  std::shared_ptr<ViewController> presented;
  // Ends the slide at once when another change cannot wait for it; empty when none runs.
  std::function<void()> settle;
  bool dismissing = false;
};

ViewController::ViewController()
    : memoryWarningObservation_(NotificationCenter::defaultCenter().observe(
          kApplicationDidReceiveMemoryWarningNotification, nullptr,
          [this](const Notification&) { didReceiveMemoryWarning(); })) {}

ViewController::~ViewController() {
  if (view_) view_->setControllerResponder({});
  // Children held elsewhere can outlive their parent, and parent_ is a plain pointer, so it has to
  // be cleared here.
  for (const std::shared_ptr<ViewController>& child : children_) child->parent_ = nullptr;
}

// --- The view -------------------------------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
  BC_DCHECK_MAIN_THREAD();
  if (!view_) {
    // An override of loadView must call setView before it asks for view(): while view_ is null,
    // view() calls loadView again. If it sets nothing, the plain view below is used, so
    // viewDidLoad finds a view in place.
    loadView();
    if (!view_) setView(std::make_shared<View>(Screen::main().applicationFrame()));
    viewDidLoad();
  }
  return view_;
}

// Moves the controller's link from the old view to the new one. weak_from_this is empty until
// make_shared has finished, so a view set in a constructor would not be linked to its controller.
void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ == view) return;
  if (view_) view_->setControllerResponder({});
  view_ = std::move(view);
  if (view_) view_->setControllerResponder(weak_from_this());
}

void ViewController::loadView() {
  auto view = std::make_shared<View>(Screen::main().applicationFrame());
  view->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  setView(std::move(view));
}

void ViewController::didReceiveMemoryWarning() {
  if (!view_ || view_->window()) return;
  // A view outside a window may still sit in a detached superview, which would keep the old view
  // beside the one loaded later.
  view_->removeFromSuperview();
  setView(nullptr);
  viewDidUnload();
}

// --- Appearance -------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const {
  std::vector<std::shared_ptr<ViewController>> shown;
  if (!view_) return shown;
  for (const std::shared_ptr<ViewController>& child : children_) {
    if (child->view_ && child->view_->isDescendantOf(*view_)) shown.push_back(child);
  }
  return shown;
}

// Starts a change, or turns one round: appearing while still disappearing goes straight to
// Appearing, and the later end call then reports viewDidAppear without a viewDidDisappear.
// Appearing counts as shown, so a repeated start is ignored and the children are not told again.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  bool shown = appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
  if (appearing == shown) return;
  // Loaded first, so that a container filling its view meanwhile does not count as appearing.
  if (appearing) view();
  appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
  appearanceAnimated_ = animated;
  if (appearing) {
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  // The list is taken after this controller's own callback, so a child whose view was added there
  // is included. It holds strong pointers, so a child removed by a callback lives through the
  // loop.
  for (const std::shared_ptr<ViewController>& child : childrenForAppearance()) {
    child->beginAppearanceTransition(appearing, animated);
  }
  appearanceForwarded(appearance_);
}

// The state changes before the callback, so appearance() answers the settled state inside it and a
// nested end call finds nothing to do.
void ViewController::endAppearanceTransition() {
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  for (const std::shared_ptr<ViewController>& child : childrenForAppearance()) child->endAppearanceTransition();
  appearanceForwarded(appearance_);
}

void ViewController::rootViewShownChanged(bool shown) {
  beginAppearanceTransition(shown, false);
  endAppearanceTransition();
}

// --- Title and bar items -----------------------------------------------------------------------------------

void ViewController::setTitle(std::string title) {
  // Stored first, because the two items below may be made on the spot from title_. tabBarItem() is
  // virtual, so an override decides which item gets the title.
  title_ = title;
  navigationItem().setTitle(title);
  tabBarItem().setTitle(std::move(title));
}

NavigationItem& ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
  return *navigationItem_;
}

TabBarItem& ViewController::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_);
  return *tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated) {
  toolbarItems_ = std::move(items);
  std::shared_ptr<NavigationController> navigation = navigationController();
  if (navigation && navigation->topViewController().get() == this) navigation->showToolbarItems(animated);
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
  return orientation == InterfaceOrientation::Portrait;
}

// --- Containment ------------------------------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::parentViewController() const {
  return parent_ ? parent_->weak_from_this().lock() : nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  BC_DCHECK_MAIN_THREAD();
  if (!child || child.get() == this || child->parent_ == this) return;
  // Leaving the old parent first keeps a child in one children_ list at a time; the child argument
  // keeps it alive in between. willMoveToParentViewController is then called while parent_ is
  // still null.
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
  if (!parent_) return;
  // Kept alive while it is told, though its parent lets it go.
  std::shared_ptr<ViewController> self = weak_from_this().lock();
  std::erase_if(parent_->children_, [&](const auto& child) { return child.get() == this; });
  parent_ = nullptr;
  didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // Starts at the parent, so a navigation controller does not find itself, and follows containment
  // links, not presentations.
  for (std::shared_ptr<ViewController> up = parentViewController(); up; up = up->parentViewController()) {
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(up)) return navigation;
  }
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (std::shared_ptr<ViewController> up = parentViewController(); up; up = up->parentViewController()) {
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(up)) return tabs;
  }
  return nullptr;
}

std::shared_ptr<Responder> ViewController::nextResponder() const { return view_ ? view_->superview() : nullptr; }

// --- Presentation ------------------------------------------------------------------------------------------

ViewController* ViewController::chainRoot() {
  ViewController* root = this;
  while (root->parent_) root = root->parent_;
  return root;
}

const ViewController* ViewController::chainRoot() const { return const_cast<ViewController*>(this)->chainRoot(); }

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  const std::shared_ptr<Presentation>& presentation = chainRoot()->presenting_;
  return presentation ? presentation->presented : nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  std::shared_ptr<Presentation> presentation = chainRoot()->presentedBy_.lock();
  return presentation ? presentation->presenter.lock() : nullptr;
}

std::shared_ptr<ViewController::Presentation> ViewController::currentPresentation() const {
  const ViewController* root = chainRoot();
  // What the chain presents comes before what it is presented by. If A presents B and B presents
  // C, asking B gives C's presentation, and so does asking C; asking A gives B's.
  if (root->presenting_) return root->presenting_;
  return root->presentedBy_.lock();
}

namespace {

// Where a presented view goes: the window of the presenting view, else the key window.
std::shared_ptr<Window> presentationWindow(const std::shared_ptr<View>& presentingView) {
  std::shared_ptr<Window> window = presentingView ? presentingView->window() : nullptr;
  return window ? window : Window::keyWindow();
}

Rect presentedFrame(const Window& window, bool fullScreen) {
  if (fullScreen) return window.bounds();
  Rect application = Screen::main().applicationFrame();
  return Rect(window.convertPointFromScreen(application.origin), application.size);
}

}  // namespace

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
  BC_DCHECK_MAIN_THREAD();
  ViewController* root = chainRoot();
  if (!controller || controller->chainRoot() == root) return;
  if (root->presenting_) {
    log("ui", "a controller is already presented here; the new presentation is ignored");
    return;
  }
  if (controller->chainRoot()->presentedBy_.lock()) {
    log("ui", "the controller is already presented elsewhere; the presentation is ignored");
    return;
  }
  auto presentation = std::make_shared<Presentation>();
  presentation->presenter = root->weak_from_this();
  presentation->presented = controller;
  // Recorded before the callbacks below run, so one that tries to present from this chain again is
  // turned away by the check above.
  root->presenting_ = presentation;
  controller->presentedBy_ = presentation;

  std::shared_ptr<Window> window = presentationWindow(root->view_);
  bool onScreen = window && !window->isHidden();
  animated = animated && onScreen;
  std::shared_ptr<View> shown = controller->view();
  root->beginAppearanceTransition(false, animated);
  if (onScreen) controller->beginAppearanceTransition(true, animated);

  // The closures are stored inside the presentation, so a strong pointer in them would keep it
  // alive for ever.
  std::weak_ptr<Presentation> weak = presentation;
  auto finish = [weak, completion = std::move(completion)] {
    std::shared_ptr<Presentation> presentation = weak.lock();
    // The slide's own end, coming after a dismissal settled it, finds the dismissal under way.
    if (!presentation || !presentation->settle || presentation->dismissing) return;
    // A dismissal during the slide runs this from inside `settle`, which holds this closure: it is
    // kept alive until the end rather than destroyed while it runs.
    const std::function<void()> running = std::exchange(presentation->settle, nullptr);
    if (std::shared_ptr<ViewController> presenter = presentation->presenter.lock()) {
      presenter->endAppearanceTransition();
    }
    presentation->presented->endAppearanceTransition();
    if (completion) completion();
  };
  presentation->settle = [shown, finish] {
    shown->layer().removeAllAnimations();
    finish();
  };
  if (!window) {
    finish();
    return;
  }
  Rect frame = presentedFrame(*window, controller->wantsFullScreenLayout());
  // Starts one height lower: a frame at y 20 with height 460 starts at y 480 and slides up to 20.
  shown->setFrame(animated ? frame.offsetBy(0, frame.height()) : frame);
  window->addSubview(shown);
  if (!animated) {
    finish();
    return;
  }
  // Whether the slide ended or was cut short is ignored, since the appearance change has to be
  // closed either way. finish is copied, as it runs after this call has returned.
  View::animate(kControllerTransitionDuration, [&] { shown->setFrame(frame); }, [finish](bool) { finish(); });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  std::shared_ptr<Presentation> presentation = currentPresentation();
  if (!presentation || presentation->dismissing) return;
  dismissPresentation(presentation, animated, true, std::move(completion));
}

// Takes down one presentation and, by recursion, whatever is stacked on it. Callers pass their own
// pointer, not a reference to presenting_, because finish resets that member while the record is
// still in use.
void ViewController::dismissPresentation(const std::shared_ptr<Presentation>& presentation, bool animated,
                                         bool presenterReappears, std::function<void()> completion) {
  // A slide still running is closed first, so the presented controller hears viewDidAppear before
  // viewWillDisappear. dismissing is set afterwards because the opening slide's finish does
  // nothing once it is true.
  if (presentation->settle) presentation->settle();
  presentation->dismissing = true;
  std::shared_ptr<ViewController> presented = presentation->presented;
  std::shared_ptr<ViewController> presenter = presentation->presenter.lock();
  // What the presented controller presents in turn goes first, without a show of its own.
  if (std::shared_ptr<Presentation> above = presented->presenting_) dismissPresentation(above, false, false, {});

  std::shared_ptr<View> shown = presented->view_;
  std::shared_ptr<Window> window = shown ? shown->window() : nullptr;
  animated = animated && window && !window->isHidden();
  presented->beginAppearanceTransition(false, animated);
  // Copied into finish, so the presenter gets an end call there just when it got a start here.
  bool reappears = presenterReappears && presenter && presenter->view_ && presenter->view_->window();
  if (reappears) presenter->beginAppearanceTransition(true, animated);

  std::weak_ptr<Presentation> weak = presentation;
  auto finish = [weak, reappears, completion = std::move(completion)] {
    std::shared_ptr<Presentation> presentation = weak.lock();
    // The first run clears settle, so the slide's own completion, arriving after settle has ended
    // it, stops here.
    if (!presentation || !presentation->settle) return;
    // A dismissal during the slide runs this from inside `settle`, which holds this closure: it is
    // kept alive until the end rather than destroyed while it runs.
    const std::function<void()> running = std::exchange(presentation->settle, nullptr);
    std::shared_ptr<ViewController> presented = presentation->presented;
    std::shared_ptr<ViewController> presenter = presentation->presenter.lock();
    if (presented->view_) presented->view_->removeFromSuperview();
    // The links are cut before the callbacks below, so a new presentation made in one of them is
    // not turned away as a second one.
    if (presenter && presenter->presenting_ == presentation) presenter->presenting_.reset();
    presented->presentedBy_.reset();
    presented->endAppearanceTransition();
    if (reappears && presenter) presenter->endAppearanceTransition();
    if (completion) completion();
  };
  presentation->settle = [shown, finish] {
    if (shown) shown->layer().removeAllAnimations();
    finish();
  };
  if (!animated) {
    finish();
    return;
  }
  // shown is not null here, since animated stays true only with a window. The view slides out by
  // its own height, from y 20 to y 480 when it is 460 high.
  Rect frame = shown->frame();
  View::animate(kControllerTransitionDuration, [&] { shown->setFrame(frame.offsetBy(0, frame.height())); },
                [finish](bool) { finish(); });
}

void ViewController::presentModalViewController(std::shared_ptr<ViewController> controller, bool animated) {
  presentViewController(std::move(controller), animated);
}

void ViewController::dismissModalViewController(bool animated) { dismissViewController(animated); }

}  // namespace platform
