#include "battery/history/history_links.h"

#include <utility>

#include "platform/foundation/singleton.h"

namespace {

struct HistoryLinkTable {
  HistoryLinks links;
};

HistoryLinkTable& historyLinkTable() { return platform::Singleton<HistoryLinkTable>::get("history.HistoryLinks"); }

}  // namespace

void HistoryLinks::link(HistoryLinks links) { historyLinkTable().links = std::move(links); }

const HistoryLinks& HistoryLinks::current() { return historyLinkTable().links; }
