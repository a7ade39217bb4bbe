#pragma once
// The newer market's list screens that its root opens: the download rank, the limited-free list,
// the hot recommendations, the must-have list, the newest and hottest games (4) or apps (5), and an
// album's apps from its cover record ({"id", "ti", ...}). Each is new, with its own model. Main
// thread.

#include <memory>

#include "platform/foundation/value.h"

namespace platform {
class ViewController;
}

namespace market_root_lists {

std::shared_ptr<platform::ViewController> makeDownloadRankList();
std::shared_ptr<platform::ViewController> makeLimitedFreeList();
std::shared_ptr<platform::ViewController> makeHotRecommendList();
std::shared_ptr<platform::ViewController> makeMustHaveList();
std::shared_ptr<platform::ViewController> makeNewestHottestList(int type);
std::shared_ptr<platform::ViewController> makeAlbumList(const platform::Value& cover);

}  // namespace market_root_lists
