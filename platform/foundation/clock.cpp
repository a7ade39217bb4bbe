#include "platform/foundation/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace platform {

namespace {

constexpr double kSince1970To2001 = 978307200.0;

std::mutex& installMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Clock>& installedClock() {
  static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

}  // namespace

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

struct ManualClock::State {
  std::atomic<double> now;
};

ManualClock::ManualClock(double since1970) : state_(std::make_shared<State>()) { state_->now = since1970; }

double ManualClock::now() const { return state_->now.load(); }

void ManualClock::set(double since1970) { state_->now = since1970; }

void ManualClock::advance(double seconds) {
  double expected = state_->now.load();
  while (!state_->now.compare_exchange_weak(expected, expected + seconds)) {
  }
}

double nowSince1970() { return Clock::current().now(); }

std::uint32_t nowSince1970Whole() {
  double now = nowSince1970();
  return now <= 0 ? 0u : static_cast<std::uint32_t>(std::floor(now));
}

double nowSince2001() { return nowSince1970() - kSince1970To2001; }

std::int64_t nowMicroseconds() { return static_cast<std::int64_t>(std::llround(nowSince1970() * 1e6)); }

}  // namespace platform
