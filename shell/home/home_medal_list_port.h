#pragma once
// The medal list as the home tab uses it once it has pushed the list: share its first medal. The
// medal screens sit above the home tab and install the port from their module; until then nothing
// is shared, and the first call logs that the port is unlinked. Main thread only.

#include "common/ports/ports.h"

namespace platform {
class ViewController;
}

class HomeMedalListPort {
 public:
  virtual ~HomeMedalListPort() = default;
  // The page the home tab pushed for "MedalTableListViewController".
  virtual void shareFirstMedal(platform::ViewController& /*medalList*/) {}
};

ports::PortSlot<HomeMedalListPort>& homeMedalListPort();
