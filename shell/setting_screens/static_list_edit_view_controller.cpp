/*
 * Lets the user hide, show and reorder the items of the usable-time list. viewDidLoad takes the
 * items into arraySetting_, the table callbacks read and change that array by row number, and
 * viewWillDisappear hands the whole array back to TimeLimitList. The order of the array is the
 * order on screen, so a row number must always mean the same item in both. The order button and
 * the table's editing state change together through toggleMove.
 */
#include "shell/setting_screens/static_list_edit_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "battery/core/time_limit_list.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_switch.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/setting_screens/setting_view_helper.h"
#include "shell/delegate/corvane_app_delegate.h"

using platform::Color;
using platform::Rect;
using platform::Value;

std::shared_ptr<StaticListEditViewController> StaticListEditViewController::create() {
  return std::make_shared<StaticListEditViewController>();
}

void StaticListEditViewController::viewDidLoad() {
  setTitle(platform::localizedString("static_list"));
  // Filled before the table is made, because the row count and the cells come from this array. It
  // replaces whatever setArraySetting stored before the view loaded.
  arraySetting_ = TimeLimitList::sharedInstance().getListForSetting();
  auto self = std::static_pointer_cast<StaticListEditViewController>(shared_from_this());
  // Both pointers share ownership with self and only point at a different base class, so no second
  // owner of the page is created.
  tableView_ = SettingViewHelper::addSlateTable(*view(), std::shared_ptr<platform::TableViewDataSource>(self, self.get()),
                                                std::shared_ptr<platform::TableViewDelegate>(self, self.get()));
  makeOrderButton();
  // The page holds its navigation item, which holds the button; a strong capture in the button's
  // action would keep the page alive for good.
  std::weak_ptr<StaticListEditViewController> weak = self;
  navigationItem().setLeftBarButtonItem(
      UtilityHelper::marketNavBackButton(shared_from_this(), "backButtonDidClicked:", [weak](platform::Control&) {
        if (auto page = weak.lock()) page->backButtonDidClicked();
      }));
}

// Makes the button once; a second call returns early, so it neither adds another target nor resets
// the style. It uses shared_from_this, so the page must already be owned by a shared pointer, as
// create ensures.
void StaticListEditViewController::makeOrderButton() {
  if (orderButton_) return;
  orderButton_ = std::make_shared<platform::Button>(common::isIos7() ? Rect(10, 0, 34, 30) : Rect(0, 0, 66, 30),
                                                    platform::ButtonType::Custom);
  std::weak_ptr<StaticListEditViewController> weak =
      std::static_pointer_cast<StaticListEditViewController>(shared_from_this());
  orderButton_->addTarget(
      shared_from_this(), "toggleMove",
      [weak](platform::Control&) {
        if (auto page = weak.lock()) page->toggleMove();
      },
      platform::ControlEvent::kTouchUpInside);
  // styleOrderButton dereferences orderButton_, so it can run only after the button has been made.
  styleOrderButton(false);
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(orderButton_));
}

// The title names what the next tap does: "set_order" while the table is at rest, "complete" while
// rows are being moved. An image the skin does not have is skipped, and the button then keeps the
// background it had for that state.
void StaticListEditViewController::styleOrderButton(bool editing) {
  platform::Button& button = *orderButton_;
  button.setTitle(platform::localizedString(editing ? "complete" : "set_order"), platform::ControlState::kNormal);
  const char* normal = editing ? "kNavigationButton_selected.png" : "kNavigationButton.png";
  const char* highlighted = editing ? "kNavigationButton_selected1.png" : "kNavigationButton1.png";
  if (auto image = UIImage_Skin::imageForName(normal)) {
    button.setBackgroundImage(image->stretchable(10, 15), platform::ControlState::kNormal);
  }
  if (auto image = UIImage_Skin::imageForName(highlighted)) {
    button.setBackgroundImage(image->stretchable(10, 15), platform::ControlState::kHighlighted);
  }
  button.setTitleColor(editing ? Color::blackColor() : Color::whiteColor(), platform::ControlState::kNormal);
  button.setTitleShadowColor(editing ? UtilityHelper::marketGetAppBtnTitleShadowColorFree() : Color::whiteColor(),
                             platform::ControlState::kNormal);
  button.titleLabel().setShadowOffset({0, editing ? 1.0 : 0.5});
  button.titleLabel().setFont(editing ? platform::Font::boldSystemFont(15) : platform::Font::systemFont(14));
}

