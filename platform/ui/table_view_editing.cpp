// Rows taking touches: selection by tapping, swipe-to-delete, editing mode, the accessory button
// and dragging rows by their grips.

#include "platform/ui/table_view.h"

#include "platform/foundation/string_table.h"
#include "platform/ui/table_view_parts.h"

namespace platform {

namespace {

// The table's cell that holds the view, or null.
TableViewCell* cellHolding(View* view, const TableView& table) {
  // Climbs to the ancestor that is a direct child of the table. If that is not a cell, such as a
  // section header, the cast gives null.
  for (; view; view = view->superview().get()) {
    if (view->superview().get() == &table) return dynamic_cast<TableViewCell*>(view);
  }
  return nullptr;
}

std::string systemDeleteTitle() { return localizedString("table_delete_confirmation", "Delete"); }

}  // namespace

std::string TableViewDelegate::titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) {
  return systemDeleteTitle();
}

// --- Selection ---------------------------------------------------------------------------------------------

bool TableView::canSelectNow() const {
  // When isEditing() holds without editing_, the last line refuses selection whatever
  // allowsSelectionDuringEditing_ says.
  if (!allowsSelection_) return false;
  if (!isEditing()) return true;
  return editing_ && allowsSelectionDuringEditing_;
}

// Only marks the row. The selection waits for cellTouchEnded(), which compares its path with the
// one kept here.
void TableView::cellTouchBegan(TableViewCell& cell) {
  std::optional<IndexPath> path = indexPathForCell(cell);
  if (!path || !canSelectNow()) return;
  highlighted_ = path;
  cell.setHighlighted(true, false);
}

void TableView::cellTouchEnded(TableViewCell& cell, bool inside) {
  std::optional<IndexPath> path = indexPathForCell(cell);
  // The row must still be the one highlighted at the start. Recycling the cell clears
  // highlighted_, so a touch whose cell was taken away in between selects nothing.
  bool wasHighlighted = path && highlighted_ == path;
  highlighted_.reset();
  if (cell.isHighlighted()) cell.setHighlighted(false, false);
  // Asked again because selection may have been turned off, or editing begun, since the finger
  // went down.
  if (wasHighlighted && inside && canSelectNow()) selectFromTouch(*path);
}

void TableView::cellTouchCancelled(TableViewCell& cell) {
  highlighted_.reset();
  if (cell.isHighlighted()) cell.setHighlighted(false, false);
}

// The delegate may refuse the selection by returning nothing, or send it to another row. The old
// row is deselected and reported before the new one is set. Tapping the selected row again skips
// that part but still reports a selection.
void TableView::selectFromTouch(const IndexPath& path) {
  std::shared_ptr<TableViewDelegate> shaper = delegate();
  std::optional<IndexPath> target = shaper ? shaper->willSelectRowAtIndexPath(*this, path) : path;
  // The path can come from the delegate, so it is checked before anything uses it.
  if (!target || !exists(*target)) return;
  if (selected_ && *selected_ != *target) {
    // A copy, so that the path is still there for the delegate once selected_ changes.
    IndexPath old = *selected_;
    deselectRowAtIndexPath(old, false);
    if (shaper) shaper->didDeselectRowAtIndexPath(*this, old);
  }
  selected_ = target;
  // A target out of view has no cell to mark; showCell() gives it the selected look when it
  // scrolls in.
  if (auto it = visible_.find(*target); it != visible_.end()) it->second->setSelected(true, false);
  if (shaper) shaper->didSelectRowAtIndexPath(*this, *target);
}

// --- Editing -----------------------------------------------------------------------------------------------

