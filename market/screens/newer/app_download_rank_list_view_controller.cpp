/*
 * Maps list numbers 0, 1 and 2 to their own request, their own rank array in infoCollection_ and
 * their own reply type, so the inherited table and paging code can treat the three rankings alike.
 * buildLists asks for page 1 of each; an answer arrives in onReply, which turns its type back into
 * a list number and hands it to takeListReply. Rows are read from infoCollection_ on demand
 * through rankList. The list order must stay the same in the segment titles, requestPage, rankList
 * and the reply types.
 */
#include "market/screens/newer/app_download_rank_list_view_controller.h"

#include "market/data/newer/app_item_data_source.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/screen.h"

using platform::Rect;

std::shared_ptr<AppDownloadRankListViewController> AppDownloadRankListViewController::create() { return createObserving<AppDownloadRankListViewController>(); }

AppDownloadRankListViewController::AppDownloadRankListViewController()
    : NewMarketAppListViewController(nullptr, kSegments) {
  setTitle(platform::localizedString("market_download_rank"));
}

void AppDownloadRankListViewController::buildLists() {
  currentSegment_ = 0;
  for (int list = 0; list < kSegments; ++list) pagedList(list).refreshing = true;
  configLoadingView();
  for (int list = 0; list < kSegments; ++list) requestPage(list, 1);
  initSegmentControl();
  const platform::Size screen = platform::Screen::main().bounds().size;
  // The height follows the screen: 480 points give tables 374 high.
  const Rect frame(0, MarketSegmentBar::kBarHeight, screen.width, screen.height - 106);
  // The overall table stays inert until its first answer; the other two show theirs at once.
  for (int list = 0; list < kSegments; ++list) layList(list, frame, list != 0);
  setTableAppear(0);
  // The loop below gives right swipes to lists above 0, so table 0 gets its own here;
  // swipeTable(0, false) ends in goBack.
  addTableSwipe(0, platform::SwipeDirection::kRight, [](NewMarketAppListViewController& page) {
    static_cast<AppDownloadRankListViewController&>(page).swipeTable(0, false);
  });
  // List 0 gets a left swipe here, list 1 both directions, list 2 a right one.
  for (int list = 0; list < kSegments; ++list) {
    if (list < kSegments - 1) {
      addTableSwipe(list, platform::SwipeDirection::kLeft, [list](NewMarketAppListViewController& page) {
        static_cast<AppDownloadRankListViewController&>(page).swipeTable(list, true);
      });
    }
    if (list > 0) {
      addTableSwipe(list, platform::SwipeDirection::kRight, [list](NewMarketAppListViewController& page) {
        static_cast<AppDownloadRankListViewController&>(page).swipeTable(list, false);
      });
    }
  }
}

void AppDownloadRankListViewController::initSegmentControl() {
  if (segmentBar_) return;
  addSegmentBar({"总榜", "游戏", "应用"});
}

void AppDownloadRankListViewController::swipeTable(int segment, bool left) {
  const double width = 320;
  // A left swipe on segment 0 calls slide(0, -320, 1, 320, 1). On the last segment it matches no
  // branch and does nothing.
  if (left && segment + 1 < kSegments) {
    slide(segment, -width, segment + 1, width, segment + 1);
  } else if (!left && segment > 0) {
    slide(segment, width, segment - 1, -width, segment - 1);
  } else if (!left && segment == 0) {
    goBack();
  }
}

void AppDownloadRankListViewController::requestPage(int list, int page) {
  AppItemDataSource& source = AppItemDataSource::sharedSingleton();
  if (list == 0) {
    source.synDownloadRankInPage(page, infoCollection_);
  } else if (list == 1) {
    source.synDownloadRankGameInPage(page, infoCollection_);
  } else {
    source.synDownloadRankAppInPage(page, infoCollection_);
  }
}

platform::Value AppDownloadRankListViewController::rankList(int list) const {
  if (list == 0) return infoCollection_->appDownloadRankList();
  if (list == 1) return infoCollection_->appDownloadRankGameList();
  return infoCollection_->appDownloadRankAppList();
}

int AppDownloadRankListViewController::appCount(int list, int) const {
  const platform::Value apps = rankList(list);
  // Until the rank is an array the table counts no rows, which also keeps appAt from being asked
  // for one.
  return apps.isArray() ? static_cast<int>(apps.count()) : 0;
}

platform::Value AppDownloadRankListViewController::appAt(int list, int, int row) const { return rankList(list)[row]; }

// Page 11 is never answered: the row would spin for good.
bool AppDownloadRankListViewController::canLoadMore(int list) const {
  // nPage 10 still passes, 11 does not; a full rank stops earlier.
  return !infoCollection_->isRankListFull(list) && nPage(list) <= kRankPages;
}

void AppDownloadRankListViewController::onReply(const AppInfoReply& reply) {
  stopLoading();
  // Types 26, 27 and 28 become lists 0, 1 and 2. Another type, say 25, gives -1 and is ignored,
  // though stopLoading has run by then.
  const int list = reply.type - kOverallType;
  if (list >= 0 && list < kSegments) takeListReply(list, reply);
}
