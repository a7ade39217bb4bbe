/*
 * Turns a batch of row and section changes, with the row counts before and after it, into a plan
 * that says where the surviving rows go. planTableUpdate first lets check test the paths and
 * gather them into sets, then compares the section counts, pairs old sections with new ones, and
 * compares the row counts of those pairs. Only when the numbers agree does mapSection fill in the
 * rows. The first failure puts its reason in plan.error and ends the work, so a caller must look
 * there before using the maps.
 */
#include "platform/ui/table_view_update.h"

#include <algorithm>
#include <set>

namespace platform {

namespace {

std::string updatePathText(const IndexPath& path) {
  return "row " + std::to_string(path.row) + " of section " + std::to_string(path.section);
}

bool validRow(const IndexPath& path, const std::vector<int>& rows) {
  return path.section >= 0 && path.section < static_cast<int>(rows.size()) && path.row >= 0 &&
         path.row < rows[static_cast<std::size_t>(path.section)];
}

// The batch as sets and maps. A row or section deleted or inserted twice collapses to one entry,
// so it counts once in the arithmetic of planTableUpdate.
struct Checked {
  std::set<int> deletedSections;
  std::set<int> insertedSections;
  std::set<IndexPath> deletedRows;
  std::set<IndexPath> insertedRows;
  std::set<IndexPath> reloadedRows;
  std::map<IndexPath, IndexPath> movesFrom;  // old -> new
  std::map<IndexPath, IndexPath> movesTo;    // new -> old
};

// Gathers the batch into sets and finds names of rows and sections that do not exist.
std::string check(const TableUpdate& update, const std::vector<int>& oldRows, const std::vector<int>& newRows,
                  Checked& out) {
  auto oldSections = static_cast<int>(oldRows.size());
  auto newSections = static_cast<int>(newRows.size());
  for (const auto& s : update.deletedSections) {
    if (s.section < 0 || s.section >= oldSections) return "deleting section " + std::to_string(s.section) + ", which does not exist";
    out.deletedSections.insert(s.section);
  }
  for (const auto& s : update.insertedSections) {
    if (s.section < 0 || s.section >= newSections) return "inserting section " + std::to_string(s.section) + " beyond the new sections";
    out.insertedSections.insert(s.section);
  }
  for (const auto& r : update.deletedRows) {
    if (!validRow(r.path, oldRows)) return "deleting " + updatePathText(r.path) + ", which does not exist";
    // A row of a deleted section goes with its section, so it is dropped here. This needs the
    // section deletions gathered first, which is why their loop stands at the top.
    if (!out.deletedSections.count(r.path.section)) out.deletedRows.insert(r.path);
  }
  for (const auto& r : update.reloadedRows) {
    if (!validRow(r.path, oldRows)) return "reloading " + updatePathText(r.path) + ", which does not exist";
    if (!out.deletedSections.count(r.path.section)) out.reloadedRows.insert(r.path);
  }
  for (const auto& r : update.insertedRows) {
    if (!validRow(r.path, newRows)) return "inserting " + updatePathText(r.path) + " beyond the new rows";
    // In the same way, a row of an inserted section is already part of that section's new count.
    if (!out.insertedSections.count(r.path.section)) out.insertedRows.insert(r.path);
  }
  for (const auto& [from, to] : update.movedRows) {
    // Moves come last because their tests read the sets filled above. A move out of a deleted
    // section is an error, while a plain row deletion there is merely ignored.
    if (!validRow(from, oldRows) || out.deletedSections.count(from.section) || out.deletedRows.count(from)) {
      return "moving " + updatePathText(from) + ", which does not exist or is deleted";
    }
    if (!validRow(to, newRows) || out.insertedSections.count(to.section) || out.insertedRows.count(to)) {
      return "moving a row to " + updatePathText(to) + ", which is not free";
    }
    // Kept in both directions: movesFrom tells which old rows leave their place, movesTo which old
    // row fills a new place.
    out.movesFrom[from] = to;
    out.movesTo[to] = from;
  }
  return {};
}

template <class Set>
int countInSection(const Set& paths, int section) {
  return static_cast<int>(std::count_if(paths.begin(), paths.end(), [&](const auto& p) {
    // Maps yield pairs and sets yield bare paths. For a map the key is counted, so movesFrom is
    // counted by old section and movesTo by new section.
    if constexpr (requires { p.first; }) {
      return p.first.section == section;
    } else {
      return p.section == section;
    }
  }));
}

// Fills the new section from the old one: inserted rows and move destinations keep their places,
// the rows that stay fill the others in their old order.
void mapSection(int oldSection, int newSection, int newCount, const std::vector<int>& oldRows, const Checked& c,
                TableUpdatePlan& plan) {
  std::vector<int> staying;
  for (int row = 0; row < oldRows[static_cast<std::size_t>(oldSection)]; ++row) {
    IndexPath path{oldSection, row};
    if (!c.deletedRows.count(path) && !c.movesFrom.count(path)) staying.push_back(row);
  }
  // With four old rows, row 1 deleted and a row inserted at 0, staying holds 0, 2 and 3. New row 0
  // is skipped, and new rows 1, 2 and 3 take old rows 0, 2 and 3.
  std::size_t next = 0;
  for (int row = 0; row < newCount; ++row) {
    IndexPath to{newSection, row};
    if (c.insertedRows.count(to)) continue;
    if (auto move = c.movesTo.find(to); move != c.movesTo.end()) {
      // The source may lie in another section, so this can record a row that is not from
      // oldSection.
      plan.kept[move->second] = to;
      continue;
    }
    // Keeps the index below in range should the free places outnumber the staying rows.
    if (next >= staying.size()) return;
    IndexPath from{oldSection, staying[next++]};
    (c.reloadedRows.count(from) ? plan.reloaded : plan.kept)[from] = to;
  }
}

}  // namespace

bool TableUpdate::isEmpty() const {
  return deletedSections.empty() && insertedSections.empty() && deletedRows.empty() && insertedRows.empty() &&
         reloadedRows.empty() && movedRows.empty();
}

TableUpdatePlan planTableUpdate(const TableUpdate& update, const std::vector<int>& oldRows,
                                const std::vector<int>& newRows) {
  TableUpdatePlan plan;
  Checked c;
  plan.error = check(update, oldRows, newRows, c);
  if (!plan.error.empty()) return plan;
  auto oldSections = static_cast<int>(oldRows.size());
  auto newSections = static_cast<int>(newRows.size());
  // Three old sections with one deleted and two inserted must give four new ones.
  int expectedSections = oldSections - static_cast<int>(c.deletedSections.size()) +
                         static_cast<int>(c.insertedSections.size());
  if (newSections != expectedSections) {
    plan.error = "the number of sections after the update (" + std::to_string(newSections) +
                 ") must equal the number before it (" + std::to_string(oldSections) + "), plus " +
                 std::to_string(c.insertedSections.size()) + " inserted, minus " +
                 std::to_string(c.deletedSections.size()) + " deleted";
    return plan;
  }
  // Surviving sections keep their order and take the new numbers that no insertion claims. With
  // three old sections, section 1 deleted and a new section 0, old 0 becomes 1 and old 2 stays 2.
  // The count test above keeps these numbers within newRows.
  int newSection = 0;
  for (int oldSection = 0; oldSection < oldSections; ++oldSection) {
    if (c.deletedSections.count(oldSection)) continue;
    while (c.insertedSections.count(newSection)) ++newSection;
    plan.sections[oldSection] = newSection++;
  }
  for (const auto& [oldSection, section] : plan.sections) {
    int before = oldRows[static_cast<std::size_t>(oldSection)];
    int inserted = countInSection(c.insertedRows, section);
    int deleted = countInSection(c.deletedRows, oldSection);
    int movedIn = countInSection(c.movesTo, section);
    int movedOut = countInSection(c.movesFrom, oldSection);
    int after = newRows[static_cast<std::size_t>(section)];
    // Five rows with two inserted, one deleted and one moved out must leave five. A move within
    // the section adds one on both sides and cancels out, and reloads do not count.
    if (after != before + inserted - deleted + movedIn - movedOut) {
      plan.error = "the number of rows in section " + std::to_string(section) + " after the update (" +
                   std::to_string(after) + ") must equal the number before it (" + std::to_string(before) +
                   "), plus " + std::to_string(inserted) + " inserted, minus " + std::to_string(deleted) +
                   " deleted, plus " + std::to_string(movedIn) + " moved in, minus " + std::to_string(movedOut) +
                   " moved out";
      return plan;
    }
  }
  // A second loop, so that no row is mapped until the counts of every surviving section have
  // agreed.
  for (const auto& [oldSection, section] : plan.sections) {
    mapSection(oldSection, section, newRows[static_cast<std::size_t>(section)], oldRows, c, plan);
  }
  return plan;
}

}  // namespace platform
