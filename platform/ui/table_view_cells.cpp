// Which rows have cells, where cells, section views and the table's own views go, and the reuse
// queue.

#include <algorithm>
#include <set>

#include "platform/foundation/log.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_parts.h"

namespace platform {

// Indexes the layout unchecked, so the row must exist in it. The rectangle is in content
// coordinates, as wide as the table.
Rect TableView::cellRect(const IndexPath& path) const {
  return Rect(0, layout_.rowTop(path), bounds().width(), layout_.rowHeight(path));
}

// Loads pending data first, because tile() reads positions from the layout.
void TableView::tileIfNeeded() {
  reloadIfNeeded();
  // A tiling cut short by a reload starts over, a few times at most for a data source that
  // reloads whenever it is asked.
  for (int attempt = 0; needsTiling_ && attempt < 3; ++attempt) tile();
}

// Brings the cells on screen in line with the visible part of the content: cells of rows that left
// it are recycled, missing ones are made and shown, and the rest are moved if their rectangle
// changed. Section views and the table's own views follow once the cells stand.
void TableView::tile() {
  // Cleared before the work, so that the early return below can set it again and tileIfNeeded()
  // sees that another pass is due.
  needsTiling_ = false;
  Rect visible = bounds();
  std::vector<IndexPath> wanted = layout_.rowsBetween(visible.minY(), visible.maxY());
  std::set<IndexPath> keep(wanted.begin(), wanted.end());
  for (auto it = visible_.begin(); it != visible_.end();) {
    // A dragged cell stays even when its row is out of view: the finger still moves it, and
    // reorderTouch() decides where it ends.
    bool dragged = reorder_ && reorder_->cell == it->second;
    if (keep.count(it->first) || dragged) {
      ++it;
      continue;
    }
    recycle(it->second);
    it = visible_.erase(it);
  }
  // The data source or delegate may reload the table while it is asked for cells; the rows
  // wanted then are stale and tiling starts again at the next query or layout.
  unsigned generation = generation_;
  for (const IndexPath& path : wanted) {
    auto found = visible_.find(path);
    if (found == visible_.end()) {
      std::shared_ptr<TableViewCell> cell = makeCell(path);
      // The generation is tested twice because both steps call out: makeCell() asks the data
      // source and showCell() tells the delegate. A cell made for a table that has since reloaded
      // is not shown, as its path may mean another row by now.
      if (generation == generation_) showCell(cell, path);
      if (generation != generation_) {
        needsTiling_ = true;
        return;
      }
    } else if (!(reorder_ && reorder_->cell == found->second) && found->second->frame() != cellRect(path)) {
      // The dragged cell is left out of this, or each tiling would pull it from under the finger
      // back to its row.
      found->second->setFrame(cellRect(path));
    }
  }
  placeSectionViews(visible);
  placeTableHeaderAndFooter();
  if (backgroundView_) {
    // Fitting the view to the visible rectangle on each tiling keeps it in place while the content
    // scrolls over it.
    backgroundView_->setFrame(visible);
    if (subviews().front() != backgroundView_) sendSubviewToBack(backgroundView_.get());
  }
}

// Never returns null, so callers can use the cell unchecked.
std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& path) {
  std::shared_ptr<TableViewDataSource> source = dataSource();
  std::shared_ptr<TableViewCell> cell = source ? source->cellForRowAtIndexPath(*this, path) : nullptr;
  if (cell) return cell;
  log("ui", "the table's data source gave no cell for row " + std::to_string(path.row) + " of section " +
                std::to_string(path.section) + "; an empty cell stands in");
  return std::make_shared<TableViewCell>();
}

// The order matters. The cell is entered in visible_ first, so that indexPathForCell() finds it
// during the calls that follow, and the delegate is told last, after look and layout are set, so
// its changes are not overwritten by them.
void TableView::showCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& path) {
  visible_[path] = cell;
  // The table itself must be owned by a shared_ptr for this call to work.
  cell->attach(std::static_pointer_cast<TableView>(shared_from_this()));
  cell->setFrame(cellRect(path));
  insertBelowSectionViews(cell);
  dressCell(*cell, path);
  // With nothing selected the comparison is false. A cell may come with another row's selection,
  // or its row may have been selected while out of view; both are put right here.
  bool selected = selected_ == path;
  if (cell->isSelected() != selected) cell->setSelected(selected, false);
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  if (std::shared_ptr<TableViewDelegate> shaper = delegate()) shaper->willDisplayCell(*this, *cell, path);
  if (auto arriving = arriving_.find(path); arriving != arriving_.end()) animateIn(*cell, arriving->second);
}

