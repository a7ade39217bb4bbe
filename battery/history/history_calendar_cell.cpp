#include "battery/history/history_calendar_cell.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include "appearance/skin/skin_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/singleton.h"
#include "platform/graphics/graphics_context.h"
#include "shell/context/cvn_app.h"

namespace {

platform::Color calendarCellHighlightColor() { return platform::Color::fromRGB255(51, 199, 249); }
platform::Color calendarCellTodayColor() { return platform::Color::fromRGB255(233, 233, 233); }
constexpr double kCellMarkInset = 1;

// The sector frames of each mark picture, shared by every cell of every grid.
struct SectorFrameTable {
  std::mutex lock;
  std::map<std::string, std::vector<std::shared_ptr<const platform::Image>>> frames;
};

SectorFrameTable& sectorFrameTable() { return platform::Singleton<SectorFrameTable>::get("history.SectorFrames"); }

bool calendarCellIsChineseInterface() { return CvnApp::currentApp().currentLanguage().starts_with("zh"); }

}  // namespace

CellImageCache& CellImageCache::instance() {
  return platform::Singleton<CellImageCache>::get("history.CellImageCache", [] {
    auto* cache = new CellImageCache();
    cache->load();
    return cache;
  });
}

void CellImageCache::load() {
  history_cycle_blue = UIImage_Skin::imageForName("history_cycle_blue.png");
  history_cycle_green = UIImage_Skin::imageForName("history_cycle_green.png");
  history_cycle_orange = UIImage_Skin::imageForName("history_cycle_red.png");
}

std::shared_ptr<platform::Image> CellImageCache::markOfMode(int mode) const {
  switch (mode) {
    case 1:
      return history_cycle_blue;
    case 2:
      return history_cycle_green;
    case 3:
      return history_cycle_orange;
    default:
      return nullptr;
  }
}

std::string CellImageCache::markNameOfMode(int mode) {
  switch (mode) {
    case 1:
      return "history_cycle_blue.png";
    case 2:
      return "history_cycle_green.png";
    case 3:
      return "history_cycle_red.png";
    default:
      return {};
  }
}

HistoryCalendarCell::HistoryCalendarCell(const platform::Rect& frame, bool tallScreen) : View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  labelText_ = std::make_shared<platform::Label>();
  labelText_->setBackgroundColor(platform::Color::clearColor());
  labelText_->setTextColor(platform::Color::blackColor());
  if (calendarCellIsChineseInterface()) {
    // The two lines are centred across the cell, so that the ring, centred on the cell, rounds
    // both instead of cutting through the ends of right-aligned texts.
    labelText_->setFrame(platform::Rect(0, tallScreen ? 10 : 6, frame.size.width, 16));
    labelText_->setFont(platform::Font::named("Gotham Rounded", 13));
    labelText_->setTextAlignment(platform::TextAlignment::Center);
    lunarText_ = std::make_shared<platform::Label>(platform::Rect(0, tallScreen ? 24 : 20, frame.size.width, 12));
    lunarText_->setBackgroundColor(platform::Color::clearColor());
    lunarText_->setFont(platform::Font::named("Arial", 8));
    lunarText_->setTextAlignment(platform::TextAlignment::Center);
    lunarText_->setTextColor(platform::Color::darkGrayColor());
    addSubview(lunarText_);
  } else {
    labelText_->setFrame(platform::Rect((frame.size.width - 30) / 2, (frame.size.height - 16) / 2, 30, 16));
    labelText_->setFont(platform::Font::named("Arial", 13));
    labelText_->setTextAlignment(platform::TextAlignment::Center);
  }
  addSubview(labelText_);
}

HistoryCalendarCell::~HistoryCalendarCell() = default;

void HistoryCalendarCell::setStrLunarText(std::string text) {
  if (lunarText_) lunarText_->setText(std::move(text));
}

void HistoryCalendarCell::setEnabled(bool enabled) {
  enabled_ = enabled;
  labelText_->setTextColor(enabled ? platform::Color::blackColor() : platform::Color::grayColor());
}

void HistoryCalendarCell::setIstoday(bool today) {
  if (today == bToday_) return;
  bToday_ = today;
  showBackground();
}

void HistoryCalendarCell::showBackground() {
  if (imageviewSelected_) {
    setBackgroundColor(calendarCellHighlightColor());
  } else {
    setBackgroundColor(bToday_ ? calendarCellTodayColor() : platform::Color::clearColor());
  }
}

void HistoryCalendarCell::setHightlighted(bool highlighted) {
  if (enabled_) setHightlighted2(highlighted);
}

