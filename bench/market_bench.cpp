// The search overlay's suggestions for one keystroke: getSearchThinkArray over a top-3000 list of
// 3000 apps and a keyword file of 300 keywords (it runs twice per keystroke). A call must stay under
// 1 ms. Texts: a keyword (its apps first), a pinyin prefix, a name inside others and one that
// matches nothing (the whole walk).

#include <benchmark/benchmark.h>

#include <string>

#include "market/screens/search_suggestion_lists.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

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
