#include "market/screens/newer/game_segment_list_view_controller.h"

#include "common/helpers/common.h"
#include "market/data/newer/app_item_data_source.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"

using platform::Rect;

namespace {

std::shared_ptr<platform::ImageView> gameListBorder(const char* name, const Rect& frame) {
  auto border = std::make_shared<platform::ImageView>(frame);
  border->setImage(platform::Image::named(name));
  return border;
}

const char* gameListTitleKey(int type) {
  if (type == GameSegmentListViewController::kGames) return "market_hot_game";
  if (type == GameSegmentListViewController::kApps) return "market_hot_app";
  return "market_timelimit_free";
}

}  // namespace

std::shared_ptr<GameSegmentListViewController> GameSegmentListViewController::initWithType(int type) {
  return createObserving<GameSegmentListViewController>(type);
}

GameSegmentListViewController::GameSegmentListViewController(int type) : NewMarketAppListViewController(nullptr, 2), type_(type) {}

void GameSegmentListViewController::buildLists() {
  setTitle(platform::localizedString(gameListTitleKey(type_)));
  addBackButton();
  const platform::Size screen = platform::Screen::main().bounds().size;
  // The first table is the shorter one, as the layout has it.
  const Rect newestFrame(0, 40, screen.width, screen.height - (common::isIphone5orTouch5() ? 236 : 146));
  layList(kNewest, newestFrame, false);
  addAlbumLoadingArea();
  configLoadingView();
  for (int list : {kNewest, kHottest}) pagedList(list).refreshing = true;
  requestPage(kNewest, 1);
  requestPage(kHottest, 1);
  addDecoration();
  layList(kHottest, Rect(0, 40, screen.width, screen.height - 106), true);
  setTableAppear(kNewest);
  addSegmentBar({"最新", "最热"});
  addSwipeBack();
}

void GameSegmentListViewController::addDecoration() {
  platform::TableView& table = tableView(kNewest);
  table.addSubview(gameListBorder("kAppMarketTableViewBorderTop.png", Rect(0, -17, 320, 17)));
  std::shared_ptr<const platform::Image> bottom = platform::Image::named("kAppMarketTableViewBorderBotton.png");
  table.addSubview(gameListBorder("kAppMarketTableViewBorderBotton.png", Rect(platform::Point{}, bottom ? bottom->size() : platform::Size{})));
  const Rect frame = table.frame();
  view()->insertSubviewAbove(gameListBorder("kAppMarketViewBorderBotton.png", Rect(0, frame.minY(), 320, 12)), &table);
  view()->insertSubviewAbove(gameListBorder("kAppMarketViewBorderTop.png", Rect(0, frame.maxY() - 12, 320, 12)), &table);
}

void GameSegmentListViewController::reloadAlbumView(const std::optional<platform::Value>& object) {
  showAlbumLayoutTable(kNewest, object.has_value());
  loadingView_->stopAnimation();
  if (!object) tableView(kNewest).reloadData();
}

void GameSegmentListViewController::segmentBarDidSelectIndex(MarketSegmentBar&, int index) {
  setTableAppear(index);
  currentSegment_ = index;
  const std::string event = platform::format("GameSegment.type?%d.segment?%d", {type_, index});
  CvnApp::currentApp().logEvent(event);
  kGATracker::sharedTracker().trackPageview(platform::format("热门游戏segment?type=%d&segment=%d", {type_, index}));
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
}

void GameSegmentListViewController::requestPage(int list, int page) {
  AppItemDataSource& source = AppItemDataSource::sharedSingleton();
  if (list == kNewest) {
    if (type_ == kGames) return source.synTimeLimitFreeGameInPage(page, infoCollection_);
    return source.synTimeLimitFreeAppInPage(page, infoCollection_);
  }
  if (type_ == kGames) return source.synDownloadRankGameInPage(page, infoCollection_);
  source.synDownloadRankAppInPage(page, infoCollection_);
}

platform::Value GameSegmentListViewController::listApps(int list) const {
  if (!hasListType()) return {};
  if (list == kNewest) return type_ == kGames ? infoCollection_->appTimeLimitFreeGameList() : infoCollection_->appTimeLimitFreeAppList();
  return type_ == kGames ? infoCollection_->appDownloadRankGameList() : infoCollection_->appDownloadRankAppList();
}

int GameSegmentListViewController::appCount(int list, int) const {
  const platform::Value apps = listApps(list);
  return apps.isArray() ? static_cast<int>(apps.count()) : 0;
}

platform::Value GameSegmentListViewController::appAt(int list, int, int row) const { return listApps(list)[row]; }

// The data source answers newest pages 1 to 7 and rank pages 1 to 10; a row asking beyond them
// would spin for good.
bool GameSegmentListViewController::canLoadMore(int list) const {
  const int next = nPage(list);
  if (list == kNewest) return next >= 1 && next <= kNewestPages;
  return !infoCollection_->isRankListFull(type_ == kGames ? 1 : 2) && next <= kRankPages;
}

void GameSegmentListViewController::configLoadingView() {
  if (hasListType()) return NewMarketAppListViewController::configLoadingView();
  stopLoading();
}

// A screen of another type has no segment whose answers it takes.
void GameSegmentListViewController::onReply(const AppInfoReply& reply) {
  if (!hasListType()) return;
  configLoadingView();
  stopLoading();
  if (reply.type == newestReplyType()) {
    takeListReply(kNewest, reply);
  } else if (reply.type == hottestReplyType()) {
    takeListReply(kHottest, reply);
  }
}
