#pragma once
// The numbers medal events travel with. They are fixed: server-defined rules name event types in
// their "e" field and the built-in rules in theirs, and the screens report their use by function.

#include <cstdint>

#include "battery/ports/medal_events_port.h"

// What happened. parameter1 and parameter2 of each type are described at MedalDataBaseMgr.
enum MedalEventType : int {
  MedalEventResume = 1,
  MedalEventSuspend = 2,
  MedalEventChargeCounted = 3,
  MedalEventChargeEnded = 4,
  MedalEventBoost = 5,
  MedalEventAppDownload = 6,
  MedalEventShare = 7,
  MedalEventFunctionUse = 8,
  MedalEventPeriodRecord = 9,
  MedalEventPeriodRollover = 10,
  MedalEventFeedback = 11,
  MedalEventAdClick = 12,
  MedalEventStorageClean = 13,
};

// The screens that report their use (`MedalFunction`) are numbered where the screens report them:
// battery/ports/medal_events_port.h.

// The periods of events 9 and 10.
enum MedalPeriod : int { MedalPeriodDay = 0, MedalPeriodWeek = 1, MedalPeriodMonth = 2 };

// The records of event 9 (its parameter2).
enum MedalRecordKind : int {
  MedalRecordDownloads = 0,
  MedalRecordBoosts = 1,
  MedalRecordStorageCleanings = 2,
  MedalRecordCharges = 3,
  MedalRecordUseTime = 4,
  MedalRecordContinuousDays = 5,
};
