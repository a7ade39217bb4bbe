#include "medals/store/medal_rank_requests.h"

#include <memory>
#include <utility>

#include "market/data/hub/medal_network.h"

namespace {

struct MedalRankableItem final : MedalRankable {
  explicit MedalRankableItem(MedalRankItem item) : item(item) {}
  int medalId() const override { return item.medalId; }
  int medalSubId() const override { return item.subId; }
  MedalRankItem item;
};

}  // namespace

void MedalRankRequests::sendRequestGetRankAndBeat(MedalRankItem medal, Reply reply) {
  MedalHubRequests::send(std::move(reply), [medal](MedalNetwork& hub, const auto& receiver) {
    hub.sendRequestGetRankAndBeatWithID(medal.medalId, medal.subId, receiver);
  });
}

void MedalRankRequests::sendRequestGetRanksAndBeats(std::vector<MedalRankItem> medals, Reply reply) {
  std::vector<std::shared_ptr<MedalRankable>> rankables;
  for (const MedalRankItem& medal : medals) rankables.push_back(std::make_shared<MedalRankableItem>(medal));
  MedalHubRequests::send(std::move(reply), [&rankables](MedalNetwork& hub, const auto& receiver) {
    hub.sendRequestGetRanksAndBeatsWithUIMedals(rankables, receiver);
  });
}
