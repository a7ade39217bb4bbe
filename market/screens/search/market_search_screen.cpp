#include "market/screens/search/market_search_screen.h"

#include <algorithm>
#include <atomic>

#include "appearance/skin/skin_manager.h"
#include "common/foundation/string_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/search/search_history_manager.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "messages/share/weixin_share_page.h"
#include "net/config/commom_url.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/net/http_request.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view_animation.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kSearchBarHeight = 44;
constexpr double kSearchReportTimeoutSeconds = 20;

void appendSearchWord(const platform::Value& entry, std::vector<std::string>& words) {
  if (entry.isText()) {
    words.push_back(entry.text());
  } else if (entry.isDictionary() && entry["n"].isText()) {
    words.push_back(entry["n"].text());
  }
}

}  // namespace

MarketSearchScreen::MarketSearchScreen(Texts texts) : texts_(texts) {
  setHidesBottomBarWhenPushed(true);
  maxSearchTableViewHeight_ = common::screenHeight();
  top3000Array_ = loadTop3000Words();
}

MarketSearchScreen::~MarketSearchScreen() {
  DataSource::sharedSingleton().removeFromDelegates(this);
  platform::cancelPerformRequests(this);
}

// --- Pure parts ---------------------------------------------------------------------------------------

int MarketSearchScreen::nextSearchStamp() {
  static std::atomic<int> counter{0};
  return counter.fetch_add(1) % 10000;
}

std::string MarketSearchScreen::clickReportUrl(const std::string& host, const std::string& appId, unsigned clickCount,
                                               const std::string& keyword) {
  return host + "/search/newClick?appid=" + NSString_CvnExtension::urlEncode(appId) +
         "&clickCount=" + std::to_string(clickCount) + "&keyword=" + NSString_CvnExtension::urlEncode(keyword);
}

std::vector<std::string> MarketSearchScreen::loadTop3000Words() {
  const std::string downloaded = platform::Sandbox::current().documentsPath() + "/newtop3000.plist";
  const std::string path = platform::files::exists(downloaded) ? downloaded
                                                               : platform::Resources::pathForResource("top3000", "plist");
  std::vector<std::string> words;
  const platform::Value list = platform::readPropertyList(path, platform::PropertyListRoot::Array);
  for (const platform::Value& entry : list.arrayItems()) appendSearchWord(entry, words);
  return words;
}

std::vector<std::string> MarketSearchScreen::top3000ForKeyword(const std::string& text) const {
  if (text.empty()) return top3000Array_;
  std::vector<std::string> found;
  std::copy_if(top3000Array_.begin(), top3000Array_.end(), std::back_inserter(found),
               [&](const std::string& word) { return word.find(text) != std::string::npos; });
  return found;
}

// --- Making -------------------------------------------------------------------------------------------

void MarketSearchScreen::joinSources() {
  DataSource::sharedSingleton().addToDelegates(std::static_pointer_cast<MarketSearchScreen>(shared_from_this()));
  std::weak_ptr<ViewController> weak = weak_from_this();
  std::vector<const char*> notices{platform::kKeyboardWillShowNotification};
  if (common::isIos5Later()) notices.push_back(platform::kKeyboardWillChangeFrameNotification);
  for (const char* name : notices) {
    observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
        name, nullptr, [weak](const platform::Notification& notice) {
          if (auto screen = std::static_pointer_cast<MarketSearchScreen>(weak.lock())) screen->keyboardWillShowOrChange(notice);
        }));
  }
}

