/*
 * Builds the battery source that an option text names, or picks a default for the machine, and
 * gives states their script names. Bare kinds are compared whole first, and only then are the
 * forms with an argument tried.
 */
#include "platform/device/battery_source.h"

#include <optional>

#include "platform/device/scripted_battery_source.h"
#include "platform/device/simulated_battery_source.h"
#include "platform/device/sysfs_battery_source.h"

namespace platform {

namespace {

// The text after "kind:" when the option starts so, else nothing.
std::optional<std::string_view> argumentOf(std::string_view option, std::string_view kind) {
  // The size test comes first so that option[kind.size()] is in range. "sysfs:" passes with an
  // empty argument, while "sysfs" and "sysfsx:" give nothing.
  if (option.size() <= kind.size() || option.substr(0, kind.size()) != kind || option[kind.size()] != ':') {
    return std::nullopt;
  }
  return option.substr(kind.size() + 1);
}

}  // namespace

std::unique_ptr<BatterySource> makeBatterySource(std::string_view option, std::string* error) {
  if (option == "none") return std::make_unique<NoBatterySource>();
  if (option == "simulated") return std::make_unique<SimulatedBatterySource>();
  if (option == "sysfs") return std::make_unique<SysfsBatterySource>();
  if (auto root = argumentOf(option, "sysfs")) return std::make_unique<SysfsBatterySource>(std::string(*root));
  // The result is returned even when null, so a script that fails to load keeps its own error and
  // never reaches the unknown-kind message.
  if (auto path = argumentOf(option, "scripted")) return ScriptedBatterySource::fromFile(std::string(*path), error);
  // A bare "scripted" ends up here too, as that kind has no form without a file.
  if (error) {
    *error = "unknown battery source \"" + std::string(option) +
             "\" (sysfs, sysfs:<folder>, simulated, scripted:<file> or none)";
  }
  return nullptr;
}

std::unique_ptr<BatterySource> makeDefaultBatterySource() {
  if (SysfsBatterySource::hasBattery()) return std::make_unique<SysfsBatterySource>();
  return std::make_unique<SimulatedBatterySource>();
}

const char* batteryStateName(BatteryState state) {
  switch (state) {
    case BatteryState::Unplugged:
      return "unplugged";
    case BatteryState::Charging:
      return "charging";
    case BatteryState::Full:
      return "full";
    case BatteryState::Unknown:
      break;
  }
  // Reached for Unknown and for a number outside the enumeration.
  return "unknown";
}

}  // namespace platform
