/*
 * Turns the data source's counts, titles and heights into one measured layout, then answers
 * questions about places, scrolling and selection from it. Setting the data source or delegate
 * only marks the model stale, and the next layout pass or query reloads it through reloadIfNeeded.
 * Changing a height or the table's own header or footer view measures again but keeps the cells.
 * Both ways end in applyLayout, which requests the layout pass where tile() runs. The layout,
 * visible_ and selected_ have to agree on which rows exist.
 */
#include "platform/ui/table_view.h"

#include <algorithm>

#include "platform/foundation/log.h"
#include "platform/graphics/text.h"

namespace platform {

namespace {

constexpr double kGroupedHeaderTitlePadding = 16;
constexpr double kGroupedFooterTitlePadding = 12;
constexpr double kGroupedTitleInset = 20;

std::string pathText(const IndexPath& path) {
  return "row " + std::to_string(path.row) + " of section " + std::to_string(path.section);
}

}  // namespace

// Nothing is asked of the data source here: needsReload_ starts out true, so the first layout pass
// or query does the first reload.
TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Grouped ? 10 : 22),
      sectionFooterHeight_(style == TableViewStyle::Grouped ? 10 : 22) {
  setBackgroundColor(style == TableViewStyle::Grouped ? Color::fromRGB255(214, 219, 227) : Color::whiteColor());
  // Lists bounce even when they are short, so that they can be pulled.
  setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  needsReload_ = true;
  setNeedsLayout();
}

// The base class gets its copy before the move empties the argument. A new delegate can change any
// height, hence the full reload.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  ScrollView::setDelegate(delegate);
  delegate_ = std::move(delegate);
  needsReload_ = true;
  setNeedsLayout();
}

// --- Look ------------------------------------------------------------------------------------------------

void TableView::setRowHeight(double height) {
  rowHeight_ = height;
  remeasure();
}

void TableView::setSectionHeaderHeight(double height) {
  sectionHeaderHeight_ = height;
  remeasure();
}

void TableView::setSectionFooterHeight(double height) {
  sectionFooterHeight_ = height;
  remeasure();
}

// Heights do not depend on separators, so the cells in view are dressed again without measuring.
void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  for (const auto& [path, cell] : visible_) dressCell(*cell, path);
}

void TableView::setSeparatorColor(const Color& color) {
  separatorColor_ = color;
  for (const auto& [path, cell] : visible_) dressCell(*cell, path);
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  needsTiling_ = true;
  setNeedsLayout();
}

// Measuring reads the height from the view's frame, so give the view its height before handing it
// over; a height changed later counts only at the next measuring.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  remeasure();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  remeasure();
}

// --- Model -----------------------------------------------------------------------------------------------

void TableView::reloadIfNeeded() {
  if (needsReload_) reloadData();
}

void TableView::reloadData() {
  // Cleared before anything is asked: a data source that calls numberOfSections() while being
  // measured would otherwise start another reload inside this one.
  needsReload_ = false;
  // The delete button and a row drag belong to cells in view, so both end before those cells are
  // recycled.
  hideDeleteButton(false);
  reorder_.reset();
  recycleAll();
  selected_.reset();
  highlighted_.reset();
  // Changes gathered so far refer to the old rows, and the counts read next replace them.
  batch_ = {};
  applyLayout(measure(rowCounts_));
}

// Heights and titles asked again while the cells stay: for changes of the table's own heights
// and of its header and footer views.
void TableView::remeasure() {
  // A pending reload will measure anyway, with the new settings.
  if (needsReload_) return;
  applyLayout(measure(rowCounts_));
  // Measuring asks for the counts again, so rows may have vanished. Their cells are recycled, and
  // a selection that points at no row is dropped.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (exists(it->first)) {
      ++it;
      continue;
    }
    recycle(it->second);
    it = visible_.erase(it);
  }
  if (selected_ && !exists(*selected_)) selected_.reset();
}

