/*
 * Keeps a table's rows as ordered groups of ready-made cells and answers the table's questions
 * from them. Section numbers count visible groups only, so the table callbacks find their group
 * through visibleGroupAtIndex, while a hidden group keeps its place in groupArr_. Groups and
 * collections both pair an ordered array with name lookups, and adding or removing has to update
 * them together. No function here asks the table to reload, so that is left to whoever changes the
 * contents.
 */
#include "common/widgets/cvn_table_view_cell_collection.h"

#include <algorithm>

#include "platform/graphics/font.h"
#include "platform/ui/label.h"

using platform::Color;
using platform::Rect;

namespace {

Color collectionTitleColor() { return Color::fromRGB255(161, 227, 1); }

}  // namespace

// --- Group ------------------------------------------------------------------------------------------

void CvnTableViewCellGroup::addCell(std::shared_ptr<CvnTableViewCell> cell, std::optional<std::string> name) {
  if (!cell) return;
  if (name) {
    cellDict_[*name] = cell;
    cellNameDict_[cell.get()] = *name;
  }
  // The move comes last because the name entries above still need the pointer.
  cellArr_.push_back(std::move(cell));
}

// Returns the row the cell had, or -1 for a null cell or one not in this group. Removing B from A,
// B, C gives 1, and C then moves up to row 1.
int CvnTableViewCellGroup::removeCell(const std::shared_ptr<CvnTableViewCell>& cell) {
  if (!cell) return -1;
  auto found = std::find(cellArr_.begin(), cellArr_.end(), cell);
  if (found == cellArr_.end()) return -1;
  int row = static_cast<int>(found - cellArr_.begin());
  // The reverse lookup is keyed by address, so its entry must go with the cell; a leftover could
  // name a later cell created at the same address.
  if (auto named = cellNameDict_.find(cell.get()); named != cellNameDict_.end()) {
    cellDict_.erase(named->second);
    cellNameDict_.erase(named);
  }
  cellArr_.erase(found);
  return row;
}

void CvnTableViewCellGroup::removeAllCells() {
  cellArr_.clear();
  cellDict_.clear();
  cellNameDict_.clear();
}

std::shared_ptr<CvnTableViewCell> CvnTableViewCellGroup::cellAtIndex(int index) const {
  if (index < 0 || index >= cellCount()) return nullptr;
  return cellArr_[static_cast<std::size_t>(index)];
}

std::shared_ptr<CvnTableViewCell> CvnTableViewCellGroup::cellForName(std::string_view name) const {
  auto found = cellDict_.find(name);
  return found == cellDict_.end() ? nullptr : found->second;
}

std::optional<std::string> CvnTableViewCellGroup::nameOfCell(const CvnTableViewCell& cell) const {
  auto found = cellNameDict_.find(&cell);
  if (found == cellNameDict_.end()) return std::nullopt;
  return found->second;
}

std::shared_ptr<CvnTableViewCell> CvnTableViewCellGroup::find(
    const std::function<bool(CvnTableViewCell&)>& condition) const {
  // An empty condition matches nothing, since calling it would throw.
  if (!condition) return nullptr;
  // The first match in row order wins. The condition must not add or remove cells in this group,
  // as that would invalidate the walk.
  for (const auto& cell : cellArr_) {
    if (condition(*cell)) return cell;
  }
  return nullptr;
}

std::shared_ptr<CvnTableViewCell> CvnTableViewCellGroup::findWithUserInfo(const platform::Value& userInfo) const {
  return find([&](CvnTableViewCell& cell) { return cell.userInfo() == userInfo; });
}

// --- Collection -------------------------------------------------------------------------------------

void CvnTableViewCellCollection::addGroup(std::shared_ptr<CvnTableViewCellGroup> group) {
  if (!group) return;
  // A repeated name now finds the newer group, while the earlier one stays in the array and is
  // still shown if visible. A group without a name is reachable only by position or pointer.
  if (group->nameText()) groupDict_[*group->nameText()] = group;
  groupArr_.push_back(std::move(group));
}

// The new group is returned empty for the caller to fill. The name is entered only in the
// collection's lookup; the group's own nameText() is not set here.
std::shared_ptr<CvnTableViewCellGroup> CvnTableViewCellCollection::addGroupWithName(
    std::optional<std::string> name, std::optional<std::string> headerText, std::optional<std::string> footerText) {
  auto group = std::make_shared<CvnTableViewCellGroup>();
  group->setHeaderText(std::move(headerText));
  group->setFooterText(std::move(footerText));
  groupArr_.push_back(group);
  if (name) groupDict_[*name] = group;
  return group;
}

