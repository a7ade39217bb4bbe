// Scrolling a market icon row of 300 apps: a frame every 4 points, each frame moving the offset
// and laying the row out (tiles leaving the view go to the reuse set, tiles entering come from
// it). A frame should stay well under 0.1 ms, and no tile should be made after the first screen.
//
// The search overlay's suggestions for one keystroke: getSearchThinkArray over a top-3000 list of
// 3000 apps and a keyword file of 300 keywords (it runs twice per keystroke). A call must stay under
// 1 ms. Texts: a keyword (its apps first), a pinyin prefix, a name inside others and one that
// matches nothing (the whole walk).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_home.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/screens/search/search_suggestion_lists.h"
#include "market/screens/widgets/app_icon_scroll_view.h"
#include "platform/device/reachability.h"
#include "platform/foundation/sandbox.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

Value marketBenchRowItems() {
  platform::Array items;
  for (int i = 0; i < 300; ++i) {
    // No icon address: the benchmark measures tiling, not the image cache.
    items.push_back(Value(Dictionary{{"id", 5000 + i}, {"n", "应用 " + std::to_string(i)}, {"f", i % 12}}));
  }
  return Value(items);
}

std::size_t marketBenchTilesMade(const AppIconScrollView& row) {
  return row.visibleTileViews().size() + row.recycledTileViews().size();
}

void BM_ScrollIconRowFrame(benchmark::State& state) {
  const BenchHome home("bc-market-row-bench");
  if (home.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  platform::Sandbox::setHome(home.path());
  // Offline, so that the row's list counts as long and nothing is fetched.
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  auto row = AppIconScrollView::initWithDicsArray(marketBenchRowItems(), 5, AppInfoDataCollection::create());
  row->layoutIfNeeded();
  const double end = row->contentSize().width - row->bounds().size.width;
  // The first screenful: every tile the row will ever need is made here.
  for (double x = 0; x <= 320; x += 4) {
    row->setContentOffset({x, 0});
    row->layoutIfNeeded();
  }
  const std::size_t tilesAfterFirstScreen = marketBenchTilesMade(*row);
  double x = 320;
  for (auto _ : state) {
    x = x + 4 > end ? 0 : x + 4;
    row->setContentOffset({x, 0});
    row->layoutIfNeeded();
    benchmark::DoNotOptimize(row->visibleTileViews().data());
  }
  state.counters["tiles_after_first_screen"] = static_cast<double>(tilesAfterFirstScreen);
  state.counters["tiles_made_later"] = static_cast<double>(marketBenchTilesMade(*row) - tilesAfterFirstScreen);
  row.reset();
}
BENCHMARK(BM_ScrollIconRowFrame)->Unit(benchmark::kMicrosecond);


const SearchSuggestionLists& marketBenchLists() {
  static const SearchSuggestionLists lists = [] {
    Array top;
    for (int i = 0; i < 3000; ++i) {
      const std::string number = std::to_string(i);
      top.push_back(Value(Dictionary{{"id", number}, {"n", "应用" + number + "号"}, {"py", "yingyong" + number},
                                     {"in", "一个用来测速的应用"}, {"u", "https://apps.example/id" + number}}));
    }
    Array keywords;
    for (int k = 0; k < 300; ++k) {
      Array apps(top.begin() + k, top.begin() + k + 6);
      keywords.push_back(Value(Dictionary{{"k", "关键词" + std::to_string(k)}, {"pyk", "guanjianci" + std::to_string(k)},
                                          {"list", Value(apps)}}));
    }
    return SearchSuggestionLists(std::move(top), std::move(keywords));
  }();
  return lists;
}

void BM_SearchThinkArray(benchmark::State& state, const char* text) {
  const SearchSuggestionLists& lists = marketBenchLists();
  for (auto _ : state) benchmark::DoNotOptimize(lists.getSearchThinkArray(text));
}

BENCHMARK_CAPTURE(BM_SearchThinkArray, keyword, "关键词150")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchThinkArray, pinyinPrefix, "yingyong29")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchThinkArray, nameInside, "99号")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchThinkArray, noMatch, "Zzz")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
