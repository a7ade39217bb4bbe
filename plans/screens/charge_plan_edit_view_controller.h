#pragma once
// The plan editor: three rows (time, repeat, kind), a save button on the right of the bar, and a
// delete button for an existing plan. The rows hold the edited values (ChargePlanEditModel); the
// plan object changes only when the editor closes with save (add or edit) and the delegate, the
// plan list, agrees. Back or a right swipe leaves without touching the plan (a new plan is dropped).
//
// The time row opens the time picker, the repeat row pushes the week-day editor (this editor is
// its delegate and takes its interval when it closes), the kind row opens an action sheet of the
// two kinds. Saving pauses touches for 0.8 s and posts "cp.ct"; deleting asks for confirmation.
//
// Main thread only.

#include <any>
#include <cstdint>
#include <memory>

#include "plans/edit/charge_plan_edit_model.h"
#include "shell/base/ui_view_controller_base.h"

class CvnTableViewCellCollection;
class CvnTableViewTextCell;
namespace platform {
class Button;
class TableView;
}  // namespace platform

class ChargePlanEditViewController : public UIViewControllerBase, public UIViewControllerBaseDelegate {
 public:
  // A page with its view loaded; it hides the tab bar when pushed.
  static std::shared_ptr<ChargePlanEditViewController> create();

  // Holds the plan and the mode and shows the plan's values; the delete button only in edit mode.
  void setPlan(CvnChargePlanItemPtr plan, std::int32_t mode);
  const CvnChargePlanItemPtr& plan() const { return model_.plan(); }
  const ChargePlanEditModel& model() const { return model_; }

  // The week-day editor closed: its interval becomes the repeat row's value.
  bool controllerWillCloseWithArgs(UIViewControllerBase& controller, const std::any& args) override;

  // The row actions and buttons, as the page's touches run them.
  void showTimePicker();
  void _updateNotifyTime(platform::Date time);
  void pushIntervalEditor();
  void showKindSheet();
  void _updateNotifyType(std::int32_t type);
  void _saveButton_pressed();
  void _onDeleteCellProcessed();
  // The confirmation's answer: 1 ("ok") deletes, 0 does nothing.
  void deleteConfirmed(int buttonIndex);
  // Pops without saving.
  void cancelButtonClick();
  bool _closeWithMode(std::int32_t mode);

  const std::shared_ptr<CvnTableViewTextCell>& notifyTimeCell() const { return notifyTimeCell_; }
  const std::shared_ptr<CvnTableViewTextCell>& intervalCell() const { return intervalCell_; }
  const std::shared_ptr<CvnTableViewTextCell>& notifyTypeCell() const { return notifyTypeCell_; }
  const std::shared_ptr<platform::Button>& deleteCell() const { return deleteCell_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;

 private:
  std::shared_ptr<CvnTableViewTextCell> makeRow(const char* titleKey, void (ChargePlanEditViewController::*action)());
  void addSaveButton();
  void addDeleteButton();

  ChargePlanEditModel model_;
  std::shared_ptr<CvnTableViewCellCollection> cellCollection_;
  std::shared_ptr<CvnTableViewTextCell> notifyTimeCell_;
  std::shared_ptr<CvnTableViewTextCell> intervalCell_;
  std::shared_ptr<CvnTableViewTextCell> notifyTypeCell_;
  std::shared_ptr<platform::Button> deleteCell_;
  std::shared_ptr<platform::TableView> tableView_;
};