// The new state is worked out from the table's own editing flag, so no second flag can drift away
// from it. Before the view has loaded there is no table and the call does nothing.
void StaticListEditViewController::toggleMove() {
  if (!tableView_) return;
  const bool editing = !tableView_->isEditing();
  tableView_->setEditing(editing, true);
  styleOrderButton(editing);
}

// Nothing is saved here: the write belongs to viewWillDisappear, so leaving the screen in another
// way keeps the changes as well.
void StaticListEditViewController::backButtonDidClicked() {
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}

// Builds a new cell on each call from the item at that row. A row past the end of the array gets
// an empty Value instead of a read outside the array.
std::shared_ptr<platform::TableViewCell> StaticListEditViewController::cellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
  const Value item = path.row < static_cast<int>(arraySetting_.size()) ? arraySetting_[path.row] : Value();
  auto cell =
      std::make_shared<KTableViewCell>(platform::TableViewCellStyle::Default, "StaticListEditViewControllerCell");
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  cell->setCanHightBackground(true);
  cell->textLabel()->setFont(platform::Font::named("Arial", 14));
  cell->textLabel()->setBackgroundColor(Color::clearColor());
  cell->textLabel()->setTextColor(SettingViewHelper::cellTextColor().value_or(Color::whiteColor()));
  cell->textLabel()->setText(item["Name"].text());
  const std::string image = item["Image"].text();
  // An item without an image name leaves the cell's image view untouched.
  if (!image.empty()) cell->imageView()->setImage(UIImage_Skin::imageForName(image));
  const bool visible = item["Visible"].integerValue() >= 1;
  auto mark = std::make_shared<platform::ImageView>(
      UIImage_Skin::imageForName(visible ? "checkbox_yes.png" : "checkbox_no.png"));
  mark->setFrame(Rect(0, 0, 24, 24));
  // didSelectRowAtIndexPath finds the mark again through the accessory view and casts it to an
  // ImageView, so the two methods must agree on this type.
  cell->setAccessoryView(mark);
  return cell;
}

// Flips the item first and then its mark. With Visible at 1, wasShown is true, false is stored and
// the mark becomes checkbox_no.png. The array is what gets saved, so the flip counts even when the
// table has no cell for the row and no mark can be redrawn.
void StaticListEditViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                           const platform::IndexPath& path) {
  if (path.row >= 0 && path.row < static_cast<int>(arraySetting_.size())) {
    platform::Dictionary& item = arraySetting_[path.row].mutableDictionary();
    const bool wasShown = item["Visible"].integerValue() != 0;
    item["Visible"] = Value(!wasShown);
    std::shared_ptr<platform::TableViewCell> cell = table.cellForRowAtIndexPath(path);
    if (auto mark = cell ? std::dynamic_pointer_cast<platform::ImageView>(cell->accessoryView()) : nullptr) {
      mark->setImage(UIImage_Skin::imageForName(wasShown ? "checkbox_no.png" : "checkbox_yes.png"));
    }
  }
  // Runs for a row outside the array too, so no row stays highlighted.
  table.deselectRowAtIndexPath(path, true);
}

// Keeps the array in step with a row the user has dragged. The target is the position after the
// item has been taken out: moving row 0 to 2 in A B C D leaves B C D, and inserting at 2 gives B C
// A D. Moving to the last row, 3, inserts at the end of the three remaining items, which is still
// a valid position.
void StaticListEditViewController::moveRowAtIndexPath(platform::TableView&, const platform::IndexPath& from,
                                                      const platform::IndexPath& to) {
  const int count = static_cast<int>(arraySetting_.size());
  if (from.row < 0 || from.row >= count || to.row < 0 || to.row >= count) return;
  // Copied before the erase, which would otherwise destroy the item.
  Value item = arraySetting_[from.row];
  arraySetting_.erase(arraySetting_.begin() + from.row);
  arraySetting_.insert(arraySetting_.begin() + to.row, std::move(item));
}

// With no editing style the rows show no delete or insert control, so editing mode offers
// reordering only.
platform::TableViewCellEditingStyle StaticListEditViewController::editingStyleForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath&) {
  return platform::TableViewCellEditingStyle::None;
}

// Writes the whole array back even when nothing was changed. The reload flag is raised after the
// write, so whoever acts on it finds the new list; without a delegate only the flag is left out.
void StaticListEditViewController::viewWillDisappear(bool) {
  TimeLimitList::sharedInstance().setSetting(arraySetting_);
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->setIsReloadStaticSetting(true);
}
