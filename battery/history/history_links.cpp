/*
 * Keeps one process-wide set of links in a singleton and hands ports::declare a function that
 * notes the set's one member under its name.
 */
#include "battery/history/history_links.h"

#include <utility>

#include "common/ports/ports.h"
#include "platform/foundation/singleton.h"

namespace {

struct HistoryLinkTable {
  HistoryLinks links;
};

HistoryLinkTable& historyLinkTable() { return platform::Singleton<HistoryLinkTable>::get("history.HistoryLinks"); }

}  // namespace

// Replaces the set as a whole: a member left empty in the argument also clears what an earlier
// call installed.
void HistoryLinks::link(HistoryLinks links) { historyLinkTable().links = std::move(links); }

const HistoryLinks& HistoryLinks::current() { return historyLinkTable().links; }

namespace {

std::vector<ports::Item> historyLinksItems() {
  const auto& links = HistoryLinks::current();
  std::vector<ports::Item> items;
  ports::noteMember(items, "HistoryLinks", "updateDataStatus", links.updateDataStatus);
  return items;
}

[[maybe_unused]] const bool kHistoryLinksDeclared = ports::declare("HistoryLinks", historyLinksItems);

}  // namespace
