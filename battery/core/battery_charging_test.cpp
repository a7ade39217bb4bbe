#include "battery/core/battery_charging.h"

#include <gtest/gtest.h>

#include "battery/core/battery.h"
#include "battery/core/battery_test_support.h"
#include "battery/core/k_device.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_test_support.h"

namespace {

using battery_testing::ChargingEvent;
using battery_testing::RecordingChargingObserver;

// A charge from half to complete: plugged at 20 s, 0.8 at 2720 s, full at 4520 s.
constexpr const char* kHalfToFull =
    "0     0.50 unplugged\n"
    "20    0.50 charging\n"
    "2720  0.80 charging\n"
    "4520  1.00 charging\n";

class ChargingStateMachineTest : public ::testing::Test {
 protected:
  // The machine starts with the script, in an active application that has just resumed.
  void start(const std::string& script) {
    battery_testing::useBatteryScript(script);
    battery_testing::activateApplication();
    t0 = platform::nowSince1970Whole();
    machine = &BatteryCharging::sharedInstance();
    recorder = std::make_unique<RecordingChargingObserver>(t0);
    machine->addObserver(recorder.get());
    machine->appControlWillResume(nullptr, {});
  }

  void runTo(double secondsSinceStart) { platform::RunLoop::main().runUntilDate(t0 + secondsSinceStart); }
  std::uint32_t at(std::uint32_t secondsSinceStart) const { return t0 + secondsSinceStart; }

  // The application goes to the background and its background task ends: the machine suspends.
  void suspend() {
    platform::Application::shared().enterBackground();
    platform::RunLoop::main().runUntilIdle();
    machine->appControlDidEnterbackground(nullptr, {});
  }
  // Suspended: nothing runs, time passes.
  void stayAway(double seconds) { platform::testing::clock().advance(seconds); }
  // Back in front: what was due while away lands, then the foreground calls come in the order the
  // application delegate sends them.
  void returnToForeground() {
    platform::Application::shared().enterForeground();
    platform::RunLoop::main().runUntilIdle();
    KDevice::currentDevice().appControlWillEnterForeground(nullptr, {});
    machine->appControlWillEnterForeground(nullptr, {});
  }

  std::vector<ChargingEvent> stateChanges() const { return recorder->of("state"); }

