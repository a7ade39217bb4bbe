/*
 * Checks the date arithmetic, the wrapping into values and the scheduler against a clock that the
 * tests move themselves. The first tests call the free functions directly with wall-clock times in
 * named zones. The scheduler tests share a fixture whose delivery callback records each alert text
 * with the clock reading at that moment; they schedule, run or advance the main loop, then compare
 * the record. The default time zone is shared by the whole process, so a test that depends on it
 * sets it before computing anything from it.
 */
#include "platform/ui/local_notification.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/local_notification_scheduler.h"

namespace platform {
namespace {

// A calendar reading without a zone; the helpers below take the zone separately.
struct Wall {
  int year, month, day, hour, minute;
};

TimeZone zone(const char* name) { return TimeZone::named(name).value(); }

// The calendar is given its zone explicitly, so the result does not depend on the default zone a
// test has set.
Date dateIn(const char* zoneName, Wall wall) {
  DateComponents c;
  c.year = wall.year;
  c.month = wall.month;
  c.day = wall.day;
  c.hour = wall.hour;
  c.minute = wall.minute;
  c.second = 0;
  return Calendar(zone(zoneName)).date(c).value();
}

// The inverse of dateIn(), except that seconds are dropped, so comparing two Wall values is exact
// only to the minute.
Wall wallIn(const char* zoneName, Date date) {
  DateComponents c = Calendar(zone(zoneName)).components(date);
  return {c.year, c.month, c.day, c.hour, c.minute};
}

bool operator==(const Wall& a, const Wall& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

// Lets a failed expectation print a readable time. It stands in the same namespace as Wall so that
// GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Wall& w) {
  return out << w.year << "-" << w.month << "-" << w.day << " " << w.hour << ":" << w.minute;
}

// Leaves the other fields at their defaults, so two calls with the same arguments give equal
// notifications.
LocalNotification named(std::string body, std::optional<Date> fireDate) {
  LocalNotification n;
  n.alertBody = std::move(body);
  n.fireDate = fireDate;
  return n;
}

TEST(LocalNotificationTest, RepetitionsAreCalendarCorrect) {
  // The notifications below name no zone while the cases expect Berlin wall clocks, so Berlin is
  // made the default.
  TimeZone::setDefault(zone("Europe/Berlin"));
  struct Case {
    RepeatInterval interval;
    Wall first;
    int count;
    Wall expected;
  };
  // 2024: leap year; Berlin moves to summer time at 02:00 on 31 March.
  const Case cases[] = {
      {RepeatInterval::Minute, {2024, 3, 31, 1, 59}, 1, {2024, 3, 31, 3, 0}},
      {RepeatInterval::Hour, {2024, 3, 31, 1, 30}, 1, {2024, 3, 31, 3, 30}},
      {RepeatInterval::Day, {2024, 3, 30, 8, 0}, 1, {2024, 3, 31, 8, 0}},
      {RepeatInterval::Day, {2024, 3, 30, 8, 0}, 2, {2024, 4, 1, 8, 0}},
      {RepeatInterval::Weekday, {2024, 3, 30, 8, 0}, 1, {2024, 3, 31, 8, 0}},
      {RepeatInterval::Weekday, {2024, 3, 30, 8, 0}, 7, {2024, 4, 6, 8, 0}},
      {RepeatInterval::Week, {2024, 3, 28, 20, 0}, 1, {2024, 4, 4, 20, 0}},
      {RepeatInterval::Month, {2024, 1, 31, 20, 0}, 1, {2024, 2, 29, 20, 0}},
      {RepeatInterval::Month, {2024, 1, 31, 20, 0}, 2, {2024, 3, 31, 20, 0}},
      {RepeatInterval::Month, {2024, 1, 31, 20, 0}, 3, {2024, 4, 30, 20, 0}},
      {RepeatInterval::Year, {2024, 2, 29, 9, 0}, 1, {2025, 2, 28, 9, 0}},
      {RepeatInterval::Year, {2024, 2, 29, 9, 0}, 4, {2028, 2, 29, 9, 0}},
  };
  // One minute after 1:59 reads 3:00 because the hour from 2:00 is missing that night, while a
  // day's step still lands on 8:00. The month cases from 31 January give 29 February, then 31
  // March, which would be 29 March if each step started from the one before.
  for (const Case& c : cases) {
    LocalNotification n;
    n.repeatInterval = c.interval;
    Date first = dateIn("Europe/Berlin", c.first);
    EXPECT_EQ(wallIn("Europe/Berlin", repetitionDate(n, first, c.count)), c.expected)
        << static_cast<int>(c.interval) << " from " << c.first << " x" << c.count;
  }
}

// 8:00 in Shanghai is midnight UTC and 8:00 in Berlin in November is 7:00 UTC, hence the 7 * 3600.
// The case without a zone and the one with an unknown zone name expect the date unchanged.
TEST(LocalNotificationTest, WallClockFireDatesFollowTheDefaultZone) {
  Date eightInShanghai = dateIn("Asia/Shanghai", {2023, 11, 15, 8, 0});
  // A quarter of a second has an exact binary form, so the fraction can be compared for strict
  // equality.
  Date withFraction{eightInShanghai.sinceReferenceDate + 0.25};
  struct Case {
    const char* defaultZone;
    std::optional<std::string> notificationZone;
    Date fireDate;
    double expected;
  };
  const Case cases[] = {
      {"Europe/Berlin", std::nullopt, eightInShanghai, eightInShanghai.since1970()},
      {"Asia/Shanghai", "Asia/Shanghai", eightInShanghai, eightInShanghai.since1970()},
      {"Europe/Berlin", "Asia/Shanghai", eightInShanghai, eightInShanghai.since1970() + 7 * 3600},
      {"Europe/Berlin", "Asia/Shanghai", withFraction, eightInShanghai.since1970() + 7 * 3600 + 0.25},
      {"Europe/Berlin", "Not/AZone", eightInShanghai, eightInShanghai.since1970()},
  };
  for (const Case& c : cases) {
    TimeZone::setDefault(zone(c.defaultZone));
    LocalNotification n;
    n.timeZone = c.notificationZone;
    EXPECT_EQ(effectiveFireTime(n, c.fireDate), c.expected)
        << c.defaultZone << " " << c.notificationZone.value_or("(none)");
  }
}

TEST(LocalNotificationTest, TravelsInsideValuesAndComparesByContent) {
  LocalNotification n = named("charge", Date{1000});
  n.userInfo = {{"type", "notify.monthfullcharging"}};
  Value wrapped = localNotificationValue(n);
  EXPECT_EQ(localNotificationFromValue(wrapped), n);
  // Two separate wrappings of the same content must compare equal, and the change to userInfo at
  // the end must make them differ.
  EXPECT_EQ(wrapped, localNotificationValue(n));
  EXPECT_EQ(wrapped["userInfo"]["type"], Value("notify.monthfullcharging"));
  EXPECT_EQ(wrapped["alertBody"], Value("charge"));
  EXPECT_EQ(wrapped["soundName"], Value()) << "no sound reads as absent";
  EXPECT_FALSE(localNotificationFromValue(Value("charge")));
  LocalNotification other = n;
  other.userInfo = {{"type", "notify.keep_open_when_charging10Days"}};
  EXPECT_NE(wrapped, localNotificationValue(other));
}

// --- The scheduler ---------------------------------------------------------------------------------

class SchedulerTest : public ::testing::Test {
 protected:
  // `at` is the clock reading during delivery, not the notification's own fire date, so it shows
  // when the timer really fired.
  struct Fired {
    std::string body;
    double at;
  };

