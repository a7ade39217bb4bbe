#pragma once
// The conversion ping of the ad network: reports that the application was installed and opened.
// A ping that is not repeatable goes out once per installation; which ones went is kept in
// Library/ConversionPings.plist. Recorded (service "conversion") and logged, never sent anywhere.

#include <string>

namespace platform {

class ConversionTracker {
 public:
  static ConversionTracker& shared();

  // Answers whether the ping went out: false for an empty id, or for a ping that is not
  // repeatable and already went out for this id and label.
  bool ping(const std::string& conversionId, const std::string& label, const std::string& value, bool repeatable);

  ConversionTracker(const ConversionTracker&) = delete;
  ConversionTracker& operator=(const ConversionTracker&) = delete;

 private:
  ConversionTracker() = default;
};

}  // namespace platform
