/*
 * Keeps a stack of pages and takes later changes of it along one path. A push, pop or replacement
 * settles a slide still running, edits stack_, rebuilds the navigation bar's items from it and
 * passes the old top page to showTop(). That method tells the pages and the delegate, then either
 * calls finishTransition() at once or leaves that to the end of the animation. A Transition
 * carries the pages from one to the other. Before loadView() has run, a change updates the stack,
 * the bar items and the parent links without moving views.
 */
#include "platform/ui/navigation_controller.h"

#include <algorithm>

#include "platform/foundation/debug_check.h"
#include "platform/foundation/log.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/toolbar.h"

namespace platform {

// A change of the top page under way.
struct NavigationController::Transition {
  // Null when the stack was empty before the change; `to` is null when the change empties it.
  std::shared_ptr<ViewController> from;
  std::shared_ptr<ViewController> to;
  // These keep their parent until finishTransition() removes them from it.
  std::vector<std::shared_ptr<ViewController>> leaving;
  // Already added as children; finishTransition() still owes them didMoveToParentViewController().
  std::vector<std::shared_ptr<ViewController>> arriving;
  bool animated = false;
  // The pages were told of their appearance, so they hear its end too.
  bool told = false;
  // Both the animation's completion and settleTransition() can reach finishTransition(); this lets
  // the first one act and turns the second away.
  bool done = false;
};

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : navigationBar_(std::make_shared<NavigationBar>()), toolbar_(std::make_shared<Toolbar>()) {
  navigationBar_->setDelegate(this);
  // Matches the initial toolbarHidden_, which is true.
  toolbar_->setHidden(true);
  if (rootViewController) {
    addChildViewController(rootViewController);
    stack_.push_back(rootViewController);
    // Nothing slides here, so the move is completed at once instead of through a Transition.
    rootViewController->didMoveToParentViewController(this);
    syncBarItems();
  }
}

// The container view shares ownership of the bar, so the bar can outlive this controller and must
// not keep a raw pointer to it.
NavigationController::~NavigationController() { navigationBar_->setDelegate(nullptr); }

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  std::shared_ptr<ViewController> top = topViewController();
  if (!top) return nullptr;
  std::shared_ptr<ViewController> presented = top->presentedViewController();
  return presented ? presented : top;
}

NavigationBar& NavigationController::navigationBar() { return *navigationBar_; }

Toolbar& NavigationController::toolbar() { return *toolbar_; }

TabBarItem& NavigationController::tabBarItem() {
  // Without an item of its own the controller uses the root page's, not the top page's, so pushing
  // a page does not change the tab.
  if (ownTabBarItem() || stack_.empty()) return ViewController::tabBarItem();
  return stack_.front()->tabBarItem();
}

// Rebuilds the bar's items from scratch, one for each page in stack order, so the bar's top item
// belongs to the top page. Call it after every edit of stack_ and before showTop().
void NavigationController::syncBarItems() {
  std::vector<std::shared_ptr<NavigationItem>> items;
  for (const std::shared_ptr<ViewController>& controller : stack_) {
    items.push_back(controller->navigationItem().shared_from_this());
  }
  navigationBar_->setItems(std::move(items));
}

// --- The view ----------------------------------------------------------------------------------------------

void NavigationController::loadView() {
  auto container = std::make_shared<View>(Screen::main().applicationFrame());
  container->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  transitionView_ = std::make_shared<View>();
  transitionView_->setClipsToBounds(true);
  container->addSubview(transitionView_);
  container->addSubview(navigationBar_);
  container->addSubview(toolbar_);
  // Must come before layoutBars(), which returns early while no view is loaded.
  setView(container);
  layoutBars();
  if (std::shared_ptr<ViewController> top = topViewController()) {
    std::shared_ptr<View> page = top->view();
    page->setFrame(transitionView_->bounds());
    page->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
    transitionView_->addSubview(page);
    showToolbarItems(false);
  }
}

// The space between the bars that are shown. With bounds of 320 by 460, the navigation bar shown
// and the toolbar hidden, it is (0, 44, 320, 416). The height stops at zero when the bars need
// more than there is.
Rect NavigationController::contentFrame() const {
  // Asks for the view without causing it to load.
  Rect bounds = viewIfLoaded() ? viewIfLoaded()->bounds() : Rect();
  double top = navigationBarHidden_ ? 0 : NavigationBar::kHeight;
  double bottom = toolbarHidden_ ? 0 : Toolbar::kHeight;
  return Rect(0, top, bounds.width(), std::max(0.0, bounds.height() - top - bottom));
}

