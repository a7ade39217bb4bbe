#include "medals/medals_module.h"

#include <string_view>

#include "battery/charging/charging_screen_links.h"
#include "battery/history/history_links.h"
#include "common/helpers/predicate_utility.h"
#include "medals/engine/medal_data_base_mgr.h"
#include "medals/engine/medal_data_source.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/medal_ui_abstract.h"
#include "medals/store/remote_medals_mgr.h"
#include "medals/store/ui_medals_mgr.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "tools/links/tools_links.h"

using platform::Value;

namespace {

// The device tools report their pages by name.
int toolFunction(std::string_view pageName) {
  if (pageName == "clear") return MedalFunctionClear;
  if (pageName == "deviceinfo" || pageName == "storage") return MedalFunctionSystem;
  return MedalFunctionNone;
}

}  // namespace

void installMedalsModule() {
  for (AppControlObserver* observer : medalsAppControlObservers()) {
    CorvaneAppDelegate::addLaunchAppControlObserver(observer);
  }
  MedalDataBaseMgr::linkRemoteMedals([](int type, int p1, std::int64_t p2, const Value& p3, platform::Date time,
                                        MedalEnvironmentMgr& environment) {
    RemoteMedalsMgr::sharedSingleton().onEventForRemoteMedals(type, p1, p2, p3, time, environment);
  });
  PredicateUtility::linkMedalEnvironment(
      [] { return std::static_pointer_cast<platform::ValueObject>(MedalEnvironmentMgr::sharedSingleton().duplicate()); });

  ChargingScreenLinks charging = ChargingScreenLinks::current();
  charging.onUseSystemFuction = [](platform::ViewController&) { medalsOnUseSystemFuction(MedalFunctionCharging); };
  ChargingScreenLinks::link(std::move(charging));

  HistoryLinks history = HistoryLinks::current();
  history.onUseSystemFuction = [](const void*) { medalsOnUseSystemFuction(MedalFunctionChargingHistory); };
  HistoryLinks::link(std::move(history));

  ToolsLinks::shared().onUseSystemFunction = [](std::string_view pageName) {
    medalsOnUseSystemFuction(toolFunction(pageName));
  };
}

std::vector<AppControlObserver*> medalsAppControlObservers() { return {&MedalDataSource::sharedSingleton()}; }

void medalsDeferredLaunch() {
  RemoteMedalsMgr::sharedSingleton().downloadNewRemoteMedals();
  UiMedalsMgr::sharedSingleton().synRankAndBeats();
}

void medalsOnUseSystemFuction(int function) { MedalDataSource::sharedSingleton().onUseSystemFuction(function); }

void medalsOnFeedBackByChannel(const std::string& channel) {
  MedalDataSource::sharedSingleton().onFeedBackByChannel(channel);
}

Value medalRecordToDictionary(const Value& record) {
  auto medal = record.objectAs<MedalUiAbstract>();
  return medal ? Value(medal->toDictionary()) : Value();
}

Value medalRecordFromDictionary(const Value& dictionary) {
  if (!dictionary.isDictionary()) return Value();
  return Value(MedalUiAbstract::UiMedalfromDictionary(dictionary.dictionaryItems()));
}

std::string medalRecordName(const Value& record) {
  auto medal = record.objectAs<MedalUiAbstract>();
  return medal ? medal->name() : std::string();
}
