#pragma once
// The missing-value marker of the weather records and its tests, and whether the device shows
// times in the 24-hour form. Stateless; main thread (the 24-hour test formats with the current
// locale).

#include "platform/foundation/value.h"

class WeatherUtility {
 public:
  // Stands for no value in the weather records.
  static constexpr int kMissingValue = 99999999;

  // Neither 0 nor the marker.
  static bool isValidateInterger(int value);
  static bool isInValidateInterger(int value);
  // The marker for nil, null, the empty text and the text "null"; else the integer value.
  static int validateIntegerNumber(const platform::Value& value);
  // Whether the locale's short time form shows neither its morning nor its afternoon marker.
  static bool isShow24Hour();
};
