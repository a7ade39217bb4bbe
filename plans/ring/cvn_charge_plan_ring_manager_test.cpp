#include "plans/ring/cvn_charge_plan_ring_manager.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/touch_dispatcher.h"
#include "plans/plans_test_support.h"

namespace {

using namespace plans_testing;

struct RingCall {
  double at;  // seconds after the ring began
  int tag;
  bool closedByUser;
  friend bool operator==(const RingCall&, const RingCall&) = default;
  friend std::ostream& operator<<(std::ostream& out, const RingCall& c) {
    return out << "(" << c.tag << ", " << (c.closedByUser ? "YES" : "NO") << ") at " << c.at;
  }
};

class CvnChargePlanRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useTestResources();
    start = platform::testing::clock().now();
    ring = CvnChargePlanRingManager::createDefault();
  }

  void startRing(bool shake, std::vector<RingCall>& into) {
    ring->ringWithMessage("Time to charge: 22:00", "Got it", "ignored.caf", shake, [this, &into](int tag, bool user) {
      into.push_back({platform::testing::clock().now() - start, tag, user});
    });
  }
  static std::size_t count(const char* service, const char* name) {
    return platform::ServiceJournal::shared().calls(service, name).size();
  }
  static void press(const std::shared_ptr<platform::AlertView>& alert) {
    platform::RunLoop::main().advanceBy(0);
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*alert->buttonAtIndex(0)));
  }
  // Moves to that many seconds after the ring began.
  void advanceTo(double seconds) {
    platform::RunLoop::main().advanceBy(start + seconds - platform::testing::clock().now());
  }

  double start = 0;
  std::shared_ptr<CvnChargePlanRingManager> ring;
};

TEST_F(CvnChargePlanRingTest, TheSoundPlaysWholeUntilTheFirstEndAtOrAfterThirtySeconds) {
  struct Case {
    std::uint32_t soundSeconds;
    std::size_t plays;
    double endsAt;
  };
  for (const Case& c : {Case{7, 5, 35}, Case{40, 1, 40}}) {
    SCOPED_TRACE(c.soundSeconds);
    writeRing("audio0.caf", c.soundSeconds);
    platform::ServiceJournal::shared().clear();
    start = platform::testing::clock().now();
    std::vector<RingCall> calls;
    startRing(false, calls);
    advanceTo(c.endsAt - 0.5);
    EXPECT_TRUE(ring->isRinging());
    advanceTo(c.endsAt);
    EXPECT_FALSE(ring->isRinging());
    EXPECT_EQ(count("sound", "play"), c.plays);
    EXPECT_EQ(calls, (std::vector<RingCall>{{c.endsAt, 0, false}}));
    advanceTo(c.endsAt + 60);
    EXPECT_EQ(count("sound", "play"), c.plays) << "nothing more after the end";
    EXPECT_EQ(count("sound", "vibrate"), 0u) << "no vibration without shake";
  }
}

TEST_F(CvnChargePlanRingTest, APressAtTenSecondsStopsSoundAndVibrationAndCallsBackTwice) {
  writeRing("audio0.caf", 7);
  std::vector<RingCall> calls;
  startRing(true, calls);
  advanceTo(10);
  EXPECT_EQ(count("sound", "vibrate"), 5u) << "at 2, 4, 6, 8 and 10 s";
  std::shared_ptr<platform::AlertView> alert = ring->alertView();
  press(alert);
  EXPECT_EQ(calls, (std::vector<RingCall>{{10, 0, false}, {10, 0, true}}));
  EXPECT_EQ(count("sound", "stop"), 1u);
  advanceTo(60);
  EXPECT_EQ(count("sound", "vibrate"), 5u);
  EXPECT_EQ(count("sound", "play"), 2u) << "the first play and the one after 7 s";
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CvnChargePlanRingTest, TheAlertOutlivesTheThirtySecondEndAndAPressThenCallsBackOnceMore) {
  writeRing("audio0.caf", 7);
  std::vector<RingCall> calls;
  startRing(true, calls);
  std::shared_ptr<platform::AlertView> alert = ring->alertView();
  advanceTo(35);
  EXPECT_EQ(count("sound", "vibrate"), 17u) << "every 2 s until the end at 35 s";
  EXPECT_TRUE(alert->isVisible());
  advanceTo(50);
  EXPECT_EQ(count("sound", "vibrate"), 17u);
  press(alert);
  EXPECT_EQ(calls, (std::vector<RingCall>{{35, 0, false}, {50, 0, false}}));
}

TEST_F(CvnChargePlanRingTest, ANewRingEndsTheOneBeforeWithItsCallback) {
  writeRing("audio0.caf", 7);
  std::vector<RingCall> first;
  std::vector<RingCall> second;
  startRing(false, first);
  advanceTo(3);
  startRing(false, second);
  EXPECT_EQ(first, (std::vector<RingCall>{{3, 0, false}}));
  EXPECT_TRUE(second.empty());
  EXPECT_TRUE(ring->isRinging());
  advanceTo(3 + 35);
  EXPECT_EQ(second, (std::vector<RingCall>{{38, 0, false}}));
}

TEST_F(CvnChargePlanRingTest, AMissingSoundRingsSilentlyUntilThePress) {
  std::filesystem::remove(platform::Resources::root() + "/audio0.caf");
  platform::LogCapture log;
  std::vector<RingCall> calls;
  startRing(true, calls);
  EXPECT_TRUE(log.contains("\"audio0.caf\" cannot be played"));
  advanceTo(120);
  EXPECT_TRUE(ring->isRinging()) << "without the end of a play only the press ends it";
  EXPECT_EQ(count("sound", "vibrate"), 60u);
  press(ring->alertView());
  EXPECT_EQ(calls, (std::vector<RingCall>{{120, 0, false}, {120, 0, true}}));
}

}  // namespace
