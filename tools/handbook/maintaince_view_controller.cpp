#include "tools/handbook/maintaince_view_controller.h"

#include "common/helpers/common.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/button.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "tools/handbook/maintaince_group_view.h"

namespace {

constexpr const char* kMaintenanceSegmentChangeEvent = "maintaince.segmentChange";
constexpr double kMaintenanceGroupTop = 50;
constexpr double kMaintenanceGroupBottomRoom = 100;

// The tab item is made once and kept for the process.
struct MaintenanceTabItemHolder {
  std::shared_ptr<KTabBarItem> item;
};

MaintenanceTabItemHolder& maintenanceTabItemHolder() {
  return platform::Singleton<MaintenanceTabItemHolder>::get("tools.MaintainceTabItem");
}

}  // namespace

MaintainceViewController::MaintainceViewController() { setTitle(platform::localizedString("maintaince_title")); }

std::shared_ptr<MaintainceViewController> MaintainceViewController::create() {
  return UIViewControllerBase::create<MaintainceViewController>();
}

std::shared_ptr<KTabBarItem> MaintainceViewController::customTabBarItem() {
  auto& holder = maintenanceTabItemHolder();
  if (!holder.item) {
    holder.item = KTabBarItem::createWithTitle(platform::localizedString("maintenance"), "tab_icon_maintenance.png",
                                               "tab_icon_maintenance_selected.png");
  }
  return holder.item;
}

void MaintainceViewController::viewDidLoad() {
  if (mtgViMgr_) {
    for (const auto& item : mtgViMgr_->all()) item->button()->removeFromSuperview();
  }
  mtgViMgr_ = MaintainceGroupViewItemManager::loadDefault();
  mtgViMgr_->setDelegate(std::dynamic_pointer_cast<MaintainceGroupViewItemManagerDelegate>(shared_from_this()));
  for (const auto& item : mtgViMgr_->all()) view()->addSubview(item->button());
  mtgViMgr_->selectAtIndex(0);
}

void MaintainceViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  common::setWordShadowAndColor(view().get(), platform::Size(0, 1), platform::Color::fromWhite(0, 0.5));
}

void MaintainceViewController::maintainceGroupViewItemManager_onSelectedChanged(MaintainceGroupViewItemManager&,
                                                                              MaintainceGroupViewItem& item) {
  CvnApp::currentApp().logEvent(kMaintenanceSegmentChangeEvent);
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", "手册.切换选项卡", 1);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(kMaintenanceSegmentChangeEvent);
  for (const auto& subview : std::vector<std::shared_ptr<platform::View>>(view()->subviews())) {
    if (std::dynamic_pointer_cast<MaintainceGroupView>(subview)) subview->removeFromSuperview();
  }
  const auto& groupView = item.view();
  placeGroupView(*groupView);
  view()->addSubview(groupView);
}

void MaintainceViewController::placeGroupView(platform::View& groupView) {
  // 100 points less than the page, which is loaded as high as the application frame; the group
  // follows the page's height from then on: as a tab the page ends at the tab bar, and a group that
  // kept its height ran on behind the tab bar and hid its page indicator there.
  const platform::Rect page = view()->bounds();
  groupView.setFrame(platform::Rect(7, kMaintenanceGroupTop, page.width() - 14, page.height() - kMaintenanceGroupBottomRoom));
  groupView.setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
}
