#include "battery/history/history_calendar_form.h"

#include <cmath>
#include <string>

#include "appearance/skin/skin_manager.h"
#include "battery/core/charging_history.h"
#include "battery/history/vantrel_lunar_calendar_util.h"
#include "common/helpers/common.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "shell/context/cvn_app.h"

namespace {

platform::Color calendarFormHolidayColor() { return platform::Color::fromRGB255(238, 78, 0); }
platform::Color calendarFormSolarTermColor() { return platform::Color::fromRGB255(103, 168, 6); }
constexpr double kCalendarFormRestoreStep = 0.08;

bool calendarFormIsChineseInterface() { return CvnApp::currentApp().currentLanguage().starts_with("zh"); }

}  // namespace

HistoryCalendarForm::HistoryCalendarForm(const platform::Rect& frame)
    : View(frame), tallScreen_(common::isIphone5orTouch5()), rowHeight_(tallScreen_ ? 40.5 : 33) {
  ivWireFrame_ = std::make_shared<platform::ImageView>(platform::Rect(1, 0, 298, tallScreen_ ? 244 : 199));
  ivWireFrame_->setUserInteractionEnabled(true);
  ivWireFrame_->setImage(
      UIImage_Skin::imageForName(tallScreen_ ? "history_calendar_wireframe.png" : "history_calendar_wireframe_4s.png"));
  viewLayer2_ = std::make_shared<platform::View>(platform::Rect(0, 0, 297.5, tallScreen_ ? 243 : 198));
  viewLayer1_ = std::make_shared<platform::View>(platform::Rect(0, 0, 297.5, tallScreen_ ? 121.5 : 99));
  for (const std::shared_ptr<platform::View>& layer : {viewLayer2_, viewLayer1_}) {
    layer->setBackgroundColor(platform::Color::clearColor());
  }
  addSubview(ivWireFrame_);
  addSubview(viewLayer2_);
  addSubview(viewLayer1_);
  buildCells();
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      HistoryCalendarCell::kHideHighlightNotification, nullptr, [this](const platform::Notification&) {
        if (highlightedCell_) highlightedCell_->setHightlighted(false);
        highlightedCell_ = nullptr;
      }));
}

HistoryCalendarForm::~HistoryCalendarForm() = default;

void HistoryCalendarForm::buildCells() {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const double centreX = (column + 0.5) * kColumnWidth + 1.5;
      const double centreY = (row + 0.5) * rowHeight_ + 0.5;
      auto cell = std::make_shared<HistoryCalendarCell>(
          platform::Rect(centreX - kColumnWidth / 2, centreY - rowHeight_ / 2, kColumnWidth, rowHeight_), tallScreen_);
      cell->setPlace(row, column);
      viewLayer1_->addSubview(cell);
      cells_.push_back(std::move(cell));
    }
  }
}

std::string HistoryCalendarForm::convertDateToString(platform::Date date) {
  return VantrelLunarCalendarUtil::sharedInstance().convertDateToString(date);
}

bool HistoryCalendarForm::isSameDay(platform::Date a, platform::Date b) const {
  if (std::abs(a.since1970() - b.since1970()) > 86400) return false;
  const platform::DateComponents first = calendar_.components(a);
  const platform::DateComponents second = calendar_.components(b);
  return first.year == second.year && first.month == second.month && first.day == second.day;
}

void HistoryCalendarForm::update(platform::Date date) {
  const platform::Date now = platform::Date::fromSince1970(platform::nowSince1970());
  platform::DateComponents parts = calendar_.components(date);
  platform::DateComponents firstParts;
  firstParts.era = parts.era;
  firstParts.year = parts.year;
  firstParts.month = parts.month;
  firstParts.day = 1;
  const platform::Date first = calendar_.date(firstParts).value_or(date);
  const int firstWeekday = calendar_.components(first).weekday;  // 1 Sunday .. 7 Saturday
  const int days = calendar_.daysInMonth(first);
  iFirstDayIndex_ = firstWeekday - 1;
  iLastDayIndex_ = firstWeekday - 1 + days;
  std::shared_ptr<HistoryCalendarFormDelegate> delegate = delegate_.lock();
  for (int index = 0; index < kRows * kColumns; ++index) {
    const platform::Date day = calendar_.dateByAdding(platform::CalendarUnit::Day, index - iFirstDayIndex_, first);
    if (index < iFirstDayIndex_ || index >= iLastDayIndex_) {
      showOutsideDay(*cells_[index], day);
    } else {
      showMonthDay(*cells_[index], day, now, delegate);
    }
  }
  viewLayer2_->setClipsToBounds(true);
  viewLayer2_->layer().setCornerRadius(6);
}

