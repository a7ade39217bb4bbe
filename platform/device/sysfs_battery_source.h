#pragma once
// The machine's own battery, read from the kernel's power-supply folders by a poll on the main
// run loop.
//
// The battery is the first supply, by name, whose "type" is "Battery". Its level is the finer
// energy_now / energy_full, else charge_now / charge_full, else "capacity" in percent. Its "status"
// maps Charging to charging, Full to full, Discharging and "Not charging" to unplugged (the kernel
// says "Not charging" for a plugged battery held below full, which the phone has no state for; the
// application then sees it neither charging nor full), anything else to unknown. A battery without
// a status file is charging (full at 100 %) while a Mains or USB supply reports online = 1, and
// unplugged while such supplies report 0.
//
// A file that cannot be read or holds garbage gives an unknown level (capacity) or an unknown state
// (status), and one log line under "battery" for each file and fault.

#include <memory>
#include <optional>
#include <string>

#include "platform/device/battery_source.h"
#include "platform/foundation/member_timer.h"

namespace platform {

class Timer;

class SysfsBatterySource final : public BatterySource {
 public:
  static constexpr const char* kDefaultRoot = "/sys/class/power_supply";
  static constexpr double kDefaultPollInterval = 5.0;

  explicit SysfsBatterySource(std::string root = kDefaultRoot, double pollInterval = kDefaultPollInterval);
  ~SysfsBatterySource() override;

  // Whether the folder holds a supply of type Battery.
  static bool hasBattery(const std::string& root = kDefaultRoot);
  // One reading of the folder as it is now.
  static BatteryReading readNow(const std::string& root);

  std::string name() const override { return "sysfs"; }
  void start(std::function<void()> changed) override;
  void stop() override;
  BatteryReading reading() const override { return reading_; }

 private:
  void poll();

  const std::string root_;
  const double pollInterval_;
  std::function<void()> changed_;
  MemberTimer timer_;
  BatteryReading reading_;
};

}  // namespace platform
