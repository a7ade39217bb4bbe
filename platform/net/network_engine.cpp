#include "platform/net/network_engine.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/net/request_delivery.h"

namespace platform {

namespace {

// From a job's start until its end is posted to the main loop.
WorkInFlight& transfersInFlight() {
  static auto* kind = new WorkInFlight("HTTP transfers");
  return *kind;
}

// Hands a transfer's events to the main loop while its job is still wanted.
class PostingEvents final : public TransferEvents {
 public:
  explicit PostingEvents(NetworkEngine::Job& job) : job_(job) {}

  void started() override {
    if (!job_.abandoned) RequestDelivery::started(job_.request);
  }
  void redirected(const std::string& url) override {
    if (!job_.abandoned) RequestDelivery::redirected(job_.request, url);
  }
  void headers(int status, const HttpHeaders& headers, std::int64_t expected) override {
    if (!job_.abandoned) RequestDelivery::headers(job_.request, status, headers, expected);
  }
  void data(std::span<const std::uint8_t> chunk, std::int64_t received, std::int64_t expected) override {
    if (!job_.abandoned) RequestDelivery::data(job_.request, Data(chunk.begin(), chunk.end()), received, expected);
  }

 private:
  NetworkEngine::Job& job_;
};

}  // namespace

NetworkEngine::Job::Job(std::shared_ptr<HttpRequest> r, std::function<void(const std::shared_ptr<Job>&, Outcome)> d)
    : request(std::move(r)), done(std::move(d)) {
  events = std::make_unique<PostingEvents>(*this);
  transfer = std::make_unique<CurlTransfer>(request->options(), events.get());
}

struct NetworkEngine::Impl {
  struct Command {
    enum class Kind { start, cancel, cancelAll };
    Kind kind;
    std::shared_ptr<Job> job;
  };

  std::mutex mutex;
  std::vector<Command> inbox;
  // Made, with the library loaded, by the first transfer that goes out (see run()); set and read
  // for waking under the mutex, so that no command pushed meanwhile goes unseen.
  std::atomic<CURLM*> multi{nullptr};
  // Wakes the network thread while there is no multi handle to wake it through.
  std::condition_variable commandsWaiting;
  // Network thread only: the jobs whose handle is in the multi handle.
  std::map<CURL*, std::shared_ptr<Job>> running;
  std::thread thread;

  void push(Command command) {
    CURLM* handle = nullptr;
    {
      std::lock_guard lock(mutex);
      inbox.push_back(std::move(command));
      handle = multi.load();
    }
    if (handle) {
      curl_multi_wakeup(handle);
    } else {
      commandsWaiting.notify_one();
    }
  }

  [[noreturn]] void run() {
    while (true) {
      std::vector<Command> commands;
      {
        std::unique_lock lock(mutex);
        // Before the first transfer goes out the library is not loaded: requests refused before
        // they leave (no server set, a fresh cached answer) never load it.
        if (!multi.load()) commandsWaiting.wait(lock, [this] { return !inbox.empty(); });
        commands.swap(inbox);
      }
      for (Command& command : commands) obey(command);
      CURLM* handle = multi.load();
      if (!handle) continue;
      int active = 0;
      curl_multi_perform(handle, &active);
      collectFinished();
      curl_multi_poll(handle, nullptr, 0, pollMilliseconds(handle), nullptr);
    }
  }

