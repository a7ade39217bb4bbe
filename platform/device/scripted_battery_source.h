#pragma once
// A battery that plays a script of timed readings (battery_script.h) on the main run loop's clock,
// counted from the moment the source starts. Under a manual clock a whole night of charging plays
// in as long as it takes to advance the clock.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/battery_script.h"
#include "platform/device/battery_source.h"
#include "platform/foundation/member_timer.h"

namespace platform {

class Timer;

class ScriptedBatterySource final : public BatterySource {
 public:
  explicit ScriptedBatterySource(std::vector<BatteryScriptEvent> events);
  ~ScriptedBatterySource() override;

  // The source for a script file; null, with the reason (and the bad line's number) in error, when
  // the file cannot be read or any line is malformed.
  static std::unique_ptr<ScriptedBatterySource> fromFile(const std::string& path, std::string* error = nullptr);

  std::string name() const override { return "scripted"; }
  // Starting again plays the script again from its beginning.
  void start(std::function<void()> changed) override;
  void stop() override;
  BatteryReading reading() const override { return reading_; }

 private:
  void applyDueEvents();
  void scheduleNext();

  const std::vector<BatteryScriptEvent> events_;
  std::size_t next_ = 0;
  double startedAt_ = 0;
  BatteryReading reading_;
  std::function<void()> changed_;
  MemberTimer timer_;
};

}  // namespace platform