  std::uint32_t t0 = 0;
  BatteryCharging* machine = nullptr;
  std::unique_ptr<RecordingChargingObserver> recorder;
};

TEST_F(ChargingStateMachineTest, AChargeFromHalfRunsThroughTheThreeStagesToComplete) {
  start(kHalfToFull);
  runTo(21);
  EXPECT_EQ(machine->getTotalTimeLeft(), 6900) << "0.5 in the fast stage";
  EXPECT_NEAR(machine->getStageTimeLeft(), 2700, 0.01) << "to the end of the fast stage";
  EXPECT_EQ(machine->getTotalTimeLeftForLevel(0.5f), 6900);
  EXPECT_EQ(machine->getTotalTimeLeftForLevel(1.2f), 2400) << "a level above full counts as full";
  const tagBATTERYCHARGING_CONTEXT& charge = machine->currentContext();
  EXPECT_EQ(charge.uChargingStartTime, at(20));
  EXPECT_EQ(charge.uStateStartTime, at(20));
  EXPECT_FLOAT_EQ(charge.fChargingStartLevel, 0.5f);
  runTo(7000);

  std::vector<ChargingEvent> expected = {
      {0, "state", -1, 0}, {20, "state", -1, 2}, {2720, "state", 2, 3}, {4520, "state", 3, 4}, {6920, "state", 4, 5}};
  EXPECT_EQ(stateChanges(), expected);
  EXPECT_EQ(charge.uStateStartTime, at(6920));
  EXPECT_EQ(charge.uChargingEndTime, at(6920)) << "the end is the moment the charge completed";
  EXPECT_FLOAT_EQ(charge.fChargingEndLevel, 1.0f);
  EXPECT_EQ(charge.uChargingUnplugTime, at(7000)) << "while still plugged the unplug time follows the clock";
  EXPECT_EQ(charge.uChargingStartTime, at(20));
}

TEST_F(ChargingStateMachineTest, TheTrickleStageCountsDownAndThenShowsAMinuteLeft) {
  start(kHalfToFull);
  runTo(4521);
  ASSERT_EQ(machine->State(), ChargingState::Trickle);
  EXPECT_EQ(machine->getTotalTimeLeft(), 2399);
  EXPECT_EQ(machine->getStageTimeLeft(), 2399) << "the trickle stage is the rest of the charge";
  EXPECT_TRUE(machine->isTrickleUnfinished());
  // Time passes with no update, as while the application sleeps between heart beats.
  platform::testing::clock().advance(2499);
  EXPECT_EQ(machine->getStage3ElapsedTime(), 2500u);
  EXPECT_EQ(machine->getStage3ElapsedTime2(7), 2500u);
  EXPECT_EQ(machine->getTotalTimeLeft(), 60);
  EXPECT_EQ(machine->getStageProgress(), 0);
  EXPECT_FALSE(machine->isTrickleUnfinished());
}

TEST_F(ChargingStateMachineTest, AClockSetBackNeitherCompletesTheTrickleNorWrapsItsTime) {
  start(kHalfToFull);
  runTo(5000);
  ASSERT_EQ(machine->State(), ChargingState::Trickle);
  platform::testing::clock().advance(-3600);
  machine->updateChargingState();
  EXPECT_EQ(machine->State(), ChargingState::Trickle);
  EXPECT_EQ(machine->getStage3ElapsedTime(), 0u);
  EXPECT_EQ(machine->getTotalTimeLeft(), 2400);
}

TEST_F(ChargingStateMachineTest, DispatchTellsEachChangeOnceAndProgressInStepsOfAHundredth) {
  start(
      "0 0.50 charging\n"
      "30 0.51 charging\n"
      "60 0.52 charging\n"
      "90 1.00 charging\n");
  runTo(90 + 200);

  std::vector<ChargingEvent> levels = recorder->of("level");
  std::vector<ChargingEvent> expectedLevels = {
      {0, "level", 0, 0.5f}, {30, "level", 0.5f, 0.51f}, {60, "level", 0.51f, 0.52f}, {90, "level", 0.52f, 1.0f}};
  EXPECT_EQ(levels, expectedLevels) << "each change once; the heart beats and polls in between tell nothing";
  std::vector<ChargingEvent> devices = recorder->of("device");
  EXPECT_EQ(devices, (std::vector<ChargingEvent>{{0, "device", 0, 2}}));
  std::vector<ChargingEvent> didChange = recorder->of("didChange");
  EXPECT_EQ(didChange, (std::vector<ChargingEvent>{{0, "didChange", -1, 2}, {90, "didChange", 2, 4}}));

  // In the trickle stage the progress moves by 1/2400 a second: told about every 24 s, never
  // for a move under a hundredth.
  std::vector<ChargingEvent> trickle;
  for (const ChargingEvent& e : recorder->of("progress")) {
    if (e.at > 90) trickle.push_back(e);
  }
  ASSERT_GE(trickle.size(), 7u);
  for (std::size_t i = 1; i < trickle.size(); ++i) {
    EXPECT_GE(trickle[i].to - trickle[i].from, 0.01 - 1e-9) << trickle[i];
    EXPECT_EQ(trickle[i].from, trickle[i - 1].to) << trickle[i];
    EXPECT_GE(trickle[i].at - trickle[i - 1].at, 24u) << trickle[i];
    EXPECT_LE(trickle[i].at - trickle[i - 1].at, 25u) << trickle[i];
  }
}

// Takes another observer out of the machine when the level passes 0.505.
class RemovingChargingObserver final : public RecordingChargingObserver {
 public:
  RemovingChargingObserver(std::uint32_t start, BatteryChargingObserver& victim)
      : RecordingChargingObserver(start), victim_(victim) {}
  void onBatteryLevelChange(BatteryCharging& machine, float oldLevel, float newLevel) override {
    RecordingChargingObserver::onBatteryLevelChange(machine, oldLevel, newLevel);
    if (newLevel > 0.505f) machine.removeObserver(&victim_);
  }

