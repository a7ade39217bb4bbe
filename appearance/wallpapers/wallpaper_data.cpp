#include "appearance/wallpapers/wallpaper_data.h"

#include <algorithm>

#include "appearance/wallpapers/wallpaper_reply.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"

using platform::Dictionary;
using platform::Value;

WallpaperData::WallpaperData() {
  observation_ = platform::NotificationCenter::defaultCenter().observe(
      wallpaper::kFetchWallpaperNotification, nullptr,
      [this](const platform::Notification& notification) { fetchWallpaperReturn(notification.userInfo); });
}

WallpaperData::~WallpaperData() = default;

void WallpaperData::fetchWallpaperReturn(const Dictionary& info) {
  BC_DCHECK_MAIN_THREAD();
  if (wallpaper::isFromPageCache(info) || wallpaper::replyCode(info) != 0) return;
  const std::optional<std::int32_t> page = wallpaper::replyPage(info);
  if (!page) return;
  if (wallpaper::replyFetchType(info) == wallpaper::kRefresh && *page == 1) {
    dataArray_.clear();
  } else if (static_cast<std::int64_t>(*page) != static_cast<std::int64_t>(dataArray_.size()) + 1) {
    return;  // no gaps, no overwriting
  }
  Dictionary entry = info;
  entry[wallpaper::kFromPageCacheKey] = true;
  dataArray_.push_back(std::move(entry));
}

bool WallpaperData::getWallpaperDataWithPage(std::int32_t page, const Value& uiUserInfo) {
  BC_DCHECK_MAIN_THREAD();
  if (page < 1 || static_cast<std::size_t>(page) > dataArray_.size()) return false;
  platform::performAfterDelay(weakSelf_.get(), "postWallpaperNotification", {}, 0,
                              [this, page, uiUserInfo] { postWallpaperNotification(page, uiUserInfo); });
  return true;
}

void WallpaperData::postWallpaperNotification(std::int32_t page, const Value& uiUserInfo) {
  // The store may have changed since the answer was promised: then the asker hears of a failure.
  Dictionary info = page >= 1 && static_cast<std::size_t>(page) <= dataArray_.size()
                        ? dataArray_[static_cast<std::size_t>(page) - 1]
                        : Dictionary{{wallpaper::kCodeKey, -1}};
  info.erase(wallpaper::kUiUserInfoKey);
  if (!uiUserInfo.isNil()) info[wallpaper::kUiUserInfoKey] = uiUserInfo;
  platform::NotificationCenter::defaultCenter().post(wallpaper::kFetchWallpaperNotification, nullptr, std::move(info));
}

void WallpaperRandomData::setTotal(std::int32_t wallpaperCount) {
  if (total_ != 0) return;
  const std::int32_t pages = std::max(0, wallpaperCount / wallpaper::kPageSize);
  if (pages > kMaximumPages) {
    platform::log("wallpaper", platform::format("a list of %d wallpapers is drawn from its first %d pages only",
                                                {wallpaperCount, kMaximumPages}));
  }
  total_ = std::min(pages, kMaximumPages);
  initializeRandomArray();
}

void WallpaperRandomData::initializeRandomArray() {
  std::vector<std::int32_t> pages;
  pages.reserve(static_cast<std::size_t>(total_));
  for (std::int32_t page = 0; page < total_; ++page) pages.push_back(page);
  randomArray_ = std::move(pages);
}

std::int32_t WallpaperRandomData::getRandomData(const Value& uiUserInfo) {
  if (uiUserInfo[wallpaper::kFetchTypeKey].isNumber() &&
      uiUserInfo[wallpaper::kFetchTypeKey].integerValue() == wallpaper::kRefresh) {
    initializeRandomArray();
  }
  if (!randomArray_ || randomArray_->empty()) return 1;
  const auto position = platform::random::arc4random() % static_cast<std::uint32_t>(randomArray_->size());
  const std::int32_t page = (*randomArray_)[position];
  randomArray_->erase(randomArray_->begin() + position);
  return page;
}