void HistoryCalendarCell::setHightlighted2(bool highlighted) {
  if (highlighted == imageviewSelected_) return;
  imageviewSelected_ = highlighted;
  if (highlighted) {
    if (!timerHideBlue_) timerHideBlue_.start(2.0, false, [this](platform::Timer&) { selHideBule(); });
  } else {
    timerHideBlue_.stop();
  }
  showBackground();
}

void HistoryCalendarCell::selHideBule() {
  timerHideBlue_.stop();
  platform::NotificationCenter::defaultCenter().post(kHideHighlightNotification, this);
  setHightlighted(false);
  showBackground();
}

void HistoryCalendarCell::setCycleMode(int mode) {
  cycleMode_ = mode;
  drawCycleMode(mode);
}

void HistoryCalendarCell::drawCycleMode(int mode) {
  std::shared_ptr<platform::Image> mark = CellImageCache::instance().markOfMode(mode);
  if (mode < 1 || mode > 3) {
    if (imageviewCycle_) imageviewCycle_->removeFromSuperview();
    imageviewCycle_.reset();
    return;
  }
  platform::ImageView& view = GetimageviewCycle();
  view.setImage(mark);
  view.setHidden(false);
}

platform::ImageView& HistoryCalendarCell::GetimageviewCycle() {
  if (!imageviewCycle_) {
    // The ring is drawn as large as the cell's height allows, centred on the cell. Under two lines
    // (the day and its lunar date) a circle that fits the height runs through the lunar text, so
    // there the ring is stretched over the whole cell and rounds both lines.
    const platform::Rect area = bounds();
    const double side = std::min(36.0, area.size.height - kCellMarkInset * 2);
    imageviewCycle_ = std::make_shared<platform::ImageView>(
        lunarText_ ? area : platform::Rect((area.size.width - side) / 2, (area.size.height - side) / 2, side, side));
    imageviewCycle_->setBackgroundColor(platform::Color::clearColor());
    imageviewCycle_->setContentMode(platform::ContentMode::ScaleToFill);
    imageviewCycle_->setHidden(true);
    // Below the day texts, so the number reads over the ring.
    insertSubview(imageviewCycle_, 0);
  }
  return *imageviewCycle_;
}

void HistoryCalendarCell::setCycleAnimatingTick(int tick) {
  if (tick == kCycleAnimationWholeMark) {
    drawCycleMode(animateMode_);
    return;
  }
  const std::string name = CellImageCache::markNameOfMode(animateMode_);
  if (name.empty()) return;
  const std::vector<std::shared_ptr<const platform::Image>> frames = cycleAnimationImageArray(name);
  if (tick < 0 || tick >= static_cast<int>(frames.size())) return;
  platform::ImageView& view = GetimageviewCycle();
  view.setImage(frames[tick]);
  view.setHidden(false);
}

std::vector<std::shared_ptr<const platform::Image>> HistoryCalendarCell::cycleAnimationImageArray(
    const std::string& name) {
  SectorFrameTable& table = sectorFrameTable();
  std::lock_guard guard(table.lock);
  auto found = table.frames.find(name);
  if (found != table.frames.end()) return found->second;
  std::vector<std::shared_ptr<const platform::Image>> frames;
  std::shared_ptr<platform::Image> image = UIImage_Skin::imageForName(name);
  for (int i = 0; i < kCycleAnimationFrames; ++i) {
    std::shared_ptr<platform::Image> frame = createSectorImage(image.get(), static_cast<float>(i * 360 / 30));
    if (frame) frames.push_back(std::move(frame));
  }
  table.frames[name] = frames;
  return frames;
}

std::shared_ptr<platform::Image> HistoryCalendarCell::createSectorImage(const platform::Image* image, float angle) {
  if (!image) return nullptr;
  const platform::Size size = image->size();
  platform::GraphicsContext context(size, image->scale());
  // No sweep: the frame is empty, and the ring grows from nothing.
  if (angle <= 0) return context.makeImage();
  const platform::Point centre{size.width / 2, size.height / 2};
  // Far enough out to cover the corners of the picture.
  const double radius = std::hypot(centre.x, centre.y);
  context.beginPath();
  context.moveTo(centre);
  const double end = angle * std::numbers::pi / 180;
  constexpr double kSectorStep = std::numbers::pi / 90;
  for (double swept = 0;; swept += kSectorStep) {
    const double at = std::min(swept, end);
    context.lineTo({centre.x + radius * std::sin(at), centre.y - radius * std::cos(at)});
    if (at >= end) break;
  }
  context.closePath();
  context.clip();
  context.drawImage(*image, platform::Rect({0, 0}, size));
  return context.makeImage();
}
