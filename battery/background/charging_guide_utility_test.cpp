/*
 * Runs the guide's limiter against a clock the tests move by hand, then checks which settings
 * raise which problem bits. The limiter tests ask for a showing, move the clock by days, and read
 * the stored stamp lists back to see what was recorded, refused or dropped. State passes from call
 * to call through the user defaults, so the order of showings inside a test is part of what it
 * checks. The last test drives the device profile and the application's settings instead.
 */
#include "battery/background/charging_guide_utility.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"

namespace {

using platform::Array;
using platform::Value;

constexpr std::int64_t kGuideTestDay = 86400;
// The four problem bits together: 1 + 2 + 4 + 8.
constexpr int kAllFourProblems = 15;

// Gives the limiter tests a short form of the decision and a view of the stored stamps. The tests
// count showings from zero, so they need user defaults without a stored dictionary at their start.
class ChargingGuideLimiterTest : public ::testing::Test {
 protected:
  static std::int64_t now() { return platform::nowSince1970Whole(); }
  static void advanceDays(double days) { platform::testing::clock().advance(days * kGuideTestDay); }
  static bool mayShow(int problems) { return ChargingGuideUtility::needDisplayChargingGuideBannerForProblems(problems); }

  // Keeps the stored order, so comparing the result with a vector checks the oldest-first rule as
  // well as the values.
  static std::vector<std::int64_t> stamps(const char* list) {
    std::vector<std::int64_t> out;
    Value object = ChargingGuideUtility::getChargingGuideViewDisplayTimeObject();
    for (const Value& stamp : object[list].arrayItems()) out.push_back(stamp.integerValue());
    return out;
  }
};

TEST_F(ChargingGuideLimiterTest, TheFirstShowingWithEveryProblemStampsEveryList) {
  // Asked before the first showing, because the nil check below would fail once a showing had been
  // stored.
  EXPECT_FALSE(mayShow(0));
  EXPECT_TRUE(ChargingGuideUtility::getChargingGuideViewDisplayTimeObject().isNil()) << "nothing stored without a problem";

  ASSERT_TRUE(mayShow(kAllFourProblems));
  // Read after the showing, so the comparison needs the clock to stand still between the two
  // calls.
  const std::vector<std::int64_t> once = {now()};
  EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayAllTime), once);
  EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayCauseBackgroundRefresh), once);
  EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayCauseRemotePushSound), once) << "sound and alert are one cause";
  EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayCauseNoDisturbing), once);
}

// Shows on day 0 and day 1 use up the cause's two places, so day 2 is refused. The same bit
// together with a cause that has places left is accepted.
TEST_F(ChargingGuideLimiterTest, ACauseShowsTwiceAWeekAndAnotherCauseMayStillFire) {
  const std::int64_t first = now();
  ASSERT_TRUE(mayShow(ChargingGuideUtility::kBackgroundRefresh));
  advanceDays(1);
  ASSERT_TRUE(mayShow(ChargingGuideUtility::kBackgroundRefresh));
  advanceDays(1);
  const Value before = ChargingGuideUtility::getChargingGuideViewDisplayTimeObject();
  EXPECT_FALSE(mayShow(ChargingGuideUtility::kBackgroundRefresh)) << "a third time within 7 days";
  EXPECT_EQ(ChargingGuideUtility::getChargingGuideViewDisplayTimeObject(), before) << "a refusal stores nothing";

  // The exhausted cause gets no third stamp: its list stays at two while the alert's list gets its
  // first. The overall list counts the showing once, which makes three.
  EXPECT_TRUE(mayShow(ChargingGuideUtility::kBackgroundRefresh | ChargingGuideUtility::kRemotePushAlert));
  EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayCauseBackgroundRefresh).size(), 2u);
  EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayCauseRemotePushSound), std::vector<std::int64_t>{now()});
  EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayAllTime).size(), 3u);

  // Seven days after the first showing the cause fires again and its week-old stamps go.
  platform::testing::clock().set(static_cast<double>(first + 7 * kGuideTestDay));
  // The day 0 stamp is now exactly 7 days old and is dropped, while the day 1 stamp is 6 days old
  // and stays. One place is free, and the new showing takes it.
  EXPECT_TRUE(mayShow(ChargingGuideUtility::kBackgroundRefresh));
  EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayCauseBackgroundRefresh),
            (std::vector<std::int64_t>{first + kGuideTestDay, now()}));
}

// The six showings fall on days 0, 4, 8, 12, 16 and 20, and the loop leaves the clock at day 24.
// One cause comes back after 8 days, beyond its 7-day window, so only the overall limit can
// refuse.
TEST_F(ChargingGuideLimiterTest, SixShowingsInThirtyDaysStopEveryCauseUntilTheOldestIsThirtyDaysOld) {
  const std::int64_t first = now();
  for (int i = 0; i < 6; ++i) {
    // Alternating causes, each well within its own limit.
    ASSERT_TRUE(mayShow(i % 2 ? ChargingGuideUtility::kNoDisturbing : ChargingGuideUtility::kRemotePushSound)) << i;
    advanceDays(4);
  }
  // Day 24: every cause list holds stamps at least 7 days old, yet the overall limit refuses.
  EXPECT_FALSE(mayShow(kAllFourProblems));
  // One second short of 30 days the oldest stamp still counts. At exactly 30 days, below, it no
  // longer does.
  platform::testing::clock().set(static_cast<double>(first + 30 * kGuideTestDay - 1));
  EXPECT_FALSE(mayShow(kAllFourProblems));

  platform::testing::clock().set(static_cast<double>(first + 30 * kGuideTestDay));
  ASSERT_TRUE(mayShow(kAllFourProblems));
  std::vector<std::int64_t> expected;
  // The stamps of days 4 to 20 remain, followed by the new one of day 30, so the list is full
  // again with six.
  for (int i = 1; i < 6; ++i) expected.push_back(first + i * 4 * kGuideTestDay);
  expected.push_back(now());
  EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayAllTime), expected) << "the 30-day-old stamp is dropped";
}

