#include "platform/foundation/member_timer.h"

#include <utility>

namespace platform {

MemberTimer::~MemberTimer() { stop(); }

MemberTimer::MemberTimer(MemberTimer&& other) noexcept : timer_(std::move(other.timer_)) {}

MemberTimer& MemberTimer::operator=(MemberTimer&& other) noexcept {
  if (this != &other) {
    stop();
    timer_ = std::move(other.timer_);
  }
  return *this;
}

void MemberTimer::start(double interval, bool repeats, std::function<void(Timer&)> fire) {
  stop();
  timer_ = Timer::schedule(interval, repeats, std::move(fire));
}

void MemberTimer::stop() {
  // Taken out first: the callback being released may hold the very object this member belongs to.
  if (std::shared_ptr<Timer> timer = std::exchange(timer_, nullptr)) timer->invalidate();
}

bool MemberTimer::isRunning() const { return timer_ && timer_->isValid(); }

}  // namespace platform