// Fills the caller's vector with the row counts and returns the layout without storing it;
// applyLayout does that. The two shared pointers keep data source and delegate alive through all
// the callbacks. Without a data source the table has no sections, but still its own header and
// footer.
TableLayout TableView::measure(std::vector<int>& rowCounts) {
  std::shared_ptr<TableViewDataSource> source = dataSource();
  std::shared_ptr<TableViewDelegate> shaper = delegate();
  int sectionCount = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
  std::vector<TableLayout::Section> sections(static_cast<std::size_t>(sectionCount));
  rowCounts.assign(static_cast<std::size_t>(sectionCount), 0);
  for (int s = 0; s < sectionCount; ++s) {
    TableLayout::Section& section = sections[static_cast<std::size_t>(s)];
    // A negative count becomes 0 before it is cast to an unsigned size, where it would turn huge.
    int rows = std::max(0, source->numberOfRowsInSection(*this, s));
    rowCounts[static_cast<std::size_t>(s)] = rows;
    section.headerTitle = source->titleForHeaderInSection(*this, s);
    section.footerTitle = source->titleForFooterInSection(*this, s);
    section.headerHeight = headerHeight(s, section.headerTitle);
    section.footerHeight = footerHeight(s, section.footerTitle);
    section.rowHeights.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      double height = shaper ? shaper->heightForRowAtIndexPath(*this, {s, r}) : kTableViewAutomaticDimension;
      // Exactly -1 means automatic, and other negative heights become 0: with a row height of 44,
      // -1 gives 44, -5 gives 0 and 60 stays 60.
      section.rowHeights.push_back(height == kTableViewAutomaticDimension ? rowHeight_ : std::max(0.0, height));
    }
  }
  double header = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  double footer = tableFooterView_ ? tableFooterView_->frame().height() : 0;
  return TableLayout(header, std::move(sections), footer);
}

// The delegate's height wins, even over a longer title. Otherwise a plain header without a title
// takes no room, while a grouped one keeps its gap and grows with its title: text 21 high gives
// max(10, 21 + 16) = 37.
double TableView::headerHeight(int section, const std::string& title) {
  std::shared_ptr<TableViewDelegate> shaper = delegate();
  double asked = shaper ? shaper->heightForHeaderInSection(*this, section) : kTableViewAutomaticDimension;
  if (asked != kTableViewAutomaticDimension) return std::max(0.0, asked);
  if (style_ == TableViewStyle::Plain) return title.empty() ? 0 : sectionHeaderHeight_;
  if (title.empty()) return sectionHeaderHeight_;
  double text = measureText(title, Font::boldSystemFont(17)).height;
  return std::max(sectionHeaderHeight_, text + kGroupedHeaderTitlePadding);
}

double TableView::footerHeight(int section, const std::string& title) {
  std::shared_ptr<TableViewDelegate> shaper = delegate();
  double asked = shaper ? shaper->heightForFooterInSection(*this, section) : kTableViewAutomaticDimension;
  if (asked != kTableViewAutomaticDimension) return std::max(0.0, asked);
  if (style_ == TableViewStyle::Plain) return title.empty() ? 0 : sectionFooterHeight_;
  if (title.empty()) return sectionFooterHeight_;
  // Footer titles are measured within the inset width, 320 - 2 * 20 = 280 for a table 320 wide.
  // The floor of 1 keeps the limit positive in tables of 40 or less.
  Size limit{std::max(1.0, bounds().width() - 2 * kGroupedTitleInset), 0};
  double text = measureText(title, Font::systemFont(15), limit).height;
  return std::max(sectionFooterHeight_, text + kGroupedFooterTitlePadding);
}

// The new layout is stored first because the content height is read from it. The raised
// generation_ tells a tiling under way that its rows are out of date.
void TableView::applyLayout(TableLayout layout) {
  layout_ = std::move(layout);
  ++generation_;
  needsTiling_ = true;
  setNeedsLayout();
  setContentSize({bounds().width(), layout_.contentHeight()});
}

int TableView::numberOfSections() {
  reloadIfNeeded();
  return layout_.numberOfSections();
}

// Answers from the last measuring, not from the data source, so a model changed without a reload
// or update still shows its old count here.
int TableView::numberOfRowsInSection(int section) {
  reloadIfNeeded();
  return layout_.numberOfRows(section);
}

// --- Places ----------------------------------------------------------------------------------------------

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) {
  reloadIfNeeded();
  return exists(path) ? cellRect(path) : Rect::null();
}

