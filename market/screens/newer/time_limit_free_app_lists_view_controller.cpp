#include "market/screens/newer/time_limit_free_app_lists_view_controller.h"

#include "market/data/newer/app_item_data_source.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/screen.h"

std::shared_ptr<TimeLimitFreeAppListsViewController> TimeLimitFreeAppListsViewController::create() { return createObserving<TimeLimitFreeAppListsViewController>(); }

TimeLimitFreeAppListsViewController::TimeLimitFreeAppListsViewController() : NewMarketAppListViewController(nullptr) {
  setTitle(platform::localizedString("market_timelimit_free"));
}

// The load-more row stays silent until the first answer: the flag is set before the first page.
void TimeLimitFreeAppListsViewController::buildLists() {
  pagedList(0).refreshing = true;
  configLoadingView();
  requestPage(0, nPage());
  const platform::Size screen = platform::Screen::main().bounds().size;
  layList(0, platform::Rect(0, 0, screen.width, screen.height - 66), false);
  setTableAppear(0);
  addSwipeBack();
}

void TimeLimitFreeAppListsViewController::requestPage(int, int page) {
  if (page <= kIndexPages) {
    AppItemDataSource::sharedSingleton().synTimeLimitFreeInPage(page, infoCollection_);
  } else {
    AppItemDataSource::sharedSingleton().synTimeLimitFreeBInPage(page - kIndexPages, infoCollection_);
  }
}

int TimeLimitFreeAppListsViewController::appCount(int, int) const {
  const platform::Value& apps = infoCollection_->appTimeLimitFreeList();
  return apps.isArray() ? static_cast<int>(apps.count()) : 0;
}

platform::Value TimeLimitFreeAppListsViewController::appAt(int, int, int row) const {
  return infoCollection_->appTimeLimitFreeList()[static_cast<std::size_t>(row)];
}

// A page past the second list's last one is never answered: the row would spin for good.
bool TimeLimitFreeAppListsViewController::canLoadMore(int) const {
  return !infoCollection_->isTimeLimitFreeBFull() && nPage() <= kIndexPages + kSecondListPages;
}

void TimeLimitFreeAppListsViewController::onReply(const AppInfoReply& reply) {
  stopLoading();
  if (reply.type == kIndexType) {
    takeListReply(0, reply);
  } else if (reply.type == kSecondListType) {
    takeListReply(0, reply, kIndexPages + 1);
  }
}

void TimeLimitFreeAppListsViewController::pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView& header) {
  NewMarketAppListViewController::pleoRefreshTableHeaderDidTriggerRefresh(header);
  configLoadingView();
}