void MarketSearchScreen::buildSearchViews(double viewHeight, const Rect& batteryFrame) {
  std::weak_ptr<MarketSearchScreen> weak = std::static_pointer_cast<MarketSearchScreen>(shared_from_this());
  tableView_ = std::make_shared<platform::TableView>(Rect(0, kSearchBarHeight, 320, viewHeight - kSearchBarHeight),
                                                     platform::TableViewStyle::Plain);
  searchTableView_ = std::make_shared<platform::TableView>(Rect(0, kSearchBarHeight, 320, 0), platform::TableViewStyle::Plain);
  for (const auto& table : {tableView_, searchTableView_}) {
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(Color::clearColor());
    table->setShowsVerticalScrollIndicator(false);
    table->setDataSource(weak);
    table->setDelegate(weak);
  }
  searchTableView_->setHidden(true);
  loadingView_ = std::make_shared<platform::View>(Rect(0, 90, 320, 130));
  loadingView_->setBackgroundColor(Color::clearColor());
  loadingIconView_ = std::make_shared<platform::ImageView>(Rect(131.5, 0, 57, 57));
  loadingView_->addSubview(loadingIconView_);
  loadingViewLabel_ = std::make_shared<platform::Label>(Rect(0, 90, 320, 30));
  loadingViewLabel_->setTextAlignment(platform::TextAlignment::Center);
  loadingViewLabel_->setBackgroundColor(Color::clearColor());
  // Light: the near-black of the market's loading line cannot be read on the market's slate, and
  // this line says why the list stays empty.
  loadingViewLabel_->setTextColor(Color::whiteColor());
  loadingViewLabel_->setShadowColor(Color::clearColor());
  loadingViewLabel_->setShadowOffset({0, 1});
  loadingView_->addSubview(loadingViewLabel_);
  maskButton_ = std::make_shared<platform::Button>(Rect(0, kSearchBarHeight, 320, viewHeight - kSearchBarHeight));
  maskButton_->setBackgroundColor(UtilityHelper::marketBgColor());
  maskButton_->setAlpha(0);
  maskButton_->setUserInteractionEnabled(false);
  maskButton_->addTarget(this, "maskButtonDidClicked:", [weak](platform::Control&) {
    if (auto screen = weak.lock()) screen->maskButtonDidClicked();
  }, platform::ControlEvent::kTouchUpInside);
  batteryLoadingView_ = std::make_shared<LoadingView>(batteryFrame);
  batteryLoadingView_->setHidden(true);
  searchBar_ = std::make_shared<platform::SearchBar>(Rect(0, 0, 320, kSearchBarHeight));
  searchBar_->setDelegate(weak);
  searchBar_->setPlaceholder(platform::localizedString(texts_.placeholderKey));
  hideNoSearchResultView();
}

void MarketSearchScreen::addBorders() {
  tableViewBorderTop_ = std::make_shared<platform::ImageView>(Rect(0, -17, 320, 17));
  tableViewBorderTop_->setImage(UIImage_Skin::imageForName("kAppMarketTableViewBorderTop.png"));
  tableView_->addSubview(tableViewBorderTop_);
  tableViewBorderBotton_ = std::make_shared<platform::ImageView>(Rect());
  tableViewBorderBotton_->setImage(UIImage_Skin::imageForName("kAppMarketTableViewBorderBotton.png"));
  tableView_->addSubview(tableViewBorderBotton_);
}

void MarketSearchScreen::addBackButton() {
  std::weak_ptr<ViewController> weak = weak_from_this();
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "backClicked:", [weak](platform::Control&) {
    if (auto screen = std::static_pointer_cast<MarketSearchScreen>(weak.lock())) screen->backClicked();
  }));
}

void MarketSearchScreen::backClicked() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- Searching ------------------------------------------------------------------------------------------

void MarketSearchScreen::searchBarSearchButtonClicked(platform::SearchBar&) {
  const std::string text = searchBar_->text();
  kAppMarketSearchHistroryManager::defaultManager().addKeyword(text);
  startSearch(text, true);
}

void MarketSearchScreen::startSearch(const std::string& text, bool showIndicator) {
  searchBar_->resignFirstResponder();
  newAppData_.clear();
  if (showIndicator) {
    batteryLoadingView_->setHidden(false);
    batteryLoadingView_->startAnimation();
  }
  reloadTableView();
  searchForKeyword(text);
}

