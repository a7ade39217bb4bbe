#pragma once
// The base of the battery samplers: the two ordered observer lists (level changes and state
// changes), the platform's two battery notices, and the dispatch. At this level the level, the
// raw level and the state are all 0 and nothing is charging; a reader supplies them.
//
// Main thread only. A dispatch walks a copy of its list: a record added from inside it waits for
// the next dispatch, and one removed from inside it is not called afterwards in it.

#include "battery/core/battery_oberver.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/observer_list.h"
#include "shell/delegate/app_control_observer.h"

class CvnBatteryCommon : public AppControlObserver {
 public:
  using Selector = std::function<void(CvnBatteryCommon&)>;

  ~CvnBatteryCommon() override;
  CvnBatteryCommon(const CvnBatteryCommon&) = delete;
  CvnBatteryCommon& operator=(const CvnBatteryCommon&) = delete;

  virtual float getLevel() { return 0; }
  virtual float getRawLevel() { return 0; }
  virtual int getState() { return 0; }
  virtual bool isCharging() { return false; }

  // Appends a record; registering the same target twice gives two records.
  void addLevelChangeObserver(const void* target, Selector selector);
  void addStateChangeObserver(const void* target, Selector selector);
  // Appends a record until the answered token goes (for an observer that may go first).
  [[nodiscard]] platform::ScopedObservation observeLevelChange(Selector selector);
  [[nodiscard]] platform::ScopedObservation observeStateChange(Selector selector);
  // Removes the first record of that target, if any.
  void removeLevelChangeObserver(const void* target);
  void removeStateChangeObserver(const void* target);

  // Call every record of the list in registration order with this sampler.
  void dispatchBatteryLevelChangeNotification();
  void dispatchBatteryStateChangeNotification();
  // A state dispatch and then a level dispatch, so that every observer registered by then starts
  // with a value.
  void dispatchStateOnStart();

  void appControlWillSuspend(const void* sender, const platform::Value& object) override;
  void appControlWillResume(const void* sender, const platform::Value& object) override;

 protected:
  CvnBatteryCommon();

  virtual void onBatteryStateChangeNotification(const platform::Notification& notification);
  virtual void onBatteryLevelChangeNotification(const platform::Notification& notification);

 private:
  static void dispatch(const platform::ObserverList<BatteryOberver>& observers, CvnBatteryCommon& sampler);

  platform::ObserverList<BatteryOberver> arrayLevelChangeObserver_;
  platform::ObserverList<BatteryOberver> arrayStateChangeObserver_;
  // The platform's two battery notices, for as long as the sampler lives.
  platform::ScopedObservation deviceStateObservation_;
  platform::ScopedObservation deviceLevelObservation_;
};
