/*
 * Passes the medal list request to the hub by way of MedalHubRequests::send, which keeps the
 * receiver until the reply arrives.
 */
#include "medals/store/medal_list_requests.h"

#include <utility>

#include "market/data/hub/medal_network.h"

bool MedalListRequests::isListRequestSending() {
  return MedalNetwork::sharedSingleton().requestIsSending(MedalNetwork::kRequestDownloadNewMedals);
}

void MedalListRequests::sendRequestDownloadNewMedals(Reply reply) {
  MedalHubRequests::send(std::move(reply), [](MedalNetwork& hub, const auto& receiver) {
    hub.sendRequestDownloadNewMedalsWithDelegate(receiver);
  });
}
