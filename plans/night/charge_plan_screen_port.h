#pragma once
// The way from the night screen to the charge-plan list. The list lives with the charge-plan
// screens, which are built on the night screen, so the night screen cannot make it itself: the
// plans' module installs the maker. Until then there is no list to open, and the first call logs
// that the port is unlinked.
//
// Main thread only.

#include <functional>
#include <memory>

#include "common/ports/ports.h"

namespace platform {
class ViewController;
}

class ChargePlanScreenPort {
 public:
  virtual ~ChargePlanScreenPort() = default;
  // Presented over the night screen, the list calls `done` when it closes; without `done` it is
  // pushed on the night-screen settings and pops as any page. Unlinked: null.
  virtual std::shared_ptr<platform::ViewController> makeChargePlanScreen(std::function<void()> /*done*/) {
    return nullptr;
  }
};

ports::PortSlot<ChargePlanScreenPort>& chargePlanScreenPort();
