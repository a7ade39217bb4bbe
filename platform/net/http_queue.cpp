#include "platform/net/http_queue.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/foundation/reset_registry.h"
#include "platform/net/accept_language.h"
#include "platform/net/network_engine.h"
#include "platform/net/request_delivery.h"

namespace platform {

namespace {

constexpr int kSharedWidth = 4;

HttpResponse cancelledByQueue(const HttpRequest& request) {
  HttpResponse response;
  response.url = request.options().url;
  response.defaultTextEncoding = request.options().textEncoding;
  response.errorClass = HttpErrorClass::other;
  response.errorDescription = "Cancelled because another request of its queue failed";
  return response;
}

}  // namespace

// The request's hook that lets cancel() reach the queue holding it.
class RequestQueueLink {
 public:
  // False when the request was cancelled already.
  static bool join(HttpRequest& request, std::function<void()> cancelInQueue) {
    std::lock_guard lock(request.cancelMutex_);
    if (request.cancelled_) return false;
    request.cancelInQueue_ = std::move(cancelInQueue);
    return true;
  }

  static void leave(HttpRequest& request) {
    std::lock_guard lock(request.cancelMutex_);
    request.cancelInQueue_ = nullptr;
  }
};

struct HttpQueue::State : std::enable_shared_from_this<HttpQueue::State> {
  using Job = NetworkEngine::Job;

  mutable std::mutex mutex;
  int width = kSharedWidth;
  bool cancelsAllOnFailure = false;
  std::deque<std::shared_ptr<HttpRequest>> waiting;
  // Includes cancelled jobs until the engine confirms they have left it.
  std::vector<std::shared_ptr<Job>> running;
  // A failure is seen on the network thread, but callers on the main thread only hear of it on a
  // later turn of the main loop; until then they may still be adding the rest of a batch. So from
  // the failure until just before it is told (0: none pending), nothing starts and what joins the
  // queue is cancelled with the rest. The number tells a stale hold from a fresh failure.
  std::uint64_t pendingFailure = 0;
  std::uint64_t failures = 0;
  // Running requests the pending failure stopped; they are told when the waiting ones are.
  std::vector<std::shared_ptr<HttpRequest>> stopped;

  void add(const std::shared_ptr<HttpRequest>& request) {
    std::lock_guard lock(mutex);
    auto cancelInQueue = [weakState = weak_from_this(), weakRequest = std::weak_ptr<HttpRequest>(request)] {
      auto state = weakState.lock();
      auto request = weakRequest.lock();
      if (state && request) state->cancel(request);
    };
    if (!RequestQueueLink::join(*request, std::move(cancelInQueue))) return;
    waiting.push_back(request);
    startWaiting();
  }

  // Called with the mutex held.
  void startWaiting() {
    if (pendingFailure != 0) return;
    while (static_cast<int>(runningCount()) < width && !waiting.empty()) {
      std::shared_ptr<HttpRequest> request = std::move(waiting.front());
      waiting.pop_front();
      auto job = std::make_shared<Job>(request, [weakState = weak_from_this()](const std::shared_ptr<Job>& job,
                                                                              NetworkEngine::Outcome outcome) {
        if (auto state = weakState.lock()) state->jobEnded(job, outcome);
      });
      running.push_back(job);
      NetworkEngine::shared().start(job);
    }
  }

