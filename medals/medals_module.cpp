#include "medals/medals_module.h"

#include <memory>
#include <span>
#include <string_view>

#include "battery/ports/medal_events_port.h"
#include "common/ports/medal_counters_port.h"
#include "market/data/hub/medal_check_value_port.h"
#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_data_source.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/medal_ui_abstract.h"
#include "medals/store/remote_medals_mgr.h"
#include "medals/store/ui_medals_mgr.h"

using platform::Value;

namespace {

// The screens below the medals report their use and feedback to the event source.
class MedalsEventSource final : public MedalEventsPort {
 public:
  void onUseSystemFuction(int function) override { medalsOnUseSystemFuction(function); }
  void onFeedBackByChannel(const std::string& channel) override { medalsOnFeedBackByChannel(channel); }
};

// Rank requests are signed with the check value of the medal files (the "medalsalt" setting); the
// web-market rule reads a copy of the counters, so that judging it changes none of them.
class MedalsCheckValue final : public MedalCheckValuePort {
 public:
  std::optional<std::string> getDataCheckValue(std::span<const std::uint8_t> bytes) const override {
    return ConfigFileUtility::getDataCheckValue(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  Value medalCountersCopy() const override {
    return Value(std::static_pointer_cast<platform::ValueObject>(MedalEnvironmentMgr::sharedSingleton().duplicate()));
  }
};

// Server rules read a fresh copy of the usage counters.
class MedalsCounters final : public MedalCountersPort {
 public:
  std::shared_ptr<platform::ValueObject> countersCopy() const override {
    return MedalEnvironmentMgr::sharedSingleton().duplicate();
  }
};

}  // namespace

void installMedalsModule() {
  medalCheckValuePort().install(std::make_shared<MedalsCheckValue>());
  medalCountersPort().install(std::make_shared<MedalsCounters>());

  medalEventsPort().install(std::make_shared<MedalsEventSource>());
}

void medalsDownloadNewRemoteMedals() { RemoteMedalsMgr::sharedSingleton().downloadNewRemoteMedals(); }

void medalsSynRankAndBeats() { UiMedalsMgr::sharedSingleton().synRankAndBeats(); }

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
