#pragma once
// The newer market's tab page ("FreeAppRootViewController", page "market", one instance for the
// process): four header buttons, then a grouped table with one section per root row of the market
// index, each holding one strip (an icon row, an album strip or the wallpaper strip), a pull-to-
// refresh header, a placeholder while nothing is loaded or loading failed, and a note label for new
// and updated apps. Its title view is the search overlay's bar. It asks the newer market's data
// source for the index with a collection of its own and ignores replies for any other.
//
// It is also where the rest of the program opens market content: an album, an app's detail page, a
// refresh on demand, the home tab's slide-in and back item. Those entry points do nothing while the
// server's web page stands in for the market. Taps on its strips open the list screens, the detail
// page, the wallpaper pager or a cover's web page; a download press reports the list's position and
// opens the store page in the application ("ju" "0") or a web or store link with the system.
//
// Main thread, except changeNotification, which may come from any thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appearance/wallpapers/wallpaper_thumb_scroll_view.h"
#include "common/widgets/loading_view.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "market/screens/newer/free_root_album_view.h"
#include "market/screens/search/search_view_manager.h"
#include "market/screens/widgets/app_free_section_header_view.h"
#include "market/screens/widgets/app_icon_scroll_view.h"
#include "market/screens/widgets/cykel_cycle_scroll_view.h"
#include "market/screens/widgets/market_tab_page.h"
#include "platform/foundation/notification_center.h"
#include "platform/services/store_product_page.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/k_page_navigation_hooks.h"

namespace platform {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

class AppInfoDataCollection;
class kWebViewManager;

class FreeAppRootViewController final : public MarketTabPage,
                                        public KNavigationTitleViewProviding,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate,
                                        public PleoRefreshTableHeaderDelegate,
                                        public WifiFailViewDelegate,
                                        public SearchManagerDelegate,
                                        public CykelCycleScrollViewDatasource,
                                        public CykelCycleScrollViewDelegate,
                                        public FreeRootAlbumViewDataSource,
                                        public FreeRootAlbumViewDelegate,
                                        public AppListScrollDelegate,
                                        public AppSectionHeaderDelegate,
                                        public WallpaperThumbScrollViewDelegate,
                                        public platform::AlertViewDelegate,
                                        public platform::StoreProductPageDelegate,
                                        public platform::SearchBarDelegate {
 public:
  static constexpr const char* kPageClass = "FreeAppRootViewController";
  static constexpr const char* kRemoveNewNotification = "FreeRootRemoveNew";
  static constexpr const char* kResetFailedCountNotification = "resetFailedCount";
  static constexpr const char* kChangeNotification = "ChangeNotification";
  static constexpr const char* kMarketHasNewKey = "Market.MarketHasNew";
  static constexpr const char* kWallpaperCheckKey = "wp_check_new_version";
  static constexpr int kIndexType = 6;
  static constexpr int kNoteLabelTag = 152222;
  static constexpr double kHeaderBarHeight = 47;
  static constexpr double kIconRowHeight = 131;
  static constexpr double kCustomRowHeight = 101;
  static constexpr double kWallpaperRowHeight = 180;
  static constexpr double kTitledHeaderHeight = 30;
  static constexpr double kPreSystem6TableExtra = 20;
  static constexpr double kDoneLoadingDelay = 0.1;
  static constexpr double kRefreshUIDelay = 1.0;
  static constexpr double kNoteFadeSeconds = 1.0;
  static constexpr double kNoteShownSeconds = 4.0;
  static constexpr const char* kDownloadNotification = "notify_medal_downloadapp";
  static constexpr const char* kScoreSavedKey = "wp_save_success";
  static constexpr double kMedalNoticeDelay = 0.5;
  static constexpr double kScoreAlertDelay = 0.3;
  static constexpr double kSlideSeconds = 0.3;
  static constexpr std::size_t kCoverPagesKept = 3;

  static std::shared_ptr<FreeAppRootViewController> sharedSingleton();
  FreeAppRootViewController();
  ~FreeAppRootViewController() override;

  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::shared_ptr<platform::View> customNavigationItemTitleView() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // --- Sections --------------------------------------------------------------------------------------
  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
  double heightForHeaderInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
  void scrollViewDidScroll(platform::ScrollView& scroll) override;
  void scrollViewDidEndDragging(platform::ScrollView& scroll, bool decelerate) override;
  // The custom list number of a section: countOfCustomLists + section − sections; −1 (no list) for
  // the empty custom group, and below 0 for sections before the group.
  int customListNumberForSection(int section) const;
  double rowHeightForType(int type) const;

  // --- Loading ---------------------------------------------------------------------------------------
  void configViewsArray();
  void refreshUI();
  // Makes the loading view (50 points high, 130 from the top) once; it turns while the index has
  // no rows and stops and hides once it has. Nothing in the program asks for it.
  void configLoadingView();
  LoadingView* loadingView() const { return lvMain_.get(); }
  void judgeShowLoadingView(bool failed);
  void sendRequest();
  void reloadTableViewDataSource() { bRefreshing_ = true; }
  void doneLoadingTableViewData();
  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override;
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override { return bRefreshing_; }
  std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) override;
  void WifiFailViewClicked(WifiFailView&) override;

