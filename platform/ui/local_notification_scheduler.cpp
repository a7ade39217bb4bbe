/*
 * Keeps the waiting notifications in a mutex-guarded list and fires them from one main-loop timer.
 * Scheduling, cancelling and replacing edit the list under the lock, release it and then ask for a
 * rearm, which finds the earliest fire time and sets the timer to it. When the timer fires, due
 * notifications are copied out under the lock and delivered without it, and the timer is set
 * again. The timer, the posted work and the zone observer hold the shared state weakly, so none of
 * them keeps it alive.
 */
#include "platform/foundation/member_timer.h"
#include "platform/ui/local_notification_scheduler.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

// Stores the first date and a count rather than the next date, so nextFireTime() reads the default
// zone afresh at each call and a zone change needs no edit here.
struct Entry {
  LocalNotification notification;
  Date first;     // the fire date, or the moment of scheduling when there was none
  int count = 0;  // repetitions already fired

  Date next() const { return repetitionDate(notification, first, count); }
  double nextFireTime() const { return effectiveFireTime(notification, next()); }
};

// Holds the fire time from before a repeating entry was advanced, because deliveries are sorted by
// it.
struct Due {
  double fireTime;
  LocalNotification notification;
};

// Zero for Day and longer, whose length in seconds can vary (a day has 23 hours when summer time
// starts); advancePast() steps those one at a time.
double fixedStep(RepeatInterval interval) {
  if (interval == RepeatInterval::Minute) return 60;
  if (interval == RepeatInterval::Hour) return 3600;
  return 0;
}

// Moves a repeating entry past `now`, skipping the repetitions that were missed.
void advancePast(Entry& entry, double now) {
  // Jumps over whole missed steps instead of looping through them. For an hourly entry due at 60 s
  // with now at 18000 s, 17940 / 3600 rounds down to 4, and the loop below raises the count to 5,
  // due at 18060 s. The cap keeps the cast within int.
  if (double step = fixedStep(entry.notification.repeatInterval); step > 0) {
    double behind = now - entry.nextFireTime();
    if (behind > 0) entry.count += static_cast<int>(std::min(std::floor(behind / step), 1e9));
  }
  do {
    ++entry.count;
  } while (entry.nextFireTime() <= now);
}

}  // namespace

struct LocalNotificationScheduler::State : std::enable_shared_from_this<State> {
  mutable std::mutex mutex;
  Delivery deliver;
  std::vector<Entry> entries;
  MemberTimer timer;  // main thread only
  ScopedObservation zoneChanges;  // while notifications wait: the time zone moves their fire dates

  void requestRearm() {
    if (RunLoop::isMainThread()) {
      rearm();
      return;
    }
    RunLoop::main().post([weak = weak_from_this()] {
      if (auto self = weak.lock()) self->rearm();
    });
  }

  void rearm() {
    std::optional<double> earliest;
    {
      std::lock_guard lock(mutex);
      for (const Entry& entry : entries) {
        double at = entry.nextFireTime();
        // A fire time that is infinite or not a number is passed over, so it cannot become the
        // timer's date.
        if (std::isfinite(at) && (!earliest || at < *earliest)) earliest = at;
      }
    }
    timer.stop();
    observeZoneChanges(earliest.has_value());
    if (!earliest) return;
    timer.start(std::max(0.0, *earliest - nowSince1970()), false, [weak = weak_from_this()](Timer&) {
      if (auto self = weak.lock()) self->fireDue();
    });
    // Exactly the fire date, so the clock reads it when the notification is delivered.
    timer->setFireDate(*earliest);
  }

  // Registered afresh each time, since a reset of the notification centers drops every observer.
  void observeZoneChanges(bool wanted) {
    zoneChanges.reset();
    if (!wanted) return;
    zoneChanges = NotificationCenter::defaultCenter().observe(kSystemTimeZoneDidChangeNotification, nullptr,
                                                              [weak = weak_from_this()](const Notification&) {
                                                                if (auto self = weak.lock()) self->requestRearm();
                                                              });
  }

