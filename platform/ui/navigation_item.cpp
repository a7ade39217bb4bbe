/*
 * Keeps the bar contents of one page and has its bar lay out again after a change. Each setter
 * stores its value first and then calls changed(), so the layout that follows reads the new value.
 * The single-item setters go through the list setters, so both forms work on the same list.
 */
#include "platform/ui/navigation_item.h"

#include "platform/ui/bar_button_item.h"
#include "platform/ui/view.h"

namespace platform {

NavigationItem::NavigationItem(std::string title) : title_(std::move(title)) {}

void NavigationItem::setTitle(std::string title) {
  title_ = std::move(title);
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  // The old title view leaves the bar here, since the item is about to forget it. Setting the same
  // view again leaves it in place.
  if (titleView_ && titleView_ != view) titleView_->removeFromSuperview();
  titleView_ = std::move(view);
  changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  backItem_ = std::move(item);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool /*animated*/) {
  hidesBackButton_ = hides;
  changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const {
  return leftItems_.empty() ? nullptr : leftItems_.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
  std::vector<std::shared_ptr<BarButtonItem>> items;
  // Null gives an empty list, so setting a null item clears all the left items, not just the
  // first.
  if (item) items.push_back(std::move(item));
  setLeftBarButtonItems(std::move(items), animated);
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool /*animated*/) {
  leftItems_ = std::move(items);
  changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
  return rightItems_.empty() ? nullptr : rightItems_.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
  std::vector<std::shared_ptr<BarButtonItem>> items;
  if (item) items.push_back(std::move(item));
  setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool /*animated*/) {
  rightItems_ = std::move(items);
  changed();
}

void NavigationItem::changed() {
  // The item does not keep its bar alive. While no bar shows it, or once the bar is gone, the
  // change is only stored and nothing is laid out.
  if (std::shared_ptr<View> bar = bar_.lock()) bar->setNeedsLayout();
}

}  // namespace platform
