// The reset pass of the usage counters: the use-time clock, the rollover of days, weeks and months
// with their records, and the days of use in a row.

#include "battery/core/charging_history.h"
#include "common/foundation/date_helper.h"
#include "medals/engine/medal_data_base_mgr.h"
#include "medals/engine/medal_backup_mgr.h"
#include "medals/engine/medal_data_source.h"
#include "medals/engine/medal_environment_mgr.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

using platform::Date;

namespace {

namespace key = medal_counter;

constexpr double kUseTimeRecordMargin = 3600;

// The counters of one period and their records; the day has no charge count.
struct PeriodCounters {
  const char* useTimes;
  const char* useTimesRecord;
  const char* downloads;
  const char* downloadsRecord;
  const char* charges;
  const char* chargesRecord;
  const char* boosts;
  const char* boostsRecord;
  const char* cleanings;
  const char* cleaningsRecord;
};

constexpr PeriodCounters kPeriodCounters[] = {
    {key::useTimes_day, key::useTimes_day_heighest, key::downloadCount_day, key::downloadCount_day_heighest, nullptr,
     nullptr, key::useQuicken_day, key::useQuicken_day_heighest, key::useSweepora_day, key::useSweepora_day_heighest},
    {key::useTimes_week, key::useTimes_week_heighest, key::downloadCount_week, key::downloadCount_week_heighest,
     key::chargingTimes_week, key::chargingTimes_week_heighest, key::useQuicken_week, key::useQuicken_week_heighest,
     key::useSweepora_week, key::useSweepora_week_heighest},
    {key::useTimes_month, key::useTimes_month_heighest, key::downloadCount_month, key::downloadCount_month_heighest,
     key::chargingTimes_month, key::chargingTimes_month_heighest, key::useQuicken_month, key::useQuicken_month_heighest,
     key::useSweepora_month, key::useSweepora_month_heighest},
};

void postRecord(MedalPeriod period, MedalRecordKind kind) {
  MedalDataBaseMgr::sharedSingleton().postEvent(MedalEventPeriodRecord, period, kind);
}

// A count record is beaten only by a strictly larger count.
void recordCount(MedalEnvironmentMgr& counters, const char* counter, const char* record, MedalPeriod period,
                 MedalRecordKind kind) {
  if (counters.count(counter) <= counters.count(record)) return;
  counters.setCount(record, counters.count(counter));
  postRecord(period, kind);
}

// A use-time record is beaten only by more than an hour.
void recordUseTime(MedalEnvironmentMgr& counters, const PeriodCounters& keys, MedalPeriod period) {
  if (counters.seconds(keys.useTimes) <= counters.seconds(keys.useTimesRecord) + kUseTimeRecordMargin) return;
  counters.setSeconds(keys.useTimesRecord, counters.seconds(keys.useTimes));
  postRecord(period, MedalRecordUseTime);
}

void clearPeriod(MedalEnvironmentMgr& counters, const PeriodCounters& keys) {
  counters.setCount(keys.downloads, 0);
  counters.setCount(keys.boosts, 0);
  counters.setSeconds(keys.useTimes, 0);
  counters.setCount(keys.cleanings, 0);
}

Date resetNow() { return Date::fromSince1970(platform::nowSince1970()); }

}  // namespace

void MedalDataSource::tryResetEnvironment() {
  if (!isResetTimerStarted_) {
    isResetTimerStarted_ = true;
    schedulePass();
  }
  if (!ChargingHistory::sharedInstance().isOpen()) return;
  if (!isRefreshChargingTimes_) {
    isRefreshChargingTimes_ = true;
    refreshChargingTimes(true);
    refreshChargingTimes(false);
  }
  MedalEnvironmentMgr& counters = MedalEnvironmentMgr::sharedSingleton();
  const std::optional<Date> last = counters.time(key::theTimeOfTryResetEnvironment);
  const Date now = resetNow();
  updateUseTimes(counters, now);
  const bool continuous = NSDateHelper::isContinous(last, now);
  const bool sameDay = last && NSDateHelper::isTheSameDay(last, now);
  const bool sameWeek = last && NSDateHelper::isTheSameWeek(last, now);
  const bool sameMonth = last && NSDateHelper::isTheSameMonth(last, now);
  if (!sameDay) endDay(counters, continuous);
  if (!sameWeek) endPeriod(counters, MedalPeriodWeek);
  if (!sameMonth) endPeriod(counters, MedalPeriodMonth);
  if (!sameDay) {
    countContinuousDays(counters, continuous);
    clearDay(counters);
  }
  if (!sameWeek) clearPeriod(counters, kPeriodCounters[MedalPeriodWeek]);
  if (!sameMonth) clearPeriod(counters, kPeriodCounters[MedalPeriodMonth]);
  counters.setTime(key::theTimeOfTryResetEnvironment, now);
  MedalBackupMgr::sharedSingleton().checkMergeMedal();
}

