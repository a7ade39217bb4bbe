#include "market/screens/market_root_lists.h"

#include "platform/ui/view_controller.h"

namespace market_root_lists {

std::shared_ptr<platform::ViewController> makeDownloadRankList() { return nullptr; }
std::shared_ptr<platform::ViewController> makeLimitedFreeList() { return nullptr; }
std::shared_ptr<platform::ViewController> makeHotRecommendList() { return nullptr; }
std::shared_ptr<platform::ViewController> makeMustHaveList() { return nullptr; }
std::shared_ptr<platform::ViewController> makeNewestHottestList(int) { return nullptr; }
std::shared_ptr<platform::ViewController> makeAlbumList(const platform::Value&) { return nullptr; }

}  // namespace market_root_lists
