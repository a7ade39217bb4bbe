#include "market/screens/search/search_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "common/foundation/view_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/search/search_history_manager.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/reachability.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/context/cvn_app.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr int kNewSearchIndexType = 17;

enum class NewSearchStatistic { kAppeared, kSearchButton, kRecommendedApp, kHotWord };

// Each statistic goes to the event log, the analytics service and the statistics recorder.
void recordNewSearchStatistic(NewSearchStatistic which) {
  struct Names {
    const char* event;
    const char* action;
  };
  static constexpr Names kNames[] = {{"view.market_search", "限免.搜索点击"},
                                     {"searchAPPMarkect", "搜索输入框"},
                                     {"searchingApp.hotSearch", "搜索.热门搜索"},
                                     {"searchingApp.searchHotWord", "搜索.热门词条"}};
  const Names& names = kNames[static_cast<int>(which)];
  CvnApp::currentApp().logEvent(names.event);
  kGATracker::sharedTracker().trackEvent("Operation", names.action, "1", 1);
  std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance();
  if (!stat) return;
  if (which == NewSearchStatistic::kAppeared) {
    stat->trackPageviewOnlyV5(names.event);
  } else {
    stat->trackFuncUsingOnlyV5(names.event);
  }
}

bool newSearchNetworkReachable() {
  return platform::Reachability::systemStatus() != platform::NetworkStatus::NotReachable;
}

}  // namespace

std::shared_ptr<SearchViewController> SearchViewController::create() {
  auto screen = std::make_shared<SearchViewController>(std::nullopt);
  screen->joinSources();
  std::weak_ptr<ViewController> weak = screen;
  screen->observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      AppItemDataSource::kReturnNotification, nullptr, [weak](const platform::Notification& notice) {
        if (auto page = std::static_pointer_cast<SearchViewController>(weak.lock())) page->onAppItemDataSourceReturn(notice);
      }));
  return screen;
}

// The search starts before the screen is shown; its view is made first so that the answer finds it.
std::shared_ptr<SearchViewController> SearchViewController::initWithKeyWord(const std::string& keyword) {
  auto screen = std::make_shared<SearchViewController>(keyword);
  screen->joinSources();
  screen->view();
  screen->searchKeyWord(keyword);
  return screen;
}

SearchViewController::SearchViewController(std::optional<std::string> keyword)
    : MarketSearchScreen({kNoResultText, kNetworkErrorText, "_searchBarPlaceholdernew"}),
      keyword_(std::move(keyword)),
      bFromRoot_(keyword_.has_value()),
      infoCollection_(AppInfoDataCollection::create()) {}

void SearchViewController::loadView() {
  const double height = common::screenHeight() - 64;
  auto view = std::make_shared<platform::View>(Rect(0, 0, 320, height));
  buildSearchViews(height, Rect(0, 100, 320, 70));
  if (bFromRoot_) tableView_->setFrame(Rect(0, 0, 320, height));
  view->addSubview(tableView_);
  view->addSubview(loadingView_);
  setView(view);
}

void SearchViewController::viewDidLoad() {
  MarketSearchScreen::viewDidLoad();
  setTitle(platform::localizedString("appSearch"));
  AppItemDataSource::sharedSingleton().setDelegate1(std::static_pointer_cast<SearchViewController>(shared_from_this()));
  addBackButton();
  searchLoadingView_ = std::make_shared<LoadingView>(Rect(0, 100, 320, 70));
  searchLoadingView_->setHidden(true);
  view()->addSubview(searchLoadingView_);
  view()->addSubview(batteryLoadingView_);
  addBorders();
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  if (common::isIos5Later()) searchBar_->setBackgroundImage(UIImage_Skin::imageForName("weather_searchbar"));
  buildRecommendPanel();
  view()->addSubview(maskButton_);
  view()->addSubview(searchTableView_);
  view()->addSubview(searchBar_);
  if (newSearchNetworkReachable()) searchLoadingView_->startAnimation();
  if (bFromRoot_) {
    searchBar_->setHidden(true);
    searchHotWordsView_->setHidden(true);
    return;
  }
  AppItemDataSource::sharedSingleton().synSearchIndexToDataInfo(infoCollection_);
}

void SearchViewController::buildRecommendPanel() {
  vIconScrollBk_ = std::make_shared<platform::View>(Rect(0, 43, 320, 155));
  vIconScrollBk_->setHidden(true);
  auto title = std::make_shared<platform::Label>(Rect(10, 8, 100, 30));
  title->setText(platform::localizedString("hot_search"));
  title->setTextColor(Color::fromRGB255(164, 224, 44));
  title->setBackgroundColor(Color::clearColor());
  vIconScrollBk_->addSubview(title);
  auto line = std::make_shared<platform::ImageView>(Rect(0, 153, 320, 1));
  line->setImage(platform::Image::named("device_info_sep_line"));
  vIconScrollBk_->addSubview(line);
  view()->addSubview(vIconScrollBk_);
  searchHotWordsView_ = std::make_shared<SearchHotWordView>(Rect(0, 188, 320, 228));
  searchHotWordsView_->setDelegate(std::static_pointer_cast<SearchViewController>(shared_from_this()));
  std::weak_ptr<platform::SearchBar> bar = searchBar_;
  searchHotWordsView_->addTarget(this, "endEditing:", [bar](platform::Control&) {
    if (auto field = bar.lock()) field->resignFirstResponder();
  }, platform::ControlEvent::kTouchDown);
  view()->addSubview(searchHotWordsView_);
}