  // Cancelled jobs that have not left the engine yet hold no place. A finished or failed job has
  // left the queue before its end is posted (see jobEnded), so a caller that hears a request end
  // sees it gone from the queue.
  std::size_t runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(running.begin(), running.end(), [](const auto& job) { return !job->abandoned; }));
  }

  // On the network thread, before the main loop is told of the job's end.
  void jobEnded(const std::shared_ptr<Job>& job, NetworkEngine::Outcome outcome) {
    std::lock_guard lock(mutex);
    std::erase(running, job);
    leaveQueue(*job->request);
    if (outcome == NetworkEngine::Outcome::failed && cancelsAllOnFailure) holdForFailure(*job);
    startWaiting();
  }

  static void leaveQueue(HttpRequest& request) { RequestQueueLink::leave(request); }

  // Called with the mutex held. The running requests are stopped at once, so that none of them
  // sends more or ends well; telling them waits for the main loop, which hears the failure first.
  void holdForFailure(Job& failed) {
    for (const auto& job : running) {
      if (job->abandoned) continue;
      NetworkEngine::shared().cancel(job);
      stopped.push_back(job->request);
    }
    pendingFailure = ++failures;
    // Released just before the failure is told, so what its own callbacks add is no longer part of
    // the failed batch, while the others' ends, posted from here, are told after it.
    failed.beforeEndIsTold = [weakState = weak_from_this(), failure = pendingFailure] {
      if (auto state = weakState.lock()) state->failAllOthers(failure);
    };
  }

  // On the main loop, in the failure's own turn.
  void failAllOthers(std::uint64_t failure) {
    std::lock_guard lock(mutex);
    if (pendingFailure != failure) return;  // cancelAll() came first and silenced them all
    pendingFailure = 0;
    for (const auto& request : stopped) RequestDelivery::ended(request, cancelledByQueue(*request));
    stopped.clear();
    for (const auto& request : waiting) {
      leaveQueue(*request);
      RequestDelivery::ended(request, cancelledByQueue(*request));
    }
    waiting.clear();
  }

  void cancel(const std::shared_ptr<HttpRequest>& request) {
    std::lock_guard lock(mutex);
    auto waitingAt = std::find(waiting.begin(), waiting.end(), request);
    if (waitingAt != waiting.end()) {
      waiting.erase(waitingAt);
      leaveQueue(*request);
      return;
    }
    for (const auto& job : running) {
      if (job->request == request) NetworkEngine::shared().cancel(job);
    }
    startWaiting();
  }

  void cancelAll() {
    std::lock_guard lock(mutex);
    for (const auto& request : waiting) leaveQueue(*request);
    waiting.clear();
    stopped.clear();
    pendingFailure = 0;
    for (const auto& job : running) NetworkEngine::shared().cancel(job);
  }
};

HttpQueue::HttpQueue(int width) : state_(std::make_shared<State>()) { setWidth(width); }

HttpQueue::~HttpQueue() { cancelAll(); }

HttpQueue& HttpQueue::shared() {
  static HttpQueue* queue = [] {
    auto* created = new HttpQueue(kSharedWidth);
    registerReset("net.HttpQueue", [created] {
      created->cancelAll();
      created->setWidth(kSharedWidth);
      created->setCancelsAllOnFailure(false);
    });
    return created;
  }();
  return *queue;
}

void HttpQueue::setWidth(int width) {
  std::lock_guard lock(state_->mutex);
  state_->width = std::max(1, width);
  state_->startWaiting();
}

int HttpQueue::width() const {
  std::lock_guard lock(state_->mutex);
  return state_->width;
}

void HttpQueue::setCancelsAllOnFailure(bool cancels) {
  std::lock_guard lock(state_->mutex);
  state_->cancelsAllOnFailure = cancels;
}

bool HttpQueue::cancelsAllOnFailure() const {
  std::lock_guard lock(state_->mutex);
  return state_->cancelsAllOnFailure;
}

// As on the phone, every request says which languages the user reads, so that a server can answer
// in one of them where the address itself names none. The languages are read here, on the sender's
// thread, never on the network thread.
void HttpQueue::add(std::shared_ptr<HttpRequest> request) {
  nameUserLanguages(request->options().headers);
  state_->add(request);
}

void HttpQueue::cancelAll() { state_->cancelAll(); }

std::size_t HttpQueue::requestCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->waiting.size() + state_->runningCount();
}

}  // namespace platform
