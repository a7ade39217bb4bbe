/*
 * Checks a parsed page reply, rebuilds it as a notification's user info, and reads that user info
 * back. A request's dictionary, made by makeUiUserInfo and makeRequestInfo, goes into
 * wallpaperReplyInfo or, on refusal, wallpaperFailureInfo; its page, tag and fetch type come out
 * with the answer, so a holder can match the two. The test covers the root, the item array and its
 * items, while "total" and "mtime" pass through untested, and replyTotal and replyUpdateTime bound
 * them on reading. The functions share no state.
 */
#include "appearance/wallpapers/wallpaper_reply.h"

#include <limits>

#include "platform/foundation/random.h"

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace wallpaper {

namespace {

bool isWallpaperReplyItem(WallpaperList list, const Value& item) {
  if (!item.isDictionary() || !item["bu"].isText() || !item["su"].isText()) return false;
  if (list != WallpaperList::kHot) return true;
  const Value count = item["c"];
  return count.isNil() || count.isText() || count.isNumber();
}

Value wallpaperItemFrom(const Value& element) {
  Value item{Dictionary{}};
  item.set("bu", safeStringForKey(element, "bu"));
  item.set("su", safeStringForKey(element, "su"));
  // Absent values stay absent: set with nil leaves the key out.
  item.set("id", element["id"]);
  item.set("c", element["c"]);
  return item;
}

// The elements in a uniformly random order: each step moves a random one of those left to the end.
Array shuffledWallpaperElements(const Array& elements) {
  Array left = elements;
  Array shuffled;
  shuffled.reserve(left.size());
  // The loop's condition keeps the modulo below from dividing by zero. Each erase shifts the
  // elements behind the index, so the work grows with the square of the size; the reply test's cap
  // of 300 holds it to at most 44,850 shifts.
  while (!left.empty()) {
    const auto index = platform::random::arc4random() % static_cast<std::uint32_t>(left.size());
    shuffled.push_back(std::move(left[index]));
    left.erase(left.begin() + index);
  }
  return shuffled;
}

}  // namespace

const char* notificationName(WallpaperList list) {
  switch (list) {
    case WallpaperList::kHot:
      return kFetchHotWallpaperNotification;
    case WallpaperList::kRandom:
      return kFetchRandomWallpaperNotification;
    case WallpaperList::kNew:
      break;
  }
  return kFetchWallpaperNotification;
}

Value makeUiUserInfo(FetchType type, const std::string& tag) {
  return Value::dictionary({{kFetchTypeKey, static_cast<int>(type)}, {kTagKey, tag}});
}

Dictionary makeRequestInfo(std::int32_t page, const Value& uiUserInfo) {
  Dictionary info{{kPageKey, page}};
  // Without this key replyTag later reads an empty tag and replyFetchType reads kFirstLoad.
  if (!uiUserInfo.isNil()) info[kUiUserInfoKey] = uiUserInfo;
  return info;
}

bool isWallpaperReply(WallpaperList list, const Value& reply) {
  if (!reply.isDictionary()) return false;
  const Array* items = reply["data"].asArray();
  // An oversized array is turned away before its items are looked at. An empty one passes: a page
  // without wallpapers is a success.
  if (!items || items->size() > kMaximumReplyItems) return false;
  for (const Value& item : *items) {
    if (!isWallpaperReplyItem(list, item)) return false;
  }
  return true;
}

// Takes no list and does not repeat the item test, so only an oversized array is told apart; a hot
// item's bad "c" gets the general message.
std::string wallpaperReplyRefusal(const Value& reply) {
  const Array* items = reply["data"].asArray();
  if (items && items->size() > kMaximumReplyItems) {
    return "a wallpaper page of " + std::to_string(items->size()) + " wallpapers is refused: a page holds at most " +
           std::to_string(kMaximumReplyItems);
  }
  return "a wallpaper page is refused: it is no list of well-formed wallpapers";
}

std::optional<Dictionary> wallpaperReplyInfo(WallpaperList list, const Value& reply, const Dictionary& requestInfo) {
  if (!isWallpaperReply(list, reply)) return std::nullopt;
  Dictionary info = requestInfo;
  // 0 means the reply passed the test; the reply's own "code" is not read.
  info[kCodeKey] = 0;
  for (const char* key : {kTotalKey, kCountKey}) {
    if (Value value = reply[key]; !value.isNil()) info[key] = value;
  }
  if (Value updateTime = reply[kUpdateTimeKey]; list == WallpaperList::kNew && !updateTime.isNil()) {
    info[kUpdateTimeKey] = updateTime;
  }
  const Array& elements = reply["data"].arrayItems();
  Array items;
  items.reserve(elements.size());
  // Both arms yield a temporary array, which the range-for keeps alive until the loop ends, so the
  // reply's own elements are not reordered.
  for (const Value& element : list == WallpaperList::kRandom ? shuffledWallpaperElements(elements) : elements) {
    items.push_back(wallpaperItemFrom(element));
  }
  info[kItemsKey] = Value(std::move(items));
  return info;
}

// Copies two keys by name, not the whole request, so no other entry reaches a failure's user info.
// A key the request lacks stays absent.
Dictionary wallpaperFailureInfo(const Dictionary& requestInfo) {
  Dictionary info;
  info[kCodeKey] = -1;
  for (const char* key : {kPageKey, kUiUserInfoKey}) {
    if (auto found = requestInfo.find(key); found != requestInfo.end()) info[key] = found->second;
  }
  return info;
}

std::string safeStringForKey(const Value& item, std::string_view key) {
  const Value value = item[key];
  if (value.isText()) return value.text();
  if (value.isNumber()) return value.stringValue();
  return {};
}

std::int64_t replyCode(const Dictionary& info) {
  auto found = info.find(kCodeKey);
  return found != info.end() && found->second.isNumber() ? found->second.integerValue() : -1;
}

std::optional<std::int32_t> replyPage(const Dictionary& info) {
  auto found = info.find(kPageKey);
  if (found == info.end() || !found->second.isInteger()) return std::nullopt;
  const std::int64_t page = found->second.integerValue();
  // Compared at 64 bits before narrowing: 4294967297, for one, would otherwise leave the cast as
  // page 1.
  if (page < std::numeric_limits<std::int32_t>::min() || page > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(page);
}

std::int32_t replyTotal(const Dictionary& info) {
  auto found = info.find(kTotalKey);
  if (found == info.end() || !(found->second.isNumber() || found->second.isText())) return 0;
  const double total = found->second.doubleValue();
  // Written as a negation so that NaN, for which the comparison is false, gives 0 as well.
  if (!(total > 0)) return 0;
  constexpr double kLargestTotal = std::numeric_limits<std::int32_t>::max();
  // Clamped before the cast, because converting a double beyond the target's range is undefined:
  // 1e300 gives 2147483647, 95.7 gives 95.
  return total >= kLargestTotal ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(total);
}

std::string replyTag(const Dictionary& info) {
  auto found = info.find(kUiUserInfoKey);
  if (found == info.end()) return {};
  const Value tag = found->second[kTagKey];
  return tag.isText() ? tag.text() : std::string();
}

std::int32_t replyFetchType(const Dictionary& info) {
  auto found = info.find(kUiUserInfoKey);
  if (found == info.end()) return kFirstLoad;
  const Value type = found->second[kFetchTypeKey];
  return type.isNumber() ? static_cast<std::int32_t>(type.integerValue()) : kFirstLoad;
}

Array replyItems(const Dictionary& info) {
  auto found = info.find(kItemsKey);
  return found != info.end() && found->second.isArray() ? found->second.arrayItems() : Array{};
}

std::int64_t replyUpdateTime(const Dictionary& info) {
  auto found = info.find(kUpdateTimeKey);
  if (found == info.end() || !(found->second.isNumber() || found->second.isText())) return 0;
  const double seconds = found->second.doubleValue();
  constexpr double kLargestTime = 4.0e12;  // far beyond any real date, well within 64 bits
  // Unlike in replyTotal, a value past the limit becomes 0, not the limit. NaN fails both
  // comparisons and gives 0 too.
  return seconds > 0 && seconds < kLargestTime ? static_cast<std::int64_t>(seconds) : 0;
}

bool isFromPageCache(const Dictionary& info) {
  auto found = info.find(kFromPageCacheKey);
  return found != info.end() && found->second.boolValue();
}

}  // namespace wallpaper
