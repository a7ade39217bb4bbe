#pragma once
// What the two pushed market search screens share (SearchViewController of the newer market and
// SearchEnglishViewController of the older): the search bar, the list of result rows, the
// suggestion list with its mask while the bar edits, the message panel ("no matches", "network
// failed") and the battery loading indicator; keyword searches through the older market's request
// source with a stamp each, the click report of a result tap and the opening of its detail page.
//
// Stamps come from one counter for the process, so a stale answer can never carry the latest
// stamp. The request source reports failures without a stamp: while this screen's own search is in
// flight, no network is taken as its own failure, and stops the indicator with the network
// message; a failed request or a rejected answer changes nothing. The click
// report reads the bar's text and counts the tap on the main thread, at the tap, and puts every
// value into its query as one component. Suggestions: the search history for an empty text (a
// deleted row deletes its entry), else the words of the top-3000 list that contain the text.
//
// Main thread only: the request source belongs to it, and requests go out from it.

#include <memory>
#include <string>
#include <vector>

#include "common/widgets/loading_view.h"
#include "market/data/older/data_source.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class MarketSearchScreen : public platform::ViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::SearchBarDelegate,
                           public DataSourceDelegate {
 public:
  static constexpr double kResultRowHeight = 96;
  static constexpr double kSuggestionRowHeight = 44;
  static constexpr int kMaximumSuggestionRows = 10;
  static constexpr double kSuggestionRoomAboveKeyboard = 372;
  static constexpr double kDetailGuardSeconds = 0.5;
  static constexpr double kEditFadeSeconds = 0.3;
  static constexpr double kResultFadeSeconds = 0.1;
  static constexpr int kResultParentType = 3;
  static constexpr const char* kSuggestionCellIdentifier = "kAppMarketSearchSuggectionCell";

  // The texts a screen shows.
  struct Texts {
    const char* noResult;
    const char* networkError;
    const char* placeholderKey;
  };

  ~MarketSearchScreen() override;

  // Both screens put the keyboard away as they leave and stand upright only.
  void viewWillDisappear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;

  // --- Shared steps, reachable for the screens and tests --------------------------------------------
  // Keeps the bar's text in the history, then searches it (typed or chosen from the suggestions).
  void searchBarSearchButtonClicked(platform::SearchBar& bar) override;
  // A text change hides the hot words for good, empties the results shown and follows the text
  // with the suggestions.
  void searchBarTextDidChange(platform::SearchBar& bar, const std::string& text) override;
  void searchForKeyword(const std::string& text);
  void reloadTableView();
  void reloadSuggestions();
  // Shows the result list.
  virtual void showTableView();
  void emptyData();
  void networkError();
  void postClicked(const platform::Value& app);
  virtual void maskButtonDidClicked();
  virtual void backClicked();
  void resetPushViewControlleringStatus() { pushViewControlleringStatus_ = false; }
  // The words of the list that contain the text; all of them for an empty text.
  std::vector<std::string> top3000ForKeyword(const std::string& text) const;

  // --- Pure parts ---------------------------------------------------------------------------------
  // The next stamp of the process's counter, 0 to 9999 and round again.
  static int nextSearchStamp();
  // host + "/search/newClick?appid=..&clickCount=..&keyword=..", each value one query component.
  static std::string clickReportUrl(const std::string& host, const std::string& appId, unsigned clickCount,
                                    const std::string& keyword);
  // Documents/newtop3000.plist when present, else the resource "top3000.plist": texts as they
  // are, records by their name ("n"); anything else is skipped.
  static std::vector<std::string> loadTop3000Words();

  // --- Parts, for the screens and tests -----------------------------------------------------------
  platform::SearchBar* searchBar() const { return searchBar_.get(); }
  platform::TableView* tableView() const { return tableView_.get(); }
  platform::TableView* searchTableView() const { return searchTableView_.get(); }
  platform::View* loadingView() const { return loadingView_.get(); }
  platform::ImageView* loadingIconView() const { return loadingIconView_.get(); }
  platform::Label* loadingViewLabel() const { return loadingViewLabel_.get(); }
  platform::Button* maskButton() const { return maskButton_.get(); }
  LoadingView* batteryLoadingView() const { return batteryLoadingView_.get(); }
  const platform::Array& appData() const { return appData_; }
  const platform::Array& newAppData() const { return newAppData_; }
  const std::vector<std::string>& searchSuggection() const { return searchSuggection_; }
  int iTimeStmap() const { return iTimeStmap_; }
  unsigned clickCount() const { return clickCount_; }
  bool isSearching() const { return searching_; }
  bool isInWeixinShare() const { return bIsInWeixinShare_; }
  bool pushViewControlleringStatus() const { return pushViewControlleringStatus_; }
  double maxSearchTableViewHeight() const { return maxSearchTableViewHeight_; }

  // --- Lists ----------------------------------------------------------------------------------------
  int numberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  bool canEditRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView& table,
                                                                    const platform::IndexPath& path) override;
  void commitEditingStyle(platform::TableView& table, platform::TableViewCellEditingStyle style,
                          const platform::IndexPath& path) override;

  void dataSource(DataSource& source, int identify, int error, const platform::Value& data, int dataClass,
                  int subInfo) override;

 protected:
  explicit MarketSearchScreen(Texts texts);

  // Made at creation: the history's and the top-3000 words, the request source, the keyboard.
  void joinSources();
  // The views every search screen has, in a view of the given height.
  void buildSearchViews(double viewHeight, const platform::Rect& batteryFrame);
  void addBorders();
  void addBackButton();
  void beginEditingLook(bool editing);
  void keyboardWillShowOrChange(const platform::Notification& notice);
  void showLoadingResult(const std::string& text);
  void hideNoSearchResultView();
  // Empties the results and searches the text, as a typed search does after the history.
  void startSearch(const std::string& text, bool showIndicator);
  void openResult(const platform::Value& app);

  // What the screens add.
  virtual bool suggestionsMayShow() const = 0;
  virtual platform::View* hotWordsView() const = 0;
  // Whether the emptied results of a text change also hide their table.
  virtual bool hidesEmptiedResults() const { return false; }
  virtual void onHotWords(const platform::Value& /*words*/) {}
  virtual void onSearchFinished() {}

  Texts texts_;
  std::shared_ptr<platform::SearchBar> searchBar_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::TableView> searchTableView_;
  std::shared_ptr<platform::View> loadingView_;
  std::shared_ptr<platform::ImageView> loadingIconView_;
  std::shared_ptr<platform::Label> loadingViewLabel_;
  std::shared_ptr<platform::Button> maskButton_;
  std::shared_ptr<LoadingView> batteryLoadingView_;
  std::shared_ptr<platform::ImageView> tableViewBorderTop_;
  std::shared_ptr<platform::ImageView> tableViewBorderBotton_;
  platform::Array newAppData_;
  platform::Array appData_;
  std::vector<std::string> searchSuggection_;
  std::vector<std::string> top3000Array_;
  unsigned clickCount_ = 0;
  double maxSearchTableViewHeight_ = 0;
  int iTimeStmap_ = -1;
  bool searching_ = false;
  bool bIsInWeixinShare_ = false;
  bool pushViewControlleringStatus_ = false;
  std::vector<platform::ScopedObservation> observations_;

 private:
  std::shared_ptr<platform::TableViewCell> suggestionCell(platform::TableView& table, const platform::IndexPath& path);
  void layOutSuggestionHeight();
  bool isUnderWeixinSharePage() const;
  int suggestionRows() const;
};
