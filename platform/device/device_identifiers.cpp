#include "platform/device/device_identifiers.h"

#include <mutex>

#include "platform/crypto/uuid.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"

namespace platform {

namespace {

constexpr const char* kFileName = "device-identifiers.plist";
const KeptPlace identifiersKept([] { return Sandbox::current().libraryPath() + "/" + kFileName; });

std::mutex& fileMutex() {
  static std::mutex mutex;
  return mutex;
}

// Reads the stored identifiers; a file that exists but is no dictionary is moved aside so that the
// new identifiers do not overwrite it unseen.
Value readStored(const std::string& path) {
  if (!files::exists(path)) return Value(Dictionary{});
  Value stored = readPropertyList(path, PropertyListRoot::Dictionary);
  if (stored.isDictionary()) return stored;
  std::string aside = files::moveAside(path);
  log("device", path + " is damaged; moved aside as " + aside);
  return Value(Dictionary{});
}

// The identifier stored under the key, made and stored first when missing. The file is read every
// time rather than cached, so that a change of home gives that home's identifiers.
std::string identifier(const char* key) {
  std::lock_guard lock(fileMutex());
  std::string path = Sandbox::current().libraryPath() + "/" + kFileName;
  Value stored = readStored(path);
  Value existing = stored[key];
  if (existing.isText() && !existing.text().empty()) return existing.text();
  std::string made = crypto::makeUuidString();
  stored.set(key, made);
  std::string error;
  if (!writePropertyList(stored, path, &error)) log("device", "cannot keep the device identifiers: " + error);
  return made;
}

}  // namespace

std::string DeviceIdentifiers::identifierForVendor() { return identifier("identifierForVendor"); }
std::string DeviceIdentifiers::advertisingIdentifier() { return identifier("advertisingIdentifier"); }
std::string DeviceIdentifiers::deviceIdentifier() { return identifier("deviceIdentifier"); }

}  // namespace platform
