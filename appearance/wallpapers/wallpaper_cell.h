#pragma once
// One row of the wallpaper grid: three thumbnail slots side by side, each with a download-count
// badge ("人气 %@") when its item has a count. A tap on a slot reports its item index (the slot's
// tag less 100) to the cell's delegate. Empty slots of a last row show nothing.
//
// Main thread only; the delegate is held weakly.

#include <array>
#include <memory>

#include "platform/foundation/value.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class WallpaperCellDelegate {
 public:
  virtual ~WallpaperCellDelegate() = default;
  virtual void wallpaperClicked(int index) = 0;
};

class WallpaperCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "wallpaperCell";
  static constexpr int kSlots = 3;
  static constexpr int kThumbnailTagBase = 100;
  static constexpr int kBadgeTagBase = 30;
  static constexpr int kLabelTagBase = 50;
  static constexpr const char* kCountFormat = "人气 %@";
  static constexpr const char* kPlaceholderImage = "wp_default_pic.png";

  static std::shared_ptr<WallpaperCell> create();
  WallpaperCell();

  // A row of three grid entries {"wp_index", "su", "c"}; an empty dictionary leaves its slot empty.
  void layoutWidget(const platform::Array& row);
  static platform::Rect wallpaperFrameAtIndex(int slot);
  void prepareForReuse() override;
  void tapOne(int slot);

  void setDelegate(std::weak_ptr<WallpaperCellDelegate> delegate) { delegate_ = std::move(delegate); }
  platform::ImageView& item(int slot) const { return *items_[static_cast<std::size_t>(slot)]; }
  platform::View& badge(int slot) const { return *badges_[static_cast<std::size_t>(slot)]; }
  platform::Label& countLabel(int slot) const { return *labels_[static_cast<std::size_t>(slot)]; }

 private:
  void build();
  void showCount(int slot, const platform::Value& count);

  std::array<std::shared_ptr<platform::ImageView>, kSlots> items_;
  std::array<std::shared_ptr<platform::View>, kSlots> badges_;
  std::array<std::shared_ptr<platform::Label>, kSlots> labels_;
  std::weak_ptr<WallpaperCellDelegate> delegate_;
};
