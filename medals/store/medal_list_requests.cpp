#include "medals/store/medal_list_requests.h"

#include "medals/store/medal_rank_requests.h"
#include "platform/foundation/singleton.h"

namespace {

class ListRequestsWithoutNetwork final : public MedalListRequests {
 public:
  bool isListRequestSending() const override { return false; }
  void sendRequestDownloadNewMedals(Reply reply) override {
    if (reply) reply(MedalRankRequests::kStatusNoNetwork, kRequestTypeMedalList, platform::Value());
  }
};

struct ListRequestsLink {
  std::shared_ptr<MedalListRequests> requests = std::make_shared<ListRequestsWithoutNetwork>();
};

ListRequestsLink& listRequestsLink() { return platform::Singleton<ListRequestsLink>::get("medals.ListRequestsLink"); }

}  // namespace

void MedalListRequests::link(std::shared_ptr<MedalListRequests> requests) {
  listRequestsLink().requests = requests ? std::move(requests) : std::make_shared<ListRequestsWithoutNetwork>();
}

MedalListRequests& MedalListRequests::linked() { return *listRequestsLink().requests; }
