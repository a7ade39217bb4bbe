/*
 * Shows a plan's time, repeat and kind as three rows and collects changes in model_, not in the
 * plan. setPlan() fills the model and the rows; after that each picker, sheet or pushed page
 * reports back to a method that updates the model and the matching row together, so the two stay
 * in step. Save and confirmed delete both go through _closeWithMode(), which passes the model's
 * closing arguments to the base class, and then post the change notification. The view must be
 * loaded before setPlan() is called, since it writes straight into the rows and the delete button.
 */
#include "plans/screens/charge_plan_edit_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "common/foundation/view_extensions.h"
#include "common/helpers/common.h"
#include "common/widgets/cvn_table_view_cell_collection.h"
#include "common/widgets/cvn_table_view_cells.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view.h"
#include "plans/model/cvn_charge_plan_manager.h"
#include "plans/model/cvn_charge_plan_text_manager.h"
#include "plans/screens/charge_plan_edit_interval_view_controller.h"
#include "plans/screens/cvn_charge_plan_ui.h"

using platform::Rect;
using platform::Value;

namespace {

// In the table's coordinates, because the button is added as a subview of the table. It spans x 13
// to 309 and y 307 to 347.
const Rect kPlanEditDeleteButtonFrame(13, 307, 296, 40);

// A kind in the kind sheet: the sheet shows its title.
class ChargePlanKindChoice final : public platform::ValueObject {
 public:
  // The entity travels with the sheet item, so the handler in showKindSheet() can read its type
  // back instead of matching the displayed title.
  explicit ChargePlanKindChoice(std::shared_ptr<CvnChargePlanNotifyTypeEntity> entity) : entity(std::move(entity)) {}
  std::string description() const override { return entity->description(); }
  std::shared_ptr<CvnChargePlanNotifyTypeEntity> entity;
};

}  // namespace

std::shared_ptr<ChargePlanEditViewController> ChargePlanEditViewController::create() {
  auto page = UIViewControllerBase::create<ChargePlanEditViewController>();
  page->setHidesBottomBarWhenPushed(true);
  return page;
}

void ChargePlanEditViewController::viewDidLoad() {
  setTitle(platform::localizedString("charge_plan_title"));
  tableView_ = std::make_shared<platform::TableView>(view()->bounds());
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleHeight);
  CvnChargePlanUI::initTableView(*tableView_);
  cellCollection_ = std::make_shared<CvnTableViewCellCollection>();
  std::shared_ptr<CvnTableViewCellGroup> body = cellCollection_->addGroupWithName("body");
  // The order here and in the loop below sets the row order on screen: time, repeat, kind.
  notifyTimeCell_ = makeRow("charge_plan_time", &ChargePlanEditViewController::showTimePicker);
  intervalCell_ = makeRow("charge_plan_repeat", &ChargePlanEditViewController::pushIntervalEditor);
  notifyTypeCell_ = makeRow("charge_plan_selecte_title", &ChargePlanEditViewController::showKindSheet);
  for (const auto& row : {notifyTimeCell_, intervalCell_, notifyTypeCell_}) body->addCell(row);
  tableView_->setDataSource(cellCollection_);
  tableView_->setDelegate(cellCollection_);
  view()->addSubview(tableView_);
  addSaveButton();
  // Needs tableView_ to exist already, as the button is placed inside it.
  addDeleteButton();
  CvnChargePlanUI::addBackNavigation(*this, [this] { cancelButtonClick(); });
}

// Makes one titled row whose touch runs the given member function. The row's value stays unset
// until setPlan() or one of the update methods fills it.
std::shared_ptr<CvnTableViewTextCell> ChargePlanEditViewController::makeRow(
    const char* titleKey, void (ChargePlanEditViewController::*action)()) {
  auto row = CvnTableViewCell::create<CvnTableViewTextCell>();
  row->setTitle(platform::localizedString(titleKey));
  CvnChargePlanUI::styleRow(*row);
  // The member pointer is copied into the handler, so it remains valid after makeRow() returns.
  row->addTouchUpTarget(shared_from_this(), [this, action](CvnTableViewCell&) { (this->*action)(); });
  return row;
}

