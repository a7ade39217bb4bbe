/*
 * Keeps three things in step: the list of tabs, the bar's items in the same order, and the one
 * child view inside transitionView_. A change of selection, from code or from a tap, sets
 * selectedIndex_ and then runs showSelected, which updates the bar, swaps the views and makes the
 * appearance calls; layoutContent then divides the height between page and bar. Until the view is
 * loaded only the bar follows, and loadView catches up.
 */
#include "platform/ui/tab_bar_controller.h"

#include <algorithm>

#include "platform/foundation/debug_check.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_item.h"

namespace platform {

TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) { tabBar_->setDelegate(this); }

// The bar is shared and may outlive the controller, while its delegate pointer is a plain one.
TabBarController::~TabBarController() { tabBar_->setDelegate(nullptr); }

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  // kNoSelection is the largest size_t, so it fails this test and gives null.
  return selectedIndex_ < tabs_.size() ? tabs_[selectedIndex_] : nullptr;
}

void TabBarController::setSelectedViewController(const ViewController& controller) {
  auto found = std::find_if(tabs_.begin(), tabs_.end(), [&](const auto& tab) { return tab.get() == &controller; });
  if (found != tabs_.end()) setSelectedIndex(static_cast<std::size_t>(found - tabs_.begin()));
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
  BC_DCHECK_MAIN_THREAD();
  std::erase(controllers, nullptr);
  std::shared_ptr<ViewController> selected = selectedViewController();
  std::vector<std::shared_ptr<ViewController>> leaving;
  std::vector<std::shared_ptr<ViewController>> arriving;
  for (const std::shared_ptr<ViewController>& tab : tabs_) {
    if (std::find(controllers.begin(), controllers.end(), tab) == controllers.end()) leaving.push_back(tab);
  }
  std::vector<std::shared_ptr<ViewController>> tabs;
  for (const std::shared_ptr<ViewController>& controller : controllers) {
    // A controller given twice counts once, at its first place.
    if (std::find(tabs.begin(), tabs.end(), controller) != tabs.end()) continue;
    tabs.push_back(controller);
    if (std::find(tabs_.begin(), tabs_.end(), controller) != tabs_.end()) continue;
    arriving.push_back(controller);
    addChildViewController(controller);
  }
  // Leaving tabs are told before the list changes but removed only after showSelected has swapped
  // the views, so they are still children during their disappearance calls. Going from tabs A, B,
  // C to D, C, A and B leave, D arrives, and C, if selected, moves from index 2 to 1.
  for (const std::shared_ptr<ViewController>& controller : leaving) controller->willMoveToParentViewController(nullptr);
  tabs_ = std::move(tabs);

  std::vector<std::shared_ptr<TabBarItem>> items;
  for (const std::shared_ptr<ViewController>& tab : tabs_) items.push_back(tab->tabBarItem().shared_from_this());
  tabBar_->setItems(std::move(items));
  auto kept = std::find(tabs_.begin(), tabs_.end(), selected);
  if (selected && kept != tabs_.end()) {
    // Set directly, since setSelectedIndex returns early when the number is the same, even though
    // another tab may now stand there.
    selectedIndex_ = static_cast<std::size_t>(kept - tabs_.begin());
  } else {
    selectedIndex_ = tabs_.empty() ? kNoSelection : 0;
  }
  showSelected(selected);
  for (const std::shared_ptr<ViewController>& controller : leaving) controller->removeFromParentViewController();
  for (const std::shared_ptr<ViewController>& controller : arriving) controller->didMoveToParentViewController(this);
}