void NavigationController::layoutBars() {
  if (!isViewLoaded()) return;
  Rect bounds = view()->bounds();
  // A hidden bar keeps its size and waits just outside the view: the navigation bar at y = -44,
  // the toolbar with its top on the bottom edge. Animating between the two positions gives the
  // slide.
  double barY = navigationBarHidden_ ? -NavigationBar::kHeight : 0;
  navigationBar_->setFrame(Rect(0, barY, bounds.width(), NavigationBar::kHeight));
  double toolbarY = bounds.height() - (toolbarHidden_ ? 0 : Toolbar::kHeight);
  toolbar_->setFrame(Rect(0, toolbarY, bounds.width(), Toolbar::kHeight));
  transitionView_->setFrame(contentFrame());
  transitionView_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (hidden == navigationBarHidden_) return;
  // Set before moveBar(), because layoutBars() takes the positions from the flags.
  navigationBarHidden_ = hidden;
  if (!isViewLoaded()) return;
  moveBar(*navigationBar_, navigationBarHidden_, hidden, animated);
}

void NavigationController::setToolbarHidden(bool hidden, bool animated) {
  if (hidden == toolbarHidden_) return;
  toolbarHidden_ = hidden;
  if (!isViewLoaded()) {
    // loadView() places the toolbar by its flag but does not unhide it, and the constructor hid
    // it, so a change made before loading has to be recorded on the toolbar here.
    toolbar_->setHidden(hidden);
    return;
  }
  moveBar(*toolbar_, toolbarHidden_, hidden, animated);
}

// hiddenFlag must be the controller's own member, not a temporary: its address is read again when
// the animation ends.
void NavigationController::moveBar(View& bar, const bool& hiddenFlag, bool hidden, bool animated) {
  animated = animated && appearance() == Appearance::Appeared;
  // A bar coming in has to be visible while it slides; one going out is hidden only after the
  // slide.
  if (!hidden) bar.setHidden(false);
  // The bar and the flag belong to the controller, so they live as long as the weak check passes.
  auto ended = [bar = &bar, flag = &hiddenFlag, hidden](bool) {
    // If a hide is followed by a show before the slide ends, the hide's completion finds the flag
    // false against its own true and leaves the bar visible.
    if (*flag == hidden) bar->setHidden(hidden);
  };
  if (!animated) {
    layoutBars();
    ended(true);
    return;
  }
  std::weak_ptr<ViewController> weak = weak_from_this();
  View::animate(kHideShowBarDuration, [&] { layoutBars(); }, [weak, ended](bool finished) {
    if (weak.lock()) ended(finished);
  });
}

void NavigationController::showToolbarItems(bool animated) {
  std::shared_ptr<ViewController> top = topViewController();
  // With an empty stack the toolbar is given an empty list, which clears the last page's items.
  toolbar_->setItems(top ? top->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{}, animated);
}

// --- Appearance --------------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
  // Just the top page takes part when the controller itself appears or disappears. An empty stack
  // gives an empty list, not one holding null.
  std::shared_ptr<ViewController> top = topViewController();
  if (!top) return {};
  return {top};
}

// Covers the controller itself coming on screen, where the top page is shown without a change of
// the stack; showTop() reports the changes. Hence the fixed false for animated.
void NavigationController::appearanceForwarded(Appearance state) {
  std::shared_ptr<ViewController> top = topViewController();
  std::shared_ptr<NavigationControllerDelegate> delegate = delegate_.lock();
  if (!delegate || !top) return;
  if (state == Appearance::Appearing) delegate->navigationControllerWillShowViewController(*this, *top, false);
  if (state == Appearance::Appeared) delegate->navigationControllerDidShowViewController(*this, *top, false);
}

