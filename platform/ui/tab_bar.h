#pragma once
// The tab bar: a 49-point band of tab items side by side, one of them selected. Each item is
// shown by a control of its own (a subview, in item order, that tests can tap): the icon, the
// title under it and the badge at the icon's upper right. The background and the selection
// indicator may be replaced by images; a custom strip laid over the bar as a further subview
// hides the bar's own drawing where it covers it.
//
// A tap on an item asks the delegate whether to select it, selects it and then tells the
// delegate.
//
// Main thread only.

#include <memory>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/ui/control.h"
#include "platform/ui/view.h"

namespace platform {

class Image;
class TabBar;
class TabBarItem;

class TabBarDelegate {
 public:
  virtual ~TabBarDelegate() = default;
  // Not the phone's: a tab bar controller uses it to let its own delegate refuse a tab.
  virtual bool tabBarShouldSelectItem(TabBar& /*bar*/, TabBarItem& /*item*/) { return true; }
  virtual void tabBarDidSelectItem(TabBar& /*bar*/, TabBarItem& /*item*/) {}
};

class TabBar : public View {
 public:
  static constexpr double kHeight = 49;

  explicit TabBar(const Rect& frame = Rect(0, 0, 320, kHeight));
  ~TabBar() override;

  const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
  // Null while none is selected; an item not on the bar selects none.
  const std::shared_ptr<TabBarItem>& selectedItem() const { return selectedItem_; }
  void setSelectedItem(std::shared_ptr<TabBarItem> item);

  TabBarDelegate* delegate() const { return delegate_; }
  // Not owned: the tab bar controller that owns the bar sets itself here and clears it (null) in
  // its destructor; anyone else who sets a delegate clears it before the delegate goes.
  void setDelegate(TabBarDelegate* delegate) { delegate_ = delegate; }

  // Null: the phone's dark gloss.
  const std::shared_ptr<const Image>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<const Image> image);
  // Drawn behind the selected item; null: a faint rounded box.
  const std::shared_ptr<const Image>& selectionIndicatorImage() const { return selectionIndicatorImage_; }
  void setSelectionIndicatorImage(std::shared_ptr<const Image> image);
  // Clear: the style's colour.
  const Color& tintColor() const { return tintColor_; }
  void setTintColor(const Color& color);
  // The colour of the selected item's icon; clear: the phone's blue.
  const Color& selectedImageTintColor() const { return selectedImageTintColor_; }
  void setSelectedImageTintColor(const Color& color);

  // The control showing the item, or null when it is not on the bar.
  std::shared_ptr<Control> viewForItem(const TabBarItem& item) const;

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;

 private:
  class ItemView;
  friend class ItemView;

  void itemTapped(const std::shared_ptr<TabBarItem>& item);
  void refreshItemViews();

  std::vector<std::shared_ptr<TabBarItem>> items_;
  std::vector<std::shared_ptr<ItemView>> itemViews_;
  std::shared_ptr<TabBarItem> selectedItem_;
  TabBarDelegate* delegate_ = nullptr;  // not owned: the owning controller clears it
  std::shared_ptr<const Image> backgroundImage_;
  std::shared_ptr<const Image> selectionIndicatorImage_;
  Color tintColor_ = Color::clearColor();
  Color selectedImageTintColor_ = Color::clearColor();
};

}  // namespace platform
