#pragma once
// One batch of row and section changes (what a table gathers between beginUpdates and
// endUpdates) and the plan for applying it. As on the phone, deletions, reloads and the sources
// of moves name rows and sections as they were before the batch; insertions and the destinations
// of moves name them as they are after it. The data source's new counts must agree with the
// changes; when they do not, the plan carries the reason and nothing of the batch is applied.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/index_path.h"

namespace platform {

// How rows come and go. The phone's numbering.
enum class TableViewRowAnimation : int {
  Fade = 0,
  Right = 1,
  Left = 2,
  Top = 3,
  Bottom = 4,
  None = 5,
  Middle = 6,
  Automatic = 100,
};

struct TableUpdate {
  struct Rows {
    IndexPath path;
    TableViewRowAnimation animation = TableViewRowAnimation::Automatic;
  };
  struct Sections {
    int section = 0;
    TableViewRowAnimation animation = TableViewRowAnimation::Automatic;
  };

  std::vector<Sections> deletedSections;
  std::vector<Sections> insertedSections;
  std::vector<Rows> deletedRows;
  std::vector<Rows> insertedRows;
  std::vector<Rows> reloadedRows;
  std::vector<std::pair<IndexPath, IndexPath>> movedRows;

  bool isEmpty() const;
};

struct TableUpdatePlan {
  // Why the batch cannot apply; empty when it can.
  std::string error;
  // Where each row that stays goes: old path to new path (moved rows included).
  std::map<IndexPath, IndexPath> kept;
  // Rows reloaded in place: old path to new path; they get new cells.
  std::map<IndexPath, IndexPath> reloaded;
  // New sections that take the place of old ones.
  std::map<int, int> sections;
};

// The row counts of every section before and after the batch.
TableUpdatePlan planTableUpdate(const TableUpdate& update, const std::vector<int>& oldRows,
                                const std::vector<int>& newRows);

}  // namespace platform
