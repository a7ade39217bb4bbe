/*
 * Reads device profiles from a property list into DeviceProfile values. The load function fetches
 * the resource and passes it to deviceProfileFromDictionary, which finds the model's entry and has
 * readProfile take its keys through a ProfileReader. A profile is built aside and handed over only
 * when complete, so a failed call leaves the caller's profile as it was. The reason for a failure
 * travels back as a text through the optional error pointer.
 */
#include "platform/device/device_profile.h"

#include <algorithm>

#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"

namespace platform {

namespace {

constexpr const char* kProfilesResource = "device-profiles";
// A terabyte: more than any phone, and far from overflowing the shift to bytes.
constexpr double kMostMemoryMB = 1 << 20;
// A petabyte of storage, as far from overflowing.
constexpr double kMostStorageGB = 1 << 20;

// Reads the entry's keys one by one; the first key of the wrong kind stops the reading with a
// message naming it, so that a mistyped profile never half-applies.
class ProfileReader {
 public:
  // Keeps a reference to the entry and a view of the model, so both must outlive the reader.
  ProfileReader(const Dictionary& entry, std::string_view model) : entry_(entry), model_(model) {}

  bool text(const char* key, std::string& out) {
    Value v = valueFor(entry_, key);
    // A missing key counts as success and leaves out untouched; this is how the defaults set in
    // DeviceProfile survive. The other readers do the same.
    if (v.isNil()) return true;
    if (!v.isText()) return fail(key, "a text");
    out = v.text();
    return true;
  }

  bool number(const char* key, double& out) {
    Value v = valueFor(entry_, key);
    if (v.isNil()) return true;
    // Integers and reals are both accepted, but zero is refused like a negative number, so a 0 in
    // a profile cannot stand for a value left out.
    if (!(v.isInteger() || v.isReal()) || v.doubleValue() <= 0) return fail(key, "a positive number");
    out = v.doubleValue();
    return true;
  }

  bool flag(const char* key, bool& out) {
    Value v = valueFor(entry_, key);
    if (v.isNil()) return true;
    if (!v.isBool()) return fail(key, "a boolean");
    out = v.boolValue();
    return true;
  }

  bool texts(const char* key, std::vector<std::string>& out) {
    Value v = valueFor(entry_, key);
    if (v.isNil()) return true;
    if (!v.isArray()) return fail(key, "an array of texts");
    // Gathered aside, so that a wrong item late in the array does not leave half a list in out.
    std::vector<std::string> items;
    for (const Value& item : v.arrayItems()) {
      if (!item.isText()) return fail(key, "an array of texts");
      items.push_back(item.text());
    }
    out = std::move(items);
    return true;
  }

  bool processes(std::vector<SimulatedProcess>& out) {
    Value v = valueFor(entry_, "Processes");
    if (v.isNil()) return true;
    if (!v.isArray()) return fail("Processes", "an array of dictionaries");
    std::vector<SimulatedProcess> items;
    for (const Value& item : v.arrayItems()) {
      if (!item.isDictionary()) return fail("Processes", "an array of dictionaries");
      // The nested reader uses the same model, so its messages name the same profile. It has its
      // own error text, which must be copied out on failure.
      ProfileReader inner(item.dictionaryItems(), model_);
      SimulatedProcess process;
      if (!inner.text("Name", process.name) || !inner.number("MinutesAgo", process.minutesAgo) ||
          !inner.number("ResidentMB", process.residentMB)) {
        error_ = inner.error_;
        return false;
      }
      // A missing Name passes text() as optional, so the requirement is enforced here.
      if (process.name.empty()) return fail("Processes", "dictionaries with a Name");
      items.push_back(std::move(process));
    }
    out = std::move(items);
    return true;
  }

  bool idiom(UserInterfaceIdiom& out) {
    // Stays empty when the key is missing, which then selects the phone.
    std::string name;
    if (!text("Idiom", name)) return false;
    if (name.empty() || name == "phone") {
      out = UserInterfaceIdiom::Phone;
    } else if (name == "pad") {
      out = UserInterfaceIdiom::Pad;
    } else {
      return fail("Idiom", "\"phone\" or \"pad\"");
    }
    return true;
  }

  bool carrier(CarrierInfo& out) {
    Value v = valueFor(entry_, "Carrier");
    if (v.isNil()) return true;
    if (!v.isDictionary()) return fail("Carrier", "a dictionary");
    ProfileReader inner(v.dictionaryItems(), model_);
    // Writes straight into out, so a wrong later key leaves the earlier ones filled in;
    // readProfile then discards its whole local profile.
    bool ok = inner.text("Name", out.carrierName) && inner.text("MobileCountryCode", out.mobileCountryCode) &&
              inner.text("MobileNetworkCode", out.mobileNetworkCode) &&
              inner.text("ISOCountryCode", out.isoCountryCode);
    if (!ok) error_ = inner.error_;
    return ok;
  }

