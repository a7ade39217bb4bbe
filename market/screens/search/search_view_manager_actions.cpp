// The overlay's panel states, its tables, taps and the market's answers.

#include "appearance/skin/skin_manager.h"
#include "common/helpers/utility_helper.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/search/k_search_think_app_cell.h"
#include "market/screens/search/search_view_manager.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "shell/context/cvn_app.h"

using platform::Color;

namespace {

constexpr const char* kSearchNameCellIdentifier = "kAppMarketSearchSuggectionCell";
constexpr const char* kSearchNormalCellIdentifier = "kAppMarketNormalCell";
constexpr int kSearchIndexType = 17;
constexpr int kSearchMoreType = 30;
constexpr int kKeywordSearchType = 31;
constexpr std::size_t kSearchHotWordsShown = 8;

// The second of the last accepted batch change, one for the process.
std::uint32_t& searchLastBatchSecond() {
  static std::uint32_t second = 0;
  return second;
}

const platform::Array& searchArrayOf(const platform::Value& value) {
  static const platform::Array kNone;
  const platform::Array* items = value.asArray();
  return items ? *items : kNone;
}

}  // namespace

// --- Panel states ---------------------------------------------------------------------------------

void SearchViewManager::showHotWord(bool mayRequest) {
  hideActivityView();
  loadingView_->setHidden(true);
  searchHotWordsView_->setHidden(false);
  vIconScrollBk_->setHidden(false);
  showIconScrollView(mayRequest);
  const platform::Value& words = infoCollection_->allHotWordArray();
  if (words.count() > kSearchHotWordsShown) {
    searchHotWordsView_->setHotWordsArray(words, isShowLabelAnimation_);
  } else if (mayRequest) {
    AppItemDataSource::sharedSingleton().synSearchIndexToDataInfo(infoCollection_);
  }
}

void SearchViewManager::showIconScrollView(bool mayRequest) {
  const platform::Value& apps = infoCollection_->allSearchMore();
  if (apps.count() > 0) {
    if (vIconScroll_) vIconScroll_->removeFromSuperview();
    vIconScroll_ = makeRecommendRow(searchArrayOf(apps));
    if (vIconScroll_) vIconScrollBk_->addSubview(vIconScroll_);
  } else if (mayRequest) {
    AppItemDataSource::sharedSingleton().synSearchResultChangeToDataInfo(infoCollection_);
  }
}

void SearchViewManager::showActivityView() {
  vIconScrollBk_->setHidden(true);
  searchHotWordsView_->setHidden(true);
  if (!batteryLoadingView_) return;
  batteryLoadingView_->setHidden(false);
  batteryLoadingView_->startAnimation();
}

void SearchViewManager::hideActivityView() {
  if (batteryLoadingView_) batteryLoadingView_->stopAnimation();
}

void SearchViewManager::showSearchResultTableView() {
  endEditing();
  if (!searchHotWordsView_->isHidden() || searchBar_->textField().text().empty()) return;
  searchResultTableView_->setHidden(false);
  searchResultTableView_->setContentOffset({0, 0});
  vIconScrollBk_->setHidden(true);
  searchHotWordsView_->setHidden(true);
  changeInfoButton_->setHidden(true);
  searchTableView_->setHidden(true);
  hideActivityView();
}

void SearchViewManager::showSearchConnectThinkTableView() {
  if (!searchHotWordsView_->isHidden() || searchBar_->textField().text().empty()) return;
  searchTableView_->setHidden(false);
  searchResultTableView_->setHidden(true);
  vIconScrollBk_->setHidden(true);
  loadingView_->setHidden(true);
  changeInfoButton_->setHidden(true);
  hideActivityView();
}

void SearchViewManager::reloadTableView() {
  std::shared_ptr<platform::TransitionAnimation> fade = platform::TransitionAnimation::make(platform::TransitionType::Fade);
  fade->duration = kResultFadeSeconds;
  fade->timingFunction = platform::TimingFunction::linear();
  searchResultTableView_->layer().addAnimation(*fade, "switch");
  searchResultTableView_->reloadData();
}

void SearchViewManager::showLoadingResult(const std::string& text) {
  searchHotWordsView_->setHidden(true);
  vIconScrollBk_->setHidden(true);
  searchResultTableView_->setHidden(true);
  searchTableView_->setHidden(true);
  changeInfoButton_->setHidden(true);
  hideActivityView();
  loadingIconView_->setImage(UIImage_Skin::imageForName("iconMaskEmpty.png"));
  loadingViewLabel_->setText(text);
  loadingView_->setHidden(false);
}

void SearchViewManager::hideNoSearchResultView() {
  loadingIconView_->setImage(nullptr);
  loadingViewLabel_->setText("");
}

// --- Typing and searching -------------------------------------------------------------------------

void SearchViewManager::reloadSearchThinkTableView() {
  searchSuggection_.clear();
  const std::string& text = searchBar_->textField().text();
  if (!text.empty() && lists_) searchSuggection_ = lists_->top3000ForKeyword(text);
  if (searchSuggection_.empty()) {
    searchTableView_->setHidden(true);
  } else {
    showSearchConnectThinkTableView();
  }
  searchTableView_->reloadData();
}

