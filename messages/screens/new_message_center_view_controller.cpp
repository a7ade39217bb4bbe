/*
 * Builds the message list page and runs its entrance, its locking and its response to store
 * changes. The list pulls its data: its row count request refreshes messageArray_ from the store,
 * and the cell and height requests index into that array. Rows made before the first appearance
 * are transparent until the entrance reveals them; the page is locked meanwhile, and the finish
 * notification unlocks it. While the page shows, each count change updates the empty label and the
 * delete button at once, and queues a reload (unless paused) and a delayed marking as read.
 */
#include "messages/screens/new_message_center_view_controller.h"

#include <algorithm>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/utility_helper.h"
#include "medals/engine/medal_data_source.h"
#include "medals/engine/medal_event_types.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "messages/screens/message_center_statistics.h"
#include "messages/screens/message_item_cell.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/home/function_direction_table_view.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr const char* kTabJumpNotification = "onTabBarControllerWillJumpToViewController.notification";
constexpr int kEntranceRowsAtMost = 5;
constexpr double kEntranceLongSeconds = 1.3;
constexpr double kEntranceOpenSeconds = 1.0;

}  // namespace

std::shared_ptr<NewMessageCenterViewController> NewMessageCenterViewController::create() {
  std::shared_ptr<NewMessageCenterViewController> page(new NewMessageCenterViewController());
  // The subscription is made here and not in the constructor, because a weak pointer to the page
  // exists only once a shared_ptr owns it. The observer holds the page weakly, since the page
  // itself stores the observation and a strong pointer would keep it alive for good.
  std::weak_ptr<NewMessageCenterViewController> weak = page;
  page->observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kTabJumpNotification, nullptr, [weak](const platform::Notification&) {
        if (auto alive = weak.lock()) alive->onTabBarControllerWillJumpToViewController();
      }));
  return page;
}

NewMessageCenterViewController::NewMessageCenterViewController() {
  setHidesBottomBarWhenPushed(true);
  setTitle(platform::localizedString("messageCenter"));
}

NewMessageCenterViewController::~NewMessageCenterViewController() {
  platform::cancelPerformRequests(this);
  // A page that goes away before its messages were marked, for instance one that never got
  // viewDidDisappear(), marks them now.
  if (!isUpdateMessageStatused_) updateMessageStatus();
  if (functionTableView_) {
    functionTableView_->setDataSource({});
    functionTableView_->setDelegate({});
  }
}

void NewMessageCenterViewController::viewDidLoad() {
  std::weak_ptr<NewMessageCenterViewController> weak =
      std::static_pointer_cast<NewMessageCenterViewController>(shared_from_this());
  // No sender is named, so the finish of the list's entrance and that of a deleted row's flight
  // both lead to the same unlocking.
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      FunctionDirectionTableView::kAnimationFinishedNotification, nullptr, [weak](const platform::Notification&) {
        if (auto alive = weak.lock()) alive->deleteAnimationFinished();
      }));
  // Both builders must run before onUpdateNoMessageLabel() below, which uses the label made by the
  // first and puts the button made by the second on the bar.
  buildList();
  buildDeleteAllButton();
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(
      shared_from_this(), "back", [this](platform::Control&) {
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
      }));
  platform::addGestureRecognizer(*view(), UtilityHelper::swipLeft(shared_from_this(), "swipeRight",
                                                                 [this](platform::GestureRecognizer&) {
                                                                   if (auto navigation = navigationController()) {
                                                                     navigation->popViewControllerAnimated(true);
                                                                   }
                                                                 }));
  onUpdateNoMessageLabel();
}

void NewMessageCenterViewController::buildList() {
  const Rect bounds = view()->bounds();
  // The page's view comes as the screen less the status bar on every system, so the list is that
  // less the navigation bar; less 64 on iOS 7 counted the status bar twice and stopped 20 points
  // above the screen's bottom.
  const double height = bounds.size.height - 44;
  functionTableView_ = std::make_shared<FunctionDirectionTableView>(Rect(0, 0, bounds.size.width, height));
  functionTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  functionTableView_->setShowsVerticalScrollIndicator(false);
  functionTableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth);
  // The empty-page label sits on this background view, behind the rows, so the list itself needs
  // no placeholder row.
  auto background = std::make_shared<platform::Control>(functionTableView_->bounds());
  background->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  functionTableView_->setBackgroundView(background);
  auto self = std::static_pointer_cast<NewMessageCenterViewController>(shared_from_this());
  functionTableView_->setDataSource(self);
  functionTableView_->setDelegate(self);
  noMessageLabel_ = std::make_shared<platform::Label>(Rect((bounds.size.width - 320) / 2, 0, 320, 372));
  noMessageLabel_->setText(platform::localizedString("noMessage"));
  noMessageLabel_->setTextAlignment(platform::TextAlignment::Center);
  noMessageLabel_->setTextColor(Color::whiteColor());
  noMessageLabel_->setBackgroundColor(Color::clearColor());
  noMessageLabel_->setFont(platform::Font::systemFont(16));
  background->addSubview(noMessageLabel_);
  view()->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  view()->addSubview(functionTableView_);
}

