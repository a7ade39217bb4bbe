/*
 * Fills a row's four tiles from a list of records and passes what happens on a tile to the row's
 * own delegate. The tiles are made once, in the constructor; when the table reuses the cell, only
 * their records change. A press arrives with the tile itself, whose tag gives back the index that
 * the delegate receives.
 */
#include "appearance/skins/skin_table_view_cell.h"

#include "platform/graphics/color.h"

SkinTableViewCell::SkinTableViewCell(const std::string& reuseIdentifier, int skinType)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier), skinType_(skinType) {
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  setBackgroundColor(platform::Color::fromRGB255(42, 42, 48));
  contentView()->setBackgroundColor(platform::Color::fromRGB255(42, 42, 48));
  for (int index = 0; index < kTilesPerRow; ++index) {
    auto tile = SkinView::make();
    tile->setDelegate(this);
    tile->setTag(kFirstTileTag + index);
    // The left edges fall at 12.4, 89.3, 166.2 and 243.1, so the last tile ends at 307.6 and a
    // 320-point row keeps the same 12.4 points free on its right.
    tile->setFrame(platform::Rect(index * SkinView::kWidth + (index + 1) * kTileSpacing, 0, SkinView::kWidth, SkinView::kHeight));
    contentView()->addSubview(tile);
    tiles_[static_cast<std::size_t>(index)] = tile;
  }
}

void SkinTableViewCell::setSkinAtIndex(const std::shared_ptr<SkinOnlineObject>& skin, int index) {
  if (index >= 0 && index < kTilesPerRow) tiles_[static_cast<std::size_t>(index)]->setObject(skin);
}

void SkinTableViewCell::setSkins(const std::vector<std::shared_ptr<SkinOnlineObject>>& skins) {
  for (int index = 0; index < kTilesPerRow; ++index) {
    setSkinAtIndex(index < static_cast<int>(skins.size()) ? skins[static_cast<std::size_t>(index)] : nullptr, index);
  }
}

void SkinTableViewCell::skinViewIconButtonPressed(SkinView& tile) {
  if (delegate_) delegate_->skinTableViewCellDidPressedIconButtonAtIndex(*this, indexOf(tile));
}

void SkinTableViewCell::skinViewCloseButtonPressed(SkinView& tile) {
  const int index = indexOf(tile);
  // The tile is emptied before the delegate is told, so the delegate has to find the skin by the
  // index: tile.object() is already null by then.
  tile.setObject(nullptr);
  if (delegate_) delegate_->skinTableViewCellDidPressedCloseButtonAtIndex(*this, index);
}

void SkinTableViewCell::skinViewBottomButtonPressed(SkinView& tile) {
  if (delegate_) delegate_->skinTableViewCellDidPressedButtonAtIndex(*this, indexOf(tile));
}

void SkinTableViewCell::skinViewFailedToDownloadSkin(SkinView&, const std::shared_ptr<SkinOnlineObject>& skin) {
  if (delegate_) delegate_->skintableViewCellFailedToDownloadSkin(*this, skin);
}
