/*
 * Keeps one process-wide clock behind a mutex and turns its readings into the units callers ask
 * for. Each free function takes shared ownership of the installed clock under the lock, then reads
 * it after the lock is released. The manual clock guards its wall and monotonic readings with its
 * own mutex, so the two change together.
 */
#include "platform/foundation/clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace platform {

namespace {

// 31 years with 8 leap days are 11323 days of 86400 seconds.
constexpr double kSince1970To2001 = 978307200.0;

// Never destroyed: a background job may still read the time while the program's statics go.
std::mutex& installMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::shared_ptr<Clock>& installedClock() {
  static auto* clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
  return *clock;
}

// The installed clock, held for one reading, so that a clock installed meanwhile on another thread
// does not take the one being read away.
std::shared_ptr<Clock> heldClock() {
  std::lock_guard lock(installMutex());
  return installedClock();
}

}  // namespace

// The reference does not keep the clock alive, so it must not be used once another install may
// have released that clock.
Clock& Clock::current() {
  std::lock_guard lock(installMutex());
  return *installedClock();
}

void Clock::install(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(installMutex());
  installedClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

double SystemClock::now() const {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

double SystemClock::monotonic() const {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

// Held through a shared pointer, so copies of a ManualClock show and move the same time.
struct ManualClock::State {
  mutable std::mutex mutex;
  double now = 0;
  double monotonic = 0;
};

ManualClock::ManualClock(double since1970) : state_(std::make_shared<State>()) { state_->now = since1970; }

double ManualClock::now() const {
  std::lock_guard lock(state_->mutex);
  return state_->now;
}

double ManualClock::monotonic() const {
  std::lock_guard lock(state_->mutex);
  return state_->monotonic;
}

void ManualClock::set(double since1970) {
  std::lock_guard lock(state_->mutex);
  // Must run before the wall clock is overwritten, as it needs the old value: going from 1000 to
  // 1090 adds 90, going back adds nothing.
  if (since1970 > state_->now) state_->monotonic += since1970 - state_->now;
  state_->now = since1970;
}

void ManualClock::advance(double seconds) {
  std::lock_guard lock(state_->mutex);
  state_->now += seconds;
  if (seconds > 0) state_->monotonic += seconds;
}

double nowSince1970() { return heldClock()->now(); }

std::uint32_t nowSince1970Whole() {
  double now = nowSince1970();
  // Negative values cannot be converted to an unsigned type, so times before 1970 become 0; 12.9
  // becomes 12.
  return now <= 0 ? 0u : static_cast<std::uint32_t>(std::floor(now));
}

double nowSince2001() { return nowSince1970() - kSince1970To2001; }

// Rounding keeps a product that lands just under a whole microsecond from losing one.
std::int64_t nowMicroseconds() { return static_cast<std::int64_t>(std::llround(nowSince1970() * 1e6)); }

double monotonicSeconds() { return heldClock()->monotonic(); }

}  // namespace platform
