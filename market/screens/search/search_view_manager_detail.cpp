// Where the overlay hands over to the recommended row and the detail page.

#include "market/screens/widgets/app_icon_scroll_view.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/search/search_view_manager.h"
#include "platform/graphics/color.h"

std::shared_ptr<platform::View> SearchViewManager::makeRecommendRow(const platform::Array& apps) {
  std::shared_ptr<AppIconScrollView> row = AppIconScrollView::initWithItemsArray(platform::Value(apps));
  if (!row) return nullptr;
  row->setBackgroundColor(platform::Color::clearColor());
  row->setScrollEnabled(false);
  row->setDelegate1(weak_from_this());
  platform::Rect frame = row->frame();
  row->setFrame(platform::Rect(0, 30, frame.size.width, 100));
  return row;
}

void SearchViewManager::openDetailPage(const platform::Value& app, int parentType, bool parentFullScreen) {
  market_seam::openAppDetail({.record = app, .parentType = parentType, .share = false, .reportPos = kReportPosition,
                              .parentFullScreen = parentFullScreen});
}
