#pragma once
// The application's wrapper of the device's battery. Creating it turns the platform's battery
// monitoring on.
//
// It can hold back a state change across a return to the foreground: the charging state machine
// records the device state when it suspends a charge that began low, and for the first 6 s after
// the application comes back (appControlWillEnterForeground) batteryState() answers the recorded
// state. The first read after that answers the device again and, when the two differ, has the
// sampler tell its state observers on the next turn of the main loop.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"

class KDevice {
 public:
  static KDevice& currentDevice();

  // The phone's numbers: 0 unknown, 1 unplugged, 2 charging, 3 full; see the hold above.
  int batteryState();
  // The device's level, -1 while it has no reading.
  float batteryLevel() const;

  using NotificationHandler = std::function<void(const platform::Notification&)>;
  // Both register on the default notification center for that name and sender until the answered
  // token goes; the observer keeps the token, so the registration ends with it.
  [[nodiscard]] platform::ScopedObservation addStateNotificationObserver(const void* observer,
                                                                         NotificationHandler handler, std::string name,
                                                                         const void* object);
  [[nodiscard]] platform::ScopedObservation addLevelNotificationObserver(const void* observer,
                                                                         NotificationHandler handler, std::string name,
                                                                         const void* object);

  void recordCurrentState();
  void unRecordCurrentState();

  // Sent by the application delegate ahead of its observers, and by the charging state machine at
  // the start of a background-fetch window.
  void appControlWillEnterForeground(const void* sender, const platform::Value& object);
  void appControlDidEnterbackground(const void* sender, const platform::Value& object);

  bool isRecordState() const { return isRecordState_; }
  void setIsRecordState(bool value) { isRecordState_ = value; }
  int recordState() const { return recordState_; }
  void setRecordState(int value) { recordState_ = value; }
  std::int64_t appEnterForegroundTime() const { return appEnterForegroundTime_; }
  void setAppEnterForegroundTime(std::int64_t value) { appEnterForegroundTime_ = value; }

  KDevice(const KDevice&) = delete;
  KDevice& operator=(const KDevice&) = delete;
  ~KDevice();

 private:
  KDevice();

  bool isRecordState_ = false;
  int recordState_ = 0;
  std::int64_t appEnterForegroundTime_ = 0;  // whole seconds since 1970, 0 when not set
};
