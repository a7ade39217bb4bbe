/*
 * Makes timers on the main loop for callers on any thread, and waits for a condition by checking
 * it at intervals. A timer request travels as a shared ScheduledArgs: the caller fills it, the
 * main thread stores the timer in it, and the caller reads that back after the blocking call.
 */
#include "common/foundation/main_thread_timer.h"

#include <chrono>
#include <thread>

#include "platform/foundation/clock.h"

void ScheduledArgs::scheduledTimerWithTimeInterval() {
  // The callback captures copies of the two fields and not the request, which itself owns the
  // timer, so the two do not keep each other alive.
  timer = platform::Timer::schedule(interval, repeats,
                                    [action = action, userInfo = userInfo](platform::Timer& fired) {
                                      if (action) action(fired, userInfo);
                                    });
}

namespace NSTimer_CvnExtension {

std::shared_ptr<platform::Timer> scheduledTimerWithTimeIntervalOnMainThread(double interval, CvnTimerAction action,
                                                                           platform::Value userInfo, bool repeats) {
  auto args = std::make_shared<ScheduledArgs>();
  args->interval = interval;
  args->action = std::move(action);
  args->userInfo = std::move(userInfo);
  args->repeats = repeats;
  // Waiting is what makes it right to read args->timer on the next line; if the task never ran,
  // the field is still null.
  platform::RunLoop::main().performOnMain([args] { args->scheduledTimerWithTimeInterval(); }, true);
  return args->timer;
}

}  // namespace NSTimer_CvnExtension

namespace NSThread_CvnExtension {

bool waitFor(const CvnWaitCondition& condition, double timeout, double checkInterval, const platform::Value& tag) {
  double deadline = platform::nowSince1970() + timeout;
  // Checked once before the deadline is looked at, so even a zero or negative timeout can succeed.
  if (condition(tag)) return true;
  while (platform::nowSince1970() <= deadline) {
    if (platform::RunLoop::isMainThread()) {
      platform::RunLoop::main().runUntilDate(platform::nowSince1970() + checkInterval);
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double>(checkInterval));
    }
    // Checked after each pause and before the clock, so a condition that came true during a last
    // pause that overran the deadline still counts.
    if (condition(tag)) return true;
  }
  return false;
}

bool waitFor(const CvnWaitCondition& condition, double timeout) {
  return waitFor(condition, timeout, static_cast<double>(0.1f), platform::Value());
}

}  // namespace NSThread_CvnExtension
