#include "medals/medals_module.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

#include "battery/ports/medal_events_port.h"
#include "common/ports/medal_counters_port.h"
#include "market/data/medal_check_value_port.h"
#include "market/data/medal_network.h"
#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_data_base_mgr.h"
#include "medals/engine/medal_data_source.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/medal_list_requests.h"
#include "medals/store/medal_rank_requests.h"
#include "medals/store/medal_ui_abstract.h"
#include "medals/store/remote_medals_mgr.h"
#include "medals/store/ui_medals_mgr.h"
#include "shell/delegate/corvane_app_delegate.h"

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

struct MedalsRankItem final : MedalRankable {
  explicit MedalsRankItem(MedalRankItem item) : item(item) {}
  int medalId() const override { return item.medalId; }
  int medalSubId() const override { return item.subId; }
  MedalRankItem item;
};

class MedalsHubRequests;

// The receiver of one request: the hub holds it weakly, so the requests keep it until it answers.
class MedalsPendingReply final : public MedalNetworkDelegate {
 public:
  MedalsPendingReply(std::weak_ptr<MedalsHubRequests> owner, MedalRankRequests::Reply reply)
      : owner_(std::move(owner)), reply_(std::move(reply)) {}
  void onRequestReturn_resultDic(int status, int reqType, const Value& resultDic, const DataCollectionRef&) override;

 private:
  std::weak_ptr<MedalsHubRequests> owner_;
  MedalRankRequests::Reply reply_;
};

// The medals' server requests over the market's request hub.
class MedalsHubRequests final : public MedalRankRequests,
                          public MedalListRequests,
                          public std::enable_shared_from_this<MedalsHubRequests> {
 public:
  void sendRequestGetRankAndBeat(MedalRankItem medal, MedalRankRequests::Reply reply) override {
    send(std::move(reply), [&](MedalNetwork& hub, const std::shared_ptr<MedalsPendingReply>& receiver) {
      hub.sendRequestGetRankAndBeatWithID(medal.medalId, medal.subId, receiver);
    });
  }
  void sendRequestGetRanksAndBeats(std::vector<MedalRankItem> medals, MedalRankRequests::Reply reply) override {
    std::vector<std::shared_ptr<MedalRankable>> rankables;
    for (const MedalRankItem& medal : medals) rankables.push_back(std::make_shared<MedalsRankItem>(medal));
    send(std::move(reply), [&](MedalNetwork& hub, const std::shared_ptr<MedalsPendingReply>& receiver) {
      hub.sendRequestGetRanksAndBeatsWithUIMedals(rankables, receiver);
    });
  }
  bool isListRequestSending() const override {
    return MedalNetwork::sharedSingleton().requestIsSending(MedalNetwork::kRequestDownloadNewMedals);
  }
  void sendRequestDownloadNewMedals(MedalListRequests::Reply reply) override {
    send(std::move(reply), [](MedalNetwork& hub, const std::shared_ptr<MedalsPendingReply>& receiver) {
      hub.sendRequestDownloadNewMedalsWithDelegate(receiver);
    });
  }
  void forget(const MedalsPendingReply* receiver) {
    std::erase_if(pending_, [receiver](const auto& held) { return held.get() == receiver; });
  }

 private:
  // The hub answers at once, starts a request, or sends nothing at all (no medal takes a rank, no
  // check value); a receiver whose request never started is let go.
  template <typename Send>
  void send(MedalRankRequests::Reply reply, Send sendThrough) {
    MedalNetwork& hub = MedalNetwork::sharedSingleton();
    auto receiver = std::make_shared<MedalsPendingReply>(weak_from_this(), std::move(reply));
    pending_.push_back(receiver);
    const std::size_t inFlightBefore = hub.requestsInFlight();
    sendThrough(hub, receiver);
    if (hub.requestsInFlight() == inFlightBefore) forget(receiver.get());
  }

  std::vector<std::shared_ptr<MedalsPendingReply>> pending_;
};

void MedalsPendingReply::onRequestReturn_resultDic(int status, int reqType, const Value& resultDic,
                                             const DataCollectionRef&) {
  MedalRankRequests::Reply reply = std::move(reply_);
  if (auto owner = owner_.lock()) owner->forget(this);  // may end this receiver; only locals from here
  if (reply) reply(status, reqType, resultDic);
}

}  // namespace

void installMedalsModule() {
  auto requests = std::make_shared<MedalsHubRequests>();
  MedalRankRequests::link(requests);
  MedalListRequests::link(requests);
  installMedalCheckValuePort(std::make_shared<MedalsCheckValue>());
  for (AppControlObserver* observer : medalsAppControlObservers()) {
    CorvaneAppDelegate::addLaunchAppControlObserver(observer);
  }
  MedalDataBaseMgr::linkRemoteMedals([](int type, int p1, std::int64_t p2, const Value& p3, platform::Date time,
                                        MedalEnvironmentMgr& environment) {
    RemoteMedalsMgr::sharedSingleton().onEventForRemoteMedals(type, p1, p2, p3, time, environment);
  });
  medalCountersPort().install(std::make_shared<MedalsCounters>());

  medalEventsPort().install(std::make_shared<MedalsEventSource>());
}

std::vector<AppControlObserver*> medalsAppControlObservers() { return {&MedalDataSource::sharedSingleton()}; }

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