 private:
  BatteryChargingObserver& victim_;
};

TEST_F(ChargingStateMachineTest, ObserversLeaveByRemovalOrTokenAndOneRemovedDuringADispatchIsNotCalled) {
  start(
      "0 0.50 charging\n"
      "30 0.51 charging\n"
      "60 0.52 charging\n");
  RecordingChargingObserver removed(t0), scoped(t0), victim(t0);
  RemovingChargingObserver remover(t0, victim);
  machine->addObserver(&removed);
  platform::ScopedObservation token = machine->observe(&scoped);
  machine->addObserver(&remover);
  machine->addObserver(&victim);
  machine->removeObserver(&removed);

  runTo(40);
  EXPECT_TRUE(removed.of("level").empty());
  EXPECT_EQ(scoped.of("level").size(), 1u);
  EXPECT_EQ(remover.of("level").size(), 1u);
  EXPECT_TRUE(victim.of("level").empty()) << "taken out earlier in the same dispatch";

  token.reset();
  runTo(70);
  EXPECT_EQ(scoped.of("level").size(), 1u) << "its token ended the registration";
  EXPECT_EQ(remover.of("level").size(), 2u);
  EXPECT_EQ(recorder->of("level").size(), 3u);
}

struct TransitionCase {
  const char* name;
  const char* script;
  double runFor;
  std::vector<ChargingEvent> expected;
};

class ChargingTransitionTest : public ChargingStateMachineTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(ChargingTransitionTest, StatesFollowTheDeviceAndTheLevel) {
  start(GetParam().script);
  runTo(GetParam().runFor);
  EXPECT_EQ(stateChanges(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChargingTransitionTest,
    ::testing::Values(
        TransitionCase{"LaunchUnplugged", "0 0.40 unplugged", 30, {{0, "state", -1, 0}}},
        TransitionCase{"LaunchChargingAtFull", "0 1.00 charging", 30, {{0, "state", -1, 4}}},
        TransitionCase{"LaunchWithTheDeviceFull", "0 1.00 full", 30, {{0, "state", -1, 1}}},
        TransitionCase{
            "PlugInAtFull", "0 1.00 unplugged\n20 1.00 charging", 60, {{0, "state", -1, 0}, {20, "state", -1, 1}}},
        TransitionCase{"PlugInAtFullAfterACutTrickle",
                       "0 0.99 unplugged\n20 0.99 charging\n40 1.00 charging\n100 1.00 unplugged\n400 1.00 charging",
                       450,
                       {{0, "state", -1, 0},
                        {20, "state", -1, 3},
                        {40, "state", 3, 4},
                        {100, "state", 4, 0},
                        {400, "state", -1, 4}}},
        TransitionCase{"DeviceFullBelowFullLevel",
                       "0 0.90 charging\n20 0.99 full",
                       60,
                       {{0, "state", -1, 3}, {20, "state", 3, 0}}},
        TransitionCase{"DeviceUnknownInTheTrickleStage",
                       "0 0.99 charging\n20 1.00 charging\n100 1.00 unknown",
                       2500,
                       {{0, "state", -1, 3}, {20, "state", 3, 4}, {2420, "state", 4, 5}}},
        TransitionCase{"UnplugInTheFastStage",
                       "0 0.50 charging\n100 0.52 unplugged",
                       130,
                       {{0, "state", -1, 2}, {100, "state", 2, 0}}},
        TransitionCase{"LevelFallsWhileComplete",
                       "0 0.99 charging\n20 1.00 charging\n2500 0.99 charging\n2600 0.79 charging",
                       2700,
                       {{0, "state", -1, 3},
                        {20, "state", 3, 4},
                        {2420, "state", 4, 5},
                        {2500, "state", 5, 3},
                        {2600, "state", 3, 2}}}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

struct ReplugCase {
  const char* name;
  int after;      // seconds between unplugging at full and plugging back
  float level;    // the level when plugged back
  bool restored;  // the earlier charge continues
  int newState;   // otherwise the state of the new charge
};

class ReplugTest : public ChargingStateMachineTest, public ::testing::WithParamInterface<ReplugCase> {};

TEST_P(ReplugTest, AChargerBackWithinTwoMinutesAtTheSameLevelContinuesTheCharge) {
  const ReplugCase& c = GetParam();
  const int replug = 7000 + c.after;
  start(std::string(kHalfToFull) + "7000 1.00 unplugged\n" + std::to_string(replug) + " " + std::to_string(c.level) +
        " charging\n");
  runTo(replug + 30);

  std::vector<ChargingEvent> changes = stateChanges();
  ASSERT_GE(changes.size(), 6u);
  EXPECT_EQ(changes[5], (ChargingEvent{7000, "state", 5, 0}));
  EXPECT_EQ(machine->lastState(), ChargingState::Complete) << "the state the charge stopped in";
  const tagBATTERYCHARGING_CONTEXT& charge = machine->currentContext();
  if (c.restored) {
    EXPECT_EQ(changes.size(), 6u) << "no state change for a resumed charge";
    EXPECT_EQ(recorder->of("restore"), (std::vector<ChargingEvent>{{std::uint32_t(replug), "restore", 0, 5}}));
    EXPECT_EQ(machine->State(), ChargingState::Complete);
    EXPECT_EQ(charge.uChargingStartTime, at(20)) << "the earlier charge's times";
    EXPECT_EQ(charge.uStateStartTime, at(6920));
  } else {
    ASSERT_EQ(changes.size(), 7u);
    EXPECT_EQ(changes[6], (ChargingEvent{std::uint32_t(replug), "state", -1, double(c.newState)}));
    EXPECT_TRUE(recorder->of("restore").empty());
    EXPECT_EQ(charge.uChargingStartTime, at(replug));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplugTest,
                         ::testing::Values(ReplugCase{"After100s", 100, 1.00f, true, 0},
                                           ReplugCase{"After119s", 119, 1.00f, true, 0},
                                           ReplugCase{"After120s", 120, 1.00f, false, 1},
                                           ReplugCase{"After100sLower", 100, 0.95f, false, 3}),
                         [](const ::testing::TestParamInfo<ReplugCase>& info) { return std::string(info.param.name); });

struct SuspensionCase {
  const char* name;
  const char* script;
  double suspendAt;
  double away;
  int state;                               // after the return
  int stateStartFromSuspension;            // the state's start, counted from the suspension
  std::vector<ChargingEvent> afterReturn;  // state changes from the return on
};

class SuspensionTest : public ChargingStateMachineTest, public ::testing::WithParamInterface<SuspensionCase> {};

TEST_P(SuspensionTest, StagesPassedWhileSuspendedAreBackDated) {
  const SuspensionCase& c = GetParam();
  start(c.script);
  runTo(c.suspendAt);
  const std::size_t before = stateChanges().size();
  suspend();
  stayAway(c.away);
  returnToForeground();
  runTo(c.suspendAt + c.away + 5);

  EXPECT_EQ(chargingStateNumber(machine->State()), c.state);
  const std::int64_t suspension = at(static_cast<std::uint32_t>(c.suspendAt));
  EXPECT_EQ(std::int64_t(machine->currentContext().uStateStartTime) - suspension, c.stateStartFromSuspension);
  std::vector<ChargingEvent> changes = stateChanges();
  EXPECT_EQ(std::vector<ChargingEvent>(changes.begin() + static_cast<long>(before), changes.end()), c.afterReturn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuspensionTest,
    ::testing::Values(
        SuspensionCase{"FastStageBackAt95",
                       "0 0.50 unplugged\n20 0.50 charging\n3700 0.95 charging",
                       100,
                       3600,
                       3,
                       2700,
                       {{3701, "state", 2, 3}}},
        SuspensionCase{"ContinuousStageBackFull",
                       "0 0.90 unplugged\n20 0.90 charging\n7300 1.00 charging",
                       100,
                       7200,
                       5,
                       3300,
                       {{7301, "state", 3, 5}}},
        SuspensionCase{
            "TrickleBackBeforeItsEnd", "0 0.99 unplugged\n20 0.99 charging\n40 1.00 charging", 1440, 600, 4, -1400, {}},
        // Back at the level of the suspension after more than 300 s: held for 2 s before it counts.
        SuspensionCase{"TrickleBackAfterItsEnd",
                       "0 0.99 unplugged\n20 0.99 charging\n40 1.00 charging",
                       1440,
                       1200,
                       5,
                       1000,
                       {{2643, "state", 4, 5}}}),
    [](const ::testing::TestParamInfo<SuspensionCase>& info) { return std::string(info.param.name); });

// A fetch window of under 2 s after a long stay away holds the unchanged full level, so its end
// suspends the machine again still in the trickle stage, which by then has run past its 2400 s. Back
// in front, the charge is complete as of the trickle's end, not held in the trickle.
TEST_F(ChargingStateMachineTest, ATrickleSuspendedPastItsEndCompletesAtItsEndOnReturn) {
  start("0 0.99 unplugged\n20 0.99 charging\n40 1.00 charging");
  runTo(1440);
  ASSERT_EQ(machine->State(), ChargingState::Trickle);
  const std::uint32_t trickleStart = machine->currentContext().uStateStartTime;
  suspend();
  stayAway(1500);
  machine->appControlFetch(nullptr, {});
  machine->appControlDidEndFetch(nullptr, {});
  ASSERT_EQ(machine->State(), ChargingState::Trickle) << "held through the short fetch";
  ASSERT_GT(platform::nowSince1970Whole() - trickleStart, 2400u);
  stayAway(200);
  returnToForeground();
  runTo(1440 + 1500 + 200 + 5);
  EXPECT_EQ(machine->State(), ChargingState::Complete);
  EXPECT_EQ(machine->currentContext().uStateStartTime, trickleStart + 2400);
  const std::vector<ChargingEvent> changes = stateChanges();
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().from, 4);
  EXPECT_EQ(changes.back().to, 5);
  EXPECT_LE(changes.back().at, 1440u + 1500 + 200 + 1) << "at the first update after the return";
}

TEST_F(ChargingStateMachineTest, UnpluggedWhileSuspendedTheChargeEndsAtTheSuspensionAndCannotResume) {
  start("0 0.90 unplugged\n20 0.90 charging\n700 0.95 unplugged\n760 0.95 charging\n");
  runTo(100);
  suspend();
  stayAway(600);
  returnToForeground();
  runTo(705);
  EXPECT_EQ(machine->State(), ChargingState::NotCharging);
  EXPECT_EQ(machine->currentContext().uChargingEndTime, at(100));
  EXPECT_EQ(machine->currentContext().uChargingUnplugTime, at(100));

  runTo(800);
  EXPECT_TRUE(recorder->of("restore").empty()) << "plugged back within two minutes, but not resumed";
  std::vector<ChargingEvent> changes = stateChanges();
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[2], (ChargingEvent{700, "state", 3, 0}));
  EXPECT_EQ(changes[3], (ChargingEvent{760, "state", -1, 3}));
}

TEST_F(ChargingStateMachineTest, ALevelUnchangedAfterALongStayAwayIsHeldForTwoSeconds) {
  start("0 0.50 charging\n");
  runTo(100);
  suspend();
  stayAway(600);
  returnToForeground();
  const std::uint32_t back = platform::nowSince1970Whole();
  struct Case {
    const char* what;
    int deviceState;
    float level;
    std::uint32_t foregroundTime;
    bool held;
  } cases[] = {
      {"same level, charging, just back", 2, 0.5f, back, true},
      {"same level, full, just back", 3, 0.5f, back, true},
      {"same level, back 2 s ago", 2, 0.5f, back - 2, true},
      {"level moved", 2, 0.51f, back, false},
      {"unplugged", 1, 0.5f, back, false},
      {"back more than 2 s ago", 2, 0.5f, back - 3, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(machine->isInBackgroundToForegroundInterval(c.deviceState, c.level, c.foregroundTime), c.held) << c.what;
  }

  // Away for exactly 300 s is not long enough.
  suspend();
  stayAway(300);
  returnToForeground();
  EXPECT_FALSE(machine->isInBackgroundToForegroundInterval(2, 0.5f, platform::nowSince1970Whole()));

  suspend();
  stayAway(301);
  platform::Application::shared().enterForeground();
  platform::RunLoop::main().runUntilIdle();
  platform::Application::shared().enterBackground();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(machine->isInBackgroundToForegroundInterval(2, 0.5f, platform::nowSince1970Whole()))
      << "held only while the application is in front";
}

// The remote option of where the trickle stage takes its time from is read into the machine at each
// update of the remote options: NO when the file says so, YES again once it no longer names it.
TEST_F(ChargingStateMachineTest, TheTrickleTimeOptionIsReadAtEachUpdateOfTheRemoteOptions) {
  start(kHalfToFull);
  EXPECT_TRUE(machine->bStage3TimeFromPro()) << "YES when absent";
  CvnApp& app = CvnApp::currentApp();
  shell_testing::writePlist(
      platform::Value::dictionary(
          {{"options", platform::Value::dictionary({{"batterycharging.stage3timefrompro", platform::Value(false)}})}}),
      shell_testing::remoteConfigPath());
  app.initialize();
  platform::testing::settle();
  EXPECT_FALSE(machine->bStage3TimeFromPro());
  shell_testing::writePlist(platform::Value::dictionary({{"options", platform::Value::dictionary({})}}),
                            shell_testing::remoteConfigPath());
  platform::testing::clock().advance(120);
  app.remoteConfig_TryLoad();
  platform::testing::settle();
  EXPECT_TRUE(machine->bStage3TimeFromPro());
}

TEST_F(ChargingStateMachineTest, ChargeCompleteRemindersAtNightCountWholeHours) {
  start("0 0.50 unplugged\n");
  const platform::Calendar calendar;
  struct Case {
    int hour;
    int minute;
    double seconds;
    bool night;
  } cases[] = {{21, 30, 7200, true}, {20, 10, 3600, false}, {22, 59, 0, false},     {23, 0, 0, true},
               {7, 59, 0, true},     {6, 30, 7200, false},  {20, 0, 5 * 3600, true}};
  for (const Case& c : cases) {
    platform::DateComponents when;
    when.year = 2023;
    when.month = 11;
    when.day = 15;
    when.hour = c.hour;
    when.minute = c.minute;
    platform::testing::clock().set(calendar.date(when)->since1970());
    EXPECT_EQ(machine->bRetIsRemindWhenChargeCompleteInNight(c.seconds), c.night)
        << c.hour << ":" << c.minute << " + " << c.seconds;
  }
}

}  // namespace

// The debug log is made empty when missing and keeps what it held: each opening writes at its end.
TEST(ChargingDebugLog, TheLogFileIsCreatedAndOpenedAtItsEnd) {
  const std::string path = platform::Sandbox::current().documentsPath() + "/batteryLog.txt";
  ASSERT_FALSE(platform::files::exists(path));
  for (const char* line : {"first\n", "second\n"}) {
    BatteryCharging::LogFile log = BatteryCharging::getlogFile();
    ASSERT_TRUE(log);
    ASSERT_TRUE(platform::files::exists(path)) << "created on opening";
    std::fputs(line, log.get());
  }
  std::string held;
  if (std::FILE* in = std::fopen(path.c_str(), "r")) {
    for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) held.push_back(static_cast<char>(c));
    std::fclose(in);
  }
  EXPECT_EQ(held, "first\nsecond\n");
}
