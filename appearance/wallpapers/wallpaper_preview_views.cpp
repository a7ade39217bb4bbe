/*
 * Builds two see-through preview layers from fixed pictures and labels, and draws a two-picture
 * progress bar. Each layer is made through its create(), which constructs the view and then runs
 * build() to add the parts. The lock layer's build() gives its labels no text; refreshTime() fills
 * them from the current clock and has to be called again for a later time to show. The progress
 * bar keeps its pictures, insets and progress as state that drawRect() reads, and its setters
 * request a redraw.
 */
#include "appearance/wallpapers/wallpaper_preview_views.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/graphics/graphics_context.h"

using platform::Rect;

namespace {

constexpr unsigned kWallpaperPreviewFills = platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight;

std::shared_ptr<platform::ImageView> wallpaperPreviewPicture(const char* name, const Rect& frame) {
  auto picture = std::make_shared<platform::ImageView>(platform::Image::named(name));
  picture->setFrame(frame);
  picture->setBackgroundColor(platform::Color::clearColor());
  return picture;
}

std::shared_ptr<platform::Label> wallpaperPreviewLabel(const Rect& frame, const platform::Font& font) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextColor(platform::Color::whiteColor());
  label->setFont(font);
  return label;
}

// Shared by both constructors. The mask lets the layer follow its parent's size, and autoresizing
// of subviews passes that change on to the bottom picture, which relies on it to stay at the lower
// edge.
void makeWallpaperPreviewOverlay(platform::View& view) {
  view.setAutoresizingMask(kWallpaperPreviewFills);
  view.setAutoresizesSubviews(true);
  view.setBackgroundColor(platform::Color::clearColor());
  view.setUserInteractionEnabled(false);
}

}  // namespace

// Use this rather than the constructor alone: until build() has run, time_ and date_ are null, and
// refreshTime(), time() and date() dereference them.
std::shared_ptr<WallpaperPreviewLock> WallpaperPreviewLock::create(const Rect& frame) {
  auto view = std::make_shared<WallpaperPreviewLock>(frame);
  view->build();
  return view;
}

WallpaperPreviewLock::WallpaperPreviewLock(const Rect& frame) : platform::View(frame) { makeWallpaperPreviewOverlay(*this); }

void WallpaperPreviewLock::build() {
  const double height = bounds().size.height;
  top_ = wallpaperPreviewPicture("wp_ios7_preview_lock_top.png", Rect(6, 3, 308, 13));
  time_ = wallpaperPreviewLabel(Rect(0, 30, 320, 55), platform::Font::named("LockClock-Light", 65));
  date_ = wallpaperPreviewLabel(Rect(0, 90, 320, 30), platform::Font::systemFont(17));
  bottom_ = wallpaperPreviewPicture("wp_ios7_preview_lock_bottom.png", Rect(0, height - 90, 320, 90));
  // The gap above may stretch, so the picture keeps its distance from the bottom: at height 480 it
  // starts at 390.
  bottom_->setAutoresizingMask(platform::Autoresizing::kFlexibleTopMargin);
  // The casts give the braced list a single element type, since pictures and labels are held by
  // different pointer types.
  for (const auto& part : {std::static_pointer_cast<platform::View>(top_), std::static_pointer_cast<platform::View>(time_),
                           std::static_pointer_cast<platform::View>(date_), std::static_pointer_cast<platform::View>(bottom_)}) {
    addSubview(part);
  }
}

std::string WallpaperPreviewLock::dateText(int month, int day, int weekday) {
  static const char* const kWeekdayNames[] = {"日", "一", "二", "三", "四", "五", "六"};
  // Weekdays count from 1 and the table from 0, so 1 picks 日 and 7 picks 六. The range check keeps
  // other values from indexing outside the table.
  const char* name = weekday >= 1 && weekday <= 7 ? kWeekdayNames[weekday - 1] : "";
  return platform::format("%2d月%2d日 星期%@", {month, day, name});
}

void WallpaperPreviewLock::refreshTime() {
  // One clock reading feeds both labels, so time and date cannot disagree around midnight.
  const platform::Date now = platform::Date::fromSince1970(platform::Clock::current().now());
  const platform::DateComponents parts = platform::Calendar().components(now);
  time_->setText(platform::format("%02d:%02d", {parts.hour, parts.minute}));
  date_->setText(dateText(parts.month, parts.day, parts.weekday));
}

std::shared_ptr<WallpaperPreviewMain> WallpaperPreviewMain::create(const Rect& frame) {
  auto view = std::make_shared<WallpaperPreviewMain>(frame);
  view->build();
  return view;
}

WallpaperPreviewMain::WallpaperPreviewMain(const Rect& frame) : platform::View(frame) { makeWallpaperPreviewOverlay(*this); }

void WallpaperPreviewMain::build() {
  top_ = wallpaperPreviewPicture("wp_ios7_preview_home_top.png", Rect(6, 0, 308, 277));
  bottom_ = wallpaperPreviewPicture("wp_ios7_preview_home_bottom.png", Rect(0, bounds().size.height - 121, 320, 121));
  bottom_->setAutoresizingMask(platform::Autoresizing::kFlexibleTopMargin);
  addSubview(top_);
  addSubview(bottom_);
}

WallpaperProgressView::WallpaperProgressView(const Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
}

void WallpaperProgressView::setBackgroundImage(std::shared_ptr<const platform::Image> image) {
  backgroundImage_ = std::move(image);
  setNeedsDisplay();
}

void WallpaperProgressView::setFillImage(std::shared_ptr<const platform::Image> image) {
  fillImage_ = std::move(image);
  setNeedsDisplay();
}

void WallpaperProgressView::setFillInsets(const platform::EdgeInsets& insets) {
  fillInsets_ = insets;
  setNeedsDisplay();
}

void WallpaperProgressView::setProgress(double progress) {
  // Out-of-range values are pulled to the nearest end, so 1.4 is stored as 1.
  progress_ = std::clamp(progress, 0.0, 1.0);
  setNeedsDisplay();
}

void WallpaperProgressView::drawRect(platform::GraphicsContext& g, const Rect& rect) {
  // The background goes first so the fill lies over it. Either picture may be null and is then
  // skipped.
  if (backgroundImage_) g.drawImage(*backgroundImage_, rect);
  if (!fillImage_) return;
  // Progress scales the width left between the insets, rounded down to a whole unit: 200 wide with
  // insets of 4 and 4 at 0.33 gives 63.
  const double width = std::floor(progress_ * (rect.size.width - fillInsets_.left - fillInsets_.right));
  g.drawImage(*fillImage_, Rect(rect.origin.x + fillInsets_.left, rect.origin.y + fillInsets_.top, width,
                                rect.size.height - fillInsets_.top - fillInsets_.bottom));
}
