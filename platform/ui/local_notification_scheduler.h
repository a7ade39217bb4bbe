#pragma once
// The list of scheduled local notifications and the one main-loop timer that fires them.
//
// The list may be read and changed from any thread. The timer stands at the earliest fire date; a
// change made off the main thread moves it on the next turn of the main loop. A notification fires
// when the installed clock reaches its fire date, so a test moves the manual clock to see it.
// A repeating notification stays in the list and fires again at each repetition (missed
// repetitions are skipped, not made up); any other leaves the list as it fires.
//
// A wall-clock notification is placed by the default zone in force when the timer is set. The timer
// checks it again when it fires, and a posted "NSSystemTimeZoneDidChangeNotification" sets the
// timer anew, so a change of zone moves the notification either way.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/local_notification.h"

namespace platform {

inline constexpr const char* kSystemTimeZoneDidChangeNotification = "NSSystemTimeZoneDidChangeNotification";

class LocalNotificationScheduler {
 public:
  // Called on the main loop for each notification as it fires, in order of fire date.
  using Delivery = std::function<void(const LocalNotification&)>;

  explicit LocalNotificationScheduler(Delivery deliver);
  ~LocalNotificationScheduler();

  void schedule(LocalNotification notification);
  // Removes every scheduled notification equal to this one.
  void cancel(const LocalNotification& notification);
  void cancelAll();
  // In the order scheduled, as the application gave them.
  std::vector<LocalNotification> scheduled() const;
  // A notification equal to one already in the list keeps its place among its repetitions, so
  // writing the list back as it was read neither delivers a passed repetition again nor restarts it.
  void replaceAll(std::vector<LocalNotification> notifications);
  // Delivers the notification due first at once, as if its date had come: it leaves the list, or
  // a repeating one moves on to its next repetition. False when none is scheduled. Main thread.
  bool fireNextNow();

  LocalNotificationScheduler(const LocalNotificationScheduler&) = delete;
  LocalNotificationScheduler& operator=(const LocalNotificationScheduler&) = delete;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
