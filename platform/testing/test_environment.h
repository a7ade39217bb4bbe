#pragma once
// What every test gets from the test program: a manual clock installed as the process clock, and
// a fresh temporary application home that is removed afterwards. Singletons registered with
// platform::registerReset are reset after each test.

#include <functional>
#include <string>

#include "platform/foundation/clock.h"

namespace platform::testing {

// The manual clock of the running test (starts at 2023-11-14 22:13:20 UTC).
ManualClock& clock();
// Ends the running test's state as the test's end does (its background jobs finished, the reset
// singletons reset, its home removed) and begins a new one as its start does: a new manual clock at
// the same time and a new empty home. For a test that starts the program afresh many times.
void startOver();
// Runs the step at the start of every test, once its clock and home are in place, and again at each
// startOver(): a setting that a test program gives all its tests and that the reset at a test's end
// takes away. Given before the tests run (from a static initialiser).
void atEveryStart(std::function<void()> step);
// The running test's own temporary folder, used as the application home.
const std::string& homePath();
// The repository's resources folder.
const std::string& resourcesPath();
// A new empty folder of the running test, removed at the test's end as its home is.
std::string makeTemporaryFolder();

}  // namespace platform::testing
