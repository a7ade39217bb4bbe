#pragma once
// The medal event source as a screen reports to it: the use of a screen, by the number its medal
// rules know it by, and a feedback by its channel. Unlinked, nothing is counted, and the first
// report logs that the port is unlinked. Main thread only.

#include <string>

#include "common/ports/ports.h"

// The screens that report their use, by the number the medals' function-use event carries. The
// numbers are fixed: server-defined medal rules name them.
enum MedalFunction : int {
  MedalFunctionNone = -1,
  MedalFunctionState = 0,
  MedalFunctionCharging = 1,
  MedalFunctionClear = 2,
  MedalFunctionMarket = 3,
  MedalFunctionMore = 4,
  MedalFunctionSystem = 5,
  MedalFunctionAppChargingRank = 6,
  MedalFunctionChargingHistory = 7,
  MedalFunctionMessageCenter = 8,
  MedalFunctionSettings = 9,
};

class MedalEventsPort {
 public:
  virtual ~MedalEventsPort() = default;
  // `MedalDataSource::onUseSystemFuction:`; unlinked: not counted.
  virtual void onUseSystemFuction(int /*function*/) {}
  // `MedalDataSource::onFeedBackByChannel:` ("feedback.email", "feedback.weixin"); unlinked: not counted.
  virtual void onFeedBackByChannel(const std::string& /*channel*/) {}
};

ports::PortSlot<MedalEventsPort>& medalEventsPort();