void MarketSearchScreen::searchForKeyword(const std::string& text) {
  iTimeStmap_ = nextSearchStamp();
  searching_ = true;
  tableView_->setHidden(true);
  DataSource::sharedSingleton().getSearchResultArrayWithUserInput(text, iTimeStmap_);
}

// Only the search kinds: every reply of the request source reaches every screen that listens.
void MarketSearchScreen::dataSource(DataSource&, int identify, int error, const platform::Value& data, int dataClass,
                                    int subInfo) {
  if (identify == DataSource::kIdentify_Search_hotwords) {
    if (error == DataSource::kErrorNone && dataClass == 2 && data.isArray()) onHotWords(data);
    return;
  }
  if (identify != DataSource::kIdentify_SearchResult) return;
  if (error == DataSource::kErrorNoNetwork) {
    if (!searching_) return;
    searching_ = false;
    onSearchFinished();
    networkError();
    return;
  }
  // A failed request or a rejected answer changes nothing: an earlier search's failure leaves the
  // latest search to its own answer.
  if (error != DataSource::kErrorNone) return;
  if (dataClass != 2 || subInfo != iTimeStmap_ || !searching_) return;
  searching_ = false;
  newAppData_ = data.arrayItems();
  batteryLoadingView_->stopAnimation();
  onSearchFinished();
  if (newAppData_.empty()) {
    emptyData();
  } else {
    showTableView();
  }
  reloadTableView();
}

// The message panel goes by its alpha as the list reloads.
void MarketSearchScreen::showTableView() { tableView_->setHidden(false); }

void MarketSearchScreen::emptyData() { showLoadingResult(texts_.noResult); }

void MarketSearchScreen::networkError() { showLoadingResult(texts_.networkError); }

void MarketSearchScreen::showLoadingResult(const std::string& text) {
  loadingView_->setHidden(false);
  loadingIconView_->setHidden(false);
  loadingViewLabel_->setHidden(false);
  batteryLoadingView_->stopAnimation();
  loadingIconView_->setImage(UIImage_Skin::imageForName("iconMaskEmpty.png"));
  loadingViewLabel_->setText(text);
  tableView_->setHidden(true);
}

void MarketSearchScreen::hideNoSearchResultView() {
  loadingIconView_->setImage(nullptr);
  loadingViewLabel_->setText("");
}

void MarketSearchScreen::reloadTableView() {
  appData_ = newAppData_;
  std::weak_ptr<platform::View> panel = loadingView_;
  if (!appData_.empty()) {
    tableViewBorderTop_->setHidden(false);
    tableViewBorderBotton_->setHidden(false);
    tableViewBorderBotton_->setFrame(Rect(0, static_cast<double>(appData_.size()) * kResultRowHeight, 320, 17));
    platform::View::animate(kEditFadeSeconds, 0, {.curve = platform::AnimationCurve::EaseInOut}, [panel] {
      if (auto view = panel.lock()) view->setAlpha(0);
    });
    batteryLoadingView_->stopAnimation();
  } else {
    if (tableViewBorderBotton_->frame().origin.y != 0) tableViewBorderBotton_->setFrame(Rect());
    tableViewBorderTop_->setHidden(true);
    tableViewBorderBotton_->setHidden(true);
    platform::View::animate(kEditFadeSeconds, 0, {.curve = platform::AnimationCurve::EaseInOut}, [panel] {
      if (auto view = panel.lock()) view->setAlpha(1);
    });
  }
  std::shared_ptr<platform::TransitionAnimation> fade = platform::TransitionAnimation::make(platform::TransitionType::Fade);
  fade->duration = kResultFadeSeconds;
  fade->timingFunction = platform::TimingFunction::linear();
  tableView_->layer().addAnimation(*fade, "switch");
  tableView_->reloadData();
}

// --- A result tap -----------------------------------------------------------------------------------------

