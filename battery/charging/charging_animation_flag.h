#pragma once
// The charging tab's animation flag: YES while the charging tab is on screen and not covered by the
// night screen. The water wave and the stage rings draw and run their frame timers only while it is
// YES, so that a tab nobody sees costs no battery. YES at start.
//
// Every change is announced on the default notification center under kDidChangeNotification (no
// object, no userInfo), so the animated views start or stop their timers at once. Process-wide and
// dropped by the test reset. Main thread only.

class ChargingAnimationFlag {
 public:
  static constexpr const char* kDidChangeNotification = "ChargingViewController.animationFlag.didChange";

  static bool isOn();
  // Announces only a change.
  static void set(bool on);
};
