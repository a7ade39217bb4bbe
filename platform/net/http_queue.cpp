#include "platform/net/http_queue.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/foundation/reset_registry.h"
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

  // Jobs that were cancelled or have told their end, but have not left the engine yet, hold no
  // place: a caller that hears a request end sees it gone from the queue.
  std::size_t runningCount() const {
    return static_cast<std::size_t>(std::count_if(running.begin(), running.end(), [](const auto& job) {
      return !job->abandoned && !job->concluded;
    }));
  }

  void jobEnded(const std::shared_ptr<Job>& job, NetworkEngine::Outcome outcome) {
    std::lock_guard lock(mutex);
    std::erase(running, job);
    leaveQueue(*job->request);
    if (outcome == NetworkEngine::Outcome::failed && cancelsAllOnFailure) failAllOthers();
    startWaiting();
  }

  static void leaveQueue(HttpRequest& request) { RequestQueueLink::leave(request); }

  // Called with the mutex held.
  void failAllOthers() {
    for (const auto& request : waiting) {
      leaveQueue(*request);
      RequestDelivery::ended(request, cancelledByQueue(*request));
    }
    waiting.clear();
    for (const auto& job : running) {
      if (job->abandoned || job->concluded) continue;
      NetworkEngine::shared().cancel(job);
      RequestDelivery::ended(job->request, cancelledByQueue(*job->request));
    }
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

void HttpQueue::add(std::shared_ptr<HttpRequest> request) { state_->add(request); }

void HttpQueue::cancelAll() { state_->cancelAll(); }

std::size_t HttpQueue::requestCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->waiting.size() + state_->runningCount();
}

}  // namespace platform