  std::vector<Due> takeDue(double now) {
    std::vector<Due> due;
    std::lock_guard lock(mutex);
    for (Entry& entry : entries) {
      double at = entry.nextFireTime();
      if (at > now) continue;
      due.push_back({at, entry.notification});
      if (entry.notification.repeatInterval != RepeatInterval::None) advancePast(entry, now);
    }
    // The loop above leaves the count of a non-repeating entry alone, so the same test against
    // `now` finds the ones just copied out.
    std::erase_if(entries, [&](const Entry& entry) {
      return entry.notification.repeatInterval == RepeatInterval::None && entry.nextFireTime() <= now;
    });
    // Stable, so notifications due at the same moment are delivered in the order they were
    // scheduled.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.fireTime < b.fireTime; });
    return due;
  }

  // The entry due first leaves the list (or moves to its next repetition); nothing when none is.
  std::optional<LocalNotification> takeEarliest() {
    std::lock_guard lock(mutex);
    auto earliest = entries.end();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
      double at = entry->nextFireTime();
      // The strict comparison lets the entry listed first win a tie.
      if (std::isfinite(at) && (earliest == entries.end() || at < earliest->nextFireTime())) earliest = entry;
    }
    if (earliest == entries.end()) return std::nullopt;
    LocalNotification notification = earliest->notification;
    if (notification.repeatInterval == RepeatInterval::None) {
      entries.erase(earliest);
    } else {
      ++earliest->count;
    }
    return notification;
  }

  void fireDue() {
    timer.stop();
    // The items are copies made before the first delivery. A delivery may therefore change the
    // list, but cancelling from inside one does not hold back an item already taken.
    for (const Due& item : takeDue(nowSince1970())) deliver(item.notification);
    rearm();
  }

  Entry entryFor(LocalNotification notification) const {
    // Read before the notification is moved from. An empty fireDate stays empty in the stored
    // copy, so cancel() still finds it by comparison.
    Date first = notification.fireDate.value_or(Date::fromSince1970(nowSince1970()));
    return Entry{std::move(notification), first, 0};
  }
};

LocalNotificationScheduler::LocalNotificationScheduler(Delivery deliver) : state_(std::make_shared<State>()) {
  state_->deliver = std::move(deliver);
}

LocalNotificationScheduler::~LocalNotificationScheduler() {
  // Delayed work may still hold the state: its timer and subscription end with the scheduler.
  state_->timer.stop();
  state_->zoneChanges.reset();
}

// The inner scope ends before requestRearm(), which on the main thread locks the same
// non-recursive mutex at once.
void LocalNotificationScheduler::schedule(LocalNotification notification) {
  {
    std::lock_guard lock(state_->mutex);
    state_->entries.push_back(state_->entryFor(std::move(notification)));
  }
  state_->requestRearm();
}

void LocalNotificationScheduler::cancel(const LocalNotification& notification) {
  {
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->entries, [&](const Entry& entry) { return entry.notification == notification; });
  }
  state_->requestRearm();
}

void LocalNotificationScheduler::cancelAll() { replaceAll({}); }

std::vector<LocalNotification> LocalNotificationScheduler::scheduled() const {
  std::lock_guard lock(state_->mutex);
  std::vector<LocalNotification> list;
  list.reserve(state_->entries.size());
  for (const Entry& entry : state_->entries) list.push_back(entry.notification);
  return list;
}

bool LocalNotificationScheduler::fireNextNow() {
  std::optional<LocalNotification> next = state_->takeEarliest();
  if (!next) return false;
  state_->deliver(*next);
  state_->rearm();
  return true;
}

void LocalNotificationScheduler::replaceAll(std::vector<LocalNotification> notifications) {
  {
    std::lock_guard lock(state_->mutex);
    std::vector<Entry> earlier = std::move(state_->entries);
    state_->entries.clear();
    for (LocalNotification& notification : notifications) {
      // A match is taken out of the earlier list, so two equal notifications claim two separate
      // entries, each with its own count. Entries left unclaimed are dropped.
      auto same = std::find_if(earlier.begin(), earlier.end(),
                               [&](const Entry& entry) { return entry.notification == notification; });
      if (same == earlier.end()) {
        state_->entries.push_back(state_->entryFor(std::move(notification)));
        continue;
      }
      state_->entries.push_back(std::move(*same));
      earlier.erase(same);
    }
  }
  state_->requestRearm();
}

}  // namespace platform
