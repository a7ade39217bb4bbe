/*
 * Builds the older market's search screen on top of MarketSearchScreen and connects the hot word
 * cloud to it. loadView makes the views and viewDidLoad places them, creates the cloud and becomes
 * its delegate. The first appearance asks for the hot words, onHotWords passes them to the cloud,
 * and a chosen word comes back through userSelectedHotword, which records it and starts the
 * search. The cloud does not exist before viewDidLoad, so code that can run earlier has to check
 * for it.
 */
#include "market/screens/search/search_english_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "common/foundation/view_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "market/screens/search/search_history_manager.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/context/cvn_app.h"

using platform::Rect;

namespace {

constexpr const char* kEnglishSearchViewEvent = "view.market_search_english";

}  // namespace

// Screens are to be made here: a bare make_shared would skip joinSources, and viewDidLoad calls
// shared_from_this, which throws unless a shared pointer owns the screen.
std::shared_ptr<SearchEnglishViewController> SearchEnglishViewController::create() {
  auto screen = std::make_shared<SearchEnglishViewController>();
  screen->joinSources();
  return screen;
}

SearchEnglishViewController::SearchEnglishViewController()
    : MarketSearchScreen({kNoResultText, kNetworkErrorText, "_searchBarPlaceholder"}) {}

void SearchEnglishViewController::loadView() {
  const double height = common::screenHeight() - 64;
  auto view = std::make_shared<platform::View>(Rect(0, 0, 320, height));
  buildSearchViews(height, Rect(0, 130, 320, 50));
  // The layout's list lies 20 points lower than its place; the set-up moves it.
  Rect list = tableView_->frame();
  // viewDidLoad undoes this exactly, so both places must use the same numbers. A list at y 100 and
  // 300 high becomes y 120 and 336 high on system 7, or 280 high before it, and then returns to
  // 100 and 300 if nothing else moves it in between.
  const double heightChange = common::isIos7Later() ? -36 : 20;
  tableView_->setFrame(Rect(list.origin.x, list.origin.y + 20, list.size.width, list.size.height - heightChange));
  // Starts 3 points too high; styleSearchBar adds the 3 back, which leaves the bar at y 0.
  searchBar_->setFrame(Rect(0, -3, 320, 44));
  view->addSubview(tableView_);
  view->addSubview(loadingView_);
  setView(view);
}

void SearchEnglishViewController::viewDidLoad() {
  MarketSearchScreen::viewDidLoad();
  setTitle(platform::localizedString("appSearch"));
  addBackButton();
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  view()->addSubview(batteryLoadingView_);
  styleSearchBar();
  Rect list = tableView_->frame();
  const double heightChange = common::isIos7Later() ? -36 : 20;
  tableView_->setFrame(Rect(list.origin.x, list.origin.y - 20, list.size.width, list.size.height + heightChange));
  addBorders();
  maskButton_->setBackgroundColor(UtilityHelper::marketBgColor());
  searchHotWordsView_ = std::make_shared<SearchEnglishHotWord>(Rect(0, 43, 320, 373));
  searchHotWordsView_->setDelegate(std::static_pointer_cast<SearchEnglishViewController>(shared_from_this()));
  // The handler is kept by the cloud, so it holds the bar weakly and does not lengthen its life.
  // If the bar has gone, the touch does nothing.
  std::weak_ptr<platform::SearchBar> bar = searchBar_;
  searchHotWordsView_->addTarget(this, "_searchHotWordsView_touchDown:", [bar](platform::Control&) {
    if (auto field = bar.lock()) field->resignFirstResponder();
  }, platform::ControlEvent::kTouchDown);
  // The cloud lies above the mask: while the keyboard is up a touch on it closes the keyboard and a
  // word can still be picked. The suggestions show only once the cloud has gone.
  view()->addSubview(maskButton_);
  view()->addSubview(searchHotWordsView_);
  view()->addSubview(searchTableView_);
  // Added last so that the bar lies above the mask, the cloud and the suggestions.
  view()->addSubview(searchBar_);
  loadingIconView_->setImage(nullptr);
  loadingViewLabel_->setText("");
  searchTableView_->setHidden(true);
}

void SearchEnglishViewController::styleSearchBar() {
  // The tint is the bar's colour; before system 5 the bar's background view takes it.
  if (common::isIos7Later() || !common::isIos5Later()) {
    searchBar_->setTintColor(platform::Color::fromRGB255(48, 50, 58));
  } else {
    searchBar_->setBackgroundImage(UIImage_Skin::imageForName("weather_searchbar"));
  }
  Rect frame = searchBar_->frame();
  searchBar_->setFrame(Rect(frame.origin.x, frame.origin.y + 3, frame.size.width, frame.size.height));
}

void SearchEnglishViewController::viewWillAppear(bool animated) {
  MarketSearchScreen::viewWillAppear(animated);
  // The flag starts true and is cleared here, so coming back from a screen pushed on top of this
  // one does not ask again and lay the cloud anew. backClicked sets it once more, so the same
  // object asks afresh if it is shown after being left.
  if (!isPush_) return;
  isPush_ = false;
  DataSource::sharedSingleton().getSearchHotWordsArray();
}

void SearchEnglishViewController::viewDidAppear(bool animated) {
  MarketSearchScreen::viewDidAppear(animated);
  CvnApp::currentApp().logEvent(kEnglishSearchViewEvent);
  kGATracker::sharedTracker().trackEvent("Operation", "限免.搜索点击英文", "1", 1);
  // The shared statistics object may be absent, in which case only this report is left out.
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(kEnglishSearchViewEvent);
  UIScrollView_CvnExtension::resignScrollToTopView(*tableView_);
}

void SearchEnglishViewController::backClicked() {
  isPush_ = true;
  MarketSearchScreen::backClicked();
}

void SearchEnglishViewController::onHotWords(const platform::Value& words) {
  // An answer that comes before viewDidLoad has made the cloud is dropped.
  if (!searchHotWordsView_) return;
  const platform::Array& all = words.arrayItems();
  // Takes the first 14 in the server's order: 20 words are cut to 14, and 5 are passed on as they
  // are. Taking the smaller count keeps the end iterator inside the array.
  platform::Array first(all.begin(), all.begin() + static_cast<long>(std::min(all.size(), kHotWordsShown)));
  searchHotWordsView_->setHotWordsArray(platform::Value(std::move(first)));
}

// --- The bar and the cloud ------------------------------------------------------------------------------

bool SearchEnglishViewController::searchBarShouldBeginEditing(platform::SearchBar&) {
  clickCount_ = 0;
  beginEditingLook(true);
  reloadSuggestions();
  return true;
}

bool SearchEnglishViewController::searchBarShouldEndEditing(platform::SearchBar&) {
  beginEditingLook(false);
  return true;
}

// A hot-word search shows no indicator.
void SearchEnglishViewController::userSelectedHotword(const std::string& word) {
  // A hot word without text gives nothing to search for, so the cloud stays and the history is not
  // touched.
  if (word.empty()) return;
  // The cloud calls this after its leave animation, so hiding it cuts nothing short. It is hidden
  // and not removed because suggestionsMayShow reads the hidden state; a later onHotWords refills
  // it without showing it again.
  searchHotWordsView_->setHidden(true);
  hideNoSearchResultView();
  searchBar_->setText(word);
  kAppMarketSearchHistroryManager::defaultManager().addKeyword(word);
  startSearch(word, false);
}
