/*
 * Shows categories in two tables and topics in a scroll view of tiles, one of the three visible at
 * a time. Requests go to the shared data source with this page's model, and replies come back as
 * notifications that onReply filters before it reloads the lists. A touch on the bar and the end
 * of a swipe both lead to configWhichTableShowByIndex, which sets the current segment; that index
 * also decides which refresh header gets the scroll events. The page has to be made by create,
 * because the reply observation is set up there.
 */
#include "market/screens/newer/app_categories_view_controller.h"

#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/newer/app_item_wrapper.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/newer/market_app_list_screens.h"
#include "market/screens/newer/recommend_album_app_list_view_controller.h"
#include "market/screens/widgets/k_app_category_cell.h"
#include "market/screens/widgets/market_segment_bar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using platform::Rect;

namespace {

// These numbers serve three purposes at once: the index in the segmented bar, the index into
// headers_, and the type passed to categoryListForType. Changing one means keeping all three in
// step.
constexpr int kGameSegment = 0;
constexpr int kAppSegment = 1;
constexpr int kTopicSegment = 2;
// The detail page opened from a topic tile knows the newer market by this parent type.
constexpr int kTopicDetailParentType = 5;

}  // namespace

std::shared_ptr<AppCategoriesViewController> AppCategoriesViewController::create() {
  auto page = std::make_shared<AppCategoriesViewController>();
  std::weak_ptr<AppCategoriesViewController> weak = page;
  // Observing starts here and not in the constructor, because a weak pointer to the page exists
  // only once a shared_ptr owns it. The weak capture keeps the observation, which the page itself
  // holds, from keeping the page alive.
  page->observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      AppItemDataSource::kReturnNotification, nullptr, [weak](const platform::Notification& notice) {
        if (auto screen = weak.lock()) screen->onReply(notice.userInfo);
      }));
  return page;
}

AppCategoriesViewController::AppCategoriesViewController() { setHidesBottomBarWhenPushed(true); }

AppCategoriesViewController::~AppCategoriesViewController() {
  // A pull's delayed call captures a raw this, so it must not stay pending once the page is gone.
  platform::cancelPerformRequests(this);
  for (const auto& table : {tvGameCategories_, tvAppCategories_}) {
    // The tables are still null if the view was never loaded.
    if (!table) continue;
    table->setDataSource({});
    table->setDelegate({});
  }
}

void AppCategoriesViewController::loadView() {
  setView(std::make_shared<platform::View>(platform::Screen::main().bounds()));
}

void AppCategoriesViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle("分类大全");
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  lvMain_ = std::make_shared<LoadingView>(Rect(0, 130, 320, 50));
  view()->addSubview(lvMain_);
  // Categories already in the model are shown at once without the loading view; otherwise it runs
  // until onReply stops it. The request below is sent in both cases.
  if (infoCollection_->categoryListForType(kGameSegment).count() > 0) {
    lvMain_->stopAnimation();
    lvMain_->setHidden(true);
  } else {
    lvMain_->startAnimation();
  }
  // The loading view is made before this request because onReply handles a categories reply only
  // when lvMain_ exists.
  AppItemDataSource::sharedSingleton().synAppCategoriesToDataInfo(infoCollection_);
  // The segments come first: the three calls after this one use the tables, the topics view and
  // its header without null checks.
  buildSegments();
  configWhichTableShowByIndex(kGameSegment);
  configSubviewsOfScrollView();
  buildSwipes();
}