  std::vector<std::string> bodies() const {
    std::vector<std::string> list;
    for (const Fired& f : fired) list.push_back(f.body);
    return list;
  }

  static std::vector<std::string> bodiesOf(const std::vector<LocalNotification>& list) {
    std::vector<std::string> result;
    for (const LocalNotification& n : list) result.push_back(n.alertBody);
    return result;
  }

  double now() const { return nowSince1970(); }
  // Counted from the clock at the time of the call; while the clock stands still, equal offsets
  // give equal dates.
  Date in(double seconds) const { return Date::fromSince1970(now() + seconds); }

  // Declared before the scheduler so that it is destroyed after it, since the delivery callback
  // writes to it.
  std::vector<Fired> fired;
  LocalNotificationScheduler scheduler{
      [this](const LocalNotification& n) { fired.push_back({n.alertBody, nowSince1970()}); }};
};

TEST_F(SchedulerTest, FiresInOrderOfFireDateAtThoseMoments) {
  double start = now();
  scheduler.schedule(named("third", in(30)));
  scheduler.schedule(named("first", in(10)));
  scheduler.schedule(named("second a", in(20)));
  scheduler.schedule(named("second b", in(20)));
  scheduler.schedule(named("at once", std::nullopt));
  scheduler.schedule(named("past", in(-5)));
  // Both are already due, and sorting by fire time puts the one five seconds in the past ahead of
  // the one stamped with the moment of scheduling, although it was added later.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(bodies(), (std::vector<std::string>{"past", "at once"}));

  // At 19.5 s only "first" has joined the two; the next 10.5 s reach exactly 30 s, the date of
  // "third".
  RunLoop::main().advanceBy(19.5);
  EXPECT_EQ(fired.size(), 3u);
  RunLoop::main().advanceBy(10.5);
  ASSERT_EQ(bodies(), (std::vector<std::string>{"past", "at once", "first", "second a", "second b", "third"}));
  // One large advance still has to show each delivery its own fire date on the clock, not the end
  // of the advance.
  EXPECT_EQ(fired[2].at, start + 10);
  EXPECT_EQ(fired[4].at, start + 20);
  EXPECT_EQ(fired[5].at, start + 30);
  EXPECT_TRUE(scheduler.scheduled().empty());
}

TEST_F(SchedulerTest, CancelsByContentReplacesAndClears) {
  LocalNotification a = named("a", in(10));
  LocalNotification b = named("b", in(20));
  b.userInfo = {{"type", "notify.needStorageClean"}};
  LocalNotification c = named("c", in(30));
  scheduler.replaceAll({a, b, c});

  // Differs from b in userInfo alone, so cancelling it must remove nothing.
  LocalNotification almostB = b;
  almostB.userInfo = {{"type", "notify.other"}};
  scheduler.cancel(almostB);
  EXPECT_EQ(bodiesOf(scheduler.scheduled()), (std::vector<std::string>{"a", "b", "c"}));
  // Built from scratch rather than copied, to show that equal content is enough to cancel.
  LocalNotification copyOfB = named("b", b.fireDate);
  copyOfB.userInfo = {{"type", "notify.needStorageClean"}};
  scheduler.cancel(copyOfB);
  EXPECT_EQ(bodiesOf(scheduler.scheduled()), (std::vector<std::string>{"a", "c"}));

  RunLoop::main().advanceBy(25);
  EXPECT_EQ(bodies(), std::vector<std::string>{"a"});

  scheduler.replaceAll({named("d", in(5)), named("e", in(50))});
  EXPECT_EQ(bodiesOf(scheduler.scheduled()), (std::vector<std::string>{"d", "e"}));
  // The clock goes from 25 s to 35 s, past the old date of "c" at 30 s, so this also shows that
  // the replaced entry no longer fires.
  RunLoop::main().advanceBy(10);
  EXPECT_EQ(bodies(), (std::vector<std::string>{"a", "d"}));

  scheduler.cancelAll();
  EXPECT_TRUE(scheduler.scheduled().empty());
  RunLoop::main().advanceBy(3600);
  EXPECT_EQ(bodies(), (std::vector<std::string>{"a", "d"}));
}

TEST_F(SchedulerTest, DailyRepeatFiresAtTheSameWallClockForThreeDays) {
  TimeZone::setDefault(zone("Europe/Berlin"));
  testing::clock().set(dateIn("Europe/Berlin", {2024, 3, 29, 12, 0}).since1970());
  LocalNotification daily = named("daily", dateIn("Europe/Berlin", {2024, 3, 30, 8, 0}));
  daily.repeatInterval = RepeatInterval::Day;
  scheduler.schedule(daily);

  // Stops one hour before the fourth firing, so exactly three are expected.
  RunLoop::main().runUntilDate(dateIn("Europe/Berlin", {2024, 4, 2, 7, 0}).since1970());
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(wallIn("Europe/Berlin", Date::fromSince1970(fired[0].at)), (Wall{2024, 3, 30, 8, 0}));
  EXPECT_EQ(wallIn("Europe/Berlin", Date::fromSince1970(fired[1].at)), (Wall{2024, 3, 31, 8, 0}));
  EXPECT_EQ(wallIn("Europe/Berlin", Date::fromSince1970(fired[2].at)), (Wall{2024, 4, 1, 8, 0}));
  EXPECT_EQ(fired[1].at - fired[0].at, 23 * 3600) << "the night the clocks went forward";
  // The list gives back the original fire date, not that of the coming repetition.
  EXPECT_EQ(scheduler.scheduled(), std::vector<LocalNotification>{daily}) << "a repeat stays as it was given";
}

TEST_F(SchedulerTest, MissedRepetitionsAreSkippedNotMadeUp) {
  LocalNotification hourly = named("hourly", in(60));
  hourly.repeatInterval = RepeatInterval::Hour;
  scheduler.schedule(hourly);
  double first = now() + 60;
  // Moves the clock without running the loop, so the timer finds the dates at 60, 3660, 7260,
  // 10860 and 14460 s all passed at once. One delivery stands for the five, and the next is due at
  // 18060 s.
  testing::clock().advance(5 * 3600);  // the process slept through five repetitions
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(fired.size(), 1u);
  RunLoop::main().advanceBy(3600);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[1].at, first + 5 * 3600);
}

TEST_F(SchedulerTest, WritingTheListBackKeepsEachRepeatWhereItWas) {
  LocalNotification hourly = named("hourly", in(60));
  hourly.repeatInterval = RepeatInterval::Hour;
  scheduler.schedule(hourly);
  double first = now() + 60;
  RunLoop::main().advanceBy(120);
  ASSERT_EQ(fired.size(), 1u);

  std::vector<LocalNotification> list = scheduler.scheduled();
  list.push_back(named("added", in(30)));
  // The hourly entry has already fired once and must keep that count through the rewrite, while
  // "added" is new and starts at its own date.
  scheduler.replaceAll(list);
  RunLoop::main().advanceBy(60);
  EXPECT_EQ(bodies(), (std::vector<std::string>{"hourly", "added"})) << "the passed first date is not delivered again";
  RunLoop::main().advanceBy(3600);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[2].at, first + 3600);