  // --- Notes, the tab and the overlay -----------------------------------------------------------------
  // Any thread: the text goes to the main thread.
  void changeNotification(const platform::Dictionary& userInfo);
  static std::string noteText(std::int64_t newFree, std::int64_t updated);
  void showNoteLabelWithString(const std::string& text);
  void hideNoteLabel();
  void onTabBarControllerWillJumpToViewController();
  // The search overlay's back item leads to the home tab.
  void backButtonWasClicked() override;

  // --- The banner carousel's source ---------------------------------------------------------------------
  int numberOfPages() override;
  std::shared_ptr<platform::View> pageAtIndex(int index) override;
  // Takes the covers' addresses from the root row of type 0; their pages are built as they come
  // into sight.
  void refreshNaviCoverViewArray();
  // The cover page of item `page` (its picture loading), built when first asked for and kept while
  // it is among the last kCoverPagesKept asked for; null beyond the covers.
  std::shared_ptr<platform::View> coverPage(int page);

  // --- The strips' sources and taps ----------------------------------------------------------------------
  int albumViewCounts(FreeRootAlbumView& strip) override;
  std::string albumViewUrlAtIndex(FreeRootAlbumView& strip, int index) override;
  std::string albumViewTitleAtIndex(FreeRootAlbumView& strip, int index) override;
  void AlbumViewDidSelectedAtIndex(int index, FreeRootAlbumView& strip) override;
  void onAppItemSelectedInList(int type, int index) override;
  void onAppItemSelectedInCustomListNum(int num, int index) override;
  void onAppItemDownloadPressedInList(int type, int index) override;
  void onAppItemDownloadPressedInCustomListNum(int num, int index) override;
  void thumbScrollViewClickedViewAtIndex(WallpaperThumbScrollView& strip, std::int32_t index, const platform::Array& data,
                                         std::int32_t currentPage, bool isMore) override;
  // The download report's position of an icon row of a type, and of custom list m.
  static std::string reportPosForListType(int type);
  std::string reportPosForCustomList(int num) const;
  // Sends the download report of an app pressed in a list: {"r.s" 0, "r.a", "r.su", "r.pos"}.
  // Nothing for an app without "id".
  static void postDownloadCountByArgs(const platform::Value& app, const std::string& pos);
  void productPageDidFinish(platform::StoreProductPage&) override;
  const std::string& currentShowAppStoreViewWithAppId() const { return currentShowAppStoreViewWithAppId_; }
  void setCurrentShowAppStoreViewWithAppId(std::string appId) { currentShowAppStoreViewWithAppId_ = std::move(appId); }

  // --- Header buttons and "more" ----------------------------------------------------------------------
  void onHeaderButton1Pressed() { onRankButtonPressed(); }
  void onHeaderButton2Pressed();
  void onHeaderButton3Pressed();
  void onHeaderButton4Pressed();
  void onRankButtonPressed();
  void onShowMorePressedOnType(int type) override;
  void onCustomShowMorePressedForIndex(int number) override;

  // --- The wallpaper pager's rating prompt ---------------------------------------------------------------
  void wallpaperWillShowScoreAlert();
  void showScoreAlert();
  void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
  // The application's review page in the store application, on the store host setting.
  static std::string scoreReviewLink();

  // --- Entry points of the rest of the program -------------------------------------------------------------
  // album: {"id": album id, ...}.
  void showRecommendAlbumList(const platform::Value& album);
  void showAppDetailWithAppId(const std::string& appId);
  void needRefreshData();
  void showAppMarketViewWithPushAnimation();
  void hideAppMarketViewWithPopAnimation();
  bool isShowBackButton() const { return isShowBackButton_; }

  // --- The plain search bar: made, never placed on screen -------------------------------------------------
  void configSearchBar();
  bool searchBarShouldBeginEditing(platform::SearchBar& bar) override;
  void backgroundTap();
  void searchBarSearchButtonClicked(platform::SearchBar& bar) override;
  void searchAction();
  platform::SearchBar* plainSearchBar() const { return sbMain_.get(); }
  platform::Control* searchTapCatcher() const { return cSearchBg_.get(); }
  // The album strip of root type 0, 6 or 7.
  const FreeRootAlbumView* albumStrip(int type) const;

