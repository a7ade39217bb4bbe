#pragma once
// The older market's search screen, pushed by the older market tab's search button with the tab
// bar hidden: a cloud of hot words under the search bar; a word or a typed text searches the
// market's server, and the answer fills a list of app rows ("No matches", "Network Failed"
// otherwise). The hot words are asked once per screen, when it first appears; the cloud hides for
// good at the first typed change or chosen word. Main thread.

#include <memory>
#include <string>

#include "market/screens/search/market_search_screen.h"
#include "market/screens/search/search_english_hot_word.h"

class SearchEnglishViewController final : public MarketSearchScreen, public SearchEnglishHotWordViewDelegate {
 public:
  static constexpr const char* kPageClass = "SearchEnglishViewController";
  static constexpr std::size_t kHotWordsShown = 14;
  static constexpr const char* kNoResultText = "No matches";
  static constexpr const char* kNetworkErrorText = "Network Failed";

  static std::shared_ptr<SearchEnglishViewController> create();
  SearchEnglishViewController();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void backClicked() override;

  bool searchBarShouldBeginEditing(platform::SearchBar& bar) override;
  bool searchBarShouldEndEditing(platform::SearchBar& bar) override;
  void userSelectedHotword(const std::string& word) override;

  SearchEnglishHotWord* searchHotWordsView() const { return searchHotWordsView_.get(); }
  bool isPush() const { return isPush_; }

 protected:
  bool suggestionsMayShow() const override { return searchHotWordsView_ && searchHotWordsView_->isHidden(); }
  platform::View* hotWordsView() const override { return searchHotWordsView_.get(); }
  void onHotWords(const platform::Value& words) override;

 private:
  void styleSearchBar();

  std::shared_ptr<SearchEnglishHotWord> searchHotWordsView_;
  bool isPush_ = true;
};
