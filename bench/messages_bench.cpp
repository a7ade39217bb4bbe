// Costs of the message center: one bus message from its post to its handler's store change (the
// battery producers post two on every level change), one write of a full store file (every
// burst of changes costs one, and some operations write at once), the list's reload after a
// count change: 100 rows configured and measured, and a server's push list of 1,000 items with
// titles in 300 languages: the main thread's handling of the answer, a later save's main-thread
// and writer-thread parts, and the next launch's reading of the file (alone in
// BM_LongListStoreLaunchRead; the store made over it at a launch in BM_LongListStoreMadeAtLaunch).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "bench/bench_home.h"
#include "messages/center/message_center_helper.h"
#include "messages/center/message_center_manage.h"
#include "messages/center/message_store_file.h"
#include "messages/center/messages_manage.h"
#include "messages/center/push_message_data_source.h"
#include "messages/screens/new_message_center_view_controller.h"
#include "platform/foundation/languages.h"
#include "platform/ui/table_view.h"
#include "shell/home/function_direction_table_view.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr double kMessagesBenchStart = 1700000000;

// A manual clock and a home of its own, made once for the whole program.
struct MessagesBenchEnvironment {
  MessagesBenchEnvironment() {
    platform::RunLoop::main().bindToCurrentThread();
    platform::Clock::install(clock);
    platform::Sandbox::setHome(home.path());
  }