void ChargePlanEditViewController::addSaveButton() {
  const Rect frame = common::isIos7() ? Rect(10, 0, 34, 30) : Rect(0, 0, 54, 30);
  auto save = std::make_shared<platform::Button>(frame, platform::ButtonType::Custom);
  save->setImage(UIImage_Skin::imageForName("chargeplan_button_save"), platform::ControlState::kNormal);
  save->addTarget(
      shared_from_this(), "_saveButton_pressed:", [this](platform::Control&) { _saveButton_pressed(); },
      platform::ControlEvent::kTouchUpInside);
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(save));
}

void ChargePlanEditViewController::addDeleteButton() {
  deleteCell_ = std::make_shared<platform::Button>(kPlanEditDeleteButtonFrame, platform::ButtonType::Custom);
  // Without the skin image the button simply has no background; its title and action are still
  // set.
  if (std::shared_ptr<platform::Image> background = UIImage_Skin::imageForName("chargeplan_del.png")) {
    deleteCell_->setBackgroundImage(background->stretchable(14, 20), platform::ControlState::kNormal);
  }
  deleteCell_->setTitle(platform::localizedString("charge_plan_delete"), platform::ControlState::kNormal);
  deleteCell_->setTitleShadowColor(platform::Color::blackColor(), platform::ControlState::kNormal);
  deleteCell_->titleLabel().setShadowOffset({0, 1});
  deleteCell_->addTarget(
      shared_from_this(), "_onDeleteCellProcessed:", [this](platform::Control&) { _onDeleteCellProcessed(); },
      platform::ControlEvent::kTouchUpInside);
  // Hidden until setPlan() knows whether the mode calls for it.
  deleteCell_->setHidden(true);
  tableView_->addSubview(deleteCell_);
}

// Hands the plan and mode to the model first, because the delete button's visibility and the row
// values are read back from it. With a null plan the button is still updated, but the rows keep
// what they showed.
void ChargePlanEditViewController::setPlan(CvnChargePlanItemPtr plan, std::int32_t mode) {
  model_.setPlan(std::move(plan), mode);
  deleteCell_->setHidden(!model_.showsDeleteButton());
  const CvnChargePlanItemPtr& held = model_.plan();
  if (!held) return;
  notifyTimeCell_->setValue(Value(held->description2()));
  // A plan may have no interval; its repeat row then shows an empty text.
  intervalCell_->setValue(Value(held->interval ? held->interval->description() : std::string()));
  notifyTypeCell_->setValue(Value(CvnChargePlanTextManager::getNotifyTypeTitle(held->notifyType)));
  tableView_->reloadData();
}

void ChargePlanEditViewController::showTimePicker() {
  // The picker's callback holds the page weakly, so a time picked after the page is gone is
  // dropped and the picker does not keep the page alive.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  UIView_CvnExtension::showDatePickerWithInitDate(
      model_.heldNotifyTime(), nullptr, platform::DatePickerMode::Time,
      [weak](platform::DatePicker&, platform::Date picked, const Value&) {
        if (auto page = std::static_pointer_cast<ChargePlanEditViewController>(weak.lock())) {
          page->_updateNotifyTime(picked);
        }
      },
      {});
}

void ChargePlanEditViewController::_updateNotifyTime(platform::Date time) {
  // Only the held time changes here; the plan keeps its own time until the editor is saved.
  model_.setHeldNotifyTime(time);
  notifyTimeCell_->setValue(Value(CvnChargePlanTextManager::getNotifyTimeText(time)));
}

void ChargePlanEditViewController::pushIntervalEditor() {
  std::shared_ptr<ChargePlanEditIntervalViewController> intervalEditor = ChargePlanEditIntervalViewController::create();
  // create() returns a page whose rows exist, so the ticks can be set before it is pushed. They
  // come from the model's held interval, so reopening the page shows the last unsaved choice and
  // not the plan's stored days.
  intervalEditor->setInterval(model_.heldInterval());
  // The aliasing constructor yields a pointer to the delegate base that shares ownership with this
  // page, without a separate reference count for the same object.
  intervalEditor->setDelegate(std::shared_ptr<UIViewControllerBaseDelegate>(
      shared_from_this(), static_cast<UIViewControllerBaseDelegate*>(this)));
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->pushViewController(intervalEditor, true);
  }
}

