#pragma once
// A synchronous test whether the internet can be reached.

class CvnNetwork {
 public:
  // YES when the internet route is reachable now, by Wi-Fi or by the mobile network.
  static bool isNetEnable();
};
