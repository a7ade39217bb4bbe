// Costs of the message center: one bus message from its post to its handler's store change (the
// battery producers post two on every level change), one write of a full store file (every
// burst of changes costs one, and some operations write at once), and the list's reload after a
// count change: 100 rows configured and measured.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "messages/center/message_center_manage.h"
#include "messages/center/messages_manage.h"
#include "messages/screens/new_message_center_view_controller.h"
#include "platform/foundation/languages.h"
#include "platform/ui/table_view.h"
#include "shell/home/function_direction_table_view.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"

namespace {

constexpr double kMessagesBenchStart = 1700000000;

// A manual clock and a home of its own, made once for the whole program.
struct MessagesBenchEnvironment {
  MessagesBenchEnvironment() {
    platform::RunLoop::main().bindToCurrentThread();
    platform::Clock::install(clock);
    std::string pattern = (std::filesystem::temp_directory_path() / "bc-bench-XXXXXX").string();
    home = mkdtemp(pattern.data()) ? pattern : std::string();
    platform::Sandbox::setHome(home);
  }
  ~MessagesBenchEnvironment() {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }

  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(kMessagesBenchStart);
  std::string home;
};

MessagesBenchEnvironment& messagesBenchEnvironment() {
  static MessagesBenchEnvironment env;
  return env;
}

// A level falling into the lower band and rising into the upper one, alternately: each delivery
// replaces the charge reminder (one delete and one add in the store).
void BM_PostBatteryLevelAndDeliver(benchmark::State& state) {
  messagesBenchEnvironment();
  MessagesManage& store = MessagesManage::sharedSingleton();
  bool low = false;
  for (auto _ : state) {
    low = !low;
    MessageCenterManage::PostBatteryLeveChangeMsg(low ? 0.1f : 0.3f);
    platform::RunLoop::main().runUntilIdle();
  }
  state.counters["stored"] = static_cast<double>(store.messages().size());
}
BENCHMARK(BM_PostBatteryLevelAndDeliver)->Unit(benchmark::kMicrosecond);

// A store of n push messages with texts in four languages, written to its file.
void BM_SaveStore(benchmark::State& state) {
  messagesBenchEnvironment();
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.deleteAllMessage();
  const platform::Value titles = platform::Value::dictionary({{"zh-Hans", platform::Value("新的充电小贴士")},
                                                              {"zh-Hant", platform::Value("新的充電小貼士")},
                                                              {"ja", platform::Value("新しい充電のヒント")},
                                                              {"default", platform::Value("A new charging tip")}});
  const platform::Value languages = platform::Value::array({platform::Value("zh-Hans"), platform::Value("en")});
  for (int i = 0; i < state.range(0); ++i) {
    store.addPushMessage(titles, titles, 3, platform::Value("http://127.0.0.1/tip"), platform::Value(), languages,
                         platform::Value(" "));
  }
  for (auto _ : state) benchmark::DoNotOptimize(store.save());
  state.counters["messages"] = static_cast<double>(store.messages().size());
}
BENCHMARK(BM_SaveStore)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The message center's list over a store of 100 messages of the kinds it shows most (charging,
// weather, medals and push messages with server texts): every row configured and measured, as the
// list does when a count change reloads it and the rows come into view.
void BM_MessageCenterHundredRows(benchmark::State& state) {
  messagesBenchEnvironment();
  platform::Languages::setPreferred({"en"});
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.deleteAllMessage();
  const platform::Value texts = platform::Value::dictionary(
      {{"en", platform::Value("Cold batteries charge slowly: keep the phone warm while it charges.")},
       {"default", platform::Value("Keep it warm")}});
  for (int i = 0; i < 100; ++i) {
    switch (i % 4) {
      case 0: store.addMessage(platform::Value::dictionary({{"type", platform::Value(1)}, {"subType", platform::Value(1)}})); break;
      case 1: store.addMessage(platform::Value::dictionary({{"type", platform::Value(8)}})); break;
      case 2: store.addMessage(platform::Value::dictionary({{"type", platform::Value(16)}, {"count", platform::Value(2)}})); break;
      default:
        store.addPushMessage(texts, texts, 3, platform::Value("https://news.example/"), platform::Value(),
                             platform::Value(), platform::Value(" "));
    }
  }
  std::shared_ptr<NewMessageCenterViewController> page = NewMessageCenterViewController::create();
  page->view();
  platform::TableView& list = *page->functionTableView();
  for (auto _ : state) {
    const int rows = page->numberOfRowsInSection(list, 0);
    double height = 0;
    for (int row = 0; row < rows; ++row) {
      height += page->heightForRowAtIndexPath(list, {0, row});
      benchmark::DoNotOptimize(page->cellForRowAtIndexPath(list, {0, row}));
    }
    benchmark::DoNotOptimize(height);
  }
  state.counters["rows"] = static_cast<double>(page->messageArray().size());
}
BENCHMARK(BM_MessageCenterHundredRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