  // With nothing to transfer the thread sleeps until a command wakes it (curl_multi_wakeup), so an
  // idle program spends no wakeups here; with transfers it wakes when curl needs it, and when a
  // transfer that has had no data for its time-out is to end (the check runs at each perform). A
  // date already passed is left to the next wake-up, at most a second away, rather than spun on.
  int pollMilliseconds(CURLM* handle) const {
    if (running.empty()) return std::numeric_limits<int>::max();
    long curlTimeout = -1;
    curl_multi_timeout(handle, &curlTimeout);
    long timeout = curlTimeout < 0 ? 1000 : std::min(curlTimeout, 1000L);
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [easy, job] : running) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(job->transfer->stallDate() - now).count();
      if (left > 0) timeout = std::min(timeout, static_cast<long>(left));
    }
    return static_cast<int>(timeout);
  }

  void obey(const Command& command) {
    switch (command.kind) {
      case Command::Kind::start:
        begin(command.job);
        break;
      case Command::Kind::cancel:
        drop(command.job);
        break;
      case Command::Kind::cancelAll: {
        std::vector<std::shared_ptr<Job>> jobs;
        for (auto& [handle, job] : running) jobs.push_back(job);
        for (auto& job : jobs) {
          job->abandoned = true;
          drop(job);
        }
        break;
      }
    }
  }

  void begin(const std::shared_ptr<Job>& job) {
    if (job->abandoned) {
      end(job, Outcome::cancelled);
      return;
    }
    advance(job, job->transfer->begin());
  }

  void advance(const std::shared_ptr<Job>& job, CurlTransfer::Step step) {
    if (step == CurlTransfer::Step::done) {
      conclude(job);
      return;
    }
    auto* handle = static_cast<CURL*>(job->transfer->handle());
    running[handle] = job;
    curl_multi_add_handle(loadedMulti(), handle);
  }

  // Network thread only: the multi handle, made on the first transfer that goes out.
  CURLM* loadedMulti() {
    if (CURLM* handle = multi.load()) return handle;
    initializeCurl();
    CURLM* created = curl_multi_init();
    std::lock_guard lock(mutex);
    multi.store(created);
    // Commands pushed while there was no handle woke no one: the coming poll must not sleep on them.
    if (created && !inbox.empty()) curl_multi_wakeup(created);
    return created;
  }

  void collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.load(), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* handle = message->easy_handle;
      const CURLcode code = message->data.result;
      auto it = running.find(handle);
      if (it == running.end()) continue;
      std::shared_ptr<Job> job = it->second;
      running.erase(it);
      curl_multi_remove_handle(multi.load(), handle);
      advance(job, job->transfer->finish(code));
    }
  }

  void conclude(const std::shared_ptr<Job>& job) {
    const double notBefore = job->transfer->earliestEnd();
    HttpResponse response = job->transfer->takeResponse();
    const bool failed = response.failed();
    if (job->abandoned) {
      end(job, Outcome::cancelled);
      return;
    }
    // The owner hears of the end first, so that whoever hears of it on the main loop finds the
    // owner past it already.
    std::shared_ptr<HttpRequest> request = job->request;
    // The transfer counts as in flight until its answer, not only its end, is posted.
    transfersInFlight().begin();
    end(job, failed ? Outcome::failed : Outcome::finished);
    RequestDelivery::ended(request, std::move(response), std::move(job->beforeEndIsTold), notBefore);
    transfersInFlight().end();
  }

  void drop(const std::shared_ptr<Job>& job) {
    if (!job->transfer) return;  // already ended
    auto* handle = static_cast<CURL*>(job->transfer->handle());
    auto it = handle ? running.find(handle) : running.end();
    if (it == running.end()) return;  // not started yet (its start follows) or already ended
    running.erase(it);
    curl_multi_remove_handle(multi.load(), handle);
    end(job, Outcome::cancelled);
  }

  // Releases the transfer here, on the network thread, before telling the owner; the request goes
  // back to the main thread, so that whatever its callbacks hold is destroyed there.
  void end(const std::shared_ptr<Job>& job, Outcome outcome) {
    job->transfer.reset();
    if (job->done) job->done(job, outcome);
    RunLoop::main().post([request = std::move(job->request)] {});
    transfersInFlight().end();
  }
};

NetworkEngine& NetworkEngine::shared() {
  // Never destroyed: its thread may still be posting to the main loop while the process exits.
  static NetworkEngine* engine = [] {
    auto* created = new NetworkEngine();
    registerReset("net.NetworkEngine", [created] { created->cancelAll(); });
    return created;
  }();
  return *engine;
}

NetworkEngine::NetworkEngine() : impl_(std::make_unique<Impl>()) {
  impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
  impl_->thread.detach();
}

void NetworkEngine::start(std::shared_ptr<Job> job) {
  transfersInFlight().begin();
  impl_->push({Impl::Command::Kind::start, std::move(job)});
}

void NetworkEngine::cancel(std::shared_ptr<Job> job) {
  job->abandoned = true;
  impl_->push({Impl::Command::Kind::cancel, std::move(job)});
}

void NetworkEngine::cancelAll() { impl_->push({Impl::Command::Kind::cancelAll, nullptr}); }

}  // namespace platform
