#pragma once
// The message center page: the messages of the store with a title, newest first, one row each. A
// tap opens the message's page or action and removes the message; a swipe deletes one message
// with its row's animation; the bar's button deletes all after a confirmation. Leaving the page
// marks every listed message as read.
//
// Rows first appear invisible and are revealed one after the other; while that entrance, a row's
// delete animation or a delete-all runs, the page is locked (no touches on the list, no delete-all,
// no back button but during the entrance), and each "notification_animationFinished" unlocks it.
//
// Links of push messages are opened only when they are web, store or own-scheme links; others are
// logged and dropped. Created anew for each visit; main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "apps/screens/app_module_preview_view_controller.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "plans/night/screen_safe_setting_select_table_view_controller.h"

namespace platform {
class Button;
class Control;
class Label;
}  // namespace platform
class FunctionDirectionTableView;
class MessageItemCell;

class NewMessageCenterViewController final : public platform::ViewController,
                                             public platform::TableViewDataSource,
                                             public platform::TableViewDelegate,
                                             public platform::AlertViewDelegate,
                                             public AppModulePreviewViewControllerDelegate,
                                             public ScreenSafeSettingSelectTableViewControllerDelegate {
 public:
  static constexpr const char* kPageClass = "NewMessageCenterViewController";
  static constexpr int kDeleteAllAlertTag = 10;
  static constexpr int kEditionPreviewTag = 220;
  static constexpr double kRowStepSeconds = 0.2;
  static constexpr double kSweepAfterSeconds = 0.5;
  static constexpr double kPauseSeconds = 1.0;
  static constexpr double kRemoveButtonSeconds = 1.4;
  static constexpr double kMarketArgsSeconds = 0.5;
  static constexpr const char* kJDDeleteDateKey = "JD_messageDelete_Date";
  static constexpr const char* kJDSubtypeIndexKey = "JD_subtypeIndex";

  static std::shared_ptr<NewMessageCenterViewController> create();
  ~NewMessageCenterViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
  bool canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return true; }
  platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView&,
                                                                     const platform::IndexPath&) override;
  void commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle style,
                          const platform::IndexPath& path) override;

  void rightButtonPressed();
  void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
  void deleteAllTableViewCell();
  void deleteSource();
  void onMessagesCountChange();
  void deleteAnimationFinished();
  void onTabBarControllerWillJumpToViewController();
  void lockSelf(bool locked);
  void onUpdateNoMessageLabel();
  void pauseUpdateUi();
  void updateMessageStatus();

  // Opening a message: its route, then (unless a push message declined) it leaves the store.
  bool _dealPushMessage(platform::Value& message);
  bool _jumpToTarget(const std::string& target, const std::string& args);
  static void doMarketArgs(const std::string& args);
  void _recommendJDVersionClick(int subType);
  static std::vector<std::string> recommendJDVersionPictures(int subType);

  void AppModulePreviewViewControllerCloseButtonType(AppModulePreviewViewController& preview, int result) override;
  void userCancel() override;
  void tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController& list, const std::string& key,
                                      bool isSave) override;

  const platform::Array& messageArray() const { return messageArray_; }
  const std::shared_ptr<FunctionDirectionTableView>& functionTableView() const { return functionTableView_; }
  const std::shared_ptr<platform::Label>& noMessageLabel() const { return noMessageLabel_; }
  const std::shared_ptr<platform::Button>& deleteAllButton() const { return deleteAllButton_; }
  const std::shared_ptr<platform::AlertView>& myAlert() const { return myAlert_; }
  bool isLocked() const { return locked_; }
  bool isUpdateMessageStatused() const { return isUpdateMessageStatused_; }

 private:
  NewMessageCenterViewController();
  void buildList();
  void buildDeleteAllButton();
  void startEntrance();
  void setBackEnabled(bool enabled);
  void openMessage(std::size_t row);
  void keepAtRow(std::size_t row, const platform::Value& was, const platform::Value& now);
  void routeMessage(platform::Value& message, bool& handled);
  void jumpToPage(const char* pageName);
  void openLink(const platform::Value& message);
  void openInBrowser(const platform::Value& message);
  void showNightScreenColours();
  void rememberEditionMessage();
  void removeOpenedMessage(const platform::Value& message);
  void reloadOnNextTurn();

  std::shared_ptr<FunctionDirectionTableView> functionTableView_;
  std::shared_ptr<platform::Label> noMessageLabel_;
  std::shared_ptr<platform::Button> deleteAllButton_;
  std::shared_ptr<platform::AlertView> myAlert_;
  // Measures the rows' heights as a row of the list would lay them out.
  std::shared_ptr<MessageItemCell> measuringCell_;
  platform::Array messageArray_;
  bool hiddenByDefault_ = true;
  bool isNeedUpdateUi_ = true;
  bool isUpdateMessageStatused_ = false;
  bool locked_ = false;
  platform::MemberTimer removeButtonTimer_;
  platform::ScopedObservation countObservation_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
