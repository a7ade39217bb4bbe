#pragma once
// The battery-care handbook screen (page "maintenance"): a two-part selector at the top and the
// selected group's paged cards below it. A tab of the tab bar in some configurations, pushed with
// the bottom bar hidden by the router and the app-module grid otherwise. Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/k_view_controller_protocol.h"
#include "tools/handbook/maintaince_group_view_item.h"

class MaintainceViewController : public platform::ViewController,
                                 public KViewControllerProtocol,
                                 public MaintainceGroupViewItemManagerDelegate {
 public:
  static constexpr const char* kPageName = "maintenance";

  MaintainceViewController();

  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::string name() const override { return kPageName; }
  std::string getRecordUsingName() const { return kPageName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // A skin change: the tab item and the loaded view are made again, in the new skin, when next needed.
  void notificationHandler();
  void maintainceGroupViewItemManager_onSelectedChanged(MaintainceGroupViewItemManager& selector,
                                                        MaintainceGroupViewItem& item) override;

  MaintainceGroupViewItemManager* mtgViMgr() const { return mtgViMgr_.get(); }

 private:
  // The selected group's place under the selector, within the page's own height.
  void placeGroupView(platform::View& groupView);

  std::unique_ptr<MaintainceGroupViewItemManager> mtgViMgr_;
  platform::ScopedObservation skinObservation_;
};
