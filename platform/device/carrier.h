#pragma once
// The mobile carrier of the SIM card, from configuration: the user defaults
// "platform.carrier.name", "platform.carrier.mobileCountryCode", "platform.carrier.mobileNetworkCode"
// and "platform.carrier.isoCountryCode" when any of them is set, else the device profile's carrier.
// Neither says anything by default: no SIM card.

#include <optional>

#include "platform/device/device_profile.h"

namespace platform {

class Carrier {
 public:
  static constexpr const char* kNameDefault = "platform.carrier.name";
  static constexpr const char* kMobileCountryCodeDefault = "platform.carrier.mobileCountryCode";
  static constexpr const char* kMobileNetworkCodeDefault = "platform.carrier.mobileNetworkCode";
  static constexpr const char* kISOCountryCodeDefault = "platform.carrier.isoCountryCode";

  // The carrier, or nothing when no SIM card is configured. Thread-safe.
  static std::optional<CarrierInfo> current();
};

}  // namespace platform