void TableView::editingStateOf(TableViewCell& cell, const IndexPath& path) {
  // Outside editing mode a row gets neither control. In it, a row that cannot be edited may still
  // be movable, and without a delegate an editable row gets the Delete style.
  std::shared_ptr<TableViewDataSource> source = dataSource();
  std::shared_ptr<TableViewDelegate> shaper = delegate();
  TableViewCellEditingStyle style = TableViewCellEditingStyle::None;
  bool movable = false;
  if (editing_ && source) {
    if (source->canEditRowAtIndexPath(*this, path)) {
      style = shaper ? shaper->editingStyleForRowAtIndexPath(*this, path) : TableViewCellEditingStyle::Delete;
    }
    movable = source->canMoveRowAtIndexPath(*this, path);
  }
  cell.setEditingControls(style, movable);
}

void TableView::setEditing(bool editing, bool animated) {
  // Done before the early return, so that setEditing(false) also closes a swiped row when the
  // table was not in editing mode.
  hideDeleteButton(animated);
  if (editing_ == editing) return;
  // Set before the loop because editingStateOf() reads it. Rows that scroll in later get the same
  // treatment from dressCell().
  editing_ = editing;
  for (const auto& [path, cell] : visible_) {
    editingStateOf(*cell, path);
    cell->setEditing(editing, animated);
  }
}

// Returns true when the swipe is taken as a request to delete. That needs a touch on a cell, a
// data source that lets the row be edited, and the Delete style; in editing mode swipes are left
// alone.
bool TableView::beginsSwipe(const Touch& touch, Point) {
  if (editing_) return false;
  std::shared_ptr<View> touched = touch.view();
  TableViewCell* cell = cellHolding(touched.get(), *this);
  std::optional<IndexPath> path = cell ? indexPathForCell(*cell) : std::nullopt;
  std::shared_ptr<TableViewDataSource> source = dataSource();
  if (!path || !source || !source->canEditRowAtIndexPath(*this, *path)) return false;
  std::shared_ptr<TableViewDelegate> shaper = delegate();
  auto style = shaper ? shaper->editingStyleForRowAtIndexPath(*this, *path) : TableViewCellEditingStyle::Delete;
  if (style != TableViewCellEditingStyle::Delete) return false;
  showDeleteButton(*cell, *path);
  return true;
}

// Closes the button of any other row first, so at most one shows. The path must be the cell's own,
// as the cell to remember is looked up by it.
void TableView::showDeleteButton(TableViewCell& cell, const IndexPath& path) {
  hideDeleteButton(true);
  std::shared_ptr<TableViewDelegate> shaper = delegate();
  cell.showDeleteConfirmation(shaper ? shaper->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, path) : systemDeleteTitle());
  swipedCell_ = visible_[path];
  // In editing mode the cell is already in this state and only gains the button.
  if (!cell.isEditing()) cell.setEditing(true, true);
}

void TableView::hideDeleteButton(bool animated) {
  // The local pointer keeps the cell alive while swipedCell_ is already cleared, so nothing called
  // below takes it for the swiped one.
  std::shared_ptr<TableViewCell> cell = swipedCell_.lock();
  swipedCell_.reset();
  if (!cell) return;
  cell->hideDeleteConfirmation();
  // In editing mode the cell keeps its controls and is only laid out again without the button;
  // otherwise the swipe alone had put it in editing state, which ends here.
  if (editing_) {
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
  } else {
    cell->setEditing(false, animated);
  }
}

// While a delete button shows, a finger anywhere else only hides it.
bool TableView::consumesTouchBegan(const Touch& touch) {
  std::shared_ptr<TableViewCell> cell = swipedCell_.lock();
  if (!cell) return false;
  std::shared_ptr<View> touched = touch.view();
  // Climbs from the touched view, so a touch on something inside the delete button counts as one
  // on the button.
  for (View* v = touched.get(); v; v = v->superview().get()) {
    if (dynamic_cast<TableDeleteButton*>(v)) return false;
  }
  hideDeleteButton(true);
  return true;
}