void HistoryCalendarForm::showOutsideDay(HistoryCalendarCell& cell, platform::Date date) {
  cell.setDate(date);
  cell.setHightlighted2(false);
  cell.setEnabled(false);
  cell.setIstoday(false);
  cell.setStrText({});
  cell.setStrLunarText({});
  cell.setCycleMode(0);
}

void HistoryCalendarForm::showMonthDay(HistoryCalendarCell& cell, platform::Date date, platform::Date now,
                                       const std::shared_ptr<HistoryCalendarFormDelegate>& delegate) {
  cell.setDate(date);
  cell.setEnabled(true);
  cell.setHightlighted2(false);
  cell.setIstoday(isSameDay(now, date));
  cell.setCycleMode(delegate ? delegate->getCycleModeForDay(date) : 0);
  const bool weekend = cell.nColumnInCalendar() == 0 || cell.nColumnInCalendar() == kColumns - 1;
  if (calendarFormIsChineseInterface()) {
    setCellLabel(cell, date);
    if (weekend) {
      cell.labelText().setTextColor(calendarFormHolidayColor());
      // A working weekend day reads as a working day.
      if (VantrelLunarCalendarUtil::sharedInstance().dutyDayDicInfo().contains(convertDateToString(date))) {
        cell.labelText().setTextColor(platform::Color::blackColor());
      }
    }
  } else {
    if (weekend) cell.labelText().setTextColor(calendarFormHolidayColor());
    cell.setStrText(std::to_string(calendar_.components(date).day));
  }
}

void HistoryCalendarForm::setCellLabel(HistoryCalendarCell& cell, platform::Date date) {
  VantrelLunarCalendarUtil& lunar = VantrelLunarCalendarUtil::sharedInstance();
  cell.setStrText(std::to_string(calendar_.components(date).day));
  const std::string text = lunar.convertDateToLunarCalendarString(date);
  // "0": no calendar data for the date.
  cell.setStrLunarText(text == "0" ? std::string() : text);
  if (!cell.lunarText()) return;
  const std::string key = convertDateToString(date);
  if (lunar.specialDayDicInfo().contains(key)) {
    cell.labelText().setTextColor(calendarFormHolidayColor());
    cell.lunarText()->setTextColor(calendarFormHolidayColor());
  } else if (lunar.jieQiDayDicInfo().contains(key)) {
    if (lunar.tombSweepingDayDicInfo().contains(key)) cell.labelText().setTextColor(calendarFormHolidayColor());
    cell.lunarText()->setTextColor(calendarFormSolarTermColor());
  } else {
    cell.lunarText()->setTextColor(platform::Color::darkGrayColor());
  }
}

void HistoryCalendarForm::selectCellWithCycleMode(int mode) {
  timerResetAnimation_.stop();
  timerCycleAnimation_.stop();
  nCycleAnimationTick_ = 0;
  cycleModeToAnimation_ = mode;
  std::shared_ptr<HistoryCalendarFormDelegate> delegate = delegate_.lock();
  for (int index = iFirstDayIndex_; index < iLastDayIndex_; ++index) {
    HistoryCalendarCell& cell = *cells_[index];
    if (delegate && delegate->bRetIsCycle(cell.date(), mode))
      cell.setAnimateMode(delegate->getOneCycleModeForDay(mode));
    if (cell.animateMode() == mode) {
      cell.GetimageviewCycle().setAlpha(1);
      cell.setCycleAnimatingTick(0);
    } else if (cell.imageviewCycle()) {
      cell.imageviewCycle()->setAlpha(0);
    }
  }
  timerCycleAnimation_.start(kCycleAnimationInterval, true, [this](platform::Timer&) { onTimerCycleAnimating(); });
}

