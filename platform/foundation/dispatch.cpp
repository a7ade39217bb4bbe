#include "platform/foundation/dispatch.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <thread>

#include "platform/foundation/background_work.h"
#include "platform/foundation/log.h"

namespace platform {

namespace {

// Runs a job, dropping what it throws: an exception escaping a worker would end the process.
void runGuarded(const std::function<void()>& job) {
  try {
    job();
  } catch (const std::exception& e) {
    log("dispatch", std::string("a background job threw: ") + e.what());
  } catch (...) {
    log("dispatch", "a background job threw");
  }
}

// The worker threads behind every queue. A thread is added whenever more jobs wait than threads
// are idle, up to a ceiling, so a job that blocks on another rarely starves it. Threads live for
// the process.
class WorkerPool {
 public:
  static WorkerPool& shared() {
    static WorkerPool* pool = new WorkerPool;  // never destroyed: detached workers use it until exit
    return *pool;
  }

  void submit(std::function<void()> job) {
    background_work::jobGiven();
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      if (jobs_.size() > idle_ && threads_ < kMostThreads) {
        ++threads_;
        std::thread([this] { work(); }).detach();
      }
    }
    ready_.notify_one();
  }

 private:
  static constexpr std::size_t kMostThreads = 64;

  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        ++idle_;
        ready_.wait(lock, [this] { return !jobs_.empty(); });
        --idle_;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      runGuarded(job);
      job = nullptr;  // its captures go before the job counts as ended
      background_work::jobEnded();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::size_t idle_ = 0;
  std::size_t threads_ = 0;
};

// The queue whose job the current thread is running, so that waiting on it from inside can be refused.
thread_local const void* runningQueue = nullptr;

void runFor(const void* queue, const std::function<void()>& job) {
  const void* outer = runningQueue;
  runningQueue = queue;
  runGuarded(job);
  runningQueue = outer;
}

}  // namespace

// --- DispatchQueue -----------------------------------------------------------------------------

struct DispatchQueue::Impl {
  std::string label;
  bool serial = true;
  std::mutex mutex;
  std::condition_variable drained;
  std::deque<std::function<void()>> blocks;
  bool draining = false;

  // Runs the serial queue's blocks one after another on one worker until none are left.
  void drain() {
    for (;;) {
      std::function<void()> block;
      {
        std::lock_guard lock(mutex);
        if (blocks.empty()) {
          draining = false;
          drained.notify_all();
          return;
        }
        block = std::move(blocks.front());
        blocks.pop_front();
      }
      runFor(this, block);
    }
  }
};

DispatchQueue& DispatchQueue::global() {
  static DispatchQueue* queue = new DispatchQueue("global", ConcurrentTag{});
  return *queue;
}

DispatchQueue::DispatchQueue(std::string label) : impl_(std::make_shared<Impl>()) { impl_->label = std::move(label); }

DispatchQueue::DispatchQueue(std::string label, ConcurrentTag) : DispatchQueue(std::move(label)) {
  impl_->serial = false;
}

DispatchQueue::~DispatchQueue() {
  if (runningQueue == impl_.get()) return;  // the drain holds the queue alive and finishes on its own
  std::unique_lock lock(impl_->mutex);
  impl_->drained.wait(lock, [this] { return !impl_->draining; });
}

const std::string& DispatchQueue::label() const { return impl_->label; }

void DispatchQueue::async(std::function<void()> block) {
  if (!impl_->serial) {
    WorkerPool::shared().submit(std::move(block));
    return;
  }
  std::lock_guard lock(impl_->mutex);
  impl_->blocks.push_back(std::move(block));
  if (impl_->draining) return;
  impl_->draining = true;
  WorkerPool::shared().submit([impl = impl_] { impl->drain(); });
}

