#pragma once
// The place of a row in a table: its section and its row within the section. Paths order by
// section, then row, as the phone's index paths compare.

#include <compare>

namespace platform {

struct IndexPath {
  int section = 0;
  int row = 0;

  static constexpr IndexPath forRow(int row, int section) { return IndexPath{section, row}; }

  friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace platform
