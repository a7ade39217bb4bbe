// Parsing a server answer of about 1 MB: an array of app-catalogue entries, as the market lists
// arrive.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/foundation/json.h"

namespace {

// Values cycle with i so that neighbouring entries differ, and price and free both test i % 4, so
// they agree: entry 4 is free at 0.0, entry 6 costs 0.99 + 1 = 1.99. Non-ASCII text, quotes, a
// backslash, a newline, a tab and a null make the parser handle more than plain strings.
platform::Value catalogueEntry(int i) {
  std::string id = std::to_string(100000 + i);
  return platform::Value::dictionary({
      {"appid", id},
      {"name", "电池助手 Battery Helper " + std::to_string(i)},
      {"icon", "http://img.example.com/icons/" + id + "/512x512bb.png"},
      {"category", i % 3 == 0 ? "工具" : "Utilities"},
      {"price", i % 4 == 0 ? 0.0 : 0.99 + i % 5},
      {"rating", 3.5 + (i % 3) * 0.5},
      {"ratingcount", 1000 + i * 7},
      {"size", 25000000 + i * 1024},
      {"free", i % 4 == 0},
      {"version", "2." + std::to_string(i % 10) + ".1"},
      {"screenshots", platform::Value::array({"http://img.example.com/s/" + id + "/1.jpg",
                                              "http://img.example.com/s/" + id + "/2.jpg"})},
      {"description", "Keeps an eye on the battery: charge cycles, health, \"usable time\" — 查看电池状态。\n"
                      "Line two of the description with escapes \\ and tabs\t."},
      {"rule", platform::Value::null()},
  });
}

std::string catalogueAnswer(std::size_t targetBytes) {
  platform::Array entries;
  std::string text;
  // Grow in steps until the answer reaches the target size.
  for (int i = 0; text.size() < targetBytes; ++i) {
    entries.push_back(catalogueEntry(i));
    // The whole answer is written only after every 64th entry, at i = 63, 127 and so on. The loop
    // tests that last text, so the entry count is a multiple of 64 and the result can pass the
    // target by part of a step.
    if (i % 64 != 63) continue;
    platform::Value answer = platform::Value::dictionary({{"list", platform::Value(entries)}, {"v", 7}});
    text = platform::writeJSON(answer).value_or("");
  }
  return text;
}

void BM_ParseCatalogueAnswer(benchmark::State& state) {
  const std::string answer = catalogueAnswer(1 << 20);
  for (auto _ : state) {
    platform::Value parsed = platform::parseJSON(answer);
    benchmark::DoNotOptimize(parsed);
    if (parsed["list"].count() == 0) state.SkipWithError("the answer did not parse");
  }
  // Throughput counts the answer's real length, as it may exceed the 1 << 20 asked for.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(answer.size()));
  state.counters["answer_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_ParseCatalogueAnswer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
