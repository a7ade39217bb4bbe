#pragma once
// Judges the built-in medals. For each medal event the intake hands on, it evaluates the rules of
// the definitions still to be earned, adds the days-in-a-row and record medals the event announces,
// gives every new medal to the owned-medal store, asks the server for its rank and beat, and posts
// "hasNewMedal.notification" {"Medals": the records taken}. Rank replies go into the store.
//
// Rules run only in the closed predicate evaluator over the roots "environment" (the counters as
// they stood when the event was posted), "event", "info" and "setting": a text that does not parse,
// names an undefined key or calls anything leaves its item unsatisfied and is logged, and is tried
// again on the next event of its type.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"

class MedalAbstract;
class MedalEnvironmentMgr;

class MedalEngine {
 public:
  static constexpr const char* kHasNewMedalNotification = "hasNewMedal.notification";

  static MedalEngine& sharedSingleton();

  // Judges one event completely, awards included.
  void parserMedals(int type, int parameter1, std::int64_t parameter2, const platform::Value& parameter3,
                    platform::Date time, const std::shared_ptr<MedalEnvironmentMgr>& environment);
  // Evaluates the definition's unsatisfied items of this event type; NO only without a definition.
  bool parserMedal(const std::shared_ptr<MedalAbstract>& medal, int type, int parameter1, std::int64_t parameter2,
                   const platform::Value& parameter3, platform::Date time,
                   const std::shared_ptr<MedalEnvironmentMgr>& environment);
  // The days-in-a-row medals and then the record medals the event announces.
  static void parserOtherMedals(const MedalEnvironmentMgr& environment, int type, int parameter1,
                                std::int64_t parameter2, std::vector<std::shared_ptr<MedalAbstract>>& newMedals);
  // The medal (1, level) when the longest run is below the level and the current run reaches it.
  static std::shared_ptr<MedalAbstract> checkIsUseContinousDayHeighestMedal(const MedalEnvironmentMgr& environment,
                                                                            int level);
  void onRequestReturn(int status, int requestType, const platform::Value& reply);

 private:
  void award(const std::vector<std::shared_ptr<MedalAbstract>>& newMedals);

  platform::WeakSelf weakSelf_{this};
};