// --- Changes of the stack ----------------------------------------------------------------------------------------

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
  BC_DCHECK_MAIN_THREAD();
  if (!controller) return;
  if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
    log("ui", "a controller already in the navigation stack is not pushed again");
    return;
  }
  // Ends a running slide first, so that transition_ holds one change at a time.
  settleTransition();
  std::shared_ptr<ViewController> from = topViewController();
  // The page gets its parent before its view is loaded or shown; didMoveToParentViewController()
  // follows from finishTransition() through the arriving list.
  addChildViewController(controller);
  stack_.push_back(controller);
  syncBarItems();
  showTop(from, Direction::Push, animated, {}, {controller});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  if (stack_.size() < 2) return nullptr;
  // The index names the page that becomes the top: with three pages it is 1, and the single page
  // above it is returned.
  std::vector<std::shared_ptr<ViewController>> popped = popTo(stack_.size() - 2, animated);
  return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  return popTo(0, animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const ViewController& controller, bool animated) {
  auto found = std::find_if(stack_.begin(), stack_.end(), [&](const auto& held) { return held.get() == &controller; });
  if (found == stack_.end()) return {};
  return popTo(static_cast<std::size_t>(found - stack_.begin()), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popTo(std::size_t index, bool animated) {
  // Nothing lies above the index, which also covers an empty stack: 0 + 1 >= 0.
  if (index + 1 >= stack_.size()) return {};
  settleTransition();
  std::shared_ptr<ViewController> from = topViewController();
  // Copied before the resize, which drops the stack's references to these pages. With four pages
  // and index 1, pages 2 and 3 are copied, lowest first, and two pages remain.
  std::vector<std::shared_ptr<ViewController>> popped(stack_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                                      stack_.end());
  stack_.resize(index + 1);
  syncBarItems();
  showTop(from, Direction::Pop, animated, popped, {});
  return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
  BC_DCHECK_MAIN_THREAD();
  std::erase(controllers, nullptr);
  settleTransition();
  std::shared_ptr<ViewController> from = topViewController();
  std::vector<std::shared_ptr<ViewController>> leaving;
  std::vector<std::shared_ptr<ViewController>> arriving;
  // Pages in both the old and the new stack go into neither list, so they keep their parent and
  // get no move calls.
  for (const std::shared_ptr<ViewController>& held : stack_) {
    if (std::find(controllers.begin(), controllers.end(), held) == controllers.end()) leaving.push_back(held);
  }
  for (const std::shared_ptr<ViewController>& controller : controllers) {
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) continue;
    // A page listed twice arrives once.
    if (std::find(arriving.begin(), arriving.end(), controller) != arriving.end()) continue;
    arriving.push_back(controller);
    addChildViewController(controller);
  }
  stack_.clear();
  for (const std::shared_ptr<ViewController>& controller : controllers) {
    // The first mention of a page decides its place: A, B, A becomes A, B.
    if (std::find(stack_.begin(), stack_.end(), controller) == stack_.end()) stack_.push_back(controller);
  }
  syncBarItems();
  bool toldBefore = from && std::find(stack_.begin(), stack_.end(), from) != stack_.end();
  Direction direction = toldBefore ? Direction::Pop : Direction::Push;
  if (from == topViewController()) direction = Direction::Replace;
  showTop(from, direction, animated, std::move(leaving), std::move(arriving));
}

bool NavigationController::navigationBarShouldPopItem(NavigationBar&, NavigationItem&) {
  // Goes through the virtual method, so a subclass that overrides popping also handles the back
  // button.
  popViewControllerAnimated(true);
  // The pop took the bar's item off already.
  return false;
}

bool NavigationController::hidesBottomBar() const {
  // Skips the root page. The zero for an empty stack keeps the start from passing the end; the
  // answer is then false.
  return std::any_of(stack_.begin() + (stack_.empty() ? 0 : 1), stack_.end(),
                     [](const auto& controller) { return controller->hidesBottomBarWhenPushed(); });
}

// --- The slide ----------------------------------------------------------------------------------------------

void NavigationController::showTop(std::shared_ptr<ViewController> from, Direction direction, bool animated,
                                   std::vector<std::shared_ptr<ViewController>> leaving,
                                   std::vector<std::shared_ptr<ViewController>> arriving) {
  auto transition = std::make_shared<Transition>();
  transition->from = from;
  transition->to = topViewController();
  transition->leaving = std::move(leaving);
  transition->arriving = std::move(arriving);
  std::shared_ptr<ViewController> to = transition->to;
  // Told now, while the parent link still stands; the link itself is cut in finishTransition().
  for (const std::shared_ptr<ViewController>& controller : transition->leaving) {
    controller->willMoveToParentViewController(nullptr);
  }
  // told is still false on this path, so finishTransition() makes no appearance calls and does not
  // dereference `to`, which may be null here.
  if (!isViewLoaded() || !to) {
    finishTransition(transition);
    return;
  }
  // Loaded before anyone hears of the change, as the phone loads the arriving page first.
  std::shared_ptr<View> page = to->view();
  // False when just the pages below the top changed: the top page then hears nothing, but the
  // leaving and arriving pages are still finished.
  bool changes = from != to;
  bool live = appearance() == Appearance::Appeared;
  // A slide needs two different pages and a controller already on screen; a first page or a
  // Replace is shown at once.
  animated = animated && live && changes && from && direction != Direction::Replace;
  transition->animated = animated;
  // Remembered because the begin calls below must be matched by end calls later, whatever the
  // controller's state is by then.
  transition->told = live && changes;
  if (transition->told) {
    if (from) from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
    if (auto delegate = delegate_.lock()) delegate->navigationControllerWillShowViewController(*this, *to, animated);
  } else if (appearance() == Appearance::Appearing && changes) {
    // The page arriving joins the appearance under way; the one leaving goes at once.
    if (from) {
      from->beginAppearanceTransition(false, false);
      from->endAppearanceTransition();
    }
    // told is false on this branch, so finishTransition() does not end this appearance; that is
    // left to the controller's own.
    to->beginAppearanceTransition(true, false);
  }
  // Comes before the bounds are read below, so the pages are placed in whatever space the tab bar
  // change leaves.
  if (std::shared_ptr<TabBarController> tabs = tabBarController()) tabs->bottomBarChanged(*this);
  showToolbarItems(animated);

  Rect frame = transitionView_->bounds();
  page->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  if (page->superview() != transitionView_) transitionView_->addSubview(page);
  // Keeps the transition alive during the slide, as the completion holds it weakly.
  transition_ = transition;
  if (!animated) {
    page->setFrame(frame);
    finishTransition(transition);
    return;
  }
  double width = frame.width();
  // At a width of 320 a push brings the new page from x = 320 to 0 while the old one goes to -320;
  // a pop brings it from -320 while the old one goes to 320.
  double shift = direction == Direction::Push ? width : -width;
  page->setFrame(frame.offsetBy(shift, 0));
  // `from` is not null here, since animated was cleared above without it.
  std::shared_ptr<View> leavingPage = from->view();
  if (direction == Direction::Pop) transitionView_->bringSubviewToFront(leavingPage.get());
  // Weak: the pages' layers hold the closure, and the transition holds the pages.
  std::weak_ptr<ViewController> weak = weak_from_this();
  std::weak_ptr<Transition> weakTransition = transition;
  View::animate(kControllerTransitionDuration, [&] {
    page->setFrame(frame);
    leavingPage->setFrame(frame.offsetBy(-shift, 0));
  }, [weak, weakTransition](bool) {
    // weak_from_this() gives the base class, hence the cast; a null pointer stays null through it.
    auto self = std::static_pointer_cast<NavigationController>(weak.lock());
    std::shared_ptr<Transition> transition = weakTransition.lock();
    if (self && transition) self->finishTransition(transition);
  });
}

void NavigationController::finishTransition(const std::shared_ptr<Transition>& transition) {
  if (transition->done) return;
  transition->done = true;
  // Cleared before the callbacks below, so a page or delegate that changes the stack from one of
  // them does not find this transition still pending. The comparison leaves a different transition
  // in place.
  if (transition_ == transition) transition_.reset();
  std::shared_ptr<ViewController> to = transition->to;
  if (transitionView_ && to && to->isViewLoaded()) {
    std::shared_ptr<View> page = to->view();
    // Iterates over a copy, because removeFromSuperview() changes the list of subviews.
    for (const std::shared_ptr<View>& other : std::vector<std::shared_ptr<View>>(transitionView_->subviews())) {
      if (other != page) other->removeFromSuperview();
    }
    // Puts the page in its final place even when the slide was cut short or the bounds changed
    // meanwhile.
    page->setFrame(transitionView_->bounds());
  }
  if (transition->told) {
    if (transition->from) transition->from->endAppearanceTransition();
    // told implies that `to` exists, as showTop() returns before setting it otherwise.
    to->endAppearanceTransition();
  }
  for (const std::shared_ptr<ViewController>& controller : transition->leaving) {
    // The callbacks may have given the page another parent already; that link is left alone.
    if (controller->parentViewController().get() == this) controller->removeFromParentViewController();
  }
  for (const std::shared_ptr<ViewController>& controller : transition->arriving) {
    controller->didMoveToParentViewController(this);
  }
  std::shared_ptr<NavigationControllerDelegate> delegate = delegate_.lock();
  // The delegate hears last, when the views and parent links are settled.
  if (transition->told && delegate) {
    delegate->navigationControllerDidShowViewController(*this, *to, transition->animated);
  }
}

void NavigationController::settleTransition() {
  // A copy, not a reference: finishTransition() resets transition_ and goes on using its argument.
  std::shared_ptr<Transition> transition = transition_;
  if (!transition) return;
  for (const std::shared_ptr<ViewController>& controller : {transition->from, transition->to}) {
    // Stops the movement of both pages. Should this run the animation's completion, the done flag
    // makes the call below return at once.
    if (controller && controller->isViewLoaded()) controller->view()->layer().removeAllAnimations();
  }
  finishTransition(transition);
}

}  // namespace platform