  BenchHome home{"bc-messages-bench"};
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(kMessagesBenchStart);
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

// --- A server's long push-message list -----------------------------------------------------------------

// The push list of 1,000 items whose titles come in 300 languages, as the server's JSON answer.
std::string longPushListAnswer() {
  platform::Array items;
  for (int stamp = 1; stamp <= 1000; ++stamp) {
    platform::Dictionary titles{{"default", platform::Value("Tip " + std::to_string(stamp))}};
    for (int language = 0; language < 300; ++language) {
      titles["l" + std::to_string(1000 + language)] =
          platform::Value("Charging tip " + std::to_string(stamp) + " in language " + std::to_string(language));
    }
    items.push_back(platform::Value::dictionary({{"t.s", platform::Value(stamp)},
                                                 {"t", platform::Value(std::move(titles))},
                                                 {"c", platform::Value::dictionary({{"default", platform::Value("Keep it warm")}})},
                                                 {"s", platform::Value(3)},
                                                 {"u", platform::Value("https://news.example/tip")}}));
  }
  return platform::writeJSON(platform::Value(std::move(items))).value_or("");
}

// The store's writes done: its writer's jobs waited for without asking them to end, which would
// abandon a long write.
void waitForStoreWrites() {
  while (platform::background_work::jobsLeft() > 0) std::this_thread::yield();
}

// The store emptied and written, the writer's queue drained, the feed's stamp taken back.
void emptyStoreForLongList(MessagesManage& store) {
  store.deleteAllMessage();
  store.save();
  waitForStoreWrites();
  platform::RunLoop::main().runUntilIdle();
  platform::UserDefaults::standard().setInteger(-1, pushMessageDataSource::kLastTimeStampKey);
}

// The answer's handling: parse it (a worker's part in the program, parseMs), and store every item
// through the producers in one pass with one save (the main thread's part, takeMs; the save's long
// write goes to the store's writer thread, not measured).
void BM_PushListOfThousandLongItems(benchmark::State& state) {
  messagesBenchEnvironment();
  MessageCenterHelper::sharedSingleton();
  MessagesManage& store = MessagesManage::sharedSingleton();
  const std::string answer = longPushListAnswer();
  using Clock = std::chrono::steady_clock;
  double parseSeconds = 0, takeSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    emptyStoreForLongList(store);
    state.ResumeTiming();
    const auto start = Clock::now();
    std::optional<platform::Array> items =
        pushMessageDataSource::_stringToArray(pushMessageDataSource::_stringToObject(answer));
    const auto parsed = Clock::now();
    pushMessageDataSource::sharedSingleton()._doUpdateWithUpdateInfo(*items);
    parseSeconds += std::chrono::duration<double>(parsed - start).count();
    takeSeconds += std::chrono::duration<double>(Clock::now() - parsed).count();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["parseMs"] = parseSeconds / runs * 1000;
  state.counters["takeMs"] = takeSeconds / runs * 1000;
  state.counters["stored"] = static_cast<double>(store.messages().size());
  state.counters["answerBytes"] = static_cast<double>(answer.size());
}
BENCHMARK(BM_PushListOfThousandLongItems)->Unit(benchmark::kMillisecond)->Iterations(3);

// The store holding the list: the main thread's part of a later save (the bound's measure and the
// hand-over), the writer thread's part (the XML and the flushed atomic write; the XML alone as
// encodeMs, the atomic write of its bytes alone as flushedDiskMs, and without the flushes as
// unflushedDiskMs) and the next launch's reading of the file.
void BM_LongListStoreSaveWriteAndRead(benchmark::State& state) {
  messagesBenchEnvironment();
  MessageCenterHelper::sharedSingleton();
  MessagesManage& store = MessagesManage::sharedSingleton();
  emptyStoreForLongList(store);
  const std::string answer = longPushListAnswer();
  pushMessageDataSource::sharedSingleton()._doUpdateWithUpdateInfo(
      *pushMessageDataSource::_stringToArray(pushMessageDataSource::_stringToObject(answer)));
  waitForStoreWrites();
  using Clock = std::chrono::steady_clock;
  double saveSeconds = 0, writeSeconds = 0, readSeconds = 0, encodeSeconds = 0, flushedSeconds = 0, unflushedSeconds = 0;
  std::size_t read = 0;
  for (auto _ : state) {
    // The newest message read, as the message center marks it: a list the writer has not written.
    const platform::Value newest = store.messages().front();
    platform::Value marked = newest;
    marked.set("new", platform::Value(!marked["new"].boolValue()));
    store.replaceStoredMessage(newest, marked);
    const auto start = Clock::now();
    store.save();
    const auto handedOver = Clock::now();
    waitForStoreWrites();
    const auto written = Clock::now();
    read = message_store::readFile(MessagesManage::filePath()).messages.size();
    const auto readBack = Clock::now();
    saveSeconds += std::chrono::duration<double>(handedOver - start).count();
    writeSeconds += std::chrono::duration<double>(written - handedOver).count();
    readSeconds += std::chrono::duration<double>(readBack - written).count();
    // The writer's part without the disk: the XML alone; then the disk's part alone, the XML
    // written atomically beside the store, flushed and not.
    const auto encodeStart = Clock::now();
    const std::optional<std::string> bytes = message_store::fileBytes(store.messages(), nullptr);
    const auto encoded = Clock::now();
    platform::files::writeAtomically(MessagesManage::filePath() + ".bench", bytes.value_or(""));
    const auto flushed = Clock::now();
    platform::files::writeAtomically(MessagesManage::filePath() + ".bench", bytes.value_or(""), nullptr, 0644,
                                     platform::files::Durability::Replaceable);
    encodeSeconds += std::chrono::duration<double>(encoded - encodeStart).count();
    flushedSeconds += std::chrono::duration<double>(flushed - encoded).count();
    unflushedSeconds += std::chrono::duration<double>(Clock::now() - flushed).count();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["mainThreadSaveMs"] = saveSeconds / runs * 1000;
  state.counters["writerThreadMs"] = writeSeconds / runs * 1000;
  state.counters["encodeMs"] = encodeSeconds / runs * 1000;
  state.counters["flushedDiskMs"] = flushedSeconds / runs * 1000;
  state.counters["unflushedDiskMs"] = unflushedSeconds / runs * 1000;
  state.counters["launchReadMs"] = readSeconds / runs * 1000;
  state.counters["readBack"] = static_cast<double>(read);
  state.counters["fileBytes"] = static_cast<double>(platform::files::fileSize(MessagesManage::filePath()).value_or(0));
}
BENCHMARK(BM_LongListStoreSaveWriteAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The store's file holding the long list and the user's own messages.
void writeLongListStore() {
  MessageCenterHelper::sharedSingleton();
  MessagesManage& store = MessagesManage::sharedSingleton();
  emptyStoreForLongList(store);
  store.updateChargeMsg(true);
  store.updateWeatherRainMsg(platform::Value::dictionary({{"city", platform::Value("Oslo")}}));
  pushMessageDataSource::sharedSingleton()._doUpdateWithUpdateInfo(
      *pushMessageDataSource::_stringToArray(pushMessageDataSource::_stringToObject(longPushListAnswer())));
  waitForStoreWrites();
}

// The launch's reading of that store's file (22 MB, 1,000 messages of 300-language titles and the
// user's own): the file read and taken apart message by message, and the bound's measure, as the
// store's worker does.
void BM_LongListStoreLaunchRead(benchmark::State& state) {
  messagesBenchEnvironment();
  writeLongListStore();
  std::size_t read = 0;
  for (auto _ : state) {
    message_store::Reading reading = message_store::readFile(MessagesManage::filePath());
    message_store::keepWithinBound(reading.messages);
    read = reading.whole() ? reading.messages.size() : 0;
  }
  state.counters["readBack"] = static_cast<double>(read);
  state.counters["fileBytes"] = static_cast<double>(platform::files::fileSize(MessagesManage::filePath()).value_or(0));
}
BENCHMARK(BM_LongListStoreLaunchRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The store made over that file at a launch: the main thread's part as it is made (madeMs; the file
// is read on a worker), the wait until the worker's list is posted (readMs) and the main thread's
// taking of it (takeMs). Every singleton is dropped before each launch, as between two runs.
void BM_LongListStoreMadeAtLaunch(benchmark::State& state) {
  MessagesBenchEnvironment& environment = messagesBenchEnvironment();
  writeLongListStore();
  using Clock = std::chrono::steady_clock;
  double madeSeconds = 0, readSeconds = 0, takeSeconds = 0;
  std::size_t held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    platform::resetAll();
    platform::Sandbox::setHome(environment.home.path());
    state.ResumeTiming();
    const auto start = Clock::now();
    MessagesManage& store = MessagesManage::sharedSingleton();
    const auto made = Clock::now();
    waitForStoreWrites();  // the worker's read, which ends once it has posted the list
    const auto read = Clock::now();
    platform::RunLoop::main().runUntilIdle();
    held = store.messages().size();
    madeSeconds += std::chrono::duration<double>(made - start).count();
    readSeconds += std::chrono::duration<double>(read - made).count();
    takeSeconds += std::chrono::duration<double>(Clock::now() - read).count();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["madeMs"] = madeSeconds / runs * 1000;
  state.counters["readMs"] = readSeconds / runs * 1000;
  state.counters["takeMs"] = takeSeconds / runs * 1000;
  state.counters["held"] = static_cast<double>(held);
}
BENCHMARK(BM_LongListStoreMadeAtLaunch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