void TabBarController::setSelectedIndex(std::size_t index) {
  // This also ignores kNoSelection, so the selection can't be cleared from here.
  if (index >= tabs_.size() || index == selectedIndex_) return;
  std::shared_ptr<ViewController> from = selectedViewController();
  selectedIndex_ = index;
  showSelected(from);
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& from) {
  std::shared_ptr<ViewController> to = selectedViewController();
  tabBar_->setSelectedItem(to ? to->tabBarItem().shared_from_this() : nullptr);
  if (!isViewLoaded()) return;
  bool changes = from != to;
  // Once on screen, both tabs begin their transitions before the views move and end them after the
  // layout, giving will, will, did, did. When neither branch below applies, the views are swapped
  // without appearance calls.
  bool live = appearance() == Appearance::Appeared && changes;
  if (live) {
    if (from) from->beginAppearanceTransition(false, false);
    if (to) to->beginAppearanceTransition(true, false);
  } else if (appearance() == Appearance::Appearing && changes) {
    // The tab arriving joins the appearance under way; the one leaving goes at once.
    if (from) {
      from->beginAppearanceTransition(false, false);
      from->endAppearanceTransition();
    }
    if (to) to->beginAppearanceTransition(true, false);
  }
  if (from && changes && from->isViewLoaded()) from->view()->removeFromSuperview();
  if (to) {
    std::shared_ptr<View> page = to->view();
    page->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
    if (page->superview() != transitionView_) transitionView_->addSubview(page);
  }
  layoutContent();
  if (live) {
    if (from) from->endAppearanceTransition();
    if (to) to->endAppearanceTransition();
  }
}

void TabBarController::loadView() {
  auto container = std::make_shared<View>(Screen::main().applicationFrame());
  container->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  transitionView_ = std::make_shared<View>();
  container->addSubview(transitionView_);
  container->addSubview(tabBar_);
  setView(container);
  // Must follow setView, as showSelected stops after updating the bar while no view is loaded.
  // Null means there is no earlier page to take away.
  showSelected(nullptr);
  layoutContent();
}

void TabBarController::layoutContent() {
  if (!isViewLoaded()) return;
  Rect bounds = view()->bounds();
  auto navigation = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
  bool hidden = navigation && navigation->hidesBottomBar();
  tabBar_->setHidden(hidden);
  tabBar_->setFrame(Rect(0, bounds.height() - TabBar::kHeight, bounds.width(), TabBar::kHeight));
  // In a view 460 high the page gets 411 and the bar starts at 411; with the bar hidden the page
  // gets all 460. The max keeps a view lower than the bar from giving a negative height.
  double height = hidden ? bounds.height() : std::max(0.0, bounds.height() - TabBar::kHeight);
  transitionView_->setFrame(Rect(0, 0, bounds.width(), height));
  transitionView_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  if (std::shared_ptr<ViewController> selected = selectedViewController()) {
    selected->view()->setFrame(transitionView_->bounds());
  }
}

void TabBarController::bottomBarChanged(const NavigationController& navigation) {
  if (selectedViewController().get() == &navigation) layoutContent();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const {
  std::shared_ptr<ViewController> selected = selectedViewController();
  if (!selected) return {};
  return {selected};
}

std::size_t TabBarController::indexOfItem(const TabBarItem& item) const {
  const std::vector<std::shared_ptr<TabBarItem>>& items = tabBar_->items();
  auto found = std::find_if(items.begin(), items.end(), [&](const auto& held) { return held.get() == &item; });
  return found == items.end() ? kNoSelection : static_cast<std::size_t>(found - items.begin());
}

bool TabBarController::tabBarShouldSelectItem(TabBar&, TabBarItem& item) {
  std::size_t index = indexOfItem(item);
  // An item that is not on the bar gives kNoSelection, which is refused here too.
  if (index >= tabs_.size()) return false;
  std::shared_ptr<TabBarControllerDelegate> delegate = delegate_.lock();
  return !delegate || delegate->tabBarControllerShouldSelectViewController(*this, *tabs_[index]);
}

void TabBarController::tabBarDidSelectItem(TabBar&, TabBarItem& item) {
  std::size_t index = indexOfItem(item);
  if (index >= tabs_.size()) return;
  // A copy, so the tab lives on if the calls below lead to a new list of tabs.
  std::shared_ptr<ViewController> tab = tabs_[index];
  // The bar has already marked the item by now. A tap on the current tab changes no selection, but
  // the delegate is told all the same.
  if (index == selectedIndex_) {
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(tab)) {
      navigation->popToRootViewControllerAnimated(true);
    }
  } else {
    setSelectedIndex(index);
  }
  if (auto delegate = delegate_.lock()) delegate->tabBarControllerDidSelectViewController(*this, *tab);
}

}  // namespace platform
