/*
 * Reads battery level and state from a tree of power-supply folders and polls it for changes. Each
 * reading finds the battery folder anew, works out the level, then the state, which may need the
 * level when the battery gives no status of its own. Starting takes a first reading without
 * calling back; later polls call back only when the reading differs from the stored one. Files
 * that exist but hold nothing usable are logged and treated as giving no value.
 */
#include "platform/device/sysfs_battery_source.h"

#include <algorithm>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/number_text.h"
#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

// A battery attribute is one short line.
constexpr std::size_t kSysfsAttributeMaximumBytes = 4096;

// Sysfs text ends in a newline, which would make the exact comparisons with words such as
// "Charging" fail. Blanks inside stay, as "Not charging" needs; text of blanks alone becomes
// empty.
std::string trimmed(std::string_view text) {
  const char* blanks = " \t\r\n";
  auto begin = text.find_first_not_of(blanks);
  if (begin == std::string_view::npos) return {};
  auto end = text.find_last_not_of(blanks);
  return std::string(text.substr(begin, end - begin + 1));
}

void reportFault(const std::string& path, const std::string& fault) {
  // The first string joins path and fault, so two different faults of one file give different
  // strings there.
  logOnce("sysfs " + path + " " + fault, "battery", path + ": " + fault);
}

// The trimmed text of the file; nothing, logged, when it exists but cannot be read.
std::optional<std::string> readAttribute(const std::string& path) {
  if (!files::exists(path)) return std::nullopt;
  auto text = files::readText(path, kSysfsAttributeMaximumBytes);
  if (!text) {
    reportFault(path, "cannot be read");
    return std::nullopt;
  }
  return trimmed(*text);
}

// A whole non-negative number from the file; nothing, logged, for garbage.
std::optional<long long> readNumber(const std::string& path) {
  auto text = readAttribute(path);
  if (!text) return std::nullopt;
  std::optional<long long> value = parseWholeNumber<long long>(*text);
  if (!value || *value < 0) {
    // At most 40 characters of the content are quoted, which keeps the message short for a file of
    // up to 4096 bytes.
    reportFault(path, "holds \"" + text->substr(0, 40) + "\", not a number");
    return std::nullopt;
  }
  return value;
}

// now / full of a pair of files such as energy_now and energy_full, when both are there.
std::optional<double> readRatio(const std::string& folder, const char* now, const char* full) {
  // Both files are looked for first, so half a pair is passed over without reading or logging the
  // other half.
  if (!files::exists(folder + "/" + now) || !files::exists(folder + "/" + full)) return std::nullopt;
  auto n = readNumber(folder + "/" + now);
  auto f = readNumber(folder + "/" + full);
  if (!n || !f) return std::nullopt;
  if (*f == 0) {
    reportFault(folder + "/" + full, "is zero");
    return std::nullopt;
  }
  // The charge now can exceed the recorded full value, so the ratio is capped: 5100 over 5000
  // gives 1.0, not 1.02.
  return std::min(1.0, static_cast<double>(*n) / static_cast<double>(*f));
}

double readLevel(const std::string& folder) {
  // Energy is tried before charge, and the whole percent in capacity comes last because it is the
  // coarsest. With none of them usable the level is -1, outside the normal range of 0 to 1.
  if (auto ratio = readRatio(folder, "energy_now", "energy_full")) return *ratio;
  if (auto ratio = readRatio(folder, "charge_now", "charge_full")) return *ratio;
  auto percent = readNumber(folder + "/capacity");
  if (!percent) return -1;
  return std::min(100LL, *percent) / 100.0;
}

BatteryState stateFromStatus(const std::string& status) {
  if (status == "Charging") return BatteryState::Charging;
  if (status == "Full") return BatteryState::Full;
  if (status == "Discharging" || status == "Not charging") return BatteryState::Unplugged;
  return BatteryState::Unknown;
}

// The prefix match also takes types such as USB_C and USB_PD.
bool isExternalSupply(const std::string& type) { return type == "Mains" || type.rfind("USB", 0) == 0; }

// Whether a Mains or USB supply reports power; nothing when none says either way.
std::optional<bool> externalPowerOnline(const std::string& root) {
  std::optional<bool> online;
  for (const std::string& supply : files::list(root)) {
    std::string folder = root + "/" + supply;
    auto type = readAttribute(folder + "/type");
    if (!type || !isExternalSupply(*type)) continue;
    // One supply with power is enough: an offline adapter and an online USB port together give
    // true. A supply without a readable number leaves the answer as it was, so no value at all
    // stays apart from false.
    if (auto value = readNumber(folder + "/online")) online = online.value_or(false) || *value == 1;
  }
  return online;
}

BatteryState readState(const std::string& root, const std::string& folder, double level) {
  std::string statusPath = folder + "/status";
  if (files::exists(statusPath)) {
    auto status = readAttribute(statusPath);
    // Once a status file exists it decides alone: if it cannot be read the state is unknown, and
    // the other supplies are not asked.
    return status ? stateFromStatus(*status) : BatteryState::Unknown;
  }
  auto online = externalPowerOnline(root);
  if (!online) return BatteryState::Unknown;
  if (!*online) return BatteryState::Unplugged;
  // An unknown level of -1 falls below 1.0, so with external power it is reported as charging.
  return level >= 1.0 ? BatteryState::Full : BatteryState::Charging;
}

std::optional<std::string> findBattery(const std::string& root) {
  for (const std::string& supply : files::list(root)) {
    std::string folder = root + "/" + supply;
    if (readAttribute(folder + "/type") == "Battery") return folder;
  }
  return std::nullopt;
}

}  // namespace

// An interval that is zero, negative or not a number fails the comparison and gives way to the
// default.
SysfsBatterySource::SysfsBatterySource(std::string root, double pollInterval)
    : root_(std::move(root)), pollInterval_(pollInterval > 0 ? pollInterval : kDefaultPollInterval) {}

SysfsBatterySource::~SysfsBatterySource() { stop(); }

bool SysfsBatterySource::hasBattery(const std::string& root) { return findBattery(root).has_value(); }

BatteryReading SysfsBatterySource::readNow(const std::string& root) {
  auto folder = findBattery(root);
  // With no battery folder the result is a default reading, so a battery that is removed while
  // polling shows up as a change if the last reading was different.
  if (!folder) return {};
  BatteryReading reading;
  reading.level = readLevel(*folder);
  reading.state = readState(root, *folder, reading.level);
  return reading;
}

void SysfsBatterySource::start(std::function<void()> changed) {
  // Must come before the new callback is stored, because stop clears changed_.
  stop();
  changed_ = std::move(changed);
  reading_ = readNow(root_);
  timer_.start(pollInterval_, true, [this](Timer&) { poll(); });
}

void SysfsBatterySource::stop() {
  timer_.stop();
  changed_ = nullptr;
}

void SysfsBatterySource::poll() {
  BatteryReading now = readNow(root_);
  if (now == reading_) return;
  // Stored before the callback runs, so that code asking for the reading from inside it gets the
  // new one.
  reading_ = now;
  if (changed_) changed_();
}

}  // namespace platform