void DispatchQueue::sync(std::function<void()> block) {
  if (!impl_->serial) {
    block();
    return;
  }
  if (runningQueue == impl_.get()) {
    log("dispatch", "sync onto the serial queue \"" + impl_->label + "\" from its own block refused");
    return;
  }
  // Hold the queue with a placeholder block while the caller runs its own, so that the block keeps
  // its place in the order and still runs on the calling thread.
  auto turn = std::make_shared<std::promise<void>>();
  auto finished = std::make_shared<std::promise<void>>();
  std::future<void> myTurn = turn->get_future();
  std::shared_future<void> done = finished->get_future().share();
  async([turn, done] {
    turn->set_value();
    done.wait();
  });
  myTurn.wait();
  block();
  finished->set_value();
}

// --- OperationQueue ----------------------------------------------------------------------------

struct OperationQueue::Impl : std::enable_shared_from_this<Impl> {
  mutable std::mutex mutex;
  std::condition_variable finished;
  std::deque<std::function<void()>> waiting;
  std::size_t running = 0;
  int width = 1;

  bool isIdle() const { return waiting.empty() && running == 0; }

  // Callers hold the mutex.
  void startWhatFits() {
    while (!waiting.empty() && (width < 1 || running < static_cast<std::size_t>(width))) {
      ++running;
      WorkerPool::shared().submit([self = shared_from_this(), operation = std::move(waiting.front())]() mutable {
        runFor(self.get(), operation);
        operation = nullptr;  // its captures go before anyone waiting hears that it ended
        self->operationEnded();
      });
      waiting.pop_front();
    }
  }

  void operationEnded() {
    std::lock_guard lock(mutex);
    --running;
    startWhatFits();
    if (isIdle()) finished.notify_all();
  }
};

OperationQueue::OperationQueue(int maxConcurrent) : impl_(std::make_shared<Impl>()) { impl_->width = maxConcurrent; }

OperationQueue::~OperationQueue() {
  cancelAll();
  if (runningQueue == impl_.get()) return;  // its own operation: the others finish on their own
  waitUntilAllFinished();
}

void OperationQueue::setMaxConcurrent(int maxConcurrent) {
  std::lock_guard lock(impl_->mutex);
  impl_->width = maxConcurrent;
  impl_->startWhatFits();
}

int OperationQueue::maxConcurrent() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->width;
}

void OperationQueue::addOperation(std::function<void()> operation) {
  std::lock_guard lock(impl_->mutex);
  impl_->waiting.push_back(std::move(operation));
  impl_->startWhatFits();
}

void OperationQueue::cancelAll() {
  std::deque<std::function<void()>> cancelled;
  std::lock_guard lock(impl_->mutex);
  cancelled.swap(impl_->waiting);
  if (impl_->isIdle()) impl_->finished.notify_all();
  // `cancelled` dies after the lock is let go (declared first): what it holds may call back.
}

std::size_t OperationQueue::operationCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->waiting.size() + impl_->running;
}

bool OperationQueue::isIdle() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->isIdle();
}

void OperationQueue::waitUntilAllFinished() {
  if (runningQueue == impl_.get()) {
    log("dispatch", "waitUntilAllFinished from the queue's own operation refused");
    return;
  }
  std::unique_lock lock(impl_->mutex);
  impl_->finished.wait(lock, [this] { return impl_->isIdle(); });
}

namespace {

// Ends a detached thread's job as the thread's last thread-local object: made before the job runs,
// it is destroyed after every thread-local the job made (a cached formatter, a drawing stack), so
// none of them is still going while the program's end, which waits for the count, destroys the
// statics they use.
struct EndsJobAtThreadExit {
  ~EndsJobAtThreadExit() { background_work::jobEnded(); }
};

}  // namespace

void detachThread(std::function<void()> body) {
  background_work::jobGiven();
  std::thread([body = std::move(body)]() mutable {
    thread_local EndsJobAtThreadExit endsJob;
    (void)endsJob;
    runGuarded(body);
    body = nullptr;  // its captures go before the job counts as ended
  }).detach();
}

}  // namespace platform
