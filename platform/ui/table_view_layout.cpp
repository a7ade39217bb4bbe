/*
 * Turns the heights of a table's parts into running positions once, in the constructor, and
 * afterwards only reads them. Queries by position find the section by binary search over the
 * section ends, then the row within that section's rowTops. This relies on heights not being
 * negative, as the positions must never decrease. Lookups by index, apart from numberOfRows() and
 * contains(), do not check their arguments.
 */
#include "platform/ui/table_view_layout.h"

#include <algorithm>

namespace platform {

TableLayout::TableLayout(double tableHeaderHeight, std::vector<Section> sections, double tableFooterHeight)
    : tableFooterHeight_(tableFooterHeight), sections_(std::move(sections)) {
  // With a table header of 50 and a section with header 20, two rows of 44 and footer 10, the
  // section's top is 50, its rowTops are 70, 114 and 158, and the next section starts at 168.
  double y = tableHeaderHeight;
  placed_.reserve(sections_.size());
  for (const Section& s : sections_) {
    Placed p;
    p.top = y;
    y += s.headerHeight;
    p.rowTops.reserve(s.rowHeights.size() + 1);
    for (double height : s.rowHeights) {
      p.rowTops.push_back(y);
      y += height;
    }
    p.rowTops.push_back(y);
    y += s.footerHeight;
    placed_.push_back(std::move(p));
  }
  footerTop_ = y;
}

int TableLayout::numberOfRows(int section) const {
  // Zero for a section that does not exist, which makes contains() refuse its paths too.
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[static_cast<std::size_t>(section)].rowHeights.size());
}

bool TableLayout::contains(const IndexPath& path) const {
  return path.row >= 0 && path.row < numberOfRows(path.section);
}

double TableLayout::sectionTop(int section) const { return placed_[static_cast<std::size_t>(section)].top; }

double TableLayout::footerTop(int section) const { return placed_[static_cast<std::size_t>(section)].rowTops.back(); }

double TableLayout::sectionHeight(int section) const {
  return footerTop(section) + sections_[static_cast<std::size_t>(section)].footerHeight - sectionTop(section);
}

double TableLayout::rowTop(const IndexPath& path) const {
  return placed_[static_cast<std::size_t>(path.section)].rowTops[static_cast<std::size_t>(path.row)];
}

double TableLayout::rowHeight(const IndexPath& path) const {
  return sections_[static_cast<std::size_t>(path.section)].rowHeights[static_cast<std::size_t>(path.row)];
}

int TableLayout::firstSectionEndingAfter(double y) const {
  auto it = std::partition_point(placed_.begin(), placed_.end(), [&](const Placed& p) {
    // The predicate gets only the element, so the index comes from its address. The result equals
    // the number of sections when none ends after y.
    auto index = static_cast<std::size_t>(&p - placed_.data());
    return p.rowTops.back() + sections_[index].footerHeight <= y;
  });
  return static_cast<int>(it - placed_.begin());
}

std::vector<int> TableLayout::sectionsBetween(double top, double bottom) const {
  std::vector<int> found;
  for (int s = firstSectionEndingAfter(top); s < numberOfSections() && sectionTop(s) < bottom; ++s) {
    if (sectionHeight(s) > 0) found.push_back(s);
  }
  return found;
}

std::vector<IndexPath> TableLayout::rowsBetween(double top, double bottom) const {
  std::vector<IndexPath> found;
  for (int s = firstSectionEndingAfter(top); s < numberOfSections() && sectionTop(s) < bottom; ++s) {
    const std::vector<double>& tops = placed_[static_cast<std::size_t>(s)].rowTops;
    // The first row that ends after `top`.
    auto first = std::upper_bound(tops.begin() + 1, tops.end(), top);
    for (auto it = first; it != tops.end() && *(it - 1) < bottom; ++it) {
      // Rows of no height are left out, so no cells are made for them.
      if (*it > *(it - 1)) found.push_back({s, static_cast<int>(it - tops.begin()) - 1});
    }
  }
  return found;
}

std::optional<IndexPath> TableLayout::rowAt(double y) const {
  int s = firstSectionEndingAfter(y);
  if (s >= numberOfSections()) return std::nullopt;
  const std::vector<double>& tops = placed_[static_cast<std::size_t>(s)].rowTops;
  // Here y lies in the section's header or footer.
  if (y < tops.front() || y >= tops.back()) return std::nullopt;
  auto it = std::upper_bound(tops.begin(), tops.end(), y);
  return IndexPath{s, static_cast<int>(it - tops.begin()) - 1};
}

}  // namespace platform
