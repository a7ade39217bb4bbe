#pragma once
// A table: a vertical scroll view of rows in sections, filled by a data source and shaped by a
// delegate, in the plain or grouped style.
//
// Content, top to bottom: the table header view, then each section's header, rows and footer,
// then the table footer view. Heights come from the delegate (answering
// kTableViewAutomaticDimension, the default, leaves the table's own: rowHeight, 44 by default,
// and for a section header or footer sectionHeaderHeight or sectionFooterHeight when it has a
// title, nothing otherwise in a plain table, a 10-point gap in a grouped one). A header or footer
// shows the delegate's view, or else the data source's title in the style's title bar. Plain
// headers stay at the top while their section scrolls under them, until the next section pushes
// them away; grouped rows sit on rounded white panels.
//
// Cells: only rows in view have cells. The table asks the data source for a cell as a row comes
// into view and takes it back when it leaves; cells with a reuse identifier wait in a queue for
// dequeueReusableCellWithIdentifier, which calls their prepareForReuse. The data source is asked
// again for counts and heights by reloadData (also done before the first layout) and by
// endUpdates.
//
// Changes: insert, delete, reload and move rows or sections, alone or gathered between
// beginUpdates and endUpdates (which nest). The data source's counts must then agree with the
// changes; when they do not, the table logs why and reloads everything instead. Rows come and go
// with the animation asked for (over kUpdateDuration) while the rows that stay slide to their new
// places; the model (visible rows, cells' frames) changes at once.
//
// Selection: tapping a row highlights it when the finger goes down and, when it lifts on the row,
// asks willSelect, deselects the row selected before (didDeselect) and selects the new one
// (didSelect, once). Selecting and deselecting by code tells the delegate nothing.
//
// Editing: a sideways swipe on a row the data source can edit shows its delete button (the table
// counts as editing meanwhile); tapping the button commits the deletion through the data source,
// tapping anywhere else hides it. setEditing shows each editable row's editing control (delete
// or insert, from the delegate) and, for rows that can move, a grip that drags the row to another
// place; the data source then hears moveRowAtIndexPath. A data source that does not say rows can
// be edited or moved gets neither.
//
// Main thread only. Data source and delegate are held weakly.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/index_path.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/table_view_layout.h"
#include "platform/ui/table_view_update.h"

namespace platform {

class TableView;

// The phone's numbering.
enum class TableViewStyle : int { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition : int { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewCellSeparatorStyle : int { None = 0, SingleLine = 1 };

// A height that leaves the choice to the table.
inline constexpr double kTableViewAutomaticDimension = -1;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView&) { return 1; }
  virtual int numberOfRowsInSection(TableView&, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& path) = 0;
  // Empty: no title.
  virtual std::string titleForHeaderInSection(TableView&, int /*section*/) { return {}; }
  virtual std::string titleForFooterInSection(TableView&, int /*section*/) { return {}; }
  virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
  virtual bool canMoveRowAtIndexPath(TableView&, const IndexPath&) { return false; }
  virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
  virtual void moveRowAtIndexPath(TableView&, const IndexPath& /*from*/, const IndexPath& /*to*/) {}
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual double heightForRowAtIndexPath(TableView&, const IndexPath&) { return kTableViewAutomaticDimension; }
  virtual double heightForHeaderInSection(TableView&, int) { return kTableViewAutomaticDimension; }
  virtual double heightForFooterInSection(TableView&, int) { return kTableViewAutomaticDimension; }
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int) { return nullptr; }
  virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
  // Answers the row to select instead, or none to select nothing.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& path) { return path; }
  virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
    return TableViewCellEditingStyle::Delete;
  }
  // The system's own title, in the interface language.
  virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&);
  virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
};

class TableView : public ScrollView {
 public:
  static constexpr double kDefaultRowHeight = 44;
  // Row animations and editing transitions take this long.
  static constexpr double kUpdateDuration = 0.3;
  // Grouped rows stand this far in from the table's sides.
  static constexpr double kGroupedMargin = 10;

  explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;

