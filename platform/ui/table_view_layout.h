#pragma once
// Where a table's parts lie down its content: the table header, then each section's header, rows
// and footer, then the table footer. Built from the heights the data source and delegate give at
// a reload; answers positions by prefix sums and finds rows by binary search, so a table of
// thousands of rows costs little to scroll.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/index_path.h"

namespace platform {

class TableLayout {
 public:
  struct Section {
    double headerHeight = 0;
    double footerHeight = 0;
    std::vector<double> rowHeights;
    std::string headerTitle;
    std::string footerTitle;
  };

  TableLayout() = default;
  TableLayout(double tableHeaderHeight, std::vector<Section> sections, double tableFooterHeight);

  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRows(int section) const;
  bool contains(const IndexPath& path) const;
  const Section& section(int index) const { return sections_[static_cast<std::size_t>(index)]; }

  double tableFooterTop() const { return footerTop_; }
  double contentHeight() const { return footerTop_ + tableFooterHeight_; }

  // Tops and heights in content coordinates; the section must exist (and the row, for rows).
  double sectionTop(int section) const;
  double sectionHeight(int section) const;
  double footerTop(int section) const;
  double rowTop(const IndexPath& path) const;
  double rowHeight(const IndexPath& path) const;

  // Rows of some height that overlap [top, bottom), in order.
  std::vector<IndexPath> rowsBetween(double top, double bottom) const;
  // Sections whose span overlaps [top, bottom), in order.
  std::vector<int> sectionsBetween(double top, double bottom) const;
  // The row whose span holds y (its top edge included).
  std::optional<IndexPath> rowAt(double y) const;

 private:
  struct Placed {
    double top = 0;
    // rowTops[i] is the top of row i; the last entry is where the rows end.
    std::vector<double> rowTops;
  };
  int firstSectionEndingAfter(double y) const;

  double tableFooterHeight_ = 0;
  std::vector<Section> sections_;
  std::vector<Placed> placed_;
  double footerTop_ = 0;
};

}  // namespace platform