// Only makes the button; onUpdateNoMessageLabel() puts it on the bar when the store holds messages
// and takes it off later.
void NewMessageCenterViewController::buildDeleteAllButton() {
  deleteAllButton_ = std::make_shared<platform::Button>(Rect(0, 0, 44, 30), platform::ButtonType::Custom);
  std::shared_ptr<const platform::Image> image = UIImage_Skin::imageForName("deletemessage.png");
  deleteAllButton_->setImage(image, platform::ControlState::kNormal);
  deleteAllButton_->setImage(image, platform::ControlState::kHighlighted);
  deleteAllButton_->addTarget(
      shared_from_this(), "rightButtonPressed:", [this](platform::Control&) { rightButtonPressed(); },
      platform::ControlEvent::kTouchUpInside);
}

void NewMessageCenterViewController::viewWillAppear(bool) {
  MedalDataSource::sharedSingleton().onUseSystemFuction(MedalFunctionMessageCenter);
  std::weak_ptr<NewMessageCenterViewController> weak =
      std::static_pointer_cast<NewMessageCenterViewController>(shared_from_this());
  // Held only until viewWillDisappear() resets it. Changes made while the page is covered are
  // picked up by the reload below when it comes back.
  countObservation_ = platform::NotificationCenter::defaultCenter().observe(
      MessagesManage::kCountChangeNotification, nullptr, [weak](const platform::Notification&) {
        if (auto alive = weak.lock()) alive->onMessagesCountChange();
      });
  onUpdateNoMessageLabel();
  functionTableView_->reloadData();
}

void NewMessageCenterViewController::viewDidAppear(bool) {
  messageCenterStatistics::pageShown();
  for (const platform::Value& message : messageArray_) {
    // Counted at each appearance, once for every listed message of this kind, so coming back to
    // the page counts them again.
    if (MessagesItem::type(message) == MessageType::RecommendApp && MessagesItem::subtype(message) == 5) {
      messageCenterStatistics::editionRecommendationListed();
    }
  }
  // At every appearance: a page that left during its entrance (which posts no finish then) comes
  // back locked, and only the entrance it runs now unlocks it.
  if (!messageArray_.empty()) startEntrance();
  hiddenByDefault_ = false;
}

void NewMessageCenterViewController::startEntrance() {
  lockSelf(true);
  // Has to follow lockSelf(true), which disables the back button too: the user may leave during
  // the entrance, though not during a deletion.
  setBackEnabled(true);
  const std::vector<std::shared_ptr<platform::TableViewCell>> cells = functionTableView_->visibleCells();
  // Up to four rows get 0.2 s each, so three rows take 0.6 s. From five rows on the total stays at
  // 1.3 s, so more rows only follow each other faster: 0.26 s apart for five, 0.13 s for ten.
  const double upDown = cells.size() < kEntranceRowsAtMost ? kRowStepSeconds * static_cast<double>(cells.size())
                                                            : kEntranceLongSeconds;
  functionTableView_->showWithUpDownInterval(upDown, kEntranceOpenSeconds);
  // The list opens up its own kind of rows; a message row grows its icon and shows its texts once
  // its fade is over.
  const double step = cells.empty() ? 0 : upDown / static_cast<double>(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::weak_ptr<platform::TableViewCell> cell = cells[i];
    platform::performAfterDelay(cell, "showBubbleAndTextAnimated", {}, step * static_cast<double>(i + 1), [cell] {
      // The cell is held weakly, so a row freed before its turn is passed over, as is a row of
      // another kind.
      if (auto row = std::dynamic_pointer_cast<MessageItemCell>(cell.lock())) {
        row->showBubbleAndTextAnimated(kEntranceOpenSeconds);
      }
    });
  }
}

void NewMessageCenterViewController::viewWillDisappear(bool) {
  if (functionTableView_) functionTableView_->stopAnimation();
  countObservation_.reset();
}

void NewMessageCenterViewController::viewDidDisappear(bool) { updateMessageStatus(); }

int NewMessageCenterViewController::numberOfRowsInSection(platform::TableView&, int) {
  // Taken exactly when the list asks for its count, so that the rows it asks for next index the
  // same array that the count came from.
  messageArray_ = MessagesManage::sharedSingleton().getMessagesWithTitle();
  return static_cast<int>(messageArray_.size());
}

