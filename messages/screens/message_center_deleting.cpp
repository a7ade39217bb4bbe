// The message center's deletes: one message by the list's swipe, all of them after the alert.

#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "messages/screens/message_center_statistics.h"
#include "messages/screens/message_item_cell.h"
#include "messages/screens/new_message_center_view_controller.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/button.h"
#include "plans/screens/table_view_animation_wrapper.h"
#include "shell/home/function_direction_table_view.h"

void NewMessageCenterViewController::commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle style,
                                                        const platform::IndexPath& path) {
  if (style != platform::TableViewCellEditingStyle::Delete) return;
  const auto row = static_cast<std::size_t>(path.row);
  // A negative row becomes a huge unsigned number in the cast, so this one test refuses it along
  // with rows past the end.
  if (row >= messageArray_.size()) return;
  const platform::Value message = messageArray_[row];
  // Without a MessageItemCell at this path the cast gives null: the sweep is skipped and the
  // message is still deleted.
  if (auto cell = std::dynamic_pointer_cast<MessageItemCell>(functionTableView_->cellForRowAtIndexPath(path))) {
    cell->deleteCellWithNextAnimationDelay(0);
  }
  UITableView_CvnChargePlanExtension::deleteRowAtIndexPath(functionTableView_, path, MessageItemCell::kSweepSeconds);
  if (MessagesItem::type(message) == MessageType::JailbrokenEdition) rememberEditionMessage();
  messageCenterStatistics::deletedOne(MessagesItem::type(message), MessagesItem::subtype(message));
  // Pausing comes before the store's delete, so the pause is already in force when the message
  // leaves the store.
  pauseUpdateUi();
  MessagesManage::sharedSingleton().deleteMessage(message);
  lockSelf(true);
}

void NewMessageCenterViewController::rightButtonPressed() {
  functionTableView_->setEditing(false, false);
  messageCenterStatistics::deleteButton();
  // The controller owns the alert through myAlert_, so the alert is handed a weak pointer back;
  // two strong ones could keep each other alive.
  std::weak_ptr<NewMessageCenterViewController> weak =
      std::static_pointer_cast<NewMessageCenterViewController>(shared_from_this());
  myAlert_ = std::make_shared<platform::AlertView>(
      "", platform::localizedString("deleteAllMessageAlert"), weak, platform::localizedString("cancel"),
      std::vector<std::string>{platform::localizedString("deleteAllMessageAlertYes")});
  myAlert_->setTag(kDeleteAllAlertTag);
  myAlert_->show();
}

void NewMessageCenterViewController::clickedButtonAtIndex(platform::AlertView& alert, int index) {
  if (alert.tag() != kDeleteAllAlertTag) return;
  // The tag is read before this reset, which may drop the last reference to the alert, so `alert`
  // must not be used below it.
  myAlert_.reset();
  messageCenterStatistics::deleteAlertAnswered(index == 1);
  if (index == 1) deleteAllTableViewCell();
}

void NewMessageCenterViewController::deleteAllTableViewCell() {
  lockSelf(true);
  const std::vector<std::shared_ptr<platform::TableViewCell>> cells = functionTableView_->visibleCells();
  const std::size_t count = cells.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::weak_ptr<platform::TableViewCell> cell = cells[i];
    // Later rows start later but wait less, so the two delays add up to the same moment for every
    // row. With 4 cells, row 0 starts at once and waits 3 steps plus kSweepAfterSeconds; row 3
    // starts after 3 steps and waits kSweepAfterSeconds alone.
    const double flightDelay = static_cast<double>(count - 1 - i) * kRowStepSeconds + kSweepAfterSeconds;
    platform::performAfterDelay(cell, "deleteCellWithNextAnimationDelay", {}, static_cast<double>(i) * kRowStepSeconds,
                                [cell, flightDelay] {
                                  if (auto row = std::dynamic_pointer_cast<MessageItemCell>(cell.lock())) {
                                    row->deleteCellWithNextAnimationDelay(flightDelay);
                                  }
                                });
  }
  // The callback captures a bare `this`, so it relies on this weak pointer to be skipped once the
  // controller is gone. It is due one row step after the rows' common moment; with no visible
  // cells it still comes, after kSweepAfterSeconds.
  std::weak_ptr<const void> alive = weak_from_this();
  platform::performAfterDelay(alive, "deleteSource", {}, static_cast<double>(count) * kRowStepSeconds + kSweepAfterSeconds,
                              [this] { deleteSource(); });
}

void NewMessageCenterViewController::deleteSource() {
  MessagesManage& store = MessagesManage::sharedSingleton();
  // Empties the whole store, including messages whose rows were off screen and had no animation.
  store.deleteAllMessage();
  store.save();
  messageCenterStatistics::deletedAll();
}
