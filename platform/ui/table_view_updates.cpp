// Inserting, deleting, reloading and moving rows and sections, and the animations of the rows that
// come, go and stay.

#include <algorithm>

#include "platform/foundation/log.h"
#include "platform/ui/table_view.h"

namespace platform {

namespace {

// A row squeezed to its middle line, for the middle animation.
const AffineTransform kSqueezed = AffineTransform::scale(1, 0.01);

// Looks from the particular to the general: an entry for the row itself wins over one for its
// deleted section. The path must be an old one, since deletions and reloads are named that way.
TableViewRowAnimation animationOfOldRow(const TableUpdate& update, const IndexPath& path) {
  for (const auto* rows : {&update.deletedRows, &update.reloadedRows}) {
    auto found = std::find_if(rows->begin(), rows->end(), [&](const auto& r) { return r.path == path; });
    if (found != rows->end()) return found->animation;
  }
  for (const auto& s : update.deletedSections) {
    if (s.section == path.section) return s.animation;
  }
  return TableViewRowAnimation::Automatic;
}

}  // namespace

// Calls nest. The batch is applied when the outermost endUpdates brings the depth back to zero.
void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
  // An endUpdates without its beginUpdates is ignored, which keeps the depth from going below
  // zero.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  // The batch is taken out of the member before it is applied, so changes recorded during that
  // work gather in a fresh one.
  TableUpdate update = std::move(batch_);
  batch_ = {};
  // A table that never loaded has nothing to change: it loads what the data source has now.
  if (needsReload_) return reloadData();
  if (!update.isEmpty()) applyBatch(update);
}

// Wraps one change in its own begin and end. Outside a batch the change is therefore applied at
// once, and inside one it is only gathered. For a lone call the data source must already have its
// new contents.
void TableView::addToBatch(const std::function<void(TableUpdate&)>& change) {
  beginUpdates();
  change(batch_);
  endUpdates();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
  addToBatch([&](TableUpdate& u) {
    for (const IndexPath& path : paths) u.insertedRows.push_back({path, animation});
  });
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
  addToBatch([&](TableUpdate& u) {
    for (const IndexPath& path : paths) u.deletedRows.push_back({path, animation});
  });
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
  addToBatch([&](TableUpdate& u) {
    for (const IndexPath& path : paths) u.reloadedRows.push_back({path, animation});
  });
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
  addToBatch([&](TableUpdate& u) {
    for (int section : sections) u.insertedSections.push_back({section, animation});
  });
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
  addToBatch([&](TableUpdate& u) {
    for (int section : sections) u.deletedSections.push_back({section, animation});
  });
}

// A reloaded section goes and comes back, so its row count may change.
void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
  addToBatch([&](TableUpdate& u) {
    for (int section : sections) {
      // The number serves twice, as an old section for the deletion and as a new one for the
      // insertion, so the section count stays the same.
      u.deletedSections.push_back({section, animation});
      u.insertedSections.push_back({section, animation});
    }
  });
}

void TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
  addToBatch([&](TableUpdate& u) { u.movedRows.emplace_back(from, to); });
}

// Plans first and touches the table afterwards, so an invalid batch falls back to a full reload
// with no cell half moved. The old state is then carried over to the new paths, the new layout
// goes in, and the animations start from the frames noted before it.
void TableView::applyBatch(const TableUpdate& update) {
  std::vector<int> newCounts;
  TableLayout newLayout = measure(newCounts);
  // rowCounts_ still holds the counts from before the batch here. It must not be replaced until
  // the plan is made.
  TableUpdatePlan plan = planTableUpdate(update, rowCounts_, newCounts);
  if (!plan.error.empty()) {
    log("ui", "invalid table update: " + plan.error + "; the table reloads its data instead");
    reloadData();
    return;
  }
  hideDeleteButton(false);
  std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
  std::vector<std::pair<std::shared_ptr<TableViewCell>, Rect>> staying;
  // Cells of kept rows go over to their new paths. The others leave, and a reloaded row is among
  // them because plan.reloaded is separate from plan.kept.
  for (const auto& [path, cell] : visible_) {
    auto moved = plan.kept.find(path);
    if (moved == plan.kept.end()) {
      animateOut(cell, animationOfOldRow(update, path));
      continue;
    }
    kept[moved->second] = cell;
    // The frame is noted before the new layout changes it, as slide needs it for the starting
    // point.
    staying.emplace_back(cell, cell->frame());
  }
  // Selection and highlight follow their row to its new path, and are dropped when the row is
  // deleted or reloaded.
  auto remap = [&](std::optional<IndexPath>& path) {
    if (!path) return;
    auto moved = plan.kept.find(*path);
    if (moved == plan.kept.end()) {
      path.reset();
    } else {
      path = moved->second;
    }
  };
  remap(selected_);
  remap(highlighted_);
  visible_ = std::move(kept);
  // These views are keyed by section numbers that the batch may have shifted, so they are taken
  // down instead of being renumbered.
  for (auto* views : {&headerViews_, &footerViews_}) {
    for (auto& [section, view] : *views) {
      if (view) view->removeFromSuperview();
    }
    views->clear();
  }
  // Keyed by new path. The entries must be in place before tile() and are cleared right after it,
  // so they last for this one pass.
  for (const auto& rows : update.insertedRows) arriving_[rows.path] = rows.animation;
  // The arriving cell is found by its new path, but the animation was given for the old one.
  for (const auto& [from, to] : plan.reloaded) arriving_[to] = animationOfOldRow(update, from);
  for (const auto& s : update.insertedSections) {
    // Runs after the inserted rows, so the section's animation replaces one given for a single row
    // inside it.
    for (int row = 0; row < newCounts[static_cast<std::size_t>(s.section)]; ++row) arriving_[{s.section, row}] = s.animation;
  }
  rowCounts_ = std::move(newCounts);
  applyLayout(std::move(newLayout));
  for (const auto& [path, cell] : visible_) dressCell(*cell, path);
  tile();
  arriving_.clear();
  for (const auto& [cell, from] : staying) {
    // A kept cell may no longer be in the table after tile(), and one whose frame did not change
    // has nothing to animate.
    if (cell->superview().get() == this && cell->frame() != from) slide(*cell, from);
  }
}

