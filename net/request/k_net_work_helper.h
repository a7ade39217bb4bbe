#pragma once
// Whether the phone has a network, and whether it is a Wi-Fi one, read once at the moment of the
// call: each question starts a reachability reading of the internet route and stops it again.
//
// Main thread.

class kNetWorkHelper {
 public:
  static kNetWorkHelper& Instance();

  // Any route to the internet.
  bool IsHaveNetWork() const;
  // A route that is not the cellular network.
  bool IsWifiWorking() const;
};