Rect TableView::rectForSection(int section) {
  reloadIfNeeded();
  if (section < 0 || section >= layout_.numberOfSections()) return Rect::null();
  return Rect(0, layout_.sectionTop(section), bounds().width(), layout_.sectionHeight(section));
}

// The header's resting place in the layout, even while a plain header is held at the top of the
// table.
Rect TableView::rectForHeaderInSection(int section) {
  reloadIfNeeded();
  if (section < 0 || section >= layout_.numberOfSections()) return Rect::null();
  return Rect(0, layout_.sectionTop(section), bounds().width(), layout_.section(section).headerHeight);
}

Rect TableView::rectForFooterInSection(int section) {
  reloadIfNeeded();
  if (section < 0 || section >= layout_.numberOfSections()) return Rect::null();
  return Rect(0, layout_.footerTop(section), bounds().width(), layout_.section(section).footerHeight);
}

// Only the height of the point matters; x is ignored, so a point beside the table's edge still
// finds a row.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
  reloadIfNeeded();
  return layout_.rowAt(point.y);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated) {
  reloadIfNeeded();
  if (!exists(path)) {
    log("ui", "the table cannot scroll to " + pathText(path) + ", which does not exist");
    return;
  }
  Rect row = cellRect(path);
  const EdgeInsets& inset = contentInset();
  double visibleTop = contentOffset().y + inset.top;
  double visibleHeight = bounds().height() - inset.top - inset.bottom;
  // None scrolls as little as possible: a row above the visible part goes to its top, one below it
  // to its bottom, and a row fully in view moves nothing.
  if (position == TableViewScrollPosition::None) {
    if (row.minY() < visibleTop) {
      position = TableViewScrollPosition::Top;
    } else if (row.maxY() > visibleTop + visibleHeight) {
      position = TableViewScrollPosition::Bottom;
    } else {
      return;
    }
  }
  // With bounds 480 high, a top inset of 64 and no bottom inset, 416 points are visible. A row
  // from 880 to 924 then gives 816 for Top, 902 - 208 - 64 = 630 for Middle and 924 - 480 = 444
  // for Bottom.
  double y = 0;
  switch (position) {
    case TableViewScrollPosition::Top:
      y = row.minY() - inset.top;
      break;
    case TableViewScrollPosition::Middle:
      y = row.midY() - visibleHeight / 2 - inset.top;
      break;
    default:
      y = row.maxY() - bounds().height() + inset.bottom;
      break;
  }
  // Rows near either end cannot reach the place asked for, so the offset stops at the scroll
  // limits.
  Point low = minimumContentOffset();
  Point high = maximumContentOffset();
  setContentOffset({contentOffset().x, std::clamp(y, low.y, high.y)}, animated);
}

// --- Selection -------------------------------------------------------------------------------------------

void TableView::selectRowAtIndexPath(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position) {
  reloadIfNeeded();
  if (!path) {
    if (selected_) deselectRowAtIndexPath(*selected_, animated);
    return;
  }
  if (!exists(*path)) {
    log("ui", "the table cannot select " + pathText(*path) + ", which does not exist");
    return;
  }
  // The old row goes first, since deselecting clears selected_ and would wipe out the new path if
  // it came later.
  if (selected_ && *selected_ != *path) deselectRowAtIndexPath(*selected_, animated);
  selected_ = path;
  // A row out of view has no cell to mark, so only selected_ remembers it.
  if (auto it = visible_.find(*path); it != visible_.end()) it->second->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
  if (selected_ != path) return;
  selected_.reset();
  if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(false, animated);
}

// The swiped cell is held weakly, so the swipe stops counting as editing once that cell is gone.
bool TableView::isEditing() const { return editing_ || !swipedCell_.expired(); }

// --- View ------------------------------------------------------------------------------------------------

void TableView::layoutSubviews() {
  // The reload comes first, so that the content size and the tiling both work from the current
  // layout. The width is compared to follow a resized table without setting the size on every
  // pass.
  reloadIfNeeded();
  if (contentSize().width != bounds().width()) setContentSize({bounds().width(), layout_.contentHeight()});
  tile();
}

// Only marks the tiling as stale, which keeps data source calls out of the scroll notification.
void TableView::contentOffsetDidChange() { needsTiling_ = true; }

}  // namespace platform
