/*
 * Checks how a power-supply folder is turned into a battery reading, using small files written
 * under the test's home in place of the kernel's. Most tests write attributes and call readNow
 * through read(), which looks at the folder afresh each time, so a test can change one file and
 * read again. The last test installs the source on the shared Device and lets the run loop poll
 * it.
 */
#include "platform/device/sysfs_battery_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/device_test_support.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using testsupport::BatteryNotice;
using testsupport::writeHomeFile;

// A fake power-supply folder in the test's home.
class SysfsBatteryTest : public ::testing::Test {
 protected:
  // Just a path: the folder appears with the first supply() call.
  std::string root = testing::homePath() + "/power_supply";

  void supply(const std::string& name, const std::string& attribute, const std::string& text) {
    // The added newline means the reader has to drop it before comparing or converting the text.
    writeHomeFile("power_supply/" + name + "/" + attribute, text + "\n");
  }
  // A second call writes the same three files anew, which is how tests change the state of BAT0
  // midway.
  void battery(const std::string& status, const std::string& capacity) {
    supply("BAT0", "type", "Battery");
    supply("BAT0", "status", status);
    supply("BAT0", "capacity", capacity);
  }
  BatteryReading read() const { return SysfsBatterySource::readNow(root); }
};

TEST_F(SysfsBatteryTest, EachStatusTextMapsToThePhonesState) {
  struct Case {
    const char* status;
    BatteryState state;
  };
  // The match is exact, case included, so "charging" is Unknown. An unknown state does not spoil
  // the level, which stays 0.57 in each case.
  const Case cases[] = {
      {"Charging", BatteryState::Charging},       {"Full", BatteryState::Full},
      {"Discharging", BatteryState::Unplugged},   {"Not charging", BatteryState::Unplugged},
      {"Unknown", BatteryState::Unknown},         {"charging", BatteryState::Unknown},
      {"", BatteryState::Unknown},                {"\x01\xff garbage", BatteryState::Unknown},
  };
  for (const Case& c : cases) {
    battery(c.status, "57");
    EXPECT_EQ(read(), (BatteryReading{0.57, c.state})) << '"' << c.status << '"';
  }
}

TEST_F(SysfsBatteryTest, EnergyOrChargeCountersGiveAFinerLevelThanCapacity) {
  battery("Discharging", "82");
  // 2460000 / 3000000 = 0.82.
  supply("BAT0", "charge_now", "2460000");
  supply("BAT0", "charge_full", "3000000");
  EXPECT_DOUBLE_EQ(read().level, 0.82);
  // 41234000 / 50000000 = 0.82468, a level that neither the capacity of 82 nor the charge pair
  // could give.
  supply("BAT0", "energy_now", "41234000");
  supply("BAT0", "energy_full", "50000000");
  EXPECT_DOUBLE_EQ(read().level, 0.82468);  // energy is preferred to charge
  supply("BAT0", "energy_full", "0");       // a zero full counter falls back to charge
  EXPECT_DOUBLE_EQ(read().level, 0.82);
}

TEST_F(SysfsBatteryTest, TheFirstBatteryByNameIsReadAndOtherSupplyKindsAreSkipped) {
  supply("AC", "type", "Mains");
  supply("AC", "online", "1");
  supply("BAT1", "type", "Battery");
  supply("BAT1", "capacity", "10");
  supply("BAT1", "status", "Discharging");
  // BAT0 is written after BAT1, so being read first comes from its name and not from the order of
  // creation. AC sorts before both and is passed over for its type.
  battery("Charging", "64");
  EXPECT_EQ(read(), (BatteryReading{0.64, BatteryState::Charging}));
  EXPECT_TRUE(SysfsBatterySource::hasBattery(root));
  // The home folder holds power_supply but no supply of its own, so it counts as having no
  // battery.
  EXPECT_FALSE(SysfsBatterySource::hasBattery(testing::homePath()));
}

TEST_F(SysfsBatteryTest, WithoutAStatusFileExternalPowerTellsCharging) {
  // Written by hand because battery() would create the status file this test must do without.
  supply("BAT0", "type", "Battery");
  supply("BAT0", "capacity", "70");
  EXPECT_EQ(read().state, BatteryState::Unknown);  // nothing says either way
  supply("ADP1", "type", "USB_C");
  supply("ADP1", "online", "0");
  EXPECT_EQ(read().state, BatteryState::Unplugged);
  supply("ADP1", "online", "1");
  EXPECT_EQ(read().state, BatteryState::Charging);
  // The adapter is still online here; external power together with a capacity of 100 reads as
  // Full.
  supply("BAT0", "capacity", "100");
  EXPECT_EQ(read().state, BatteryState::Full);
}

TEST_F(SysfsBatteryTest, UnreadableOrGarbageFilesGiveUnknownWithOneLogLineEach) {
  supply("BAT0", "type", "Battery");
  supply("BAT0", "status", "Charging");
  std::filesystem::create_directories(root + "/BAT0/capacity");  // a folder cannot be read as a file
  LogCapture log;
  EXPECT_EQ(read(), (BatteryReading{-1, BatteryState::Charging}));
  // The second read fails in the same way but adds no line to the log.
  EXPECT_EQ(read(), (BatteryReading{-1, BatteryState::Charging}));
  EXPECT_THAT(log.lines(), ElementsAre("battery: " + root + "/BAT0/capacity: cannot be read"));

  // The folder has to go before a file of the same name can be written. The new text ends in a
  // letter O, a different complaint about the same path, so it is logged once more.
  std::filesystem::remove(root + "/BAT0/capacity");
  supply("BAT0", "capacity", "5O");
  std::filesystem::remove(root + "/BAT0/status");
  std::filesystem::create_directories(root + "/BAT0/status");
  // With the status unreadable and no other supply present, nothing tells the state.
  EXPECT_EQ(read(), (BatteryReading{-1, BatteryState::Unknown}));
  EXPECT_THAT(log.lines(), ElementsAre("battery: " + root + "/BAT0/capacity: cannot be read",
                                       "battery: " + root + "/BAT0/capacity: holds \"5O\", not a number",
                                       "battery: " + root + "/BAT0/status: cannot be read"));
}

TEST_F(SysfsBatteryTest, PollOnTheRunLoopAnnouncesChangesEveryFiveSeconds) {
  battery("Discharging", "41");
  testsupport::BatteryNoticeRecorder recorder;
  Device::setBatterySource(std::make_unique<SysfsBatterySource>(root));
  Device::current().setBatteryMonitoringEnabled(true);
  RunLoop::main().advanceBy(3);
  supply("BAT0", "capacity", "40");
  // The clock stands at 6 s now, one second after the poll.
  RunLoop::main().advanceBy(3);  // the poll at 5 s sees it
  battery("Charging", "40");
  // At 11 s the poll at 10 s has seen the new status; the capacity is still 40, so only the state
  // is announced.
  RunLoop::main().advanceBy(5);
  EXPECT_THAT(recorder.notices,
              ElementsAre(BatteryNotice{5, "level", 0.40f, 1}, BatteryNotice{10, "state", 0.40f, 2}));
}

}  // namespace
}  // namespace platform