  const std::string& error() const { return error_; }

 private:
  bool fail(const char* key, const char* expected) {
    error_ = "device profile " + std::string(model_) + ": " + key + " must be " + expected;
    return false;
  }

  const Dictionary& entry_;
  std::string_view model_;
  std::string error_;
};

bool readProfile(const Dictionary& entry, std::string_view model, DeviceProfile& out, std::string& error) {
  // Starts from the defaults; out is assigned only after the last check.
  DeviceProfile p;
  p.modelIdentifier = std::string(model);
  double memoryMB = 0;
  double storageGB = 0;
  ProfileReader r(entry, model);
  // The && chain stops at the first failing key, so r.error() describes that key.
  bool ok = r.text("Model", p.model) && r.text("LocalizedModel", p.localizedModel) && r.text("Name", p.name) &&
            r.text("SystemName", p.systemName) && r.text("SystemVersion", p.systemVersion) &&
            r.number("ScreenWidth", p.screenWidth) && r.number("ScreenHeight", p.screenHeight) &&
            r.number("ScreenScale", p.screenScale) && r.number("ScreenInches", p.screenInches) &&
            r.idiom(p.idiom) && r.flag("HasFlash", p.hasFlash) && r.texts("URLSchemes", p.urlSchemes) &&
            r.carrier(p.carrier) && r.flag("Jailbroken", p.jailbroken) && r.number("MemoryMB", memoryMB) &&
            r.number("StorageGB", storageGB) && r.processes(p.processes);
  // A value left out is still 0 here and stays 0, which means the machine's own memory. The cast
  // drops any fraction of a MiB, and the cap keeps the result at 2^40 bytes or less.
  p.physicalMemoryBytes = static_cast<std::uint64_t>(std::min(memoryMB, kMostMemoryMB)) << 20;
  // Multiplied before the cast, so fractions count: 12.5 gives 13421772800 bytes. The cap limits
  // the result to 2^50.
  p.storageBytes = static_cast<std::uint64_t>(std::min(storageGB, kMostStorageGB) * (1 << 30));
  if (!ok) {
    error = r.error();
    return false;
  }
  if (p.model.empty()) {
    error = "device profile " + std::string(model) + ": Model is missing";
    return false;
  }
  // This must come before the name's fallback, so that a profile with only Model set to \"iPhone\"
  // is also named \"iPhone\".
  if (p.localizedModel.empty()) p.localizedModel = p.model;
  if (p.name.empty()) p.name = p.localizedModel;
  out = std::move(p);
  return true;
}

Value readProfiles(std::string* error) {
  std::string path = Resources::pathForResource(kProfilesResource, "plist");
  Value profiles = path.empty() ? Value() : readPropertyList(path, PropertyListRoot::Dictionary);
  if (profiles.isNil() && error) {
    *error = path.empty() ? "no device-profiles.plist among the resources"
                          : "device profiles " + path + " cannot be read as a dictionary";
  }
  return profiles;
}

}  // namespace

bool deviceProfileFromDictionary(const Value& profiles, std::string_view modelIdentifier, DeviceProfile& out,
                                 std::string* error) {
  std::string reason;
  Value entry = profiles[modelIdentifier];
  if (!entry.isDictionary()) {
    // Tells a model that is not listed from one whose entry is of the wrong kind.
    reason = entry.isNil() ? "no device profile for " + std::string(modelIdentifier)
                           : "device profile " + std::string(modelIdentifier) + " is not a dictionary";
  } else if (readProfile(entry.dictionaryItems(), modelIdentifier, out, reason)) {
    return true;
  }
  if (error) *error = reason;
  return false;
}

bool loadDeviceProfile(std::string_view modelIdentifier, DeviceProfile& out, std::string* error) {
  Value profiles = readProfiles(error);
  // When the resource cannot be read, the second call is skipped and the error from readProfiles
  // stands.
  return !profiles.isNil() && deviceProfileFromDictionary(profiles, modelIdentifier, out, error);
}

std::vector<std::string> availableDeviceProfiles() {
  std::vector<std::string> names;
  Value profiles = readProfiles(nullptr);
  // Only the keys are taken and the entries are not checked, so a model listed here can still be
  // refused by loadDeviceProfile.
  for (const auto& [name, entry] : profiles.dictionaryItems()) names.push_back(name);
  return names;
}

}  // namespace platform
