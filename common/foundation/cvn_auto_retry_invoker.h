#pragma once
// Calls an operation again at a fixed interval until it reports success or its tries are used up.
// The first try runs at once, inside the start call; the later ones are delayed calls of the main
// loop (the only loop that runs them here), so they run on the main thread. The pending call holds
// the invoker, so it lives until it finishes and ends when no further try is scheduled (or when the
// main loop is reset with the call still pending).

#include <climits>
#include <functional>
#include <memory>

#include "platform/foundation/value.h"

class CvnAutoRetryInvoker : public std::enable_shared_from_this<CvnAutoRetryInvoker> {
 public:
  // The target's operation given the user info; true reports success.
  using Operation = std::function<bool(const platform::Value& userInfo)>;

  static void startWithTimeInterval(double interval, Operation operation, int maxTryTimes, platform::Value userInfo);
  static void startWithTimeInterval(double interval, Operation operation, int maxTryTimes);
  static void startWithTimeInterval(double interval, Operation operation);

  // initWithTimeInterval:target:selector:maxTryTimes:userInfo:
  CvnAutoRetryInvoker(double interval, Operation operation, int maxTryTimes, platform::Value userInfo);

  CvnAutoRetryInvoker(const CvnAutoRetryInvoker&) = delete;
  CvnAutoRetryInvoker& operator=(const CvnAutoRetryInvoker&) = delete;

 private:
  // One try: finishes when the tries were already used up, on success, or when this was the last.
  void _start();
  // A missing operation counts as success.
  bool _executeFunc();

  Operation _operation;
  int _maxTryTimes;
  int _tryTimes = 0;
  platform::Value _userInfo;
  double _interval;
};
