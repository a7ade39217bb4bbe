#include "shell/setting_screens/setting_tab_order_list.h"

#include <algorithm>

#include "appearance/skin/skin_manager.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/tab_bar_item.h"
#include "platform/ui/table_view_cell.h"

void SettingTabOrderList::attach(platform::TableView& table, std::shared_ptr<SettingTabOrderList> self) {
  table.setDataSource(self);
  table.setDelegate(self);
  table.reloadData();
  table.setEditing(true);
}

std::shared_ptr<platform::TableViewCell> SettingTabOrderList::cellForRowAtIndexPath(platform::TableView&,
                                                                                    const platform::IndexPath& path) {
  auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, "SettingTabOrder");
  if (path.row < 0 || path.row >= static_cast<int>(controllers_.size())) return cell;
  platform::TabBarItem& item = controllers_[path.row]->tabBarItem();
  cell->imageView()->setImage(item.selectedImage() ? item.selectedImage() : item.image());
  cell->textLabel()->setText(item.title());
  auto background = std::make_shared<platform::ImageView>();
  background->setImage(UIImage_Skin::imageForName(path.row < kShownPlaces ? "cell_bg_sort.png" : "cell_bg_unselected.png"));
  cell->setBackgroundView(background);
  if (path.row == 0) {
    cell->setAccessoryView(std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("setting_access_lock.png")));
  }
  return cell;
}

void SettingTabOrderList::moveRowAtIndexPath(platform::TableView& table, const platform::IndexPath& from,
                                             const platform::IndexPath& to) {
  const int count = static_cast<int>(controllers_.size());
  if (from.row <= 0 || from.row >= count) {
    table.reloadData();
    return;
  }
  // The first place is locked: a row dropped there lands on the second.
  const int target = std::clamp(to.row, 1, count - 1);
  auto moved = controllers_[from.row];
  controllers_.erase(controllers_.begin() + from.row);
  controllers_.insert(controllers_.begin() + target, std::move(moved));
  table.reloadData();
}