// Full lists of stamps no showing of this program wrote (another version's, a wrong clock's) hold
// nothing back: the banner shows as on a fresh home and only its own stamp stays.
TEST_F(ChargingGuideLimiterTest, ImplausibleStampsCountAsNoShowing) {
  // The last value lies one second beyond the day of tolerance after now. It is computed once
  // before the loop and stays just out of range because the clock is not moved.
  const Value planted[] = {Value(std::numeric_limits<std::int64_t>::min()),
                           Value(std::numeric_limits<std::int64_t>::max()), Value(std::int64_t{4102444800}),
                           Value(-kGuideTestDay), Value(now() + kGuideTestDay + 1)};
  for (const Value& stamp : planted) {
    SCOPED_TRACE(stamp.description());
    // Six copies fill the overall limit and exceed the limit of two per cause, so the banner would
    // be refused if the stamps counted. Each round replaces the whole dictionary, so the showing
    // of the round before does not count either.
    const Value full(Array(6, stamp));
    ChargingGuideUtility::setChargingGuideViewDisplayTimeObject(
        Value::dictionary({{ChargingGuideUtility::kDisplayAllTime, full},
                           {ChargingGuideUtility::kDisplayCauseBackgroundRefresh, full},
                           {ChargingGuideUtility::kDisplayCauseRemotePushSound, full},
                           {ChargingGuideUtility::kDisplayCauseNoDisturbing, full}}));
    ASSERT_TRUE(mayShow(kAllFourProblems));
    const std::vector<std::int64_t> once = {now()};
    EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayAllTime), once);
    EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayCauseBackgroundRefresh), once);
    EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayCauseRemotePushSound), once);
    EXPECT_EQ(stamps(ChargingGuideUtility::kDisplayCauseNoDisturbing), once);
  }
  // The list helpers take any list: their differences stop at the ends of the range.
  const Array extremes = {Value(std::numeric_limits<std::int64_t>::min())};
  // The true difference is larger than 64 bits can hold. It must stop at the largest value, which
  // is more than 7 days; a wrapped result could turn negative and answer false.
  EXPECT_TRUE(ChargingGuideUtility::checkTimeInterval(extremes, now(), 7));
  // Now is -2 because -2 minus the largest value is one below the smallest 64-bit number. With -1
  // the difference would just fit and the lower end would go untested.
  EXPECT_FALSE(ChargingGuideUtility::checkTimeInterval({Value(std::numeric_limits<std::int64_t>::max())}, -2, 7));
  EXPECT_EQ(ChargingGuideUtility::afterDeadlineObject(extremes, now(), 30), extremes);
}

TEST_F(ChargingGuideLimiterTest, StampListsHelpersMeasureFromTheFirstStamp) {
  const Array list = {Value(std::int64_t{1000}), Value(std::int64_t{1000 + kGuideTestDay}),
                      Value(std::int64_t{1000 + 3 * kGuideTestDay})};
  // At this moment the three stamps are 3, 2 and 0 days old. An age of exactly the given days
  // counts, so a limit of 2 returns the first two and a limit of 4 returns none.
  const std::int64_t at = 1000 + 3 * kGuideTestDay;
  EXPECT_TRUE(ChargingGuideUtility::checkTimeInterval(list, at, 3));
  EXPECT_FALSE(ChargingGuideUtility::checkTimeInterval(list, at - 1, 3));
  EXPECT_EQ(ChargingGuideUtility::afterDeadlineObject(list, at, 2), (Array{list[0], list[1]}));
  EXPECT_TRUE(ChargingGuideUtility::afterDeadlineObject(list, at, 4).empty());
}

// In the types, 2 is sound and 4 is alert, and a missing one raises the problem bit of the same
// value. No case expects bit 8, so do-not-disturb has to read as off here.
TEST(ChargingGuideProblemsTest, TheProblemsComeFromTheApplicationsSettingsAndTheSystemVersion) {
  platform::Application& app = platform::Application::shared();
  struct Case {
    const char* systemVersion;
    platform::BackgroundRefreshStatus refresh;
    unsigned types;
    int problems;
  } cases[] = {
      {"7.0.4", platform::BackgroundRefreshStatus::Available, 2 | 4, 0},
      {"7.0.4", platform::BackgroundRefreshStatus::Denied, 2 | 4, 1},
      {"6.1.3", platform::BackgroundRefreshStatus::Denied, 2 | 4, 0},  // no background refresh before 7
      {"7.0.4", platform::BackgroundRefreshStatus::Available, 4, 2},
      {"8.1", platform::BackgroundRefreshStatus::Restricted, 1, 1 | 2 | 4},
  };
  // The banner check records showings, and the cases share one store without moving the clock. The
  // second, fourth and fifth case show the banner, which stays within two per cause and six
  // overall; further cases with problems can run into those limits.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.systemVersion << " types " << c.types);
    platform::DeviceProfile profile = platform::Device::current().profile();
    profile.systemVersion = c.systemVersion;
    platform::Device::setProfile(profile);
    app.setBackgroundRefreshStatus(c.refresh);
    app.registerForRemoteNotificationTypes(c.types);
    // Lets work queued by the calls above finish before the settings are read.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ChargingGuideUtility::getChargingBellRemind(), c.problems);
    EXPECT_EQ(ChargingGuideUtility::needDisplayChargingGuideBanner(), c.problems != 0);
  }
}

}  // namespace
