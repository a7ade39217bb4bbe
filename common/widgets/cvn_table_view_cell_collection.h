#pragma once
// The data source and delegate of a settings-like table built from the framework's cells: named
// groups of cells, each visible group a section and each cell a row. A hidden group yields no
// section but keeps its place, so indexOfVisibleGroup of a hidden group is the section it would
// take. Headers and footers are drawn from a group's texts (none without text); rows take the
// group's cell height, footers the group's footer height, and every header is 30 points high.
// The collection does not handle row selection: the cells' own events do.
//
// Ownership: the collection owns its groups, a group its cells. The table holds the collection
// weakly (as its data source and delegate), so the screen keeps it.
//
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/widgets/cvn_table_view_cell.h"
#include "platform/ui/table_view.h"

class CvnTableViewCellGroup {
 public:
  static constexpr double kDefaultCellHeight = 44;
  static constexpr double kDefaultHeaderHeight = 20;
  static constexpr double kDefaultFooterHeight = 20;

  void addCell(std::shared_ptr<CvnTableViewCell> cell) { addCell(std::move(cell), {}); }
  // An empty name registers nothing.
  void addCell(std::shared_ptr<CvnTableViewCell> cell, std::optional<std::string> name);
  // The row the cell had, or −1 for null or a cell not in the group (nothing changes).
  int removeCell(const std::shared_ptr<CvnTableViewCell>& cell);
  void removeAllCells();

  const std::vector<std::shared_ptr<CvnTableViewCell>>& allCells() const { return cellArr_; }
  std::shared_ptr<CvnTableViewCell> cellAtIndex(int index) const;
  int cellCount() const { return static_cast<int>(cellArr_.size()); }
  std::shared_ptr<CvnTableViewCell> cellForName(std::string_view name) const;
  // Nothing for a cell added without a name.
  std::optional<std::string> nameOfCell(const CvnTableViewCell& cell) const;
  // The first cell the condition holds for; null when none or without a condition.
  std::shared_ptr<CvnTableViewCell> find(const std::function<bool(CvnTableViewCell&)>& condition) const;
  std::shared_ptr<CvnTableViewCell> findWithUserInfo(const platform::Value& userInfo) const;

  const std::optional<std::string>& nameText() const { return nameText_; }
  void setNameText(std::optional<std::string> text) { nameText_ = std::move(text); }
  const std::optional<std::string>& headerText() const { return headerText_; }
  void setHeaderText(std::optional<std::string> text) { headerText_ = std::move(text); }
  const std::optional<std::string>& footerText() const { return footerText_; }
  void setFooterText(std::optional<std::string> text) { footerText_ = std::move(text); }
  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  double cellHeight() const { return cellHeight_; }
  void setCellHeight(double height) { cellHeight_ = height; }
  double headerHeight() const { return headerHeight_; }
  void setHeaderHeight(double height) { headerHeight_ = height; }
  double footerHeight() const { return footerHeight_; }
  void setFooterHeight(double height) { footerHeight_ = height; }

 private:
  std::vector<std::shared_ptr<CvnTableViewCell>> cellArr_;
  std::map<std::string, std::shared_ptr<CvnTableViewCell>, std::less<>> cellDict_;
  std::map<const CvnTableViewCell*, std::string> cellNameDict_;
  bool visible_ = true;
  std::optional<std::string> nameText_;
  std::optional<std::string> headerText_;
  std::optional<std::string> footerText_;
  double cellHeight_ = kDefaultCellHeight;
  double headerHeight_ = kDefaultHeaderHeight;
  double footerHeight_ = kDefaultFooterHeight;
};

class CvnTableViewCellCollection : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  static constexpr double kSectionHeaderHeight = 30;

  std::shared_ptr<CvnTableViewCellGroup> addGroup() { return addGroupWithName({}); }
  // Registered under its nameText when it has one.
  void addGroup(std::shared_ptr<CvnTableViewCellGroup> group);
  std::shared_ptr<CvnTableViewCellGroup> addGroupWithName(std::optional<std::string> name) {
    return addGroupWithName(std::move(name), {}, {});
  }
  // The group's nameText stays unset; the name only registers it.
  std::shared_ptr<CvnTableViewCellGroup> addGroupWithName(std::optional<std::string> name,
                                                          std::optional<std::string> headerText,
                                                          std::optional<std::string> footerText);
  std::shared_ptr<CvnTableViewCellGroup> groupForName(const std::optional<std::string>& name) const;
  void removeGroupWithName(const std::string& name);
  const std::vector<std::shared_ptr<CvnTableViewCellGroup>>& allGroups() const { return groupArr_; }

  int visibleGroupCount() const;
  // The section the group takes (or would take while hidden); −1 for null or a stranger.
  int indexOfVisibleGroup(const std::shared_ptr<CvnTableViewCellGroup>& group) const;
  int indexOfVisibleGroupName(const std::optional<std::string>& name) const {
    return indexOfVisibleGroup(groupForName(name));
  }
  std::shared_ptr<CvnTableViewCellGroup> visibleGroupAtIndex(int index) const;
  int cellCountOfVisibleGroup(int index) const;

  // --- Data source ---
  int numberOfSectionsInTableView(platform::TableView&) override { return visibleGroupCount(); }
  int numberOfRowsInSection(platform::TableView&, int section) override { return cellCountOfVisibleGroup(section); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath& path) override;

  // --- Delegate ---
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
  double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
  double heightForFooterInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView&, int section) override;

 private:
  std::vector<std::shared_ptr<CvnTableViewCellGroup>> groupArr_;
  std::map<std::string, std::shared_ptr<CvnTableViewCellGroup>, std::less<>> groupDict_;
};
