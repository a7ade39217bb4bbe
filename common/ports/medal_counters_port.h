#pragma once
// The medal usage counters, as server rules read them under "environment". The medals install it
// from their module; until then there are no counters, every rule reading one is NO, and the first
// call logs that the port is unlinked. Any thread.

#include <memory>

#include "common/ports/ports.h"
#include "platform/foundation/value.h"

class MedalCountersPort {
 public:
  virtual ~MedalCountersPort() = default;
  // A fresh copy of the counters (`MedalEnvironmentMgr` `duplicate`), so that judging a rule
  // changes none of them; unlinked: null.
  virtual std::shared_ptr<platform::ValueObject> countersCopy() const { return nullptr; }
};

ports::PortSlot<MedalCountersPort>& medalCountersPort();
