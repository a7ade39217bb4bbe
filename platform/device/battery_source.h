#pragma once
// Where the device's battery readings come from. A source produces readings on the main run loop
// and says when they change; the device's battery monitor turns them into the phone's level, state
// and change notices. Sources are started and stopped on the main thread.
//
// Sources: the kernel's power supplies (sysfs_battery_source.h), a simulated phone battery
// (simulated_battery_source.h), a script of timed readings (scripted_battery_source.h) and none.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The phone's battery states, with its numbers.
enum class BatteryState { Unknown = 0, Unplugged = 1, Charging = 2, Full = 3 };

struct BatteryReading {
  double level = -1;  // 0..1, or -1 when unknown
  BatteryState state = BatteryState::Unknown;

  friend bool operator==(const BatteryReading&, const BatteryReading&) = default;
};

class BatterySource {
 public:
  virtual ~BatterySource() = default;
  // A short name for logs and the host's report ("sysfs", "simulated", "scripted", "none").
  virtual std::string name() const = 0;
  // Starts producing readings; `changed` is called on the main loop after each change of reading().
  virtual void start(std::function<void()> changed) = 0;
  // Stops producing readings; no further calls of `changed`.
  virtual void stop() = 0;
  virtual BatteryReading reading() const = 0;
};

// The whole percent the phone reports for a level, rounded down; -1 when unknown.
int batteryPercentOf(double level);

// A device without a battery: level -1, state unknown, forever.
class NoBatterySource final : public BatterySource {
 public:
  std::string name() const override { return "none"; }
  void start(std::function<void()>) override {}
  void stop() override {}
  BatteryReading reading() const override { return {}; }
};

// A source from the host's option text: "sysfs", "sysfs:<power supply folder>", "simulated",
// "scripted:<script file>" or "none". Null, with the reason in error, for an unknown kind or a
// script that cannot be read.
std::unique_ptr<BatterySource> makeBatterySource(std::string_view option, std::string* error = nullptr);

// The kernel's battery when the machine has one, else a simulated battery.
std::unique_ptr<BatterySource> makeDefaultBatterySource();

// The state's name as scripts and logs write it ("unknown", "unplugged", "charging", "full").
const char* batteryStateName(BatteryState state);

}  // namespace platform
