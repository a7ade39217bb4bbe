/*
 * Connects the market's screens to the rest of the application through two ports and the page
 * directory. The installer puts one object behind the product page port and one behind the market
 * pages port, then registers a factory under each page's class name. Port calls go straight to a
 * screen: those for the newer market through its shared root, those for the older one through
 * whichever root is current. The factories are passed as lambdas, so installing needs no finished
 * screen.
 */
#include "market/screens/market_screens_module.h"

#include <memory>

#include "common/helpers/common.h"
#include "common/ports/product_page_port.h"
#include "market/data/market_data_module.h"
#include "market/data/outside/k_sk_store_product_view_controller_manager.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/newer/app_categories_view_controller.h"
#include "market/screens/newer/app_download_rank_list_view_controller.h"
#include "market/screens/newer/app_list_view_controller.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "market/screens/newer/hot_recommend_app_list_view_controller.h"
#include "market/screens/newer/time_limit_free_app_lists_view_controller.h"
#include "market/screens/older/app_market_view_controller.h"
#include "market/screens/search/search_english_view_controller.h"
#include "market/screens/search/search_view_controller.h"
#include "shell/ports/shell_ports.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"

namespace {

// Store product pages over the tab bar.
class MarketProductPage final : public ProductPagePort {
 public:
  bool present(std::uint64_t appId, platform::StoreProductPageDelegate* delegate, bool dismissOnEnteringBackground,
               bool autoHideAndShowTabBar, bool autoDismiss) override {
    // The tab bar controller is looked up at each call and not when the port is installed, so the
    // module can be installed before there is a tab bar.
    kSKStoreProductViewControllerManager::ShowAppStoreViewWithAppId(
        appId, delegate, AppTabBar::controller().get(), dismissOnEnteringBackground, autoHideAndShowTabBar, autoDismiss);
    // True means that the request was handed to the manager; it says nothing about whether the
    // store page appeared.
    return true;
  }
};

// The pages a push or the home tab opens, in the market of the interface's generation; the home
// tab's entries reach the newer market's root only.
class MarketPages final : public MarketPagesPort {
 public:
  // Sets the flag on the same shared root that the page directory hands out below, so the change
  // holds for the market tab as well.
  void showBackButton() override { FreeAppRootViewController::sharedSingleton()->setIsShowBackButton(true); }
  void showAppMarketView() override { FreeAppRootViewController::sharedSingleton()->showAppMarketViewWithPushAnimation(); }
  void showRecommendAlbumList(const platform::Value& album) override {
    FreeAppRootViewController::sharedSingleton()->showRecommendAlbumList(album);
  }
  void showAppListWithListID(const std::string& listId) override {
    // Without a current older root the request is dropped silently; no page is made to serve it.
    if (auto root = AppMarketViewController::currentAppMarketViewController()) root->showAppListWithListID(listId);
  }
  // The spelling of the ending picks the market: "Id" goes to the newer root, "ID" in the method
  // below to the older one. Both take a string, so a mix-up compiles and opens the detail in the
  // other market.
  void showAppDetailWithAppId(const std::string& appId) override {
    FreeAppRootViewController::sharedSingleton()->showAppDetailWithAppId(appId);
  }
  void showAppDetailWithAppID(const std::string& appId) override {
    if (auto root = AppMarketViewController::currentAppMarketViewController()) root->showAppDetailWithAppID(appId);
  }
};

}  // namespace

void installMarketScreensModule() {
  productPagePort().install(std::make_shared<MarketProductPage>());
  marketPagesPort().install(std::make_shared<MarketPages>());
  KPageDirectory::shared().registerPage(AppMarketViewController::kPageClass,
                                        [] { return AppMarketViewController::create(); });
  // The newer market's tab: one page for the process.
  KPageDirectory::shared().registerPage(FreeAppRootViewController::kPageClass,
                                        [] { return FreeAppRootViewController::sharedSingleton(); });
  KPageDirectory::shared().registerPage(AppCategoriesViewController::kPageClass,
                                        [] { return AppCategoriesViewController::create(); });
  // The search screens and the plain list, pushed by their page class names.
  KPageDirectory::shared().registerPage(SearchViewController::kPageClass, [] { return SearchViewController::create(); });
  KPageDirectory::shared().registerPage(SearchEnglishViewController::kPageClass,
                                        [] { return SearchEnglishViewController::create(); });
  // The factory takes no arguments, so a list opened by name starts with no apps. The explicit
  // Array makes the value an empty array and not a null value.
  KPageDirectory::shared().registerPage(AppListViewController::kPageClass,
                                        [] { return AppListViewController::initWithAppArray(platform::Value(platform::Array{}), false); });
  // The newer market's paged lists, each push a new screen.
  KPageDirectory::shared().registerPage(TimeLimitFreeAppListsViewController::kPageClass,
                                        [] { return TimeLimitFreeAppListsViewController::create(); });
  KPageDirectory::shared().registerPage(AppDownloadRankListViewController::kPageClass,
                                        [] { return AppDownloadRankListViewController::create(); });
  KPageDirectory::shared().registerPage(HotRecommendAppListViewController::kPageClass,
                                        [] { return HotRecommendAppListViewController::create(); });
}
