#pragma once
// The one way a test waits for the program. settle() runs the main loop until nothing is left that
// can still reach it: no background job queued or running, no HTTP transfer running or answered
// and not yet told, no web engine page or answer outstanding, no loopback server request in flight,
// and nothing due on the main loop at the clock's time. It never moves the manual clock: a test that
// needs time to pass moves it (advanceBy) and settles again. Past its bound of real time it fails
// the running test, naming what is still busy, and returns false.

namespace platform::testing {

// Real seconds settle() waits before it fails: far above what the slowest suite needs at rest on a
// machine loaded to forty, so reaching it means work that never ends.
inline constexpr double kSettleLimitSeconds = 120;

bool settle();
// Moves the clock by that many seconds, settling before and after each step of at most stepSeconds,
// so that replies that come back between steps act at the time they would have.
bool settleFor(double seconds, double stepSeconds = 0.5);

}  // namespace platform::testing
