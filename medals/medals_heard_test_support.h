#pragma once
// What the medals heard from the screens above them, which report to the medals directly: each
// screen's use and each feedback, as the medals' intake posts them. A use reads as the screen's
// function number, or -1 once the function was used since the day's rollover; a feedback reads as
// its channel ("feedback.email", "feedback.weixin").

#include <string>
#include <vector>

#include "medals/engine/medal_data_base_mgr.h"
#include "medals/engine/medal_event_types.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/observer_list.h"

class MedalsHeard {
 public:
  MedalsHeard() {
    observation_ = platform::NotificationCenter::defaultCenter().observe(
        MedalDataBaseMgr::kDidPostEventNotification, nullptr, [this](const platform::Notification& note) {
          const int parameter = static_cast<int>(platform::valueFor(note.userInfo, "p1").integerValue());
          switch (platform::valueFor(note.userInfo, "t").intValue()) {
            case MedalEventFunctionUse: functions.push_back(parameter); break;
            case MedalEventFeedback: channels.push_back(parameter == 1 ? "feedback.weixin" : "feedback.email"); break;
            default: break;
          }
        });
  }
  MedalsHeard(const MedalsHeard&) = delete;
  MedalsHeard& operator=(const MedalsHeard&) = delete;

  std::vector<int> functions;
  std::vector<std::string> channels;

 private:
  platform::ScopedObservation observation_;
};