void MedalDataSource::updateUseTimes(MedalEnvironmentMgr& counters, Date now) {
  if (!isCanUpdateUseTimes_) return;
  const std::optional<Date> lastUse = counters.time(key::theTimeOfLastUse);
  const std::optional<Date> lastPass = counters.time(key::theTimeOfTryResetEnvironment);
  // Only time in the foreground since before the last pass counts.
  if (!lastUse || !lastPass || *lastUse > *lastPass) return;
  const double elapsed = now.since1970() - lastPass->since1970();
  if (elapsed <= 0) return;
  for (const char* counter : {key::useTimes_day, key::useTimes_week, key::useTimes_month, key::useTimes}) {
    counters.setSeconds(counter, counters.seconds(counter) + elapsed);
  }
}

void MedalDataSource::endDay(MedalEnvironmentMgr& counters, bool continuous) {
  const PeriodCounters& day = kPeriodCounters[MedalPeriodDay];
  recordUseTime(counters, day, MedalPeriodDay);
  recordCount(counters, day.downloads, day.downloadsRecord, MedalPeriodDay, MedalRecordDownloads);
  recordCount(counters, day.boosts, day.boostsRecord, MedalPeriodDay, MedalRecordBoosts);
  recordCount(counters, day.cleanings, day.cleaningsRecord, MedalPeriodDay, MedalRecordStorageCleanings);
  MedalDataBaseMgr::sharedSingleton().postEvent(MedalEventPeriodRollover, MedalPeriodDay, continuous ? 1 : 0);
}

void MedalDataSource::endPeriod(MedalEnvironmentMgr& counters, MedalPeriod period) {
  const PeriodCounters& keys = kPeriodCounters[period];
  refreshChargingTimes(period == MedalPeriodMonth);
  recordUseTime(counters, keys, period);
  recordCount(counters, keys.downloads, keys.downloadsRecord, period, MedalRecordDownloads);
  recordCount(counters, keys.charges, keys.chargesRecord, period, MedalRecordCharges);
  recordCount(counters, keys.boosts, keys.boostsRecord, period, MedalRecordBoosts);
  recordCount(counters, keys.cleanings, keys.cleaningsRecord, period, MedalRecordStorageCleanings);
  MedalDataBaseMgr::sharedSingleton().postEvent(MedalEventPeriodRollover, period, 0);
}

void MedalDataSource::countContinuousDays(MedalEnvironmentMgr& counters, bool continuous) {
  if (!continuous) {
    counters.setCount(key::useContinous_day, 1);
    return;
  }
  const int run = counters.countOneMore(key::useContinous_day);
  counters.setCount(key::useContinous_day, run);
  if (run <= counters.count(key::useContinous_day_heighest)) return;
  // The event carries the new run over the old longest run.
  postRecord(MedalPeriodDay, MedalRecordContinuousDays);
  counters.setCount(key::useContinous_day_heighest, run);
}

void MedalDataSource::clearDay(MedalEnvironmentMgr& counters) {
  for (const char* flag : {key::isUseStateFuction, key::isUseChargingFuction, key::isUseClearFuction,
                           key::isUseMarketFuction, key::isUseMoreFuction, key::isUseSystemFuction,
                           key::isUseAppChargingRankFuction, key::isUseChargingHistoryFuction,
                           key::isUseMessageCenterFuction, key::isUseSettingsFuction}) {
    counters.setFlag(flag, false);
  }
  counters.setSeconds(key::useTimes_once, 0);
  clearPeriod(counters, kPeriodCounters[MedalPeriodDay]);
}

void MedalDataSource::refreshChargingTimes(bool month) {
  Date end;
  const Date start = month ? NSDateHelper::lastMonthDateRange(&end) : NSDateHelper::lastWeekDateRange(&end);
  std::optional<platform::Array> records = ChargingHistory::sharedInstance().selectRecordsInDateRange(start, end);
  MedalEnvironmentMgr::sharedSingleton().setCount(month ? key::chargingTimes_month : key::chargingTimes_week,
                                                   records ? static_cast<int>(records->size()) : 0);
}
