#include "platform/ui/application_fetch.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

struct Watch {
  std::string what;
  std::atomic<bool> called = false;
  std::mutex mutex;
  std::shared_ptr<Timer> deadline;
};

}  // namespace

const char* fetchResultName(BackgroundFetchResult result) {
  switch (result) {
    case BackgroundFetchResult::NewData: return "new data";
    case BackgroundFetchResult::NoData: return "no data";
    case BackgroundFetchResult::Failed: return "failed";
  }
  return "unknown";
}

FetchCompletion makeWatchedFetchCompletion(std::string what) {
  auto watch = std::make_shared<Watch>();
  watch->what = std::move(what);
  // The timer holds the watch too, so a handler the application drops uncalled is still reported.
  watch->deadline = Timer::schedule(kFetchCompletionDeadline, false, [watch](Timer&) {
    if (!watch->called) log("app", watch->what + ": completion handler not called within 30 s");
  });
  return [watch](BackgroundFetchResult result) {
    if (watch->called.exchange(true)) {
      log("app", watch->what + ": completion handler called again (" + fetchResultName(result) + "), ignored");
      return;
    }
    {
      std::lock_guard lock(watch->mutex);
      if (watch->deadline) watch->deadline->invalidate();
      watch->deadline.reset();
    }
    log("app", watch->what + " finished: " + fetchResultName(result));
  };
}

}  // namespace platform