bool SearchViewManager::kSearchBarShouldChangeCharacters(kSearchBarView&, platform::TextRange, const std::string&) {
  if (!isClickHotWord_) reloadSearchThinkTableView();
  return true;
}

void SearchViewManager::KsearchBarTextDidChange(const std::string& text) {
  if (text.empty()) {
    kSearchBarShouldClear(*searchBar_);
  } else {
    searchHotWordsView_->setHidden(true);
    vIconScrollBk_->setHidden(true);
    changeInfoButton_->setHidden(true);
  }
  if (!isClickHotWord_) reloadSearchThinkTableView();
}

void SearchViewManager::kSearchBarDidEndEditing(kSearchBarView&) {
  if (!isClickHotWord_) reloadSearchThinkTableView();
}

void SearchViewManager::kSearchBarShouldClear(kSearchBarView&) {
  searchTableView_->setHidden(true);
  searchResultTableView_->setHidden(true);
  hideActivityView();
  vIconScrollBk_->setHidden(false);
  searchHotWordsView_->setHidden(false);
  changeInfoButton_->setHidden(false);
  loadingView_->setHidden(true);
  showHotWord(true);
}

bool SearchViewManager::kSearchBarShouldReturn(kSearchBarView&) {
  if (SearchSuggestionLists::isBlankString(platform::Value(searchBar_->textField().text()))) return false;
  kSearchBarSearchButtonClicked();
  return true;
}

void SearchViewManager::kSearchBarSearchButtonClicked() {
  loading_ = true;
  endEditing();
  showActivityView();
  reloadTableView();
  searchForKeyword(searchBar_->textField().text());
}

// The data source belongs to the main thread: the request goes out from there, after the panel
// has shown the activity.
void SearchViewManager::searchForKeyword(const std::string& text) {
  std::weak_ptr<SearchViewManager> weak = weak_from_this();
  platform::RunLoop::main().post([weak, text] {
    if (auto manager = weak.lock()) AppItemDataSource::sharedSingleton().synSearchResultWithStr(text, manager->infoCollection_);
  });
}

// --- The cloud, the recommended row and the batch button --------------------------------------------

void SearchViewManager::showActivityWhenSearch() {
  allSearchResultArray_.clear();
  reloadTableView();
  showActivityView();
  if (vIconScroll_) vIconScroll_->setUserInteractionEnabled(false);
}

void SearchViewManager::userSelectedHotword(const std::string& word) {
  if (word.empty()) return;
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsing("searchViewView.hotWordClick");
  if (loading_) return;
  isClickHotWord_ = true;
  searchHotWordsView_->setHidden(true);
  hideNoSearchResultView();
  searchBar_->textField().setText(word);
  searchBar_->textField().setRightViewMode(platform::TextFieldViewMode::Always);
  loading_ = true;
  endEditing();
  changeInfoButton_->setHidden(true);
  AppItemDataSource::sharedSingleton().synSearchResultWithStr(word, infoCollection_);
  platform::performAfterDelay(weak_from_this(), "resetClickHotWordStatues", {}, kHotWordGuardSeconds,
                              [this] { isClickHotWord_ = false; });
}

void SearchViewManager::onAppItemSelectedWithIndex(int index) {
  CvnApp::currentApp().logEvent("searchView.recommendAppClick");
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("searchView.recommendAppClick");
  kGATracker::sharedTracker().trackEvent("Operation", "推荐点击", "搜索视图.推荐App点击量", 1);
  endEditing();
  const platform::Array& apps = searchArrayOf(infoCollection_->allSearchMore());
  if (index >= 0 && static_cast<std::size_t>(index) < apps.size()) {
    openDetailPage(apps[static_cast<std::size_t>(index)], kRecommendParentType, true);
  }
  searchHotWordsView_->setHidden(false);
  hideNoSearchResultView();
}

void SearchViewManager::changeInfoButtonWasClick() {
  const std::uint32_t second = platform::nowSince1970Whole();
  if (second == searchLastBatchSecond()) return;
  searchLastBatchSecond() = second;
  isShowLabelAnimation_ = false;
  loading_ = true;
  AppItemDataSource::sharedSingleton().synSearchIndexToDataInfo(infoCollection_);
  AppItemDataSource::sharedSingleton().synSearchResultChangeToDataInfo(infoCollection_);
}

void SearchViewManager::showAppDetailsView(const platform::Value& app) {
  if (pushViewControlleringStatus_) return;
  pushViewControlleringStatus_ = true;
  platform::performAfterDelay(weak_from_this(), "resetPushViewControlleringStatus", {}, kDetailGuardSeconds,
                              [this] { pushViewControlleringStatus_ = false; });
  openDetailPage(app, kResultParentType, false);
}

// --- Answers ----------------------------------------------------------------------------------------

