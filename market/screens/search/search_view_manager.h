#pragma once
// The search of the newer market tab. Its bar (kSearchBarView) is the market root's title view; a
// tap into it lays a panel over the whole tab bar interface: the hot-word cloud, a row of
// recommended apps with a button for a new batch, the suggestions while typing, the results from the
// market server and a message for an empty result or a network error. Cancel, a right swipe or a tab
// switch closes the panel. Answers land in the overlay's own collection; others are ignored.
//
// Main thread. The suggestion lists are read once on a worker and handed to the main thread whole.

#include <memory>
#include <string>
#include <vector>

#include "common/widgets/loading_view.h"
#include "market/screens/search/k_search_bar_view.h"
#include "market/screens/search/search_suggestion_lists.h"
#include "market/screens/search/search_widgets.h"
#include "market/screens/widgets/app_icon_scroll_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"

namespace platform {
class Button;
class ImageView;
class Label;
class ViewController;
}  // namespace platform

class AppInfoDataCollection;

class SearchManagerDelegate {
 public:
  virtual ~SearchManagerDelegate() = default;
  virtual void backButtonWasClicked() = 0;
};

class SearchViewManager final : public kSearchBarViewDelegate,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public SearchHotWordViewDelegate,
                                public AppListScrollDelegate,
                                public std::enable_shared_from_this<SearchViewManager> {
 public:
  static constexpr double kPanelTop = 64;
  static constexpr double kBarHeight = 50;
  static constexpr double kTitleViewInset = 7;
  static constexpr double kNameRowHeight = 44;
  static constexpr double kResultRowHeight = 96;
  static constexpr double kOpenFadeSeconds = 0.1;
  static constexpr double kSwipeFadeSeconds = 0.3;
  static constexpr double kIgnoreTouchSeconds = 0.4;
  static constexpr double kHotWordGuardSeconds = 2;
  static constexpr double kDetailGuardSeconds = 0.5;
  static constexpr double kResultFadeSeconds = 0.1;
  static constexpr const char* kReportPosition = "1006";
  // The detail page's parent types: a recommended app, a result or suggestion.
  static constexpr int kRecommendParentType = 5;
  static constexpr int kResultParentType = 3;
  static constexpr const char* kNoResultText = "无搜索结果";
  static constexpr const char* kNetworkErrorText = "网络错误";

  // The owner is the market root: the panel fades out inside its view.
  static std::shared_ptr<SearchViewManager> create(std::weak_ptr<platform::ViewController> owner, bool isShowBackItem);
  explicit SearchViewManager(std::weak_ptr<platform::ViewController> owner);
  ~SearchViewManager() override;

  kSearchBarView& searchBar() const { return *searchBar_; }
  std::shared_ptr<kSearchBarView> searchBarView() const { return searchBar_; }
  bool isShowSearchView() const { return isShowSearchView_; }
  void setSearchDelegate(std::weak_ptr<SearchManagerDelegate> delegate) { searchDelegate_ = std::move(delegate); }
  const std::shared_ptr<AppInfoDataCollection>& infoCollection() const { return infoCollection_; }

  // --- The bar's events ---------------------------------------------------------------------------
  bool kSearchBarShouldBeginEditing(kSearchBarView& bar) override;
  void kSearchBarDidEndEditing(kSearchBarView& bar) override;
  bool kSearchBarShouldChangeCharacters(kSearchBarView& bar, platform::TextRange, const std::string&) override;
  bool kSearchBarShouldReturn(kSearchBarView& bar) override;
  void KsearchBarTextDidChange(const std::string& text) override;
  void kSearchBarShouldClear(kSearchBarView& bar) override;
  void kSearchBarCancelButtonClicked(kSearchBarView& bar) override;
  void kSearchBarCancelButtonClickedWithAnimation();
  void backButtonWasClick() override;

  // --- The cloud and the recommended row -----------------------------------------------------------
  void showActivityWhenSearch() override;
  void userSelectedHotword(const std::string& word) override;
  void onAppItemSelectedWithIndex(int index) override;
  void changeInfoButtonWasClick();

  // --- Tables ----------------------------------------------------------------------------------------
  int numberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewDidScroll(platform::ScrollView& scroll) override;

  // --- Steps, for the owner and tests ----------------------------------------------------------------
  void kSearchBarSearchButtonClicked();
  void showHotWord(bool mayRequest);
  void reloadSearchThinkTableView();
  void showAppDetailsView(const platform::Value& app);
  void setSuggestionLists(std::shared_ptr<const SearchSuggestionLists> lists) { lists_ = std::move(lists); }
  const std::shared_ptr<const SearchSuggestionLists>& suggestionLists() const { return lists_; }

  platform::Control& baseView() const { return *baseView_; }
  SearchHotWordView& searchHotWordsView() const { return *searchHotWordsView_; }
  platform::View& vIconScrollBk() const { return *vIconScrollBk_; }
  platform::View* vIconScroll() const { return vIconScroll_.get(); }
  platform::Button& changeInfoButton() const { return *changeInfoButton_; }
  platform::TableView& searchResultTableView() const { return *searchResultTableView_; }
  platform::TableView& searchTableView() const { return *searchTableView_; }
  platform::View& loadingView() const { return *loadingView_; }
  platform::Label& loadingViewLabel() const { return *loadingViewLabel_; }
  LoadingView* batteryLoadingView() const { return batteryLoadingView_.get(); }
  const platform::Array& searchSuggection() const { return searchSuggection_; }
  const platform::Array& allSearchResultArray() const { return allSearchResultArray_; }
  bool isLoading() const { return loading_; }
  bool isClickHotWord() const { return isClickHotWord_; }
  bool isShowLabelAnimation() const { return isShowLabelAnimation_; }

 private:
  void setUp(bool isShowBackItem);
  void buildPanel();
  void buildRecommendPanel();
  void buildTables();
  void buildMessagePanel();
  void buildGestures();
  void loadSuggestionLists();
  void showIconScrollView(bool mayRequest);
  void showActivityView();
  void hideActivityView();
  void showSearchResultTableView();
  void showSearchConnectThinkTableView();
  void reloadTableView();
  void showLoadingResult(const std::string& text);
  void hideNoSearchResultView();
  void searchForKeyword(const std::string& text);
  void closePanel(double fadeSeconds);
  void ignoreTouchesFor(double seconds);
  void endEditing();
  void onAppItemDataSourceReturn(const platform::Notification& notification);
  std::shared_ptr<platform::View> makeRecommendRow(const platform::Array& apps);
  void openDetailPage(const platform::Value& app, int parentType, bool parentFullScreen);
  std::shared_ptr<platform::TableViewCell> nameCell(platform::TableView& table, const platform::Value& app);

  std::weak_ptr<platform::ViewController> owner_;
  std::weak_ptr<SearchManagerDelegate> searchDelegate_;
  std::shared_ptr<kSearchBarView> searchBar_;
  std::shared_ptr<AppInfoDataCollection> infoCollection_;
  std::shared_ptr<platform::Control> baseView_;
  std::shared_ptr<platform::ImageView> baseBackgroundView_;
  std::shared_ptr<SearchHotWordView> searchHotWordsView_;
  std::shared_ptr<platform::View> vIconScrollBk_;
  std::shared_ptr<platform::View> vIconScroll_;
  std::shared_ptr<platform::Button> changeInfoButton_;
  std::shared_ptr<platform::TableView> searchResultTableView_;
  std::shared_ptr<platform::TableView> searchTableView_;
  std::shared_ptr<platform::View> loadingView_;
  std::shared_ptr<platform::ImageView> loadingIconView_;
  std::shared_ptr<platform::Label> loadingViewLabel_;
  std::shared_ptr<LoadingView> batteryLoadingView_;
  platform::Array allSearchResultArray_;
  platform::Array searchSuggection_;
  std::shared_ptr<const SearchSuggestionLists> lists_;
  bool loading_ = false;
  bool isClickHotWord_ = false;
  bool isShowLabelAnimation_ = true;
  bool isShowSearchView_ = false;
  bool pushViewControlleringStatus_ = false;
  int ignoringTouches_ = 0;
  std::vector<platform::ScopedObservation> observations_;
};
