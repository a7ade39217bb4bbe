#pragma once
// The owner of the application's one background task and of the reminders it leaves while the
// phone charges in the background.
//
// Only the operation the charging state machine calls exists so far; the task, the keep-open
// reminder, the charge-complete alert and the state-change handling come with the rest of the
// background work.

class BackgroundTaskManager {
 public:
  static BackgroundTaskManager& sharedSingleton();

  // Called by the charging state machine at the end of each background-fetch window. It leaves
  // nothing behind: the alerts are armed when the application leaves the foreground.
  void setFetchChargingAlert();

  BackgroundTaskManager(const BackgroundTaskManager&) = delete;
  BackgroundTaskManager& operator=(const BackgroundTaskManager&) = delete;

 private:
  BackgroundTaskManager() = default;
};