  // Emptying the list first discards the count, so the relisted notification is due at its first
  // date, already past, and fires once more.
  scheduler.replaceAll({});
  scheduler.replaceAll({hourly});
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(fired.size(), 4u) << "one no longer listed starts afresh, from its first date";
}

TEST_F(SchedulerTest, WallClockNotificationMovesWithTheDefaultZone) {
  // Scheduled in Shanghai for 08:00 there; the person then moves to Berlin time: 08:00 in Berlin.
  TimeZone::setDefault(zone("Asia/Shanghai"));
  Date eight = dateIn("Asia/Shanghai", {2023, 11, 15, 8, 0});
  LocalNotification wall = named("wall clock", eight);
  wall.timeZone = "Asia/Shanghai";
  scheduler.schedule(wall);
  scheduler.schedule(named("moment", eight));
  TimeZone::setDefault(zone("Europe/Berlin"));

  // The timer still goes off at the Shanghai moment, for "moment" if nothing else. The wall-clock
  // entry is worked out again there, found to be seven hours away and left in the list.
  RunLoop::main().advanceBy(eight.since1970() - now());
  EXPECT_EQ(bodies(), std::vector<std::string>{"moment"});
  RunLoop::main().advanceBy(7 * 3600);
  ASSERT_EQ(bodies(), (std::vector<std::string>{"moment", "wall clock"}));
  EXPECT_EQ(fired[1].at, dateIn("Europe/Berlin", {2023, 11, 15, 8, 0}).since1970());
}

