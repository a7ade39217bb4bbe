// Costs of the message center: one bus message from its post to its handler's store change (the
// battery producers post two on every level change), and one write of a full store file (every
// burst of changes costs one, and some operations write at once).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "messages/center/message_center_manage.h"
#include "messages/center/messages_manage.h"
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

}  // namespace

BENCHMARK_MAIN();
