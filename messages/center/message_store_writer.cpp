// The writer of the message store's file (MessageStoreWriter): a short list at once, a long one on
// its serial queue, only the newest list written.

#include "messages/center/message_store_file.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/foundation/background_work.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

using platform::Array;
using platform::Value;

MessageStoreWriter::MessageStoreWriter(WriteFile writeFile) : writeFile_(std::move(writeFile)) {}

bool MessageStoreWriter::isNewest(const std::string& path, const Array& messages) const {
  // Messages untouched since share their values, so the comparison stops at each one's identity.
  return state_->newest && state_->newest->path == path && state_->newest->messages == messages;
}

bool MessageStoreWriter::write(const std::string& path, Array messages, std::size_t estimatedBytes) {
  std::unique_lock lock(state_->mutex);
  if (isNewest(path, messages)) return true;
  const std::uint64_t generation = ++state_->given;
  if (!state_->waiting && !state_->writing && estimatedBytes <= kWriteAtOnceBytes) {
    const bool written = writeFile_(path, messages, {});
    std::vector<Waiter> served;
    if (written) {
      state_->newest = Job{path, std::move(messages), estimatedBytes, generation};
      served = state_->noteFileHolds(generation);
    } else {
      state_->newest.reset();
    }
    lock.unlock();
    tellWaiters(std::move(served));
    return written;
  }
  const bool joinsWaitingList = state_->waiting.has_value();
  state_->newest = Job{path, messages, estimatedBytes, generation};
  state_->waiting = Job{path, std::move(messages), estimatedBytes, generation};
  if (joinsWaitingList) return true;
  lock.unlock();
  queue_.async([state = state_, writeFile = writeFile_] { writeWaiting(*state, writeFile); });
  return true;
}

void MessageStoreWriter::noteWritten(const std::string& path, Array messages) {
  std::vector<Waiter> served;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->waiting || state_->writing) return;
    state_->newest = Job{path, std::move(messages), 0, ++state_->given};
    served = state_->noteFileHolds(state_->given);
  }
  tellWaiters(std::move(served));
}

void MessageStoreWriter::whenWritten(std::function<void()> written) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->written < state_->given) {
      state_->waiters.push_back(Waiter{state_->given, std::move(written)});
      return;
    }
  }
  written();
}

std::vector<MessageStoreWriter::Waiter> MessageStoreWriter::State::noteFileHolds(std::uint64_t generation) {
  written = std::max(written, generation);
  std::vector<Waiter> served;
  std::erase_if(waiters, [this, &served](Waiter& waiter) {
    if (waiter.generation > written) return false;
    served.push_back(std::move(waiter));
    return true;
  });
  return served;
}

void MessageStoreWriter::tellWaiters(std::vector<Waiter> waiters) {
  for (Waiter& waiter : waiters) platform::RunLoop::main().post(std::move(waiter.written));
}

void MessageStoreWriter::applicationEnds() {
  std::unique_lock lock(state_->mutex);
  state_->applicationEnds = true;
  const State& state = *state_;
  state_->awaitedStopped.wait_for(lock, std::chrono::duration<double>(kPutInPlaceWaitSeconds),
                                  [&state] { return !state.awaitedGoesOn; });
}

bool MessageStoreWriter::goesOnAtEnd(State& state, const Job& job) {
  const bool finishing = platform::background_work::isFinishing();
  std::lock_guard lock(state.mutex);
  const bool awaited =
      std::ranges::any_of(state.waiters, [&job](const Waiter& waiter) { return waiter.generation <= job.generation; });
  // Whoever waits for the list to be in the file could no longer note it once the main loop has
  // had its last turns: written, the next launch would take the list a second time.
  bool goesOn = true;
  if (finishing || state.applicationEnds) {
    goesOn = !awaited && (!finishing || (!state.waiting && job.estimatedBytes <= kWriteAtEndBytes));
  }
  state.awaitedGoesOn = goesOn && awaited;
  state.awaitedStopped.notify_all();
  return goesOn;
}

void MessageStoreWriter::writeWaiting(State& state, const WriteFile& writeFile) {
  Job job;
  {
    std::lock_guard lock(state.mutex);
    job = std::move(*state.waiting);
    state.waiting.reset();
    state.writing = true;
  }
  bool left = false;
  const message_store::GoOn goOn = [&state, &job, &left] {
    left = left || !goesOnAtEnd(state, job);
    return !left;
  };
  const bool written = goOn() && writeFile(job.path, job.messages, goOn);
  if (left) {
    platform::log("messages", "the program ends: the write of the message store's " +
                                  std::to_string(job.messages.size()) + " messages is left; " + job.path +
                                  " keeps the list written before it");
  }
  std::vector<Waiter> served;
  std::lock_guard lock(state.mutex);
  state.writing = false;
  if (written) served = state.noteFileHolds(job.generation);
  // With no newer list waiting, the one that failed is tried again at the next save.
  if (!written && !state.waiting) state.newest.reset();
  // Told before the application's end stops waiting for this write.
  tellWaiters(std::move(served));
  state.awaitedGoesOn = false;
  state.awaitedStopped.notify_all();
}