void TableView::deleteButtonTapped(TableViewCell& cell) {
  std::optional<IndexPath> path = indexPathForCell(cell);
  std::shared_ptr<TableViewDataSource> source = dataSource();
  if (path && source) source->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *path);
  // If the data source deleted the row, recycling has already cleared swipedCell_. This closes the
  // button when the row stayed.
  if (swipedCell_.lock().get() == &cell) hideDeleteButton(true);
}

// An insert control commits at once. A delete control first brings up the delete button, and a
// second tap puts it away.
void TableView::editingControlTapped(TableViewCell& cell) {
  std::optional<IndexPath> path = indexPathForCell(cell);
  if (!path) return;
  if (cell.editingStyle() == TableViewCellEditingStyle::Insert) {
    if (std::shared_ptr<TableViewDataSource> source = dataSource()) {
      source->commitEditingStyle(*this, TableViewCellEditingStyle::Insert, *path);
    }
    return;
  }
  if (cell.showingDeleteConfirmation()) return hideDeleteButton(true);
  showDeleteButton(cell, *path);
}

void TableView::accessoryButtonTapped(TableViewCell& cell) {
  std::optional<IndexPath> path = indexPathForCell(cell);
  std::shared_ptr<TableViewDelegate> shaper = delegate();
  if (path && shaper) shaper->accessoryButtonTappedForRowWithIndexPath(*this, *path);
}

// --- Moving rows -------------------------------------------------------------------------------------------

bool TableView::touchesShouldCancelInContentView(View& view) {
  // A touch that began on a grip stays with it, so that dragging moves the row and does not scroll
  // the table.
  for (View* v = &view; v && v != this; v = v->superview().get()) {
    if (dynamic_cast<TableReorderControl*>(v)) return false;
  }
  return true;
}

void TableView::reorderTouch(TableViewCell& cell, const Touch& touch, TouchPhase phase) {
  double y = touch.locationInView(this).y;
  if (phase == TouchPhase::Began) {
    std::optional<IndexPath> path = indexPathForCell(cell);
    // One drag at a time: a second grip touched meanwhile is ignored here, and its later phases
    // fail the cell test below.
    if (!editing_ || !path || reorder_) return;
    // Holds the cell and its starting frame for the whole drag, which tile() relies on to leave
    // the cell alone.
    reorder_ = std::make_unique<Reorder>(Reorder{visible_[*path], *path, y, cell.frame()});
    bringSubviewToFront(&cell);
    return;
  }
  if (!reorder_ || reorder_->cell.get() != &cell) return;
  if (phase == TouchPhase::Moved) {
    // Measured from the start of the drag, so errors do not add up. A touch that went from 300 to
    // 350 puts a cell that began at 280 at 330.
    cell.setFrame(reorder_->startFrame.offsetBy(0, y - reorder_->touchStartY));
    return;
  }
  // Ends the drag before anything is called, so tiling treats the cell as an ordinary one again.
  std::unique_ptr<Reorder> done = std::move(reorder_);
  std::optional<IndexPath> to =
      phase == TouchPhase::Ended ? reorderDestination(cell) : std::optional<IndexPath>{};
  std::shared_ptr<TableViewDataSource> source = dataSource();
  // A cancelled drag, a drop on its own row or one outside the rows changes nothing: the cell
  // slides from where it was let go back to its starting frame.
  if (!to || *to == done->from || !source) {
    Rect from = cell.frame();
    cell.setFrame(done->startFrame);
    slide(cell, from);
    return;
  }
  // The data source reorders its data first, so it already answers in the new order when the table
  // moves the row.
  source->moveRowAtIndexPath(*this, done->from, *to);
  moveRowAtIndexPath(done->from, *to);
}

// The row under the middle of the dragged cell: the dragged row takes its place and the rows
// between move over by one.
std::optional<IndexPath> TableView::reorderDestination(const TableViewCell& cell) {
  // The layout does not change during a drag, so the row's own slot is still there and dropping
  // into it means no move. A middle over a section header or footer gives no row.
  return layout_.rowAt(cell.frame().midY());
}

}  // namespace platform
