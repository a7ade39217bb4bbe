#pragma once
// What the application may learn about the phone it runs on, taken from a device profile: the model,
// the system version, the screen, the camera flash, the installed applications' URL schemes, the
// carrier and whether the phone is jailbroken.
//
// The profiles live in the resource "device-profiles.plist": a dictionary from model identifier to a
// dictionary of the keys below (every key but "Model" may be left out and then takes the default).
//
//   Model            text      "iPhone", "iPod touch", "iPad"
//   LocalizedModel   text      defaults to Model
//   Name             text      the name its owner gave the device, defaults to LocalizedModel
//   SystemName       text      defaults to "iPhone OS"
//   SystemVersion    text      defaults to "7.0.4"
//   ScreenWidth      number    points, defaults to 320
//   ScreenHeight     number    points, defaults to 568
//   ScreenScale      number    pixels per point, defaults to 2
//   ScreenInches     number    the diagonal, defaults to 4
//   Idiom            text      "phone" (default) or "pad"
//   HasFlash         bool      whether the back camera has a flash, defaults to YES
//   URLSchemes       array     the URL schemes of the applications installed on the phone
//   Carrier          dict      Name, MobileCountryCode, MobileNetworkCode, ISOCountryCode texts
//   Jailbroken       bool      defaults to NO
//   MemoryMB         number    the memory the device has, in MiB; left out, the pages read this
//                              machine's own memory
//   StorageGB        number    the device's storage capacity, in GiB; left out, the pages read the
//                              size of the volume holding the application's home
//   Processes        array     the processes the simulated phone runs, each a dictionary of Name
//                              (text), MinutesAgo (how long before the profile was taken it
//                              started) and ResidentMB (numbers); left out, the process table is
//                              this machine's own

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

enum class UserInterfaceIdiom { Phone = 0, Pad = 1 };

struct CarrierInfo {
  std::string carrierName;
  std::string mobileCountryCode;
  std::string mobileNetworkCode;
  std::string isoCountryCode;

  friend bool operator==(const CarrierInfo&, const CarrierInfo&) = default;
};

struct SimulatedProcess {
  std::string name;
  double minutesAgo = 0;
  double residentMB = 0;

  friend bool operator==(const SimulatedProcess&, const SimulatedProcess&) = default;
};

struct DeviceProfile {
  // The model the application starts with when nothing else is chosen: a 4-inch phone, the screen
  // the application's layouts are mostly drawn for.
  static constexpr const char* kDefaultModelIdentifier = "iPhone5,2";

  std::string modelIdentifier;
  std::string model;
  std::string localizedModel;
  std::string name;  // what the device's owner called it: the device page shows it
  std::string systemName = "iPhone OS";
  std::string systemVersion = "7.0.4";
  double screenWidth = 320;
  double screenHeight = 568;
  double screenScale = 2;
  double screenInches = 4;
  UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
  bool hasFlash = true;
  std::vector<std::string> urlSchemes;
  CarrierInfo carrier;  // all empty: no SIM card
  bool jailbroken = false;
  std::uint64_t physicalMemoryBytes = 0;  // 0: this machine's own
  std::uint64_t storageBytes = 0;         // 0: the home volume's own size
  std::vector<SimulatedProcess> processes;  // empty: this machine's own table

  // The screen's pixel size as the phone's preferred screen mode gives it (640 x 1136 on 4 inches).
  double pixelWidth() const { return screenWidth * screenScale; }
  double pixelHeight() const { return screenHeight * screenScale; }
};

// The profile for the model from a profiles dictionary; false with the reason in error when the
// model is not there or its entry is not a well-formed profile.
bool deviceProfileFromDictionary(const Value& profiles, std::string_view modelIdentifier, DeviceProfile& out,
                                 std::string* error = nullptr);

// The same from the application's "device-profiles.plist" resource.
bool loadDeviceProfile(std::string_view modelIdentifier, DeviceProfile& out, std::string* error = nullptr);

// The model identifiers the resource offers, sorted; empty when it cannot be read.
std::vector<std::string> availableDeviceProfiles();

}  // namespace platform
