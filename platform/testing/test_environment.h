#pragma once
// What every test gets from the test program: a manual clock installed as the process clock, and
// a fresh temporary application home that is removed afterwards. Singletons registered with
// platform::registerReset are reset after each test.

#include <string>

#include "platform/foundation/clock.h"

namespace platform::testing {

// The manual clock of the running test (starts at 2023-11-14 22:13:20 UTC).
ManualClock& clock();
// The running test's own temporary folder, used as the application home.
const std::string& homePath();
// The repository's resources folder.
const std::string& resourcesPath();
// A new empty folder under the system's temporary folder; the caller removes it.
std::string makeTemporaryFolder();

}  // namespace platform::testing