void AppCategoriesViewController::buildSegments() {
  const platform::Size screen = platform::Screen::main().bounds().size;
  auto self = std::static_pointer_cast<AppCategoriesViewController>(shared_from_this());
  std::weak_ptr<AppCategoriesViewController> weak = self;
  // Made with titles, the bar takes the market's dark segment style, as the other segmented lists'.
  scMain_ = MarketSegmentBar::setupSegmentedControlWithTitles(Rect(0, 0, screen.width, MarketSegmentBar::kBarHeight),
                                                              {"游戏", "应用", "专题"});
  scMain_->setSelectedSegmentIndex(kGameSegment);
  scMain_->addTarget(self, "segmentChanged:", [weak](platform::Control& control) {
    auto screen = weak.lock();
    if (screen) screen->configWhichTableShowByIndex(static_cast<platform::SegmentedControl&>(control).selectedSegmentIndex());
  }, platform::ControlEvent::kValueChanged);
  // The lists start 40 points down and are 106 points shorter than the screen: a height of 480
  // gives 374, and 568 gives 462.
  const Rect listFrame(0, 40, screen.width, screen.height - 106);
  // Loops over the addresses of the members, so that the assignment fills the members themselves
  // and not copies.
  for (auto* table : {&tvGameCategories_, &tvAppCategories_}) {
    *table = std::make_shared<platform::TableView>(listFrame, platform::TableViewStyle::Plain);
    (*table)->setBackgroundColor(platform::Color::clearColor());
    (*table)->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    (*table)->setDataSource(self);
    (*table)->setDelegate(self);
  }
  svRecommendCategories_ = std::make_shared<platform::ScrollView>(listFrame);
  svRecommendCategories_->setBackgroundColor(platform::Color::clearColor());
  svRecommendCategories_->setDelegate(self);
  for (int segment = kGameSegment; segment <= kTopicSegment; ++segment) {
    view()->addSubview(segmentView(segment));
    // At y -50 with a height of 50, the header ends exactly where the content begins and comes
    // into view when the list is pulled down.
    auto header = std::make_shared<PleoRefreshTableHeaderView>(Rect(0, -50, screen.width, 50));
    header->setDelegate(self);
    header->setBackgroundColor(platform::Color::clearColor());
    segmentView(segment)->addSubview(header);
    header->refreshLastUpdatedDate();
    headers_[static_cast<std::size_t>(segment)] = header;
  }
  // Added after the lists, so the bar lies in front of them.
  view()->addSubview(scMain_);
}

void AppCategoriesViewController::buildSwipes() {
  std::weak_ptr<AppCategoriesViewController> weak = std::static_pointer_cast<AppCategoriesViewController>(shared_from_this());
  // The action is a plain function pointer, so the lambdas given below cannot capture anything;
  // they receive the page as an argument after the weak pointer has been locked.
  auto swipe = [this, weak](platform::View& target, platform::SwipeDirections direction, void (*act)(AppCategoriesViewController&)) {
    auto recognizer = std::make_shared<platform::SwipeGestureRecognizer>(
        shared_from_this(), "swipe:", [weak, act](platform::GestureRecognizer&) {
          if (auto screen = weak.lock()) act(*screen);
        });
    recognizer->setDirection(direction);
    platform::addGestureRecognizer(target, recognizer);
  };
  using platform::SwipeDirection::kLeft;
  using platform::SwipeDirection::kRight;
  swipe(*tvGameCategories_, kRight, [](AppCategoriesViewController& s) { s.swipeGameTable(false); });
  swipe(*tvGameCategories_, kLeft, [](AppCategoriesViewController& s) { s.swipeGameTable(true); });
  swipe(*tvAppCategories_, kRight, [](AppCategoriesViewController& s) { s.swipeAppTable(false); });
  swipe(*tvAppCategories_, kLeft, [](AppCategoriesViewController& s) { s.swipeAppTable(true); });
  // Topics are the last segment, so there is no left swipe here.
  swipe(*svRecommendCategories_, kRight, [](AppCategoriesViewController& s) { s.swipeTopicsRight(); });
}

// Returns the common base type so that callers can treat tables and tiles alike. Any value other
// than 0 or 1 gives the topics view.
std::shared_ptr<platform::ScrollView> AppCategoriesViewController::segmentView(int segment) const {
  if (segment == kGameSegment) return tvGameCategories_;
  if (segment == kAppSegment) return tvAppCategories_;
  return svRecommendCategories_;
}

void AppCategoriesViewController::configWhichTableShowByIndex(int segment) {
  nCurrentSegment_ = segment;
  for (int each = kGameSegment; each <= kTopicSegment; ++each) {
    segmentView(each)->setHidden(each != segment);
    // A slide leaves the outgoing view 320 points to one side; putting it back to 0 makes it ready
    // to be shown again.
    changeViewFrame(*segmentView(each), 0);
  }
}

void AppCategoriesViewController::selectSegment(int segment) {
  if (scMain_->selectedSegmentIndex() == segment) return;
  scMain_->setSelectedSegmentIndex(segment);
  // The views are switched here directly and not left to the bar's value-changed action.
  configWhichTableShowByIndex(segment);
}

void AppCategoriesViewController::changeViewFrame(platform::View& view, double x) {
  Rect frame = view.frame();
  frame.origin.x = x;
  view.setFrame(frame);
}

// --- Swipes --------------------------------------------------------------------------------------

