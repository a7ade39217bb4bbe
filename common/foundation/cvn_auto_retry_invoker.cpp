/*
 * Runs an operation at once and, while it fails, schedules the next try on the main loop. The
 * static starters make a shared invoker that nobody else keeps; the closures of a pending retry
 * are its only owners, so it ends with the last of them.
 */
#include "common/foundation/cvn_auto_retry_invoker.h"

#include "platform/foundation/run_loop.h"

void CvnAutoRetryInvoker::startWithTimeInterval(double interval, Operation operation, int maxTryTimes,
                                                platform::Value userInfo) {
  auto invoker = std::make_shared<CvnAutoRetryInvoker>(interval, std::move(operation), maxTryTimes, std::move(userInfo));
  invoker->_start();
}

void CvnAutoRetryInvoker::startWithTimeInterval(double interval, Operation operation, int maxTryTimes) {
  startWithTimeInterval(interval, std::move(operation), maxTryTimes, platform::Value());
}

void CvnAutoRetryInvoker::startWithTimeInterval(double interval, Operation operation) {
  startWithTimeInterval(interval, std::move(operation), INT_MAX, platform::Value());
}

CvnAutoRetryInvoker::CvnAutoRetryInvoker(double interval, Operation operation, int maxTryTimes,
                                         platform::Value userInfo)
    : _operation(std::move(operation)), _maxTryTimes(maxTryTimes), _userInfo(std::move(userInfo)), _interval(interval) {}

void CvnAutoRetryInvoker::_start() {
  int previous = _tryTimes++;
  // The order matters: the limit is tested before the call, so a maximum of 0 calls nothing, and
  // again after it, so a last failure schedules nothing.
  if (previous >= _maxTryTimes || _executeFunc() || _tryTimes >= _maxTryTimes) return;  // finished
  std::shared_ptr<CvnAutoRetryInvoker> self = shared_from_this();
  auto scheduleRetry = [self] {
    platform::performAfterDelay(self.get(), "_start", {}, self->_interval, [self] { self->_start(); });
  };
  // Off the main thread the request itself is posted, so the delay starts when the main loop
  // handles it.
  if (platform::RunLoop::isMainThread()) {
    scheduleRetry();
  } else {
    platform::RunLoop::main().post(scheduleRetry);
  }
}

bool CvnAutoRetryInvoker::_executeFunc() { return !_operation || _operation(_userInfo); }
