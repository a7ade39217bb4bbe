/*
 * Finds the carrier in the user defaults or, failing that, in the device profile, and treats a
 * carrier with every field empty as no SIM card.
 */
#include "platform/device/carrier.h"

#include "platform/device/device.h"
#include "platform/foundation/user_defaults.h"

namespace platform {

namespace {

std::optional<CarrierInfo> configured() {
  UserDefaults& defaults = UserDefaults::standard();
  auto text = [&](const char* key) { return defaults.stringForKey(key); };
  auto name = text(Carrier::kNameDefault);
  auto country = text(Carrier::kMobileCountryCodeDefault);
  auto network = text(Carrier::kMobileNetworkCodeDefault);
  auto iso = text(Carrier::kISOCountryCodeDefault);
  // One key is enough to replace the profile's carrier whole: the unset fields become empty and
  // are not filled from the profile.
  if (!name && !country && !network && !iso) return std::nullopt;
  return CarrierInfo{name.value_or(""), country.value_or(""), network.value_or(""), iso.value_or("")};
}

}  // namespace

std::optional<CarrierInfo> Carrier::current() {
  CarrierInfo carrier = configured().value_or(Device::current().profile().carrier);
  // Defaults set to empty strings end here too, hiding a carrier that the profile gives.
  if (carrier == CarrierInfo{}) return std::nullopt;
  return carrier;
}

}  // namespace platform
