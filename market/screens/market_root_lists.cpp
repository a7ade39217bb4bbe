/*
 * Gives the market root its list screens as plain ViewController pointers, so that a caller needs
 * none of the concrete screen headers. The factories with a screen behind them pass their
 * arguments straight on.
 */
#include "market/screens/market_root_lists.h"

#include "market/screens/game_segment_list_view_controller.h"
#include "market/screens/necessary_app_view_controller.h"
#include "market/screens/recommend_album_app_list_view_controller.h"
#include "platform/ui/view_controller.h"

namespace market_root_lists {

std::shared_ptr<platform::ViewController> makeDownloadRankList() { return nullptr; }
std::shared_ptr<platform::ViewController> makeLimitedFreeList() { return nullptr; }
std::shared_ptr<platform::ViewController> makeHotRecommendList() { return nullptr; }
std::shared_ptr<platform::ViewController> makeMustHaveList() { return NecessaryAppViewController::create(); }
// The type is handed over unchecked, so the caller has to choose 4 or 5.
std::shared_ptr<platform::ViewController> makeNewestHottestList(int type) { return GameSegmentListViewController::initWithType(type); }
std::shared_ptr<platform::ViewController> makeAlbumList(const platform::Value& cover) {
  return RecommendAlbumAppListViewController::initWithNaviWrapper(cover);
}

}  // namespace market_root_lists