void AppCategoriesViewController::slide(platform::View& from, double fromX, platform::View& to, double toStart,
                                        int segment) {
  // The incoming view is placed at its start before it is unhidden, so it does not appear over the
  // outgoing one. From games to apps, the games go from 0 to -320 while the apps go from 320 to 0.
  changeViewFrame(to, toStart);
  to.setHidden(false);
  std::weak_ptr<AppCategoriesViewController> weak = std::static_pointer_cast<AppCategoriesViewController>(shared_from_this());
  platform::View::animate(
      kSwipeDuration, [&from, &to, fromX] {
        changeViewFrame(from, fromX);
        changeViewFrame(to, 0);
      },
      [weak, segment](bool) {
        // The segment is selected whatever flag the completion gets, which hides the outgoing view
        // and brings the bar in line with the swipe.
        if (auto screen = weak.lock()) screen->selectSegment(segment);
      });
}

// Games are the first segment, so a right swipe has no segment to go to and leaves the page,
// without animation.
void AppCategoriesViewController::swipeGameTable(bool left) {
  if (!left) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
    return;
  }
  slide(*tvGameCategories_, -320, *tvAppCategories_, 320, kAppSegment);
}

// The views follow the finger: a left swipe brings the topics in from the right, a right swipe
// brings the games in from the left.
void AppCategoriesViewController::swipeAppTable(bool left) {
  if (left) {
    slide(*tvAppCategories_, -320, *svRecommendCategories_, 320, kTopicSegment);
  } else {
    slide(*tvAppCategories_, 320, *tvGameCategories_, -320, kGameSegment);
  }
}

void AppCategoriesViewController::swipeTopicsRight() {
  slide(*svRecommendCategories_, 320, *tvAppCategories_, -320, kAppSegment);
}

// --- Lists and tiles -----------------------------------------------------------------------------

int AppCategoriesViewController::categoryKind(const platform::TableView& table) const {
  // Tables are told apart by address. The -1 for any other table makes numberOfRowsInSection
  // return 0.
  if (&table == tvGameCategories_.get()) return kGameSegment;
  if (&table == tvAppCategories_.get()) return kAppSegment;
  return -1;
}

int AppCategoriesViewController::numberOfRowsInSection(platform::TableView& table, int) {
  const int kind = categoryKind(table);
  if (kind < 0) return 0;
  const platform::Value list = infoCollection_->categoryListForType(kind);
  // Before a reply the model may hold no array for this kind; the table is then empty.
  return list.isArray() ? static_cast<int>(list.count()) : 0;
}

std::shared_ptr<platform::TableViewCell> AppCategoriesViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                          const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<kAppCategoryCell>(table.dequeueReusableCellWithIdentifier(kAppCategoryCell::kReuseIdentifier));
  if (!cell) cell = kAppCategoryCell::create();
  cell->updateCellWithDic(infoCollection_->categoryDicForType(categoryKind(table), path.row));
  return cell;
}

void AppCategoriesViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  const platform::Value category = infoCollection_->categoryDicForType(categoryKind(table), path.row);
  // Without a category record there is nothing to open; the row has already been deselected.
  if (!category.isDictionary()) return;
  auto navigation = navigationController();
  if (navigation) navigation->pushViewController(CategoryAppsListViewController::initWithCategoryItemDictionary(category, infoCollection_), true);
}

void AppCategoriesViewController::configSubviewsOfScrollView() {
  const auto subviews = svRecommendCategories_->subviews();  // a copy: removing changes the list
  for (const auto& subview : subviews) {
    // The refresh header is a subview too and has to stay. Removing the rest first means that a
    // second call replaces the tiles and does not stack new ones on the old.
    if (subview != headers_[kTopicSegment]) subview->removeFromSuperview();
  }
  const platform::Value topics = infoCollection_->categoryListForType(kTopicSegment);
  const int count = topics.isArray() ? static_cast<int>(topics.count()) : 0;
  const double width = platform::Screen::main().bounds().size.width;
  // Tiles are 141 high at steps of 156, which leaves 15 points between them. Four topics give a
  // height of 4 * 156 + 10 = 634, with tiles at y 10, 166, 322 and 478; no topics give 10.
  svRecommendCategories_->setContentSize({width, count * kTileStep + 10});
  auto self = std::static_pointer_cast<AppCategoriesViewController>(shared_from_this());
  for (int i = 0; i < count; ++i) {
    auto tile = RecommendCategoryItemView::initWithFrame(Rect((width - 300) / 2, i * kTileStep + 10, 300, 141),
                                                         topics[static_cast<std::size_t>(i)]);
    tile->setDelegate(self);
    tile->layer().setCornerRadius(5);
    // The corner radius clips the tile's content only when the layer masks to its bounds.
    tile->layer().setMasksToBounds(true);
    svRecommendCategories_->addSubview(tile);
  }
}