void SearchViewController::viewDidAppear(bool animated) {
  MarketSearchScreen::viewDidAppear(animated);
  recordNewSearchStatistic(NewSearchStatistic::kAppeared);
  UIScrollView_CvnExtension::resignScrollToTopView(*tableView_);
}

// --- Searching --------------------------------------------------------------------------------------------

void SearchViewController::searchBarSearchButtonClicked(platform::SearchBar&) {
  recordNewSearchStatistic(NewSearchStatistic::kSearchButton);
  const std::string text = searchBar_->text();
  kAppMarketSearchHistroryManager::defaultManager().addKeyword(text);
  // Editing ends first: with an empty text its end shows the recommendation panel, which the search
  // then hides.
  searchBar_->resignFirstResponder();
  showActivityView();
  startSearch(text, false);
}

void SearchViewController::searchKeyWord(const std::string& keyword) {
  kAppMarketSearchHistroryManager::defaultManager().addKeyword(keyword);
  searchBar_->setHidden(true);
  showActivityView();
  startSearch(keyword, false);
}

// A search is under way: the index's spinner, the panel and the cloud give way to the battery.
void SearchViewController::showActivityView() {
  searchLoadingView_->stopAnimation();
  vIconScrollBk_->setHidden(true);
  searchHotWordsView_->setHidden(true);
  batteryLoadingView_->setHidden(false);
  batteryLoadingView_->startAnimation();
}

// The results take the recommendation panel's place; the message panel goes by the reload's fade.
void SearchViewController::showTableView() {
  MarketSearchScreen::showTableView();
  vIconScrollBk_->setHidden(true);
  tableView_->setUserInteractionEnabled(true);
}

void SearchViewController::onSearchFinished() { searchLoadingView_->stopAnimation(); }

// --- The bar ------------------------------------------------------------------------------------------------

bool SearchViewController::searchBarShouldBeginEditing(platform::SearchBar&) {
  clickCount_ = 0;
  beginEditingLook(true);
  searchHotWordsView_->setHidden(true);
  reloadSuggestions();
  return true;
}

bool SearchViewController::searchBarShouldEndEditing(platform::SearchBar&) {
  if (searchBar_->text().empty() && newSearchNetworkReachable()) vIconScrollBk_->setHidden(false);
  beginEditingLook(false);
  return true;
}

void SearchViewController::maskButtonDidClicked() {
  MarketSearchScreen::maskButtonDidClicked();
  if (tableView_->isHidden() && searchTableView_->isHidden() && !bFromRoot_) searchHotWordsView_->setHidden(false);
  hideNoSearchResultView();
}

// --- The cloud and the recommended row ---------------------------------------------------------------------

void SearchViewController::showCloud(bool shown) {
  searchHotWordsView_->setHidden(!shown);
  if (shown) hideNoSearchResultView();
}

void SearchViewController::showActivityWhenSearch() {
  showActivityView();
  if (vIconScroll_) vIconScroll_->setUserInteractionEnabled(false);
}

void SearchViewController::userSelectedHotword(const std::string& word) {
  recordNewSearchStatistic(NewSearchStatistic::kHotWord);
  if (word.empty()) return;
  searchHotWordsView_->setHidden(true);
  hideNoSearchResultView();
  searchBar_->setText(word);
  kAppMarketSearchHistroryManager::defaultManager().addKeyword(word);
  startSearch(word, false);
}

void SearchViewController::onAppItemSelectedWithIndex(int index) {
  recordNewSearchStatistic(NewSearchStatistic::kRecommendedApp);
  searchBar_->resignFirstResponder();
  const platform::Array& apps = infoCollection_->allSearchIndexAppDic().arrayItems();
  if (index >= 0 && static_cast<std::size_t>(index) < apps.size()) {
    market_seam::openAppDetail({.record = apps[static_cast<std::size_t>(index)], .parentType = kRecommendParentType,
                                .share = false, .reportPos = std::nullopt, .parentFullScreen = true});
  }
  showCloud(true);
}

// The source's search index came: the recommendation panel shows.
void SearchViewController::appSearchResultIsNotNull() {
  searchLoadingView_->stopAnimation();
  vIconScrollBk_->setHidden(false);
}

void SearchViewController::appDataSourceReturnFail() { searchLoadingView_->stopAnimation(); }

void SearchViewController::onAppItemDataSourceReturn(const platform::Notification& notice) {
  const std::optional<AppInfoReply> reply = ownAppInfoReply(notice.userInfo, infoCollection_.get());
  if (!reply || reply->type != kNewSearchIndexType || reply->status != 0) return;
  configScrollView();
  configHotWordView();
}

void SearchViewController::configScrollView() {
  if (vIconScroll_) vIconScroll_->removeFromSuperview();
  vIconScroll_ = AppIconScrollView::initWithItemsArray(infoCollection_->allSearchIndexAppDic());
  if (!vIconScroll_) return;
  vIconScroll_->setBackgroundColor(Color::clearColor());
  vIconScroll_->setDelegate1(std::static_pointer_cast<SearchViewController>(shared_from_this()));
  const Rect frame = vIconScroll_->frame();
  vIconScroll_->setFrame(Rect(0, 35, frame.size.width, frame.size.height));
  vIconScrollBk_->addSubview(vIconScroll_);
}

void SearchViewController::configHotWordView() {
  searchHotWordsView_->setHotWordsArray(infoCollection_->allHotWordArray(), true);
}
