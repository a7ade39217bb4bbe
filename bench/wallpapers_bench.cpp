// The wallpaper lists' hot paths: testing and reshaping a 30-item page reply (the worker queue's
// work for every page), rebuilding the grid's rows from 3,000 items (done on every change of a
// grid's list), one layout step of the market strip over 300 items (run on every scroll step), and
// one redraw of the download ring (every progress report).
#include <benchmark/benchmark.h>

#include <string>

#include "appearance/wallpapers/wallpaper_base_table_view.h"
#include "appearance/wallpapers/wallpaper_download_views.h"
#include "appearance/wallpapers/wallpaper_reply.h"
#include "appearance/wallpapers/wallpaper_thumb_scroll_view.h"
#include "platform/graphics/graphics_context.h"

namespace {

using platform::Array;
using platform::Value;

Array benchWallpaperItems(int count, bool withThumbnails) {
  Array items;
  for (int id = 0; id < count; ++id) {
    Value item = Value::dictionary({{"id", 100000 + id},
                                    {"c", id * 37 % 9000},
                                    {"bu", "http://wallpaper.example/wp/full-" + std::to_string(id % 12) + "@2x.jpg"}});
    if (withThumbnails) item.set("su", "http://wallpaper.example/wp/thumb-" + std::to_string(id % 12) + "@2x.jpg");
    items.push_back(item);
  }
  return items;
}

void BM_TestAndReshapeThirtyItemPage(benchmark::State& state) {
  const Value reply = Value::dictionary(
      {{"code", 0}, {"total", 95}, {"count", 30}, {"mtime", 1700000000}, {"data", Value(benchWallpaperItems(30, true))}});
  const platform::Dictionary request = wallpaper::makeRequestInfo(
      1, wallpaper::makeUiUserInfo(wallpaper::kFirstLoad, wallpaper::kNewGridTag));
  for (auto _ : state) {
    auto info = wallpaper::wallpaperReplyInfo(wallpaper::WallpaperList::kNew, reply, request);
    benchmark::DoNotOptimize(info);
  }
}
BENCHMARK(BM_TestAndReshapeThirtyItemPage)->Unit(benchmark::kMicrosecond);

void BM_RebuildRowsOfThreeThousandItems(benchmark::State& state) {
  const Array items = benchWallpaperItems(3000, true);
  for (auto _ : state) {
    auto rows = WallpaperBaseTableView::reorganizationData(items, WallpaperBaseTableView::kItemsPerRow);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_RebuildRowsOfThreeThousandItems)->Unit(benchmark::kMillisecond);

void BM_StripLayoutStepOverThreeHundredItems(benchmark::State& state) {
  auto strip = WallpaperThumbScrollView::create(platform::Rect(0, 10.5, 320, 166), Array{});
  strip->loadDataReturn(benchWallpaperItems(300, false));
  const double end = strip->contentSize().width - 320;
  double x = 0;
  for (auto _ : state) {
    x = x + 7 > end ? 0 : x + 7;
    strip->setContentOffset({x, 0});
    strip->tileViews();
  }
}
BENCHMARK(BM_StripLayoutStepOverThreeHundredItems)->Unit(benchmark::kMicrosecond);

void BM_RingRedraw(benchmark::State& state) {
  WallpaperCircleProgress ring(platform::Rect(140, 222, 40, 40), platform::Color::fromWhite(0, 0.3),
                               platform::Color::whiteColor(), 6);
  ring.setProgress(0.4);
  for (auto _ : state) {
    platform::GraphicsContext context({40, 40}, 2, false);
    ring.drawRect(context, platform::Rect(0, 0, 40, 40));
    benchmark::DoNotOptimize(context.pixelWidth());
  }
}
BENCHMARK(BM_RingRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