void AppCategoriesViewController::refreshLists() {
  auto self = std::static_pointer_cast<AppCategoriesViewController>(shared_from_this());
  for (const auto& table : {tvGameCategories_, tvAppCategories_}) {
    table->setDataSource(self);
    table->setDelegate(self);
    // Both tables are reloaded, hidden or not, because switching segments later does not reload
    // anything.
    table->reloadData();
  }
  configSubviewsOfScrollView();
}

void AppCategoriesViewController::onRecommendCategoryItemViewPressedForDic(const platform::Value& topic) {
  const NaviCoverItemWrapper wrapper = NaviCoverItemWrapper::initWithDictionary(topic);
  // An app topic opens the record under its "data" key, while an album topic is passed on whole. A
  // topic of another type does nothing when pressed.
  if (wrapper.strType == "app") {
    market_seam::openAppDetail({.record = AppItemDataSourceHelper::getDicForKey("data", topic, 0),
                                .parentType = kTopicDetailParentType,
                                .parentFullScreen = true});
  } else if (wrapper.strType == "album") {
    if (auto navigation = navigationController()) {
      navigation->pushViewController(RecommendAlbumAppListViewController::initWithNaviWrapper(topic), true);
    }
  }
}

// --- Replies and pulls ---------------------------------------------------------------------------

void AppCategoriesViewController::onReply(const platform::Dictionary& userInfo) {
  // The observation is not bound to a sender, so replies for other models arrive here as well;
  // ownAppInfoReply gives nothing for them.
  const std::optional<AppInfoReply> reply = ownAppInfoReply(userInfo, infoCollection_.get());
  if (!reply) return;
  if (reply->type == kReplyType && lvMain_) {
    lvMain_->stopAnimation();
    lvMain_->setHidden(true);
    const int status = reply->status;
    // Status 0 is success and reloads the lists; 3 shows the data error tip and any other value
    // the network tip. After a failure the lists keep what they showed before.
    if (status == 3) {
      kAppToastView::showText(platform::localizedString("appMarketErrorDataTip"));
    } else if (status != 0) {
      kAppToastView::showText(platform::localizedString("appMarketNoNetTip"));
    } else {
      refreshLists();
    }
  }
  // Reached after failures too, and after replies of another type for this model, so the flag does
  // not stay set when a request fails.
  bRefreshing_ = false;
}

void AppCategoriesViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
  // Only the visible segment's header is told, as each header belongs to one scroll view.
  headers_[static_cast<std::size_t>(nCurrentSegment_)]->pleoRefreshScrollViewDidScroll(scroll);
}

void AppCategoriesViewController::scrollViewDidEndDragging(platform::ScrollView& scroll, bool) {
  headers_[static_cast<std::size_t>(nCurrentSegment_)]->pleoRefreshScrollViewDidEndDragging(scroll);
}

void AppCategoriesViewController::pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) {
  // The header reads this flag through pleoRefreshTableHeaderDataSourceIsLoading. It is cleared by
  // the reply or by the timer below, whichever comes first.
  bRefreshing_ = true;
  AppItemDataSource::sharedSingleton().synAppCategoriesToDataInfo(infoCollection_);
  // The header is closed 1.5 seconds after the pull, whether or not a reply has come; a later
  // reply still reloads the lists through onReply.
  platform::performAfterDelay(weak_from_this(), "doneLoadingTableViewData:", {}, kPullDoneDelay,
                              [this] { doneLoadingTableViewData(); });
}

std::optional<platform::Date> AppCategoriesViewController::pleoRefreshTableHeaderDataSourceLastUpdated(
    PleoRefreshTableHeaderView&) {
  // Gives the time at which the header asks; no time of the last successful load is kept.
  return platform::Date::fromSince1970(platform::nowSince1970());
}

void AppCategoriesViewController::doneLoadingTableViewData() {
  bRefreshing_ = false;
  headers_[static_cast<std::size_t>(nCurrentSegment_)]->pleoRefreshScrollViewDataSourceDidFinishedLoading(
      *segmentView(nCurrentSegment_));
}