void SearchViewManager::onAppItemDataSourceReturn(const platform::Notification& notification) {
  const std::optional<AppInfoReply> reply = ownAppInfoReply(notification.userInfo, infoCollection_.get());
  if (!reply) return;
  const int type = reply->type;
  if (reply->status != 0) {
    loading_ = false;
    hideActivityView();
    showLoadingResult(kNetworkErrorText);
    return;
  }
  if (type == kKeywordSearchType) {
    loading_ = false;
    allSearchResultArray_ = searchArrayOf(infoCollection_->allSearchResult());
    if (allSearchResultArray_.empty()) return showLoadingResult(kNoResultText);
    showSearchResultTableView();
    reloadTableView();
  } else if (type == kSearchMoreType) {
    loading_ = false;
    showIconScrollView(false);
  } else if (type == kSearchIndexType) {
    showHotWord(false);
    loading_ = false;
    // Text being typed is kept; only the placeholder follows the new hot words.
    if (searchBar_->textField().isEditing() || !searchBar_->textField().text().empty()) {
      const std::string typed = searchBar_->textField().text();
      const platform::TextFieldViewMode mode = searchBar_->textField().rightViewMode();
      searchBar_->resetTextField();
      searchBar_->textField().setText(typed);
      searchBar_->textField().setRightViewMode(mode);
    } else {
      searchBar_->resetTextField();
    }
  }
}

// --- Tables -----------------------------------------------------------------------------------------

int SearchViewManager::numberOfRowsInSection(platform::TableView& table, int) {
  if (&table == searchResultTableView_.get()) return static_cast<int>(allSearchResultArray_.size());
  return static_cast<int>(searchSuggection_.size());
}

double SearchViewManager::heightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  if (&table == searchResultTableView_.get()) return kResultRowHeight;
  return searchSuggection_.size() >= 3 && path.row >= 2 ? kNameRowHeight : kSearchThinkAppCell::kRowHeight;
}

std::shared_ptr<platform::TableViewCell> SearchViewManager::nameCell(platform::TableView& table, const platform::Value& app) {
  std::shared_ptr<platform::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(kSearchNameCellIdentifier);
  if (!cell) {
    cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, kSearchNameCellIdentifier);
    cell->textLabel()->setFont(platform::Font::systemFont(18));
    cell->textLabel()->setTextColor(Color::whiteColor());
    cell->textLabel()->setShadowColor(UtilityHelper::marketAlbumDetailLoadingViewLabelTextShadowColor());
    cell->textLabel()->setShadowOffset({0, 1});
    cell->textLabel()->setBackgroundColor(Color::clearColor());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    cell->setBackgroundView(std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("state_cell_separator.png")));
    cell->setSelectedBackgroundView(std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("list_cell_bg_selected.png")));
  }
  cell->textLabel()->setText("  " + app["n"].stringValue());
  return cell;
}

std::shared_ptr<platform::TableViewCell> SearchViewManager::cellForRowAtIndexPath(platform::TableView& table,
                                                                                const platform::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (&table == searchResultTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<kAppMarketCell>(table.dequeueReusableCellWithIdentifier(kAppMarketCell::kReuseIdentifier));
    if (!cell) cell = kAppMarketCell::create();
    cell->updateVew(allSearchResultArray_[row], -1, kReportPosition);
    return cell;
  }
  if (table.isHidden() || row >= searchSuggection_.size()) {
    std::shared_ptr<platform::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(kSearchNormalCellIdentifier);
    return cell ? cell : std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, kSearchNormalCellIdentifier);
  }
  if (searchSuggection_.size() >= 3 && row >= 2) return nameCell(table, searchSuggection_[row]);
  auto cell = std::dynamic_pointer_cast<kSearchThinkAppCell>(table.dequeueReusableCellWithIdentifier(kSearchThinkAppCell::kReuseIdentifier));
  if (!cell) cell = kSearchThinkAppCell::create();
  cell->updateVew(searchSuggection_[row]);
  return cell;
}

void SearchViewManager::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  endEditing();
  table.deselectRowAtIndexPath(path, true);
  const auto row = static_cast<std::size_t>(path.row);
  if (&table == searchResultTableView_.get()) {
    if (row < allSearchResultArray_.size()) showAppDetailsView(allSearchResultArray_[row]);
    return;
  }
  if (row >= searchSuggection_.size()) return;
  const platform::Value app = searchSuggection_[row];
  if (searchSuggection_.size() < 3 || row < 2) return showAppDetailsView(app);
  searchTableView_->setHidden(true);
  searchResultTableView_->setHidden(true);
  searchBar_->textField().setText(app["n"].stringValue());
  isClickHotWord_ = true;
  kSearchBarSearchButtonClicked();
  platform::performAfterDelay(weak_from_this(), "resetClickHotWordStatues", {}, kHotWordGuardSeconds,
                              [this] { isClickHotWord_ = false; });
}

void SearchViewManager::scrollViewDidScroll(platform::ScrollView&) { endEditing(); }
