#pragma once
// Timers that always run on the main thread's loop, whichever thread asks for them, and waiting
// that keeps the main loop turning until a condition holds or a time limit passes.
//
// Naming: `NSTimer(CvnExtension)` is the namespace `NSTimer_CvnExtension` and
// `NSThread(CvnExtension)` is `NSThread_CvnExtension` (naming as in array_extensions.h). A target
// and its operation are one callable.

#include <functional>
#include <memory>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"

// What a timer fires: the target's operation, given the timer and the user info.
using CvnTimerAction = std::function<void(platform::Timer&, const platform::Value& userInfo)>;

// One main-thread timer request: the arguments, and the timer once the main thread has made it.
class ScheduledArgs {
 public:
  double interval = 0;
  CvnTimerAction action;
  platform::Value userInfo;
  bool repeats = false;
  std::shared_ptr<platform::Timer> timer;

  // Main thread: makes and schedules the timer from the fields and keeps it in `timer`. The timer
  // holds the action and the user info while it lives.
  void scheduledTimerWithTimeInterval();
};

namespace NSTimer_CvnExtension {

// The new timer, already scheduled on the main loop: from another thread the caller blocks until
// the main thread has made it (so a caller holding a lock the main thread may wait for must not ask),
// on the main thread it is made at once. The loop keeps the timer until it is invalidated or, for a
// one-shot timer, has fired. Null when the main loop was reset before it could make the timer.
std::shared_ptr<platform::Timer> scheduledTimerWithTimeIntervalOnMainThread(double interval, CvnTimerAction action,
                                                                           platform::Value userInfo, bool repeats);

}  // namespace NSTimer_CvnExtension

namespace NSThread_CvnExtension {

using CvnWaitCondition = std::function<bool(const platform::Value& tag)>;

// YES as soon as the condition (given the tag) holds, NO once the clock has passed now + timeout.
// Between checks the main loop runs for the check interval, so its timers, delayed calls and posted
// tasks keep going (under a manual clock the loop moves the clock). Away from the main thread, which
// has no loop of its own here, the thread sleeps for the interval between checks.
bool waitFor(const CvnWaitCondition& condition, double timeout, double checkInterval, const platform::Value& tag);
// A check interval of 0.1 s (the single-precision 0.1, as the phone passes it) and no tag.
bool waitFor(const CvnWaitCondition& condition, double timeout);

}  // namespace NSThread_CvnExtension
