#pragma once
// While the phone charges and the application runs in the background, the push server is told when
// the charge is expected to end: one GET to the push server's "/rpc/ios/active" with the push
// token, the time left plus 600 s and the device's identity. The application shell calls
// startPostChargingInfoToServer 100 s after each entry into the background.
//
// At most one report every 3600 s, or every 600 s once the level moved by 0.2 or more since the
// last one. The last report's time and level are kept in the user defaults ("userDefaultSaveTime",
// "userDefaultSaveBatteryLevel") and move only when the server took the report, so a report that
// failed is sent again at the next chance.
//
// Main thread only.

#include <optional>
#include <string>

#include "platform/foundation/value.h"

class PostChargingInfoToServer {
 public:
  // Sends the report when one is due and a charging stage runs.
  static void startPostChargingInfoToServer();
  static bool isNeedPostChargingInfoToServer();
  // Sends the report; the stored time and level move when the server answers with success.
  static void postChargingInfoToServer();
  static void setPostTimeAndLevelToDefault();
  // The stored level, 0 when there is none.
  static float getBatteryLebelFromDefault();
  static std::optional<platform::Date> getPostTimeFromDefault();
};
