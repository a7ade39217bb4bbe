/*
 * Answers questions about the device from one current profile, mixed with this machine's readings
 * where a profile cannot know the figure. The profile is kept behind a mutex and loaded on the
 * first question; choosing one also passes its schemes, processes and screen size to the parts
 * that use them. Memory and storage take their totals from the profile and their proportions from
 * the machine. Identifiers and battery calls go straight to DeviceIdentifiers and DeviceBattery,
 * so Device itself holds no state.
 */
#include "platform/device/device.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/device/device_battery.h"
#include "platform/device/device_identifiers.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/screen.h"
#include "platform/ui/url_opener.h"

namespace platform {

namespace {

// The profile when the resources cannot give the default one: the same 4-inch phone.
DeviceProfile builtInProfile() {
  // Fields not set here keep the defaults of DeviceProfile.
  DeviceProfile p;
  p.modelIdentifier = DeviceProfile::kDefaultModelIdentifier;
  p.model = p.localizedModel = "iPhone";
  return p;
}

// The mutex guards the profile; readers take a copy under it and never keep a reference.
struct ProfileState {
  std::mutex mutex;
  std::optional<DeviceProfile> profile;  // nothing until first asked or set
};

ProfileState& profileState() {
  // Made once, on first use, and never freed, so the pointer held by the reset hook stays valid. A
  // reset only empties the profile, and the next question loads the default again.
  static ProfileState* state = [] {
    auto* s = new ProfileState;
    registerReset("device.profile", [s] {
      std::lock_guard lock(s->mutex);
      s->profile.reset();
    });
    return s;
  }();
  return *state;
}

DeviceProfile defaultProfile() {
  DeviceProfile profile;
  std::string error;
  // Failure is logged and not passed on, so profile() always has something to return.
  if (loadDeviceProfile(DeviceProfile::kDefaultModelIdentifier, profile, &error)) return profile;
  log("device", error + "; using the built-in profile");
  return builtInProfile();
}

// The phone's own user, which its applications run as.
constexpr std::uint32_t kPhoneUserId = 501;
constexpr int kOrdinaryPriority = 20;

// The profile's processes as the phone's process table reads them, by pid in the profile's order.
// Start times count back from when the profile is taken, so the processes have run that long
// whenever the application starts.
std::optional<std::vector<ProcessInfo>> simulatedProcessTable(const std::vector<SimulatedProcess>& processes) {
  // Nothing, rather than an empty table, tells SystemReaders that the profile lists no processes.
  if (processes.empty()) return std::nullopt;
  const double now = nowSince1970();
  std::vector<ProcessInfo> table;
  for (const SimulatedProcess& process : processes) {
    ProcessInfo info;
    // The table's size before the push gives pids 1, 2, 3 and so on.
    info.pid = static_cast<int>(table.size()) + 1;
    info.name = process.name;
    info.priority = kOrdinaryPriority;
    info.uid = kPhoneUserId;
    // Minutes to seconds: a process from 5 minutes ago starts at now - 300.
    info.startTime = now - process.minutesAgo * 60;
    info.residentBytes = static_cast<std::uint64_t>(process.residentMB * 1024 * 1024);
    table.push_back(std::move(info));
  }
  return table;
}

}  // namespace

Device& Device::current() {
  static Device device;
  return device;
}

bool Device::setProfile(std::string_view modelIdentifier, std::string* error) {
  // Loaded into a local first, so a missing or malformed profile leaves the current one untouched.
  DeviceProfile profile;
  if (!loadDeviceProfile(modelIdentifier, profile, error)) return false;
  setProfile(std::move(profile));
  return true;
}

void Device::setProfile(DeviceProfile profile) {
  // What other parts of the platform take from the profile.
  UrlOpener::shared().setInstalledSchemes({profile.urlSchemes.begin(), profile.urlSchemes.end()});
  // These hand-overs read from the profile and so must come before the move at the end. They also
  // run before the mutex is taken, so no other component is called while it is held.
  SystemReaders::setSimulatedProcesses(simulatedProcessTable(profile.processes));
  Screen::setMainBounds(Size{profile.screenWidth, profile.screenHeight});
  ProfileState& s = profileState();
  std::lock_guard lock(s.mutex);
  s.profile = std::move(profile);
}

DeviceProfile Device::profile() const {
  ProfileState& s = profileState();
  {
    // The lock ends with this block because setProfile below takes the same mutex, which is not
    // recursive; holding it across that call would deadlock.
    std::lock_guard lock(s.mutex);
    if (s.profile) return *s.profile;
  }
  DeviceProfile loaded = defaultProfile();
  setProfile(loaded);
  return loaded;
}

std::string Device::modelIdentifier() const { return profile().modelIdentifier; }
std::string Device::model() const { return profile().model; }
std::string Device::localizedModel() const { return profile().localizedModel; }
std::string Device::systemName() const { return profile().systemName; }
std::string Device::systemVersion() const { return profile().systemVersion; }
UserInterfaceIdiom Device::userInterfaceIdiom() const { return profile().idiom; }

std::string Device::name() const { return profile().name; }

bool Device::isJailbroken() const {
  // Testing for nil, not for truth, lets a default set to false override a jailbroken profile.
  Value configured = UserDefaults::standard().objectForKey(kJailbrokenDefault);
  if (!configured.isNil()) return configured.boolValue();
  return profile().jailbroken;
}

std::optional<MemoryStatistics> Device::memoryStatistics() const {
  std::optional<MemoryStatistics> machine = SystemReaders::memoryStatistics();
  const std::uint64_t total = profile().physicalMemoryBytes;
  // Covers three cases: no reading gives nothing, a profile without a total gives the machine's
  // own figures, and a machine total of 0 would otherwise be a divisor.
  if (!machine || total == 0 || machine->physicalBytes == 0) return machine;
  // A 1 GiB profile on a 16 GiB machine gives 1/16, so 160000 free pages become 10000. Page counts
  // are scaled and the page size is left alone.
  const double scale = static_cast<double>(total) / static_cast<double>(machine->physicalBytes);
  auto scaled = [scale](std::uint64_t pages) {
    return static_cast<std::uint64_t>(std::llround(static_cast<double>(pages) * scale));
  };
  MemoryStatistics device = *machine;
  device.physicalBytes = total;
  device.freePages = scaled(machine->freePages);
  device.activePages = scaled(machine->activePages);
  device.inactivePages = scaled(machine->inactivePages);
  device.wiredPages = scaled(machine->wiredPages);
  // Stays unset when the machine does not report it.
  if (machine->availablePages) device.availablePages = scaled(*machine->availablePages);
  return device;
}

std::optional<VolumeStatistics> Device::storageStatistics() const {
  std::optional<VolumeStatistics> volume = SystemReaders::volumeStatistics(Sandbox::current().home());
  // A total of 0 would be the divisor of the free share below.
  if (!volume || volume->totalBytes == 0) return std::nullopt;
  const std::uint64_t capacity = profile().storageBytes;
  const std::uint64_t total = capacity != 0 ? capacity : volume->totalBytes;
  // With 100 GB available of 400 GB the share is 0.25, so a 16 GB profile shows 4 GB free. The cap
  // at 1 keeps the free figure from exceeding the total.
  const double freeShare =
      std::min(1.0, static_cast<double>(volume->availableBytes) / static_cast<double>(volume->totalBytes));
  const auto free = static_cast<std::uint64_t>(std::llround(static_cast<double>(total) * freeShare));
  return VolumeStatistics{total, free, free};
}

std::string Device::identifierForVendor() const { return DeviceIdentifiers::identifierForVendor(); }
std::string Device::advertisingIdentifier() const { return DeviceIdentifiers::advertisingIdentifier(); }
std::string Device::deviceIdentifier() const { return DeviceIdentifiers::deviceIdentifier(); }

void Device::setBatterySource(std::unique_ptr<BatterySource> source) {
  // Ownership of the source passes to the shared DeviceBattery.
  DeviceBattery::shared().setSource(std::move(source));
}

bool Device::isBatteryMonitoringEnabled() const { return DeviceBattery::shared().isMonitoringEnabled(); }
void Device::setBatteryMonitoringEnabled(bool enabled) { DeviceBattery::shared().setMonitoringEnabled(enabled); }
float Device::batteryLevel() const { return DeviceBattery::shared().level(); }
BatteryState Device::batteryState() const { return DeviceBattery::shared().state(); }

}  // namespace platform