void MarketSearchScreen::postClicked(const platform::Value& app) {
  ++clickCount_;
  const std::string host = CommomURL::sharedMyURL().get_NotDefine_APPMARKET_DEBUG_HostNew_Url();
  if (host.empty()) return;
  auto request = platform::HttpRequest::create(clickReportUrl(host, app["id"].stringValue(), clickCount_, searchBar_->text()));
  request->options().timeoutSeconds = kSearchReportTimeoutSeconds;
  request->options().retriesOnTimeout = 0;
  // Sent on the request queue; the answer is not read.
  request->start();
}

void MarketSearchScreen::openResult(const platform::Value& app) {
  if (pushViewControlleringStatus_) return;
  pushViewControlleringStatus_ = true;
  platform::performAfterDelay(weak_from_this(), "resetPushViewControlleringStatus", {}, kDetailGuardSeconds,
                              [this] { resetPushViewControlleringStatus(); });
  postClicked(app);
  market_seam::openAppDetail({.record = app, .parentType = kResultParentType, .share = bIsInWeixinShare_,
                              .reportPos = std::nullopt, .parentFullScreen = false});
}

// The chat app's share page opened the market: rows and detail pages answer it.
bool MarketSearchScreen::isUnderWeixinSharePage() const {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  return navigation && !navigation->viewControllers().empty() &&
         std::dynamic_pointer_cast<WeixinSharePage>(navigation->viewControllers().front()) != nullptr;
}

// --- Editing and suggestions --------------------------------------------------------------------------------

void MarketSearchScreen::beginEditingLook(bool editing) {
  std::weak_ptr<platform::Button> mask = maskButton_;
  std::weak_ptr<platform::TableView> list = searchTableView_;
  maskButton_->setUserInteractionEnabled(editing);
  searchTableView_->setUserInteractionEnabled(editing);
  platform::View::animate(kEditFadeSeconds, 0, {.curve = platform::AnimationCurve::EaseIn}, [mask, list, editing] {
    if (auto view = mask.lock()) view->setAlpha(editing ? 1 : 0);
    if (auto view = list.lock()) view->setAlpha(editing ? 1 : 0);
  });
}

void MarketSearchScreen::viewWillDisappear(bool animated) {
  platform::ViewController::viewWillDisappear(animated);
  if (searchBar_) searchBar_->resignFirstResponder();
}

bool MarketSearchScreen::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const {
  return orientation == platform::InterfaceOrientation::Portrait;
}

void MarketSearchScreen::maskButtonDidClicked() { searchBar_->resignFirstResponder(); }

void MarketSearchScreen::searchBarTextDidChange(platform::SearchBar&, const std::string&) {
  if (platform::View* hotWords = hotWordsView()) hotWords->setHidden(true);
  if (!newAppData_.empty()) {
    newAppData_.clear();
    reloadTableView();
    if (hidesEmptiedResults()) tableView_->setHidden(true);
  }
  reloadSuggestions();
}

int MarketSearchScreen::suggestionRows() const {
  return std::min(static_cast<int>(searchSuggection_.size()), kMaximumSuggestionRows);
}

void MarketSearchScreen::layOutSuggestionHeight() {
  Rect frame = searchTableView_->frame();
  frame.size.height = std::min(suggestionRows() * kSuggestionRowHeight, maxSearchTableViewHeight_);
  searchTableView_->setFrame(frame);
}

void MarketSearchScreen::reloadSuggestions() {
  const std::string text = searchBar_->text();
  searchSuggection_ = text.empty() ? kAppMarketSearchHistroryManager::defaultManager().historyForKeyword("")
                                   : top3000ForKeyword(text);
  searchTableView_->setHidden(searchSuggection_.empty() || !suggestionsMayShow());
  layOutSuggestionHeight();
  searchTableView_->reloadData();
}

