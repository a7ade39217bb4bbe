#pragma once
// The newer market's pushed search screen (page class "SearchViewController"). Made with a
// keyword (the market root's plain search bar), it shows only that keyword's results over the
// whole screen and its bar stays hidden; made without one, it shows its own bar, the hot-word panel
// and a row of recommended apps, both from the search index it asks for its own collection. Keyword
// searches, results, suggestions and click reports are the shared search screen's; no network
// while its search is in flight says "网络错误", an empty answer "无搜索结果". Main thread.

#include <memory>
#include <optional>
#include <string>

#include "market/data/newer/app_item_data_source.h"
#include "market/screens/search/market_search_screen.h"
#include "market/screens/search/search_widgets.h"
#include "market/screens/widgets/app_icon_scroll_view.h"

class AppInfoDataCollection;

class SearchViewController final : public MarketSearchScreen,
                                   public SearchHotWordViewDelegate,
                                   public AppListScrollDelegate,
                                   public AppDataSourceDelegate {
 public:
  static constexpr const char* kPageClass = "SearchViewController";
  static constexpr const char* kNoResultText = "无搜索结果";
  static constexpr const char* kNetworkErrorText = "网络错误";
  static constexpr int kRecommendParentType = 5;

  // The layout's screen, with its own bar, cloud and recommended row.
  static std::shared_ptr<SearchViewController> create();
  // The keyword's results only; the search starts at once.
  static std::shared_ptr<SearchViewController> initWithKeyWord(const std::string& keyword);
  explicit SearchViewController(std::optional<std::string> keyword);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void searchBarSearchButtonClicked(platform::SearchBar& bar) override;
  bool searchBarShouldBeginEditing(platform::SearchBar& bar) override;
  bool searchBarShouldEndEditing(platform::SearchBar& bar) override;
  void searchKeyWord(const std::string& keyword);
  void showActivityView();
  void showTableView() override;
  void maskButtonDidClicked() override;

  // The cloud, the recommended row and the newer data source.
  void showActivityWhenSearch() override;
  void userSelectedHotword(const std::string& word) override;
  void onAppItemSelectedWithIndex(int index) override;
  void onAppItemSelectedInList(int, int) override {}
  void appSearchResultIsNotNull() override;
  void appDataSourceReturnFail() override;
  void configHotWordView();
  void configScrollView();

  bool isFromRoot() const { return bFromRoot_; }
  const std::shared_ptr<AppInfoDataCollection>& infoCollection() const { return infoCollection_; }
  SearchHotWordView* searchHotWordsView() const { return searchHotWordsView_.get(); }
  platform::View* vIconScrollBk() const { return vIconScrollBk_.get(); }
  AppIconScrollView* vIconScroll() const { return vIconScroll_.get(); }
  LoadingView* searchLoadingView() const { return searchLoadingView_.get(); }

 protected:
  bool suggestionsMayShow() const override { return !searchHotWordsView_ || searchHotWordsView_->isHidden(); }
  platform::View* hotWordsView() const override { return searchHotWordsView_.get(); }
  bool hidesEmptiedResults() const override { return true; }
  void onSearchFinished() override;

 private:
  void buildRecommendPanel();
  void onAppItemDataSourceReturn(const platform::Notification& notice);
  void showCloud(bool shown);

  std::optional<std::string> keyword_;
  bool bFromRoot_;
  std::shared_ptr<AppInfoDataCollection> infoCollection_;
  std::shared_ptr<LoadingView> searchLoadingView_;
  std::shared_ptr<SearchHotWordView> searchHotWordsView_;
  std::shared_ptr<platform::View> vIconScrollBk_;
  std::shared_ptr<AppIconScrollView> vIconScroll_;
};