void TableView::animateOut(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation) {
  if (animation == TableViewRowAnimation::None) return recycle(cell);
  if (swipedCell_.lock() == cell) swipedCell_.reset();
  // Holds the cell while it animates, since it is no longer in visible_ and the completion has
  // only a weak pointer.
  leaving_.push_back(cell);
  cell->detach();
  Rect frame = cell->frame();
  View::animate(kUpdateDuration, [&] {
    // A row 320 wide going right ends 320 further along. Sideways moves keep the cell opaque, the
    // vertical ones also fade it, and Fade and Automatic share the default.
    switch (animation) {
      case TableViewRowAnimation::Right:
        cell->setFrame(frame.offsetBy(frame.width(), 0));
        break;
      case TableViewRowAnimation::Left:
        cell->setFrame(frame.offsetBy(-frame.width(), 0));
        break;
      case TableViewRowAnimation::Top:
        cell->setFrame(frame.offsetBy(0, -frame.height()));
        cell->setAlpha(0);
        break;
      case TableViewRowAnimation::Bottom:
        cell->setFrame(frame.offsetBy(0, frame.height()));
        cell->setAlpha(0);
        break;
      case TableViewRowAnimation::Middle:
        cell->setTransform(kSqueezed);
        cell->setAlpha(0);
        break;
      default:
        cell->setAlpha(0);
        break;
    }
  }, [weak = std::weak_ptr<View>(weak_from_this()), weakCell = std::weak_ptr<TableViewCell>(cell)](bool) {
    // Both held weakly: the animation lives on the cell's own layer.
    auto table = std::static_pointer_cast<TableView>(weak.lock());
    std::shared_ptr<TableViewCell> cell = weakCell.lock();
    if (!table || !cell) return;
    auto it = std::find(table->leaving_.begin(), table->leaving_.end(), cell);
    // A reload in the meantime has taken it already.
    if (it == table->leaving_.end()) return;
    table->leaving_.erase(it);
    // The cell goes back for reuse, so the fade and the squeeze must be undone first.
    cell->setAlpha(1);
    cell->setTransform({});
    table->recycle(cell);
  });
}

// The mirror of animateOut: the cell must already have its final frame. It is first put where the
// animation begins, outside the animated block, and then brought to its place.
void TableView::animateIn(TableViewCell& cell, TableViewRowAnimation animation) {
  if (animation == TableViewRowAnimation::None) return;
  Rect frame = cell.frame();
  switch (animation) {
    case TableViewRowAnimation::Right:
      cell.setFrame(frame.offsetBy(frame.width(), 0));
      break;
    case TableViewRowAnimation::Left:
      cell.setFrame(frame.offsetBy(-frame.width(), 0));
      break;
    case TableViewRowAnimation::Top:
      cell.setFrame(frame.offsetBy(0, -frame.height()));
      cell.setAlpha(0);
      break;
    case TableViewRowAnimation::Bottom:
      cell.setFrame(frame.offsetBy(0, frame.height()));
      cell.setAlpha(0);
      break;
    case TableViewRowAnimation::Middle:
      cell.setTransform(kSqueezed);
      cell.setAlpha(0);
      break;
    default:
      cell.setAlpha(0);
      break;
  }
  // One block serves every case, because it restores frame, transform and alpha whichever of them
  // was changed above.
  View::animate(kUpdateDuration, [&] {
    cell.setFrame(frame);
    cell.setTransform({});
    cell.setAlpha(1);
  });
}

// Expects the cell at its new frame already. It is set back to the old one and then animated
// forward again.
void TableView::slide(TableViewCell& cell, const Rect& from) {
  Rect to = cell.frame();
  cell.setFrame(from);
  View::animate(kUpdateDuration, [&] { cell.setFrame(to); });
}

}  // namespace platform
