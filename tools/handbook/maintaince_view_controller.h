#pragma once
// The battery-care handbook screen (page "maintenance"): a two-part selector at the top and the
// selected group's paged cards below it. A tab of the tab bar in some configurations, pushed with
// the bottom bar hidden by the router and the app-module grid otherwise. On the page base, so its view
// and selector are made (and the first group's use recorded) while the page is made; the page and
// its tab item keep their look for the process. Main thread only.

#include <memory>
#include <string>

#include "shell/base/ui_view_controller_base.h"
#include "shell/tabs/k_view_controller_protocol.h"
#include "tools/handbook/maintaince_group_view_item.h"

class MaintainceViewController : public UIViewControllerBase,
                                 public KViewControllerProtocol,
                                 public MaintainceGroupViewItemManagerDelegate {
 public:
  static constexpr const char* kPageName = "maintenance";

  MaintainceViewController();
  // The page with its view loaded, as the page directory makes it.
  static std::shared_ptr<MaintainceViewController> create();

  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::string name() const override { return kPageName; }
  std::string getRecordUsingName() const { return kPageName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void maintainceGroupViewItemManager_onSelectedChanged(MaintainceGroupViewItemManager& selector,
                                                        MaintainceGroupViewItem& item) override;

  MaintainceGroupViewItemManager* mtgViMgr() const { return mtgViMgr_.get(); }

 private:
  // The selected group's place under the selector, within the page's own height.
  void placeGroupView(platform::View& groupView);

  std::unique_ptr<MaintainceGroupViewItemManager> mtgViMgr_;
};