// The table's share of a cell's look: its place in a grouped panel, the separator and the editing
// controls.
void TableView::dressCell(TableViewCell& cell, const IndexPath& path) {
  using Position = TableViewCell::GroupPosition;
  Position position = Position::None;
  if (style_ == TableViewStyle::Grouped) {
    int rows = layout_.numberOfRows(path.section);
    // A lone row is tested first, since it is both first and last. Three rows give Top, Middle and
    // Bottom.
    position = rows == 1 ? Position::Single
               : path.row == 0 ? Position::Top
               : path.row == rows - 1 ? Position::Bottom
                                      : Position::Middle;
  }
  bool separator = style_ == TableViewStyle::Plain && separatorStyle_ == TableViewCellSeparatorStyle::SingleLine;
  cell.setLook(position, separator, separatorColor_);
  editingStateOf(cell, path);
  bool swiped = swipedCell_.lock().get() == &cell;
  // A swiped cell is in editing state on its own while the table is not; matching it to the table
  // here would close its delete button.
  if (!swiped && cell.isEditing() != editing_) cell.setEditing(editing_, false);
}

// Leaves the entry in visible_ to the caller, which may be iterating over it.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
  if (swipedCell_.lock() == cell) {
    swipedCell_.reset();
    cell->hideDeleteConfirmation();
  }
  // The count() test keeps operator[] from inserting an empty entry into the map that the callers
  // are walking.
  if (highlighted_ && visible_.count(*highlighted_) && visible_[*highlighted_] == cell) highlighted_.reset();
  cell->removeFromSuperview();
  cell->detach();
  // Cells without an identifier cannot be asked for again, so the table just lets go of them.
  if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
}

// Empties the table of cells and section views, so that the next tiling builds them all anew.
void TableView::recycleAll() {
  for (const auto& [path, cell] : visible_) recycle(cell);
  visible_.clear();
  std::vector<std::shared_ptr<TableViewCell>> leaving = std::move(leaving_);
  leaving_.clear();
  for (const std::shared_ptr<TableViewCell>& cell : leaving) {
    // Cells in leaving_ may be partly faded or shifted; undoing that first keeps a reused cell
    // from appearing so.
    cell->setAlpha(1);
    cell->setTransform({});
    recycle(cell);
  }
  for (auto& [section, view] : headerViews_) {
    if (view) view->removeFromSuperview();
  }
  for (auto& [section, view] : footerViews_) {
    if (view) view->removeFromSuperview();
  }
  headerViews_.clear();
  footerViews_.clear();
}

// Hands out the cell queued last and takes it off the queue, so no two rows get the same one. Null
// means that none is waiting and the caller has to make a cell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto queue = reusable_.find(identifier);
  if (queue == reusable_.end() || queue->second.empty()) return nullptr;
  std::shared_ptr<TableViewCell> cell = std::move(queue->second.back());
  queue->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

// --- Section views ---------------------------------------------------------------------------------------

std::shared_ptr<View> TableView::makeSectionView(int section, bool footer) {
  // The delegate's view wins; without one, a title from the layout gets a standard view. Null
  // means the section shows nothing there.
  std::shared_ptr<TableViewDelegate> shaper = delegate();
  std::shared_ptr<View> view;
  if (shaper) view = footer ? shaper->viewForFooterInSection(*this, section) : shaper->viewForHeaderInSection(*this, section);
  if (view) return view;
  const TableLayout::Section& s = layout_.section(section);
  const std::string& title = footer ? s.footerTitle : s.headerTitle;
  if (title.empty()) return nullptr;
  return std::make_shared<TableSectionTitleView>(title, style_ == TableViewStyle::Grouped, footer);
}

// A plain header stays at the top of the visible area while its section lies under it, until the
// section's end pushes it up.
Rect TableView::stickyHeaderRect(int section, const Rect& visible) {
  // Take a section at 100 that is 244 high with a header of 24, so pushedUp is 320. With the
  // visible top at 50 the header lies at its natural 100, at 200 it sticks at 200, and at 330 it
  // is held back at 320, just inside the section's end.
  double height = layout_.section(section).headerHeight;
  double natural = layout_.sectionTop(section);
  double pushedUp = natural + layout_.sectionHeight(section) - height;
  // The inset is added so that a stuck header stops below it, not under it.
  double top = visible.minY() + contentInset().top;
  double y = std::min(std::max(natural, top), std::max(natural, pushedUp));
  return Rect(0, y, bounds().width(), height);
}