TEST_F(SchedulerTest, ZoneChangeNoticeBringsAWallClockNotificationForward) {
  TimeZone::setDefault(zone("Europe/Berlin"));
  LocalNotification wall = named("wall clock", dateIn("Europe/Berlin", {2023, 11, 15, 8, 0}));
  wall.timeZone = "Europe/Berlin";
  scheduler.schedule(wall);
  TimeZone::setDefault(zone("Asia/Shanghai"));
  // The new time is seven hours earlier than the one the timer was set for, so without this notice
  // the timer would go off too late.
  NotificationCenter::defaultCenter().post(kSystemTimeZoneDidChangeNotification);

  RunLoop::main().advanceBy(dateIn("Asia/Shanghai", {2023, 11, 15, 8, 0}).since1970() - now());
  ASSERT_EQ(bodies(), std::vector<std::string>{"wall clock"});
  EXPECT_EQ(fired[0].at, dateIn("Asia/Shanghai", {2023, 11, 15, 8, 0}).since1970());
}

TEST_F(SchedulerTest, SchedulesFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) {
        // Off the main thread a schedule only posts its rearm, so nothing fires until the loop
        // runs below. Reading the list straight afterwards sets reads against the other threads'
        // writes.
        scheduler.schedule(named(std::to_string(t) + "." + std::to_string(i), in(1 + i)));
        scheduler.scheduled();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(scheduler.scheduled().size(), static_cast<std::size_t>(kThreads * kEach));
  // The latest date is 25 s ahead, so 26 s cover all 100 notifications.
  RunLoop::main().advanceBy(kEach + 1);
  EXPECT_EQ(fired.size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_TRUE(scheduler.scheduled().empty());
}

}  // namespace
}  // namespace platform
