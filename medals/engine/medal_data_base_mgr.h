#pragma once
// The intake of medal events. Every poster (the event sources, the market's ad banner) hands its
// event here; the intake stamps it with the time and a copy of the usage counters and gives it to
// the built-in engine on a later turn of the main loop, so the rules judge the counters as they
// stood when the event was posted, after the poster's own work has finished. Events reach the
// engine in the order they were posted.
//
// Event types and their parameters (MedalEventType):
//    1 resume, 2 suspend, 3 a charge counted after 60 s, 12 an ad opened: no parameters;
//    4 a charge ended: charging state, length of the charge in whole seconds;
//    5 a memory boost: memory in use before, after;
//    6 an app download: 0, the market's app id;
//    7 a share: target number, sharing screen's number;
//    8 a screen shown: its function number when first used since the day rollover, else -1;
//    9 a period beat its record: period, record kind;
//   10 a period ended: period, for the day 1 when the previous pass was yesterday;
//   11 feedback: 1 through WeChat, else 0;
//   13 a storage cleaning finished.
//
// The server-defined medals (RemoteMedalsMgr) judge each event during the post itself, on the live
// counters, before the built-in engine does. Then the intake posts kDidPostEventNotification, whose
// userInfo holds the event's "t", "p1" and "p2", for whoever follows the events as they come.
//
// Main thread only.

#include <cstdint>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"

class MedalDataBaseMgr {
 public:
  static constexpr const char* kDidPostEventNotification = "medals.eventPosted";

  static MedalDataBaseMgr& sharedSingleton();

  void postEvent(int type, int parameter1, std::int64_t parameter2, const platform::Value& parameter3 = {});

 private:
  // The record of one event: "time", "t", "p1", "p2", "p3" (absent when nil), "de" (the counters).
  void onPostEvent(const platform::Value& record);

  platform::WeakSelf weakSelf_{this};
};
