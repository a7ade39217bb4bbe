#include "appearance/wallpapers/wallpaper_cell.h"

#include <algorithm>
#include <cmath>

#include "common/helpers/web_image_views.h"
#include "platform/foundation/format.h"
#include "platform/graphics/text.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_tap.h"

using platform::Rect;
using platform::Value;

namespace {

constexpr double kWallpaperSlotStep = 107;
constexpr double kWallpaperSlotWidth = 106;
constexpr double kWallpaperSlotHeight = 189;
const Rect kWallpaperBadgeFrame(5, 169, 50, 15);

platform::Color wallpaperCellBackground() { return platform::Color::fromRGB255(48, 50, 58); }

std::shared_ptr<const platform::Image> wallpaperPlaceholder() {
  return platform::Image::named(WallpaperCell::kPlaceholderImage);
}

}  // namespace

std::shared_ptr<WallpaperCell> WallpaperCell::create() {
  auto cell = std::make_shared<WallpaperCell>();
  cell->build();
  return cell;
}

WallpaperCell::WallpaperCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {}

void WallpaperCell::build() {
  setBackgroundColor(wallpaperCellBackground());
  contentView()->setBackgroundColor(wallpaperCellBackground());
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  std::weak_ptr<platform::View> weakCell = weak_from_this();
  for (int slot = 0; slot < kSlots; ++slot) {
    auto image = std::make_shared<platform::ImageView>(Rect());
    image->setUserInteractionEnabled(true);
    image->setClipsToBounds(true);
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    image->setBackgroundColor(platform::Color::clearColor());
    auto badge = std::make_shared<platform::View>(kWallpaperBadgeFrame);
    badge->setBackgroundColor(platform::Color::fromRGB255(0, 0, 0, 0.5));
    badge->layer().setCornerRadius(7);
    badge->setTag(kBadgeTagBase + slot);
    badge->setHidden(true);
    auto label = std::make_shared<platform::Label>(kWallpaperBadgeFrame);
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::systemFont(10));
    label->setTag(kLabelTagBase + slot);
    label->setHidden(true);
    image->addSubview(badge);
    image->addSubview(label);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget(this, "tapOne:", [weakCell, slot](platform::GestureRecognizer&) {
      if (auto cell = weakCell.lock()) std::static_pointer_cast<WallpaperCell>(cell)->tapOne(slot);
    });
    platform::addGestureRecognizer(*image, tap);
    contentView()->addSubview(image);
    items_[static_cast<std::size_t>(slot)] = image;
    badges_[static_cast<std::size_t>(slot)] = badge;
    labels_[static_cast<std::size_t>(slot)] = label;
  }
}

Rect WallpaperCell::wallpaperFrameAtIndex(int slot) {
  return Rect(kWallpaperSlotStep * slot, 1, kWallpaperSlotWidth, kWallpaperSlotHeight);
}

void WallpaperCell::layoutWidget(const platform::Array& row) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    const Value entry = index < row.size() ? row[index] : Value();
    platform::ImageView& image = *items_[index];
    badges_[index]->setHidden(true);
    labels_[index]->setHidden(true);
    if (!entry.isDictionary() || entry.count() == 0) {
      image.setFrame(Rect());
      image.setImage(wallpaperPlaceholder());
      continue;
    }
    image.setFrame(wallpaperFrameAtIndex(slot));
    image.setTag(static_cast<int>(entry["wp_index"].integerValue()) + kThumbnailTagBase);
    const Value thumbnail = entry["su"];
    UIImageView_MyWebCache::setImageWithURL(
        items_[index], thumbnail.isText() ? std::optional<std::string>(thumbnail.text()) : std::nullopt,
        wallpaperPlaceholder());
    if (!entry["c"].isNil()) showCount(slot, entry["c"]);
  }
}

void WallpaperCell::showCount(int slot, const Value& count) {
  const auto index = static_cast<std::size_t>(slot);
  platform::Label& label = *labels_[index];
  label.setText(platform::format(kCountFormat, {count}));
  const platform::Size text = platform::measureText(label.text(), label.font(), {80, 100});
  Rect frame = kWallpaperBadgeFrame;
  frame.size.width = std::ceil(text.width) + 5;
  badges_[index]->setFrame(frame);
  badges_[index]->setHidden(false);
  label.setFrame(frame);
  label.setHidden(false);
}

void WallpaperCell::prepareForReuse() {
  platform::TableViewCell::prepareForReuse();
  for (int slot = 0; slot < kSlots; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    items_[index]->setImage(wallpaperPlaceholder());
    badges_[index]->setHidden(true);
    labels_[index]->setHidden(true);
  }
}

void WallpaperCell::tapOne(int slot) {
  if (auto delegate = delegate_.lock()) delegate->wallpaperClicked(items_[static_cast<std::size_t>(slot)]->tag() - kThumbnailTagBase);
}
