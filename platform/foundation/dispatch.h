#pragma once
// Work off the main thread: a shared concurrent queue, serial queues, operation queues of a set
// width and detached threads. Workers only compute; they hand results back with
// RunLoop::main().post(...). All operations here may be called from any thread.
//
// Once-only creation needs nothing of ours: a function-local static or std::call_once does it.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The lock kinds the application names: a plain one, and a recursive one for state that is
// updated again from inside its own update.
using Lock = std::mutex;
using RecursiveLock = std::recursive_mutex;

class DispatchQueue {
 public:
  // The shared concurrent queue: its blocks run on worker threads, several at a time.
  static DispatchQueue& global();
  // A serial queue: its blocks run one at a time, in the order given, on worker threads.
  explicit DispatchQueue(std::string label);
  // Waits for the blocks already given to run (unless called from one of them).
  ~DispatchQueue();

  const std::string& label() const;
  void async(std::function<void()> block);
  // Runs the block on the calling thread once every block given before it has run; on the global
  // queue it runs at once. Calling it from a block of the same serial queue would wait forever, so
  // that is refused with a log line.
  void sync(std::function<void()> block);

  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;

 private:
  struct Impl;
  struct ConcurrentTag {};
  DispatchQueue(std::string label, ConcurrentTag);
  std::shared_ptr<Impl> impl_;
};

class OperationQueue {
 public:
  // Runs at most maxConcurrent operations at a time, started in the order added; a width below 1
  // leaves the limit to the worker pool.
  explicit OperationQueue(int maxConcurrent);
  // Cancels what has not started and waits for what is running (unless called from one of them).
  ~OperationQueue();

  // Takes effect at once: a wider queue starts waiting operations now; a narrower one lets the
  // running ones finish and starts no more until it is under the new width.
  void setMaxConcurrent(int maxConcurrent);
  int maxConcurrent() const;
  void addOperation(std::function<void()> operation);
  // Drops the operations that have not started; running ones finish.
  void cancelAll();
  // Operations waiting or running.
  std::size_t operationCount() const;
  bool isIdle() const;
  // Blocks until nothing waits or runs. Refused with a log line from one of its own operations.
  void waitUntilAllFinished();

  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// Runs the body on a new thread of its own that nobody joins; it counts as background work
// (background_work.h), so the program's end waits for it.
void detachThread(std::function<void()> body);

}  // namespace platform
