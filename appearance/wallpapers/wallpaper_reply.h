#pragma once
// The wallpaper lists' replies: the test of a page reply of the wallpaper server, its reshaping
// into the fetch notification's user info, and the bounded readers every holder of a list uses on
// that user info.
//
// A page reply is {"code", "total", "count", "mtime", "data": [{"id", "c", "bu", "su"}, ...]}. It is
// taken when the root is an object, "data" an array of at most kMaximumReplyItems objects whose
// "bu" and "su" are texts, and, for the hot list, every "c" absent, a text or a number. Taken, it
// becomes {"code": 0, "wp_page", "ui_user_info", "total", "count", "mtime" (new list only),
// "kCvn_data": [items]}; an item keeps "bu" and "su" as texts and "id" and "c" as they came.
// Refused, it becomes {"code": -1, "wp_page", "ui_user_info"}.
//
// Everything here is a pure function of its arguments, safe on any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace wallpaper {

enum class WallpaperList { kNew, kHot, kRandom };

// The notifications of the three lists (default center, main thread, no sender).
inline constexpr const char* kFetchWallpaperNotification = "notificationFetchWallpaper";
inline constexpr const char* kFetchHotWallpaperNotification = "notificationFetchHotWallpaper";
inline constexpr const char* kFetchRandomWallpaperNotification = "notificationFetchRandomWallpaper";

// Keys of the notifications and of the ui user info.
inline constexpr const char* kCodeKey = "code";
inline constexpr const char* kPageKey = "wp_page";
inline constexpr const char* kUiUserInfoKey = "ui_user_info";
inline constexpr const char* kTotalKey = "total";
inline constexpr const char* kCountKey = "count";
inline constexpr const char* kUpdateTimeKey = "mtime";
inline constexpr const char* kItemsKey = "kCvn_data";
inline constexpr const char* kFromPageCacheKey = "from_wp_data";
inline constexpr const char* kFetchTypeKey = "fetch_type";
inline constexpr const char* kTagKey = "ui_description";

// What the holder of a list asks for.
enum FetchType : std::int32_t { kFirstLoad = 0, kRefresh = 1, kNextPage = 2 };

// One tag per holder, so that each applies only the replies to its own requests.
inline constexpr const char* kNewGridTag = "market_wallpaper.new";
inline constexpr const char* kHotGridTag = "market_wallpaper.hot";
inline constexpr const char* kRandomGridTag = "market_wallpaper.random";
inline constexpr const char* kStripTag = "market_wallpaper.strip";
inline constexpr const char* kPagerTag = "market_wallpaper.pager";

// A page holds 30 wallpapers; a reply of more than ten pages' worth is no page.
inline constexpr int kPageSize = 30;
inline constexpr std::size_t kMaximumReplyItems = 300;

const char* notificationName(WallpaperList list);

// {"fetch_type": type, "ui_description": tag}.
platform::Value makeUiUserInfo(FetchType type, const std::string& tag);

// The request's own user info: {"wp_page": page, "ui_user_info": ui user info when not nil}.
platform::Dictionary makeRequestInfo(std::int32_t page, const platform::Value& uiUserInfo);

bool isWallpaperReply(WallpaperList list, const platform::Value& reply);
// Why a reply that fails the test is refused, for the log.
std::string wallpaperReplyRefusal(const platform::Value& reply);
// The success user info of a reply that passes the test; nothing for one that does not. The
// random list's items come in a fresh random order.
std::optional<platform::Dictionary> wallpaperReplyInfo(WallpaperList list, const platform::Value& reply,
                                                       const platform::Dictionary& requestInfo);
platform::Dictionary wallpaperFailureInfo(const platform::Dictionary& requestInfo);

// "bu" and "su" as texts: a text as it is, a number as its decimal text, anything else empty.
std::string safeStringForKey(const platform::Value& item, std::string_view key);

// Readers of a notification's user info, bounded: the code (−1 unless a number); the page (an
// integer number within 32 bits, else nothing); "total" within 0 and 2^31 − 1 (0 when absent or
// not a number); the holder's tag and fetch type from "ui_user_info"; the items (an array, else
// empty); "mtime" as whole seconds (0 when absent).
std::int64_t replyCode(const platform::Dictionary& info);
std::optional<std::int32_t> replyPage(const platform::Dictionary& info);
std::int32_t replyTotal(const platform::Dictionary& info);
std::string replyTag(const platform::Dictionary& info);
std::int32_t replyFetchType(const platform::Dictionary& info);
platform::Array replyItems(const platform::Dictionary& info);
std::int64_t replyUpdateTime(const platform::Dictionary& info);
bool isFromPageCache(const platform::Dictionary& info);

}  // namespace wallpaper
