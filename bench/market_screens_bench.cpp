// One screen of scrolling through a market list: 210 app rows (icons already in the image cache),
// a frame every 8 points, 60 frames, each frame laid out and drawn. A frame must stay under 16.7 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/bench_home.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace {

using platform::Dictionary;
using platform::Rect;
using platform::Value;

// Feeds the table one section of rows from records. The row count is read from records on each
// call, so records must be filled before the table is given this source.
class MarketBenchRows : public platform::TableViewDataSource {
 public:
  std::vector<Value> records;
  std::shared_ptr<platform::Image> icon = platform::Image::placeholder({65, 65});
  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(records.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override {
    // A cell the table has released is reused where there is one. The cast also yields null for
    // none, and only then is a new cell built, so steady scrolling measures reuse rather than
    // construction.
    auto cell = std::dynamic_pointer_cast<kAppMarketCell>(table.dequeueReusableCellWithIdentifier(kAppMarketCell::kReuseIdentifier));
    if (!cell) cell = kAppMarketCell::create();
    // Rows count from 0 and the number passed to the cell from 1, so row 0 is handed over as 1 and
    // the last row as 210.
    cell->updateVew(records[static_cast<std::size_t>(path.row)], path.row + 1);
    // The icon as the image cache hands it over at once when it holds it.
    cell->appIcon().setImage(icon);
    return cell;
  }
};

std::vector<Value> marketBenchRecords() {
  std::vector<Value> records;
  for (int i = 0; i < 210; ++i) {
    // The remainders vary the content so that a reused cell has to change: r runs from 0 to 5.0 in
    // steps of 0.5, every third row has lf set, and p alternates between a price and "0".
    records.push_back(Value(Dictionary{{"id", std::to_string(1000 + i)}, {"n", "应用 App " + std::to_string(i)},
                                       {"u", "https://apps.example/id" + std::to_string(i)}, {"r", (i % 11) * 0.5},
                                       {"lf", i % 3 == 0 ? 1 : 0}, {"p", i % 2 ? "0" : "¥6.00"}, {"pp", "¥12.00"},
                                       {"in", "出海前了解潮汐 Know the tide before you sail"}, {"f", i % 12},
                                       {"d", std::to_string(i * 1733)}, {"gn", "工具"}}));
  }
  return records;
}

void BM_ScrollMarketRowsOneScreen(benchmark::State& state) {
  const BenchHome home("bc-market-rows-bench");
  if (home.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  platform::Sandbox::setHome(home.path());
  auto window = std::make_shared<platform::Window>(Rect(0, 0, 320, 480));
  auto table = std::make_shared<platform::TableView>(window->bounds());
  table->setRowHeight(kAppMarketCell::kRowHeight);
  auto rows = std::make_shared<MarketBenchRows>();
  rows->records = marketBenchRecords();
  window->addSubview(table);
  table->setDataSource(rows);
  table->layoutIfNeeded();
  // One pass first, so that the rows for a screen exist and the pictures are decoded, as in a list
  // that has been shown.
  for (double y = 8; y <= 480; y += 8) {
    table->setContentOffset({0, y});
    table->layoutIfNeeded();
    benchmark::DoNotOptimize(platform::renderView(*window));
  }
  // Back to the start, to agree with top = 0 below.
  table->setContentOffset({0, 0});
  table->layoutIfNeeded();
  double top = 0;
  double slowestFrame = 0;
  int slowFrames = 0;
  for (auto _ : state) {
    // The 60 frames ahead end at top + 480 (60 × 8). When that lies past the end of the list, the
    // run starts again from the top, with the jump back kept out of the timing.
    if (top + 480 > table->maximumContentOffset().y) {
      state.PauseTiming();
      top = 0;
      table->setContentOffset({0, 0});
      table->layoutIfNeeded();
      state.ResumeTiming();
    }
    for (int frame = 1; frame <= 60; ++frame) {
      // The benchmark's own timer covers all 60 frames together, so each frame is also timed alone
      // to find the slow ones.
      const auto start = std::chrono::steady_clock::now();
      table->setContentOffset({0, top + frame * 8.0});
      table->layoutIfNeeded();
      benchmark::DoNotOptimize(platform::renderView(*window));
      const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
      slowestFrame = std::max(slowestFrame, spent.count());
      slowFrames += spent.count() > 16.7 ? 1 : 0;
    }
    // The next iteration goes on where this one stopped: the first covers offsets 8 to 480, the
    // second 488 to 960.
    top += 480;
  }
  // Both counters span all iterations of the run and are not averaged, so the number of slow
  // frames can grow with the iteration count.
  state.counters["slowest_frame_ms"] = slowestFrame;
  state.counters["frames_over_16.7ms"] = slowFrames;
}
// The reported time is for 60 frames: the limit of 16.7 ms a frame corresponds to 1002 ms here.
BENCHMARK(BM_ScrollMarketRowsOneScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