// The arguments are ignored; the new interval is read from the closing page itself, which replaces
// it before telling its delegate. Every path returns true, so this editor never objects to the
// close. A controller of another type, or one without an interval, leaves the model and the row as
// they were.
bool ChargePlanEditViewController::controllerWillCloseWithArgs(UIViewControllerBase& controller, const std::any&) {
  auto* intervalEditor = dynamic_cast<ChargePlanEditIntervalViewController*>(&controller);
  if (!intervalEditor || !intervalEditor->interval()) return true;
  model_.setHeldInterval(intervalEditor->interval());
  intervalCell_->setValue(Value(intervalEditor->interval()->description()));
  return true;
}

void ChargePlanEditViewController::showKindSheet() {
  platform::Array items;
  for (const auto& entity : CvnChargePlanNotifyTypeEntity::all()) {
    items.push_back(Value(std::make_shared<ChargePlanKindChoice>(entity)));
  }
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  UIView_CvnExtension::showActionSheetWithTitle(
      platform::localizedString("charge_plan_selecte_title"), items, platform::localizedString("cancel"), nullptr,
      [weak](platform::ActionSheet&, const Value& item, const Value&) {
        auto page = std::static_pointer_cast<ChargePlanEditViewController>(weak.lock());
        auto choice = std::dynamic_pointer_cast<ChargePlanKindChoice>(item.object());
        // Both checks matter: the page may be gone by now, and the item may not hold a kind
        // choice. In either case the kind stays unchanged.
        if (page && choice) page->_updateNotifyType(choice->entity->type());
      },
      {});
}

void ChargePlanEditViewController::_updateNotifyType(std::int32_t type) {
  model_.setHeldNotifyType(type);
  notifyTypeCell_->setValue(Value(CvnChargePlanTextManager::getNotifyTypeTitle(type)));
}

void ChargePlanEditViewController::_saveButton_pressed() {
  // Touches are paused before the close starts, so a second press cannot land while the page is
  // sliding away.
  CvnChargePlanUI::pauseTouches(*this);
  _closeWithMode(model_.editMode());
  // Posted after the close call, so the delegate has already handled the closing arguments when
  // observers run. The result of the close is not consulted.
  platform::NotificationCenter::defaultCenter().post(kChargePlanChangedNotification);
}

void ChargePlanEditViewController::_onDeleteCellProcessed() {
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  UIView_CvnExtension::showConfirmAlertWithTitle(
      platform::localizedString("charge_plan_delete_confirm"), "", Value(platform::localizedString("cancel")),
      Value(platform::localizedString("ok")),
      [weak](platform::AlertView&, bool confirmed, const Value&) {
        if (auto page = std::static_pointer_cast<ChargePlanEditViewController>(weak.lock())) {
          // Maps the alert's yes or no to the button index that deleteConfirmed() expects: 1 for
          // ok, 0 for cancel.
          page->deleteConfirmed(confirmed ? 1 : 0);
        }
      },
      {});
}

void ChargePlanEditViewController::deleteConfirmed(int buttonIndex) {
  if (buttonIndex != 1) return;
  // Passes kDelete explicitly, while saving passes the mode the model was given.
  _closeWithMode(ChargePlanEditCallbackArgs::kDelete);
  platform::NotificationCenter::defaultCenter().post(kChargePlanChangedNotification);
}

// The model builds the arguments for this mode, and they travel to the delegate wrapped in
// std::any. The return value is that of close().
bool ChargePlanEditViewController::_closeWithMode(std::int32_t mode) {
  return close(std::any(model_.closeWithMode(mode)));
}

void ChargePlanEditViewController::cancelButtonClick() {
  // Pops directly and skips _closeWithMode(), so no closing arguments are built and the values
  // held in model_ never reach the plan.
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}
