#pragma once
// Identifiers of this installation of the application, made once from the process's random source
// and kept in the sandbox (Library/device-identifiers.plist), so that they stay the same from launch
// to launch in one home and differ from home to home. A damaged file is moved aside as
// "device-identifiers.plist.damaged" and new identifiers are made. Thread-safe.

#include <string>

namespace platform {

class DeviceIdentifiers {
 public:
  // UUID texts: 36 characters, upper-case hexadecimal digits in groups of 8-4-4-4-12.
  static std::string identifierForVendor();
  static std::string advertisingIdentifier();
  // The phone's unique device identifier, made up here per install.
  static std::string deviceIdentifier();
};

}  // namespace platform
