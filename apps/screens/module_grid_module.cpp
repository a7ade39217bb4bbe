#include "apps/screens/module_grid_module.h"

#include <memory>
#include <string>

#include "apps/modules/app_module_data_source.h"
#include "apps/screens/app_modules_view_controller.h"
#include "apps/screens/we_chat_view_controller.h"
#include "market/data/k_ad_mgr_helper.h"
#include "market/data/k_ad_view.h"
#include "medals/engine/medal_data_base_mgr.h"
#include "net/ports/manifest_list_check_ports.h"
#include "platform/ui/navigation_controller.h"
#include "shell/home/home_links.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"

namespace {

constexpr int kAdClickMedalEvent = 12;

// The module list checks its key in each version manifest.
class AppModuleListCheck final : public AppModuleListCheckPort {
 public:
  void checkIsNeedUpdate() override { appModuleDataSource::sharedSingleton().checkIsNeedUpdate(); }
};

// The home tab as the ad strip's host; the strip holds it weakly, the module keeps it.
class HomeAdHost final : public kADViewDelegate {
 public:
  explicit HomeAdHost(std::weak_ptr<NewStateViewController> home) : home_(std::move(home)) {}
  void adViewWillShow(kADView& view) override {
    if (auto home = home_.lock()) home->adViewWillShow(view.getAdViewHeight());
  }
  void adViewWillHide(kADView&) override {
    if (auto home = home_.lock()) home->adViewWillHide();
  }
  void adViewPostClickMedalEvent(kADView&) override {
    MedalDataBaseMgr::sharedSingleton().postEvent(kAdClickMedalEvent, 0, 0, 0);
  }

 private:
  std::weak_ptr<NewStateViewController> home_;
};

std::shared_ptr<NewStateViewController> homeTab() {
  std::shared_ptr<CvnTabBarController> tabs = AppTabBar::controller();
  if (!tabs) return nullptr;
  for (const auto& tab : tabs->viewControllers()) {
    std::shared_ptr<platform::ViewController> root = tab;
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(tab)) {
      root = CvnTabBarController::NavigationFindRootViewController(*navigation);
    }
    if (auto home = std::dynamic_pointer_cast<NewStateViewController>(root)) return home;
  }
  return nullptr;
}

std::shared_ptr<platform::View> createHomeAdView() {
  static std::shared_ptr<HomeAdHost> host;
  std::shared_ptr<NewStateViewController> home = homeTab();
  if (!home || !home->isViewLoaded()) return nullptr;
  host = std::make_shared<HomeAdHost>(home);
  return KAdMgrHelper::Instance().CreateADView(*home->view(), host);
}

}  // namespace

void installModuleGridModule() {
  KPageDirectory& pages = KPageDirectory::shared();
  pages.registerPage(AppModulesViewController::kPageClass, [] { return AppModulesViewController::create(); });
  pages.registerPage(WeChatViewController::kPageClass, [] { return WeChatViewController::create(); });
  appModuleListCheckPort().install(std::make_shared<AppModuleListCheck>());
  HomeLinks::shared().createAdView = createHomeAdView;
}
