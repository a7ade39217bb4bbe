#include "platform/testing/settle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"

namespace platform::testing {

bool settle() {
  const std::vector<std::string> busy = RunLoop::main().runUntilAtRest(kSettleLimitSeconds);
  if (busy.empty()) return true;
  std::string names;
  for (const std::string& name : busy) names += (names.empty() ? "" : ", ") + name;
  ADD_FAILURE() << "the program did not come to rest in " << kSettleLimitSeconds << " s; still busy: " << names;
  return false;
}

bool settleFor(double seconds, double stepSeconds) {
  if (!settle()) return false;
  for (double moved = 0; moved < seconds;) {
    const double step = std::min(stepSeconds, seconds - moved);
    RunLoop::main().advanceBy(step);
    moved += step;
    if (!settle()) return false;
  }
  return true;
}

}  // namespace platform::testing