std::shared_ptr<CvnTableViewCellGroup> CvnTableViewCellCollection::groupForName(
    const std::optional<std::string>& name) const {
  if (!name) return nullptr;
  auto found = groupDict_.find(*name);
  return found == groupDict_.end() ? nullptr : found->second;
}

void CvnTableViewCellCollection::removeGroupWithName(const std::string& name) {
  auto found = groupDict_.find(name);
  if (found == groupDict_.end()) return;
  // Copied before the erase, which invalidates found; the pointer is still needed to find the
  // group in the array.
  std::shared_ptr<CvnTableViewCellGroup> group = found->second;
  groupDict_.erase(found);
  groupArr_.erase(std::remove(groupArr_.begin(), groupArr_.end(), group), groupArr_.end());
}

int CvnTableViewCellCollection::visibleGroupCount() const {
  return static_cast<int>(std::count_if(groupArr_.begin(), groupArr_.end(), [](const auto& g) { return g->visible(); }));
}

// Counts the visible groups in front, so a hidden group gets the section it would take if shown.
// With A visible, B hidden and C visible, both B and C give 1; check visible() before using the
// result as a present section.
int CvnTableViewCellCollection::indexOfVisibleGroup(const std::shared_ptr<CvnTableViewCellGroup>& group) const {
  if (!group) return -1;
  int visibleBefore = 0;
  for (const auto& candidate : groupArr_) {
    if (candidate == group) return visibleBefore;
    if (candidate->visible()) ++visibleBefore;
  }
  return -1;
}

// With A visible, B hidden and C visible, index 1 passes A and drops to 0, skips B and returns C.
// An index past the last visible group gives null.
std::shared_ptr<CvnTableViewCellGroup> CvnTableViewCellCollection::visibleGroupAtIndex(int index) const {
  if (index < 0) return nullptr;
  for (const auto& group : groupArr_) {
    if (!group->visible()) continue;
    if (index-- == 0) return group;
  }
  return nullptr;
}

int CvnTableViewCellCollection::cellCountOfVisibleGroup(int index) const {
  std::shared_ptr<CvnTableViewCellGroup> group = visibleGroupAtIndex(index);
  return group ? group->cellCount() : 0;
}

std::shared_ptr<platform::TableViewCell> CvnTableViewCellCollection::cellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
  std::shared_ptr<CvnTableViewCellGroup> group = visibleGroupAtIndex(path.section);
  return group ? group->cellAtIndex(path.row) : nullptr;
}

double CvnTableViewCellCollection::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
  std::shared_ptr<CvnTableViewCellGroup> group = visibleGroupAtIndex(path.section);
  // Rows in one section share the group's height; a section that does not exist gets the default
  // rather than 0.
  return group ? group->cellHeight() : CvnTableViewCellGroup::kDefaultCellHeight;
}

double CvnTableViewCellCollection::heightForFooterInSection(platform::TableView&, int section) {
  std::shared_ptr<CvnTableViewCellGroup> group = visibleGroupAtIndex(section);
  return group ? group->footerHeight() : 0;
}

std::shared_ptr<platform::View> CvnTableViewCellCollection::viewForHeaderInSection(platform::TableView&, int section) {
  std::shared_ptr<CvnTableViewCellGroup> group = visibleGroupAtIndex(section);
  // Tests whether a text was set, not whether it has characters, so an empty string still produces
  // a label.
  if (!group || !group->headerText()) return nullptr;
  auto label = std::make_shared<platform::Label>(Rect(0, 0, 120, 40));
  label->setTextColor(collectionTitleColor());
  label->setShadowOffset({0, 1});
  label->setText(*group->headerText());
  label->setFont(platform::Font::named("Arial", 16));
  label->setBackgroundColor(Color::fromRGB255(38, 40, 46));
  return label;
}

std::shared_ptr<platform::View> CvnTableViewCellCollection::viewForFooterInSection(platform::TableView&, int section) {
  std::shared_ptr<CvnTableViewCellGroup> group = visibleGroupAtIndex(section);
  if (!group || !group->footerText()) return nullptr;
  // The container gives the label its 10-point indent: starting at 10 and 310 wide, it ends at the
  // container's right edge, 320.
  auto footer = std::make_shared<platform::View>(Rect(0, 0, 320, 20));
  auto label = std::make_shared<platform::Label>(Rect(10, 0, 310, 20));
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(collectionTitleColor());
  label->setShadowOffset({0, 1});
  label->setText(*group->footerText());
  footer->addSubview(label);
  return footer;
}