// Drops the views of sections that went out of sight, then makes and places those of the sections
// in sight.
void TableView::placeSectionViews(const Rect& visible) {
  std::vector<int> sections = layout_.sectionsBetween(visible.minY(), visible.maxY());
  std::set<int> shown(sections.begin(), sections.end());
  for (auto* views : {&headerViews_, &footerViews_}) {
    for (auto it = views->begin(); it != views->end();) {
      if (shown.count(it->first)) {
        ++it;
        continue;
      }
      if (it->second) it->second->removeFromSuperview();
      it = views->erase(it);
    }
  }
  for (int section : sections) {
    const TableLayout::Section& s = layout_.section(section);
    if (s.headerHeight > 0) {
      // Tests for an entry, not for a view: a null entry records that the section has none, which
      // saves asking the delegate again on each tiling.
      if (!headerViews_.count(section)) {
        headerViews_[section] = makeSectionView(section, false);
        if (headerViews_[section]) addSubview(headerViews_[section]);
      }
      if (const std::shared_ptr<View>& view = headerViews_[section]) {
        // A plain header's place depends on the scroll position, so it is worked out anew each
        // time. Footers do not stick.
        Rect rect = style_ == TableViewStyle::Plain ? stickyHeaderRect(section, visible) : rectForHeaderInSection(section);
        if (view->frame() != rect) view->setFrame(rect);
      }
    }
    if (s.footerHeight > 0) {
      if (!footerViews_.count(section)) {
        footerViews_[section] = makeSectionView(section, true);
        if (footerViews_[section]) addSubview(footerViews_[section]);
      }
      if (const std::shared_ptr<View>& view = footerViews_[section]) {
        Rect rect = rectForFooterInSection(section);
        if (view->frame() != rect) view->setFrame(rect);
      }
    }
  }
}

// Only the width and position are imposed; the height stays the view's own.
void TableView::placeTableHeaderAndFooter() {
  double width = bounds().width();
  if (tableHeaderView_) {
    Rect rect(0, 0, width, tableHeaderView_->frame().height());
    if (tableHeaderView_->frame() != rect) tableHeaderView_->setFrame(rect);
  }
  if (tableFooterView_) {
    Rect rect(0, layout_.tableFooterTop(), width, tableFooterView_->frame().height());
    if (tableFooterView_->frame() != rect) tableFooterView_->setFrame(rect);
  }
}

// Cells go under the section views and the table's header and footer, over everything else.
void TableView::insertBelowSectionViews(const std::shared_ptr<View>& view) {
  auto isChrome = [&](const std::shared_ptr<View>& v) {
    if (v == tableHeaderView_ || v == tableFooterView_) return true;
    for (const auto* views : {&headerViews_, &footerViews_}) {
      for (const auto& [section, held] : *views) {
        if (held == v) return true;
      }
    }
    return false;
  };
  const std::vector<std::shared_ptr<View>>& list = subviews();
  // The first match is the rearmost of these views, so a cell put below it is below them all, yet
  // above what was already behind.
  auto chrome = std::find_if(list.begin(), list.end(), isChrome);
  if (chrome == list.end()) {
    addSubview(view);
  } else {
    insertSubviewBelow(view, chrome->get());
  }
}

// --- Queries ---------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  // Tiling first makes the answer fit the current scroll position. A cell being dragged is
  // included even if its row is out of view.
  tileIfNeeded();
  std::vector<std::shared_ptr<TableViewCell>> cells;
  cells.reserve(visible_.size());
  for (const auto& [path, cell] : visible_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  tileIfNeeded();
  std::vector<IndexPath> paths;
  paths.reserve(visible_.size());
  for (const auto& [path, cell] : visible_) paths.push_back(path);
  return paths;
}

// Null for a row that has no cell at the moment, even if the row exists.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) {
  tileIfNeeded();
  auto found = visible_.find(path);
  return found == visible_.end() ? nullptr : found->second;
}

// Compares by identity and does not tile, so it can be called while tiling is under way. A cell
// that was recycled has no path.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
  for (const auto& [path, held] : visible_) {
    if (held.get() == &cell) return path;
  }
  return std::nullopt;
}

}  // namespace platform
