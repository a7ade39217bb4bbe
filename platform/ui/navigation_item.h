#pragma once
// What a navigation bar shows for one page: the title (or a title view), the items at the left
// and right, and the back item the next page's back button is made from. Every view controller
// has one (ViewController::navigationItem); the bar showing an item lays out again whenever it
// changes.
//
// Items must be made with std::make_shared. Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace platform {

class BarButtonItem;
class View;

class NavigationItem : public std::enable_shared_from_this<NavigationItem> {
 public:
  explicit NavigationItem(std::string title = {});
  NavigationItem(const NavigationItem&) = delete;
  NavigationItem& operator=(const NavigationItem&) = delete;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  // Shown in the middle of the bar in place of the title.
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);

  // The item the back button of the page pushed after this one is made from (its title is used);
  // without it the back button shows this item's title.
  const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return backItem_; }
  void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides, bool animated = false);

  // Left items run from the left edge inwards; right items from the right edge inwards. A left
  // item takes the place of the back button.
  std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return leftItems_; }
  void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return rightItems_; }
  void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

 private:
  friend class NavigationBar;

  void changed();

  std::string title_;
  std::shared_ptr<View> titleView_;
  std::shared_ptr<BarButtonItem> backItem_;
  bool hidesBackButton_ = false;
  std::vector<std::shared_ptr<BarButtonItem>> leftItems_;
  std::vector<std::shared_ptr<BarButtonItem>> rightItems_;
  // The bar showing the item.
  std::weak_ptr<View> bar_;
};

}  // namespace platform
