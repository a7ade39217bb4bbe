#pragma once
// What the charging guide decides: which device settings keep the charge-complete bell from
// reaching the person, and whether the guide's banner may be offered now.
//
// Problems are bits: 1 background refresh is not available (from system 7 on), 2 notifications may
// not play a sound, 4 notifications may not show an alert, 8 do-not-disturb is on.
//
// The banner is offered at most 6 times in 30 days, and for each cause (background refresh,
// notifications, do-not-disturb) at most 2 times in 7 days. The stamps of the showings (whole
// seconds since 1970, oldest first) live in the user defaults under
// "chargingGuideViewDisplayTimeObject": "displayAllTime" for every showing and one list per cause;
// a missing dictionary or list counts as empty, and a stamp before 2001 or more than a day after now
// as no showing. They change only when the banner may show.
//
// Class operations only. Main thread.

#include <cstdint>

#include "platform/foundation/value.h"

class ChargingGuideUtility {
 public:
  enum Problem : int { kBackgroundRefresh = 1, kRemotePushSound = 2, kRemotePushAlert = 4, kNoDisturbing = 8 };

  static constexpr const char* kDisplayTimeObjectKey = "chargingGuideViewDisplayTimeObject";
  static constexpr const char* kDisplayAllTime = "displayAllTime";
  static constexpr const char* kDisplayCauseBackgroundRefresh = "displayCauseBackgroundRefresh";
  static constexpr const char* kDisplayCauseRemotePushSound = "displayCauseRemotePushSound";
  static constexpr const char* kDisplayCauseNoDisturbing = "displayCauseNoDisturbing";

  static constexpr int kMostShowings = 6;
  static constexpr int kShowingDays = 30;
  static constexpr int kMostShowingsPerCause = 2;
  static constexpr int kCauseDays = 7;

  // Each answers its bit when the condition fails, else 0.
  static int openBackgroundRefresh();
  static int openRemotePushSound();
  static int openRemotePushAlert();
  static int openNoDisturbing();
  static int getChargingBellRemind();

  // Whether the banner may show now for the device's problems; records the showing when YES.
  static bool needDisplayChargingGuideBanner();
  // The same decision for the given problems.
  static bool needDisplayChargingGuideBannerForProblems(int problems);

  // now − the list's first stamp ≥ days × 86400. The list must not be empty.
  static bool checkTimeInterval(const platform::Array& list, std::int64_t now, int days);
  // The stamps of the list at least `days` old, in list order.
  static platform::Array afterDeadlineObject(const platform::Array& list, std::int64_t now, int days);

  static platform::Value getChargingGuideViewDisplayTimeObject();
  static void setChargingGuideViewDisplayTimeObject(const platform::Value& dictionary);
};
