#include "medals/engine/medal_data_base_mgr.h"

#include "medals/engine/medal_engine.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/remote_medals_mgr.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"

using platform::Value;

MedalDataBaseMgr& MedalDataBaseMgr::sharedSingleton() {
  return platform::Singleton<MedalDataBaseMgr>::get("medals.MedalDataBaseMgr");
}

void MedalDataBaseMgr::postEvent(int type, int parameter1, std::int64_t parameter2, const Value& parameter3) {
  BC_DCHECK_MAIN_THREAD();
  Value record = Value::dictionary({
      {"time", Value(platform::Date::fromSince1970(platform::nowSince1970()))},
      {"t", Value(type)},
      {"p1", Value(parameter1)},
      {"p2", Value(parameter2)},
      {"de", Value(MedalEnvironmentMgr::sharedSingleton().duplicate())},
  });
  record.set("p3", parameter3);
  platform::performAfterDelay(weakSelf_.get(), "_onPostEvent:", record, 0, [this, record] { onPostEvent(record); });
  RemoteMedalsMgr::sharedSingleton().onEventForRemoteMedals(type, parameter1, parameter2, parameter3,
                                                            platform::Date::fromSince1970(platform::nowSince1970()),
                                                            MedalEnvironmentMgr::sharedSingleton());
  platform::NotificationCenter::defaultCenter().post(
      kDidPostEventNotification, nullptr, {{"t", Value(type)}, {"p1", Value(parameter1)}, {"p2", Value(parameter2)}});
}

void MedalDataBaseMgr::onPostEvent(const Value& record) {
  auto environment = record["de"].objectAs<MedalEnvironmentMgr>();
  MedalEngine::sharedSingleton().parserMedals(record["t"].intValue(), record["p1"].intValue(),
                                              record["p2"].integerValue(), record["p3"], record["time"].date(),
                                              environment);
}
