#pragma once
// The charging guide screen: for each device setting that keeps the charge-complete bell from the
// person (background refresh, the notifications' sound and alert, do-not-disturb), a group of the
// steps in the system settings that fix it, under two paragraphs that explain why; with nothing to
// fix, an all-set picture. The steps are rebuilt when the view loads and whenever the application
// returns to the foreground.
//
// Made with std::make_shared. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "battery/background/charging_guide_view_cell.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class ChargingGuideViewController final : public platform::ViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate {
 public:
  ChargingGuideViewController();
  ~ChargingGuideViewController() override;

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override;
  void applicationWillEnterForeground();

  // The groups for the problem bits of ChargingGuideUtility.
  static std::vector<std::vector<ChargingGuideItem>> itemsForProblems(int problems);
  void refreshData();
  std::shared_ptr<platform::View> createTableHeaderView();
  static std::string configRemoteSoundImageName();
  static std::string configRemoteAlertImageName();
  static std::string configSuccessImageName();

  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 55; }
  double heightForHeaderInSection(platform::TableView&, int) override { return 30; }
  double heightForFooterInSection(platform::TableView&, int) override { return 0; }
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;

  const std::vector<std::vector<ChargingGuideItem>>& items() const { return items_; }
  platform::TableView* tableView() const { return theTableView_.get(); }

 private:
  void handleMemoryWarning();

  std::shared_ptr<platform::TableView> theTableView_;
  std::vector<std::vector<ChargingGuideItem>> items_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