void MarketSearchScreen::keyboardWillShowOrChange(const platform::Notification& notice) {
  auto found = notice.userInfo.find(platform::kKeyboardFrameEndUserInfoKey);
  if (found == notice.userInfo.end()) return;
  const std::optional<Rect> keyboard = platform::RectValue::from(found->second);
  if (!keyboard || !searchTableView_) return;
  maxSearchTableViewHeight_ = kSuggestionRoomAboveKeyboard - keyboard->size.height;
  std::weak_ptr<MarketSearchScreen> weak = std::static_pointer_cast<MarketSearchScreen>(shared_from_this());
  platform::View::animate(platform::Keyboard::kAnimationDuration, 0, {.curve = platform::AnimationCurve::EaseInOut}, [weak] {
    if (auto screen = weak.lock()) screen->layOutSuggestionHeight();
  });
}

// --- Lists --------------------------------------------------------------------------------------------------

int MarketSearchScreen::numberOfRowsInSection(platform::TableView& table, int) {
  if (&table == searchTableView_.get()) return suggestionRows();
  return static_cast<int>(appData_.size());
}

double MarketSearchScreen::heightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath&) {
  return &table == searchTableView_.get() ? kSuggestionRowHeight : kResultRowHeight;
}

std::shared_ptr<platform::TableViewCell> MarketSearchScreen::cellForRowAtIndexPath(platform::TableView& table,
                                                                                 const platform::IndexPath& path) {
  if (&table == searchTableView_.get()) return suggestionCell(table, path);
  auto cell = std::dynamic_pointer_cast<kAppMarketCell>(table.dequeueReusableCellWithIdentifier(kAppMarketCell::kReuseIdentifier));
  if (!cell) cell = kAppMarketCell::create();
  cell->updateVew(appData_[static_cast<std::size_t>(path.row)], -1);
  bIsInWeixinShare_ = isUnderWeixinSharePage();
  if (bIsInWeixinShare_) cell->setAppToShare();
  return cell;
}

std::shared_ptr<platform::TableViewCell> MarketSearchScreen::suggestionCell(platform::TableView& table,
                                                                           const platform::IndexPath& path) {
  std::shared_ptr<platform::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(kSuggestionCellIdentifier);
  if (!cell) {
    cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, kSuggestionCellIdentifier);
    cell->textLabel()->setFont(platform::Font::systemFont(18));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    UtilityHelper::marketSetCommonLabelTextColorAndShadowColor(*cell->textLabel());
    cell->textLabel()->setTextColor(Color::whiteColor());
    cell->textLabel()->setBackgroundColor(Color::clearColor());
    cell->setBackgroundColor(Color::clearColor());
    cell->setBackgroundView(std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("state_cell_separator.png")));
    cell->setSelectedBackgroundView(std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("list_cell_bg_selected.png")));
  }
  const auto row = static_cast<std::size_t>(path.row);
  cell->textLabel()->setText(row < searchSuggection_.size() ? searchSuggection_[row] : std::string());
  return cell;
}

void MarketSearchScreen::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  const auto row = static_cast<std::size_t>(path.row);
  if (&table == searchTableView_.get()) {
    if (path.row >= kMaximumSuggestionRows || row >= searchSuggection_.size()) return;
    searchBar_->setText(searchSuggection_[row]);
    searchBarSearchButtonClicked(*searchBar_);
    return;
  }
  if (row < appData_.size()) openResult(appData_[row]);
}

bool MarketSearchScreen::canEditRowAtIndexPath(platform::TableView& table, const platform::IndexPath&) {
  return &table == searchTableView_.get() && searchBar_->text().empty();
}

platform::TableViewCellEditingStyle MarketSearchScreen::editingStyleForRowAtIndexPath(platform::TableView& table,
                                                                                    const platform::IndexPath& path) {
  return canEditRowAtIndexPath(table, path) ? platform::TableViewCellEditingStyle::Delete
                                            : platform::TableViewCellEditingStyle::None;
}

void MarketSearchScreen::commitEditingStyle(platform::TableView& table, platform::TableViewCellEditingStyle style,
                                            const platform::IndexPath& path) {
  if (style != platform::TableViewCellEditingStyle::Delete || !canEditRowAtIndexPath(table, path)) return;
  kAppMarketSearchHistroryManager::defaultManager().deleteHistoryItemAtIndex(path.row);
  reloadSuggestions();
}
