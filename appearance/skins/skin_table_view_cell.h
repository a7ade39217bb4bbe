#pragma once
// SkinTableViewCell: one row of four skin tiles (tags 1000 to 1003), 12.4 points apart. A press on
// a tile reaches the cell's delegate with the tile's index in the row. Main thread.

#include <array>
#include <memory>
#include <vector>

#include "appearance/skins/skin_view.h"
#include "platform/ui/table_view_cell.h"

class SkinTableViewCell;

class SkinTableViewCellDelegate {
 public:
  virtual ~SkinTableViewCellDelegate() = default;
  virtual void skinTableViewCellDidPressedIconButtonAtIndex(SkinTableViewCell&, int /*index*/) {}
  virtual void skinTableViewCellDidPressedCloseButtonAtIndex(SkinTableViewCell&, int /*index*/) {}
  virtual void skinTableViewCellDidPressedButtonAtIndex(SkinTableViewCell&, int /*index*/) {}
  virtual void skintableViewCellFailedToDownloadSkin(SkinTableViewCell&, const std::shared_ptr<SkinOnlineObject>&) {}
};

class SkinTableViewCell final : public platform::TableViewCell, public SkinViewDelegate {
 public:
  static constexpr int kTilesPerRow = 4;
  static constexpr int kFirstTileTag = 1000;
  static constexpr double kTileSpacing = 12.4;
  // Rows of installed skins, and every other row.
  static constexpr int kLocalSkinType = 1;
  static constexpr int kRemoteSkinType = 2;

  SkinTableViewCell(const std::string& reuseIdentifier, int skinType);

  int skinType() const { return skinType_; }
  SkinTableViewCellDelegate* delegate() const { return delegate_; }
  // The list screen sets itself each time it hands the cell out.
  void setDelegate(SkinTableViewCellDelegate* delegate) { delegate_ = delegate; }

  void setSkinAtIndex(const std::shared_ptr<SkinOnlineObject>& skin, int index);
  // The records to tiles 0, 1, ... in order; the rest are cleared.
  void setSkins(const std::vector<std::shared_ptr<SkinOnlineObject>>& skins);
  SkinView& tile(int index) const { return *tiles_.at(static_cast<std::size_t>(index)); }

  void skinViewIconButtonPressed(SkinView& tile) override;
  void skinViewCloseButtonPressed(SkinView& tile) override;
  void skinViewBottomButtonPressed(SkinView& tile) override;
  void skinViewFailedToDownloadSkin(SkinView& tile, const std::shared_ptr<SkinOnlineObject>& skin) override;

 private:
  int indexOf(const SkinView& tile) const { return tile.tag() - kFirstTileTag; }

  int skinType_;
  SkinTableViewCellDelegate* delegate_ = nullptr;  // not owned: the list screen sets itself and outlives its table
  std::array<std::shared_ptr<SkinView>, kTilesPerRow> tiles_;
};
