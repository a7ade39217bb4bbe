// Where the overlay hands over to the app rows and the detail page.

#include "market/screens/market_detail_seam.h"
#include "market/screens/search_view_manager.h"

std::shared_ptr<platform::View> SearchViewManager::makeRecommendRow(const platform::Array&) { return nullptr; }

void SearchViewManager::openDetailPage(const platform::Value& app, int parentType, bool) {
  market_seam::openAppDetail({app, parentType, false});
}
