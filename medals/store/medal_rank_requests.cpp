#include "medals/store/medal_rank_requests.h"

#include "platform/foundation/singleton.h"

namespace {

class RankRequestsWithoutNetwork final : public MedalRankRequests {
 public:
  void sendRequestGetRankAndBeat(MedalRankItem, Reply reply) override {
    if (reply) reply(kStatusNoNetwork, 0, platform::Value());
  }
  void sendRequestGetRanksAndBeats(std::vector<MedalRankItem>, Reply reply) override {
    if (reply) reply(kStatusNoNetwork, kRequestTypeRankAndBeat, platform::Value());
  }
};

struct RankRequestsLink {
  std::shared_ptr<MedalRankRequests> requests = std::make_shared<RankRequestsWithoutNetwork>();
};

RankRequestsLink& rankRequestsLink() { return platform::Singleton<RankRequestsLink>::get("medals.RankRequestsLink"); }

}  // namespace

void MedalRankRequests::link(std::shared_ptr<MedalRankRequests> requests) {
  rankRequestsLink().requests = requests ? std::move(requests) : std::make_shared<RankRequestsWithoutNetwork>();
}

MedalRankRequests& MedalRankRequests::linked() { return *rankRequestsLink().requests; }