void HistoryCalendarForm::onTimerCycleAnimating() {
  ++nCycleAnimationTick_;
  const bool last = nCycleAnimationTick_ >= HistoryCalendarCell::kCycleAnimationFrames;
  if (last) timerCycleAnimation_.stop();
  for (const std::shared_ptr<HistoryCalendarCell>& cell : cells_) {
    if (cell->animateMode() != cycleModeToAnimation_) continue;
    if (!last) {
      cell->setCycleAnimatingTick(nCycleAnimationTick_);
      continue;
    }
    cell->setCycleAnimatingTick(HistoryCalendarCell::kCycleAnimationWholeMark);
    cell->setAnimateMode(0);
  }
}

void HistoryCalendarForm::resetCellWithCycleMode(int /*mode*/) {
  timerResetAnimation_.start(kRestoreDelay, false, [this](platform::Timer&) { onTimerResetCycleAnimating(); });
}

void HistoryCalendarForm::onTimerResetCycleAnimating() {
  platform::ViewAnimationOptions linear;
  linear.curve = platform::AnimationCurve::Linear;
  for (int index = iFirstDayIndex_; index < iLastDayIndex_; ++index) {
    HistoryCalendarCell& cell = *cells_[index];
    std::shared_ptr<platform::Image> mark = CellImageCache::instance().markOfMode(cell.cycleMode());
    if (cell.cycleMode() < 1 || cell.cycleMode() > 3) continue;
    platform::ImageView& view = cell.GetimageviewCycle();
    // Day after day, each later one fading in a little more slowly.
    platform::View::animate(index * kCalendarFormRestoreStep, 0, linear, [&view, mark] {
      view.setImage(mark);
      view.setHidden(false);
      view.setAlpha(1);
    });
  }
  timerResetAnimation_.stop();
}

void HistoryCalendarForm::willCloseChargingHistory() {
  if (std::shared_ptr<HistoryCalendarFormDelegate> delegate = delegate_.lock()) {
    delegate->didCloseChargingHistoryDelegate(platform::Value(cycleModeToAnimation_));
  }
}

HistoryCalendarCell* HistoryCalendarForm::cellUnder(const platform::TouchSet& touches) const {
  if (touches.empty()) return nullptr;
  const platform::Point where = touches.front()->locationInView(viewLayer2_.get());
  if (!viewLayer2_->bounds().contains(where)) return nullptr;
  const int row = static_cast<int>(std::floor(where.y / rowHeight_));
  const int column = static_cast<int>(std::floor(where.x / kColumnWidth));
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
  return &cellAt(row, column);
}

void HistoryCalendarForm::highlight(HistoryCalendarCell& cell) {
  if (!cell.isEnabled() || &cell == highlightedCell_) return;
  if (highlightedCell_) highlightedCell_->setHightlighted(false);
  cell.setHightlighted(true);
  highlightedCell_ = &cell;
}

void HistoryCalendarForm::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
  if (HistoryCalendarCell* cell = cellUnder(touches)) {
    touchedCell_ = cell;
    highlight(*cell);
    touchCellValid_ = cell->cycleMode() != 0 && cell->isEnabled();
  }
  View::touchesBegan(touches, event);
}

void HistoryCalendarForm::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
  if (HistoryCalendarCell* cell = cellUnder(touches)) highlight(*cell);
  View::touchesMoved(touches, event);
}

void HistoryCalendarForm::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  HistoryCalendarCell* cell = cellUnder(touches);
  if (cell && cell == touchedCell_ && cell->isEnabled()) {
    openDetail(*cell);
    if (cell->cycleMode() != 0) touchCellValid_ = true;
  }
  View::touchesEnded(touches, event);
}

void HistoryCalendarForm::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
  touchCellValid_ = false;
  View::touchesCancelled(touches, event);
}

void HistoryCalendarForm::openDetail(HistoryCalendarCell& cell) {
  const platform::Array records =
      ChargingHistory::sharedInstance().selectRecordsOfDay(cell.date()).value_or(platform::Array());
  if (records.empty()) return;
  auto detail = std::make_shared<ChargingHistoryDetailView>(records);
  detail->setHistoryDelegate(std::dynamic_pointer_cast<ChargingHistoryDetailDelegate>(shared_from_this()));
  detail->popUpFrom(cell);
}