  TableViewStyle style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  // Both ask for a reload before the next layout.
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  // --- Look ------------------------------------------------------------------------------------------
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height);
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style);
  const Color& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& color);
  // Behind everything, filling the bounds; it does not scroll.
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  // Above the first section and below the last, as wide as the table, as high as they are.
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);

  // --- Data ------------------------------------------------------------------------------------------
  void reloadData();
  int numberOfSections();
  int numberOfRowsInSection(int section);
  void beginUpdates();
  void endUpdates();
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  // Moves a row the data source has already moved; the data source is not told.
  void moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);

  // --- Cells and places ------------------------------------------------------------------------------
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // In row order.
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  // The cell of a row in view; none otherwise.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path);
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
  // The row under a point of the table (content coordinates).
  std::optional<IndexPath> indexPathForRowAtPoint(Point point);
  // In content coordinates; the null rectangle for a row or section that does not exist.
  Rect rectForRowAtIndexPath(const IndexPath& path);
  Rect rectForSection(int section);
  Rect rectForHeaderInSection(int section);
  Rect rectForFooterInSection(int section);
  void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);

  // --- Selection -------------------------------------------------------------------------------------
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  // None deselects. Position None does not scroll.
  void selectRowAtIndexPath(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& path, bool animated);

  // --- Editing ---------------------------------------------------------------------------------------
  // In editing mode, or showing a row's delete button.
  bool isEditing() const;
  void setEditing(bool editing, bool animated = false);

  // --- View ------------------------------------------------------------------------------------------
  void layoutSubviews() override;

 protected:
  void contentOffsetDidChange() override;
  bool touchesShouldCancelInContentView(View& view) override;
  bool consumesTouchBegan(const Touch& touch) override;
  bool beginsSwipe(const Touch& touch, Point translation) override;

 private:
  friend class TableViewCell;
  // A row being dragged by its grip.
  struct Reorder {
    std::shared_ptr<TableViewCell> cell;
    IndexPath from;
    double touchStartY = 0;
    Rect startFrame;
  };

  // --- Model (table_view.cpp) ---
  void reloadIfNeeded();
  void remeasure();
  TableLayout measure(std::vector<int>& rowCounts);
  double headerHeight(int section, const std::string& title);
  double footerHeight(int section, const std::string& title);
  void applyLayout(TableLayout layout);
  bool exists(const IndexPath& path) const { return layout_.contains(path); }

  // --- Cells (table_view_cells.cpp) ---
  void tileIfNeeded();
  void tile();
  std::shared_ptr<TableViewCell> makeCell(const IndexPath& path);
  void showCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& path);
  void dressCell(TableViewCell& cell, const IndexPath& path);
  void recycle(const std::shared_ptr<TableViewCell>& cell);
  void recycleAll();
  void placeSectionViews(const Rect& visible);
  std::shared_ptr<View> makeSectionView(int section, bool footer);
  Rect stickyHeaderRect(int section, const Rect& visible);
  void placeTableHeaderAndFooter();
  void insertBelowSectionViews(const std::shared_ptr<View>& view);
  Rect cellRect(const IndexPath& path) const;

  // --- Updates (table_view_updates.cpp) ---
  void addToBatch(const std::function<void(TableUpdate&)>& change);
  void applyBatch(const TableUpdate& update);
  void animateOut(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation);
  void animateIn(TableViewCell& cell, TableViewRowAnimation animation);
  void slide(TableViewCell& cell, const Rect& from);

  // --- Touches and editing (table_view_editing.cpp) ---
  bool canSelectNow() const;
  void cellTouchBegan(TableViewCell& cell);
  void cellTouchEnded(TableViewCell& cell, bool inside);
  void cellTouchCancelled(TableViewCell& cell);
  void selectFromTouch(const IndexPath& path);
  void editingStateOf(TableViewCell& cell, const IndexPath& path);
  void showDeleteButton(TableViewCell& cell, const IndexPath& path);
  void hideDeleteButton(bool animated);
  void deleteButtonTapped(TableViewCell& cell);
  void editingControlTapped(TableViewCell& cell);
  void accessoryButtonTapped(TableViewCell& cell);
  void reorderTouch(TableViewCell& cell, const Touch& touch, TouchPhase phase);
  std::optional<IndexPath> reorderDestination(const TableViewCell& cell);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = kDefaultRowHeight;
  double sectionHeaderHeight_;
  double sectionFooterHeight_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::fromWhite(0.88);
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  bool allowsSelection_ = true;
  bool allowsSelectionDuringEditing_ = false;

  bool needsReload_ = true;
  bool needsTiling_ = true;
  TableLayout layout_;
  // Counts new layouts, so that a tiling interrupted by a reload stops.
  unsigned generation_ = 0;
  std::vector<int> rowCounts_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusable_;
  // Cells of deleted rows, still shown while they animate away.
  std::vector<std::shared_ptr<TableViewCell>> leaving_;
  std::map<int, std::shared_ptr<View>> headerViews_;
  std::map<int, std::shared_ptr<View>> footerViews_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> highlighted_;

  int updateDepth_ = 0;
  TableUpdate batch_;
  // Rows of the batch being applied that come in, with their animation, for the tiling after it.
  std::map<IndexPath, TableViewRowAnimation> arriving_;

  bool editing_ = false;
  std::weak_ptr<TableViewCell> swipedCell_;
  std::unique_ptr<Reorder> reorder_;
};

}  // namespace platform