  const std::shared_ptr<AppInfoDataCollection>& infoCollection() const { return infoCollection_; }
  platform::TableView* tableView() const { return tvMain_.get(); }
  WifiFailView* wifiFailView() const { return vWifiFail_.get(); }
  platform::Label* noteLabel() const { return lblNote_.get(); }
  platform::View* headerButtons() const { return vButtonHeader_.get(); }
  platform::Button* wallpaperButton() const { return wpButton_.get(); }
  bool hasWallpaperNewMark() const { return wpNewImage_ != nullptr; }
  bool hasWallpaperUpdateMark() const { return wpUpdateIcon_ != nullptr; }
  SearchViewManager* searchViewManager() const { return searchViewManager_.get(); }
  void setSearchViewManager(std::shared_ptr<SearchViewManager> manager) { searchViewManager_ = std::move(manager); }
  kWebViewManager* webViewManager() const { return webViewManager_.get(); }
  void setWebViewManager(std::shared_ptr<kWebViewManager> manager) { webViewManager_ = std::move(manager); }
  const std::vector<std::shared_ptr<platform::View>>& rowViews() const { return aryScrollViews_; }
  // The covers' picture addresses, one a dictionary item of the root row of type 0, in list order.
  const std::vector<std::string>& coverUrls() const { return aryAlbumCovers1_; }
  bool isRefreshing() const { return bRefreshing_; }
  bool isNoteShowing() const { return bLabelLock_; }
  void setIsShowBackButton(bool show) { isShowBackButton_ = show; }

 private:
  void initHeaderButtonsView();
  static double tableHeight();
  void configTableView();
  void lengthenTableBeforeSystem6();
  // The rows' strips are made with the rows (configViewsArray); the view's load has none to make.
  void configScrollViews() {}
  void configRefreshHeaderView();
  void configNaviCoverView();
  void configSearchViewController();
  void observeWhileShown();
  void updateWallpaperMarks();
  void removeWallpaperUpdateMark();
  void pushPage(const std::shared_ptr<platform::ViewController>& page);
  void pushPageNamed(std::string_view pageClass);
  void downloadApp(const platform::Value& item, const std::string& pos);
  void openAlbumList(const platform::Value& cover);
  void onAppItemDataSourceReturn(const platform::Notification& notification);
  std::shared_ptr<platform::View> rowViewForSection(int section, int type);
  std::shared_ptr<platform::View> makeIconRow(const platform::Value& items, int type);
  std::shared_ptr<platform::View> makeCustomIconRow(int listNumber);
  void reloadAlbumStrips();
  std::shared_ptr<platform::View> makeTitledHeader(const std::string& title, int type);
  std::shared_ptr<platform::View> makeCustomHeader(const std::string& title, int number);

  std::shared_ptr<AppInfoDataCollection> infoCollection_;
  std::shared_ptr<kWebViewManager> webViewManager_;
  std::shared_ptr<platform::TableView> tvMain_;
  std::shared_ptr<platform::View> vButtonHeader_;
  std::shared_ptr<platform::Button> wpButton_;
  std::shared_ptr<platform::ImageView> wpNewImage_;
  std::shared_ptr<platform::ImageView> wpUpdateIcon_;
  std::shared_ptr<FreeRootAlbumView> vAlbumCoverTop_;
  std::shared_ptr<FreeRootAlbumView> vAlbumCover_;
  std::shared_ptr<FreeRootAlbumView> vAlbumCover2_;
  std::shared_ptr<WallpaperThumbScrollView> wallpaper_;
  std::vector<std::shared_ptr<platform::View>> aryScrollViews_;
  std::vector<std::string> aryAlbumCovers1_;
  // The carousel shows three pages at a time: the pages built, the latest asked for last.
  std::deque<std::pair<int, std::shared_ptr<platform::View>>> coverPagesBuilt_;
  std::shared_ptr<CykelCycleScrollView> svCycle_;
  std::shared_ptr<PleoRefreshTableHeaderView> vRefreshHeader_;
  std::shared_ptr<WifiFailView> vWifiFail_;
  std::shared_ptr<LoadingView> lvMain_;
  std::shared_ptr<platform::Label> lblNote_;
  std::shared_ptr<SearchViewManager> searchViewManager_;
  bool bRefreshing_ = false;
  bool bLabelLock_ = false;
  bool isShowBackButton_ = false;
  std::string currentShowAppStoreViewWithAppId_;
  std::shared_ptr<platform::SearchBar> sbMain_;
  std::shared_ptr<platform::Control> cSearchBg_;
  std::vector<platform::ScopedObservation> loadObservations_;
  std::vector<platform::ScopedObservation> observations_;
  std::vector<platform::ScopedObservation> shownObservations_;
};
