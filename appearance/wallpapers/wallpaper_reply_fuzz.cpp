// Feeds arbitrary bytes to the wallpaper lists as a page reply of the wallpaper server: the reply's
// test and reshaping, the bounded readers every holder uses, the random order's page count and the
// grid's rows must answer, never crash, and keep their bounds, whatever the server sends. The first
// byte picks the list, the fetch type and the page asked; the rest is the reply's body. Run by hand
// (BC_FUZZERS=ON with clang), not in CI.
//
// An input touches only a random order and a page cache of its own: nothing is reset between inputs
// and no file is written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "appearance/wallpapers/wallpaper_base_table_view.h"
#include "appearance/wallpapers/wallpaper_data.h"
#include "appearance/wallpapers/wallpaper_reply.h"
#include "platform/foundation/json.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

using platform::Value;
using wallpaper::WallpaperList;

std::string wallpaperSeed(char selector, const Value& total, const Value& count) {
  platform::Array items;
  for (int id = 1; id <= 3; ++id) {
    items.push_back(Value::dictionary({{"id", id},
                                       {"c", id * 7},
                                       {"bu", "http://127.0.0.1/full/" + std::to_string(id) + ".jpg"},
                                       {"su", "http://127.0.0.1/thumb/" + std::to_string(id) + ".jpg"}}));
  }
  const Value reply = Value::dictionary(
      {{"code", 0}, {"total", total}, {"count", count}, {"mtime", 1400000000}, {"data", Value(std::move(items))}});
  return std::string(1, selector) + platform::writeJSON(reply).value_or("{}");
}

void require(bool holds) {
  if (!holds) std::abort();
}

// The readers and the containers a reply sizes, each within its bound.
void useReply(const platform::Dictionary& info) {
  (void)wallpaper::replyCode(info);
  (void)wallpaper::replyPage(info);
  (void)wallpaper::replyTag(info);
  (void)wallpaper::replyFetchType(info);
  (void)wallpaper::replyUpdateTime(info);
  const std::int32_t total = wallpaper::replyTotal(info);
  require(total >= 0);
  const platform::Array items = wallpaper::replyItems(info);
  require(items.size() <= wallpaper::kMaximumReplyItems);
  for (const Value& item : items) (void)wallpaper::safeStringForKey(item, "su");

  WallpaperRandomData order;
  order.setTotal(total);
  require(order.total() >= 0 && order.total() <= WallpaperRandomData::kMaximumPages);
  require(order.randomArray() && order.randomArray()->size() == static_cast<std::size_t>(order.total()));
  for (int draw = 0; draw < 3; ++draw) (void)order.getRandomData(Value());

  for (const platform::Array& row : WallpaperBaseTableView::reorganizationData(items, 3)) require(row.size() == 3);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      wallpaperSeed('\x00', Value(95), Value(3)),
      wallpaperSeed('\x04', Value(2147483647), Value(3)),
      wallpaperSeed('\x05', Value(1e300), Value("3")),
      wallpaperSeed('\x01', Value("-30"), Value(-1)),
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto list = static_cast<WallpaperList>(data[0] % 3);
  const auto fetchType = static_cast<wallpaper::FetchType>((data[0] / 3) % 3);
  const std::int32_t page = 1 + (data[0] / 9) % 3;
  const Value reply = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  const platform::Dictionary request =
      wallpaper::makeRequestInfo(page, wallpaper::makeUiUserInfo(fetchType, wallpaper::kNewGridTag));
  const std::optional<platform::Dictionary> info = wallpaper::wallpaperReplyInfo(list, reply, request);
  useReply(info ? *info : wallpaper::wallpaperFailureInfo(request));
  if (info && list == WallpaperList::kNew) {
    // A page cache of this input's own: at most the one page it was given.
    WallpaperData cache;
    cache.fetchWallpaperReturn(*info);
    require(cache.dataArray().size() <= 1);
  }
  return 0;
}