std::shared_ptr<platform::TableViewCell> NewMessageCenterViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MessageItemCell>(
      table.dequeueReusableCellWithIdentifier(MessageItemCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<MessageItemCell>();
  const auto row = static_cast<std::size_t>(path.row);
  // A row beyond the current array still gets a cell, since the list needs one, but it is left
  // without a message.
  if (row < messageArray_.size()) {
    cell->setMessage(messageArray_[row]);
    cell->configCellWithMessageItem(messageArray_[row]);
  }
  // Until the first viewDidAppear() has started the entrance, cells go out with transparent
  // content for it to reveal. Cells made or reused later must be visible at once, and are put back
  // to normal because a reused one may still carry the state its animation left.
  if (hiddenByDefault_) {
    cell->contentView()->setAlpha(0);
  } else {
    cell->contentView()->setAlpha(1);
    cell->restoreNormalState();
  }
  return cell;
}

double NewMessageCenterViewController::heightForRowAtIndexPath(platform::TableView& table,
                                                                const platform::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (row >= messageArray_.size()) return 0;
  // One cell, made on first need and never shown in the list, serves all measurements. It takes on
  // the list's editing mode first, so that the height is worked out for the mode the rows are in.
  if (!measuringCell_) measuringCell_ = std::make_shared<MessageItemCell>();
  measuringCell_->setEditing(table.isEditing(), false);
  return measuringCell_->caleCellHeight(messageArray_[row]);
}

platform::TableViewCellEditingStyle NewMessageCenterViewController::editingStyleForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath&) {
  return platform::TableViewCellEditingStyle::Delete;
}

void NewMessageCenterViewController::lockSelf(bool locked) {
  locked_ = locked;
  setBackEnabled(!locked);
  deleteAllButton_->setEnabled(!locked);
  functionTableView_->setUserInteractionEnabled(!locked);
  // Must come last: the unlocking above has just enabled the button, and an empty store leaves it
  // nothing to delete.
  if (!locked && MessagesManage::sharedSingleton().messageCount() == 0) deleteAllButton_->setEnabled(false);
}

void NewMessageCenterViewController::setBackEnabled(bool enabled) {
  std::shared_ptr<platform::BarButtonItem> back = navigationItem().leftBarButtonItem();
  // There is no back item until viewDidLoad() has set one.
  if (!back) return;
  back->setEnabled(enabled);
  if (const std::shared_ptr<platform::View>& button = back->customView()) button->setUserInteractionEnabled(enabled);
}

void NewMessageCenterViewController::onUpdateNoMessageLabel() {
  if (MessagesManage::sharedSingleton().messageCount() > 0) {
    // A message that arrives while the removal is pending cancels it; otherwise the button would
    // vanish from a page that has messages again.
    removeButtonTimer_.stop();
    noMessageLabel_->setHidden(true);
    if (navigationItem().rightBarButtonItems().empty()) {
      navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(deleteAllButton_));
    }
    return;
  }
  noMessageLabel_->setHidden(false);
  // Further notices about an empty store do not restart the timer, so the button goes 1.4 s after
  // the first one.
  if (removeButtonTimer_.isRunning()) return;
  removeButtonTimer_.start(kRemoveButtonSeconds, false, [this](platform::Timer&) {
    navigationItem().setRightBarButtonItem(nullptr);
  });
}

void NewMessageCenterViewController::onMessagesCountChange() {
  // Skipped while pauseUpdateUi() is in force; the marking and the label update below still
  // happen.
  if (isNeedUpdateUi_) reloadOnNextTurn();
  // The page is the request's target, and the destructor cancels requests by that target, which is
  // why the lambda can capture a bare this.
  std::weak_ptr<const void> alive = weak_from_this();
  platform::performAfterDelay(alive, "updateMessageStatus", {}, kPauseSeconds, [this] { updateMessageStatus(); });
  onUpdateNoMessageLabel();
}

void NewMessageCenterViewController::reloadOnNextTurn() {
  // Even with a delay of zero the reload goes through the run loop, so it runs after the code that
  // changed the store has returned and not inside its notification.
  std::weak_ptr<const void> alive = weak_from_this();
  platform::performAfterDelay(alive, "reloadData", {}, 0, [this] { functionTableView_->reloadData(); });
}

// Holds back the reloads that count changes cause for 1 s. The end of the pause only lifts the
// block and does not reload by itself.
void NewMessageCenterViewController::pauseUpdateUi() {
  isNeedUpdateUi_ = false;
  std::weak_ptr<const void> alive = weak_from_this();
  platform::performAfterDelay(alive, "resumeUpdateUi", {}, kPauseSeconds, [this] { isNeedUpdateUi_ = true; });
}

void NewMessageCenterViewController::updateMessageStatus() {
  // Marking happens once in the page's life, by whichever comes first: the delayed call after a
  // count change, viewDidDisappear() or the destructor.
  if (isUpdateMessageStatused_) return;
  isUpdateMessageStatused_ = true;
  for (platform::Value& message : messageArray_) MessagesItem::setMessageIsNew(message, false);
  MessagesManage::sharedSingleton().save();
}

void NewMessageCenterViewController::deleteAnimationFinished() { lockSelf(false); }

void NewMessageCenterViewController::onTabBarControllerWillJumpToViewController() {
  // Closes an open alert as if its button 0 had been chosen, so that it does not stay up over the
  // tab being jumped to. The pointer is null until an alert has been made.
  if (myAlert_) myAlert_->dismissWithClickedButtonIndex(0, true);
}
