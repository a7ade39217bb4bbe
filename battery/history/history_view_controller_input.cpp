// The history page's input: the month arrows, the three type buttons with their 3 s tips, and the
// swipe recogniser over the calendar area (up or left for the next month, down or right for the
// previous one), which the page's swipe back leaves to it.

#include <cmath>
#include <optional>

#include "battery/history/history_view_controller.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/string_table.h"
#include "shell/context/cvn_app.h"

namespace {

// A move counts as a direction once it runs this far, mostly that way.
constexpr double kHistorySwipeStart = 25;
// What a finished swipe must reach to turn the month.
constexpr double kHistorySwipeHorizontal = 50;
// Both limits are tested with <=, so an upward drag of exactly 30 points leaves the month alone
// and one of 40 turns it.
constexpr double kHistorySwipeVertical = 30;

}  // namespace

// One tap goes to three sinks under three names: logName to the event log, action to the tracker,
// funcName to the statistics. Without a shared TqmStat the last is skipped.
void HistoryViewController::recordTap(const char* logName, const char* action, const char* funcName) {
  CvnApp::currentApp().logEvent(logName);
  kGATracker::sharedTracker().trackEvent("Operation", action, "1", 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(funcName);
}

// The returned pointer is borrowed from aryCalendarForms_, which configScrollFormView fills, so
// this needs a loaded view. The answer changes with nCurrentPage_.
HistoryCalendarForm* HistoryViewController::calendarFormOfButtons() const {
  // The grid on screen: the one of the centre page.
  return aryCalendarForms_[static_cast<std::size_t>(nCurrentPage_)].get();
}

void HistoryViewController::onButtonLeftArrow() {
  // The two month taps cross their names between the event log and the statistics, as the
  // statistics server has always received them.
  recordTap("chargingRecords.monthclick", "充电记录.跳转月份", "chargingRecords.upmonthclick");
  // The tip ends before the month changes, while calendarFormOfButtons still returns the grid
  // whose marks the button picked.
  if (bRetButtonOnClick_) resetChargingTip(std::nullopt);
  updateCalendar2(dateCalender_, true);
  // Arriving at the left page turns the pager back a month.
  svForm_->scrollView().setContentOffset({0, 0}, true);
  updateMonthInfo(dateCalender_);
}

void HistoryViewController::onButtonRightArrow() {
  // The name "chargingRecords.monthclick" therefore means the previous month in the event log and
  // the next one in the statistics.
  recordTap("chargingRecords.downmonthclick", "充电记录.跳转月份", "chargingRecords.monthclick");
  if (bRetButtonOnClick_) resetChargingTip(std::nullopt);
  updateCalendar2(dateCalender_, false);
  // The centre page lies one width in, so two widths, 640 for the 320-point pager, is the right
  // page.
  svForm_->scrollView().setContentOffset({svForm_->frame().size.width * 2, 0}, true);
  updateMonthInfo(dateCalender_);
}

// The modes 1, 2 and 3 passed by these handlers must match what endTip works out from the button's
// tag.
void HistoryViewController::onButtonFullCycle(platform::Button& sender) {
  recordTap("onButtonFullCycle", "完全循环充电", "onButtonFullCycle");
  onTypeButton(sender, 1, "charging_history_tip_full");
}

void HistoryViewController::onButtonNormal(platform::Button& sender) {
  recordTap("onButtonNormal", "普通充电", "onButtonNormal");
  onTypeButton(sender, 2, "charging_history_tip_normal");
}

void HistoryViewController::onButtonOverCharging(platform::Button& sender) {
  recordTap("onButtonOverCharging", "过度充电", "onButtonOverCharging");
  onTypeButton(sender, 3, "charging_history_tip_overcharging");
}

void HistoryViewController::onTypeButton(platform::Button& sender, int mode, const char* tipKey) {
  for (const std::shared_ptr<platform::Button>& button :
       {buttonFullCycle_, buttonNormalCharging_, buttonOverCharging_}) {
    // Disabling the sender gives it the selected picture and blocks a second tap; enabling the
    // other two releases whichever was down before.
    if (button) button->setEnabled(button.get() != &sender);
  }
  bRetButtonOnClick_ = true;
  tempButton_ = std::dynamic_pointer_cast<platform::Button>(sender.shared_from_this());
  labelTip_->setText(platform::localizedString(tipKey));
  const int tag = sender.tag();
  // The tag is copied, since the timer fires after this call is over. A second tap at 2 s restarts
  // the wait, so its tip ends at 5 s.
  timerResetTip_.start(kTipSeconds, false, [this, tag](platform::Timer&) { resetChargingTip(tag); });
  if (HistoryCalendarForm* form = calendarFormOfButtons()) form->selectCellWithCycleMode(mode);
}

// Unknown tags give null, which didCloseChargingHistoryDelegate relies on when it passes -1 for
// "no button".
std::shared_ptr<platform::Button> HistoryViewController::buttonOfTag(int tag) const {
  switch (tag) {
    case kButtonFullCycleTag:
      return buttonFullCycle_;
    case kButtonNormalTag:
      return buttonNormalCharging_;
    case kButtonOverChargingTag:
      return buttonOverCharging_;
    default:
      return nullptr;
  }
}

void HistoryViewController::resetChargingTip(std::optional<int> tag) {
  // From the timer the tag names the button; from the arrows it is the last button tapped.
  const bool fromTimer = tag.has_value();
  // tempButton_ can be empty here: resetButtonStatus drops it without clearing the flag the arrows
  // test. endTip then gets no tag and just restores the text and the grid.
  endTip(fromTimer ? tag : (tempButton_ ? std::optional<int>(tempButton_->tag()) : std::nullopt), fromTimer);
}

void HistoryViewController::endTip(std::optional<int> tag, bool fromTimer) {
  HistoryCalendarForm* form = calendarFormOfButtons();
  if (std::shared_ptr<platform::Button> button = tag ? buttonOfTag(*tag) : nullptr) {
    // Turns a tag back into the mode: two above the first tag gives 2 + 1 = 3, the overcharge
    // mode. The three tags must stay consecutive and in this order.
    if (form) form->resetCellWithCycleMode(*tag - kButtonFullCycleTag + 1);
    button->setEnabled(true);
  }
  labelTip_->setText(platform::localizedString("charging_history_tip"));
  if (fromTimer) {
    bRetButtonOnClick_ = false;
  } else if (form) {
    form->setCycleModeToAnimation(0);
  }
  // Needed on the arrow path, where the timer may still be running and would otherwise act on the
  // new month's grid.
  timerResetTip_.stop();
}

void HistoryViewController::didCloseChargingHistoryDelegate(const platform::Value&) {
  if (HistoryCalendarForm* form = calendarFormOfButtons()) form->setbRetTouchCellIsValid(false);
  timerResetTip_.stop();
  int tag = -1;
  // The tag stays -1 when the tip has already timed out; the delayed reset then leaves the buttons
  // alone but still clears the grid's mode, the text and tempButton_.
  if (bRetButtonOnClick_ && tempButton_ && buttonOfTag(tempButton_->tag())) tag = tempButton_->tag();
  if (!tempButton_) return;
  timerResetButtonStatus_.start(kTipSeconds, false, [this, tag](platform::Timer&) { resetButtonStatus(tag); });
}

void HistoryViewController::resetButtonStatus(int tag) {
  HistoryCalendarForm* form = calendarFormOfButtons();
  if (std::shared_ptr<platform::Button> button = buttonOfTag(tag)) {
    if (form) form->resetCellWithCycleMode(tag - kButtonFullCycleTag + 1);
    button->setEnabled(true);
  }
  if (form) form->setCycleModeToAnimation(0);
  labelTip_->setText(platform::localizedString("charging_history_tip"));
  tempButton_.reset();
}

// The closures of both timers hold a bare this, so they must not fire once the controller is gone.
void HistoryViewController::invalidateAllTimer() {
  _invalidate();
  timerResetTip_.stop();
  timerResetButtonStatus_.stop();
}

// Looks at the first touch alone and gives its place in viewCalendar_'s own coordinates. With no
// touches or no calendar, *where is left unwritten.
bool HistoryViewController::touchInsideCalendar(const platform::TouchSet& touches, platform::Point* where) const {
  if (touches.empty() || !viewCalendar_) return false;
  *where = touches.front()->locationInView(viewCalendar_.get());
  return viewCalendar_->bounds().contains(*where);
}

// The reverse of touchInsideCalendar: refusing touches over the calendar keeps the swipe back from
// leaving the page when a right swipe should turn the month.
bool HistoryViewController::shouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch& touch) {
  return !viewCalendar_ || !viewCalendar_->bounds().contains(touch.locationInView(viewCalendar_.get()));
}

void HistoryViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
  platform::Point where;
  // A touch that starts outside stays invalid for its whole life, even if the finger later enters
  // the calendar.
  bGestureValid_ = touchInsideCalendar(touches, &where);
  if (!bGestureValid_) return;
  gestureType_ = GestureType::None;
  gestureStartPoint_ = where;
}

void HistoryViewController::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
  platform::Point where;
  // A move outside the calendar is passed over without cancelling, so the finger may come back;
  // lifting it outside does cancel.
  if (!touchInsideCalendar(touches, &where) || !bGestureValid_) return;
  const double dx = where.x - gestureStartPoint_.x;
  const double dy = where.y - gestureStartPoint_.y;
  const double across = std::abs(dx);
  const double along = std::abs(dy);
  switch (gestureType_) {
    case GestureType::None:
      // The factor 1.5 tolerates a slanted start: 30 across and 40 along gives 45 >= 40 and counts
      // as sideways. Sideways is tested first, so it also wins a tie.
      if (across * 1.5 >= along && across > kHistorySwipeStart) {
        gestureType_ = dx > 0 ? GestureType::Right : GestureType::Left;
      } else if (along * 1.5 >= across && along > kHistorySwipeStart) {
        gestureType_ = dy > 0 ? GestureType::Down : GestureType::Up;
      }
      break;
    case GestureType::Left:
      // Later moves are held to a stricter rule without the factor, measured from the start point.
      // Once invalid, the swipe stays so until the next touchesBegan.
      bGestureValid_ = across > along && dx < 0;
      break;
    case GestureType::Right:
      bGestureValid_ = across > along && dx > 0;
      break;
    case GestureType::Up:
      // Checked like the other three: a finger that turns aside is no swipe.
      bGestureValid_ = along > across && dy < 0;
      break;
    case GestureType::Down:
      bGestureValid_ = along > across && dy > 0;
      break;
  }
}

void HistoryViewController::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
  platform::Point where;
  if (!touchInsideCalendar(touches, &where)) {
    bGestureValid_ = false;
    return;
  }
  if (!bGestureValid_) return;
  const bool vertical = gestureType_ == GestureType::Up || gestureType_ == GestureType::Down;
  const bool horizontal = gestureType_ == GestureType::Left || gestureType_ == GestureType::Right;
  if ((vertical && std::abs(where.y - gestureStartPoint_.y) <= kHistorySwipeVertical) ||
      (horizontal && std::abs(where.x - gestureStartPoint_.x) <= kHistorySwipeHorizontal)) {
    // A swipe of 40 to the left got its direction past 25 but falls short of 50, so it drops to
    // None and neither line below fires.
    gestureType_ = GestureType::None;
  }
  // Going through the arrow handlers makes a swipe end a running tip and file the same statistics
  // as a tap.
  if (gestureType_ == GestureType::Left || gestureType_ == GestureType::Up) onButtonRightArrow();
  if (gestureType_ == GestureType::Right || gestureType_ == GestureType::Down) onButtonLeftArrow();
}

void HistoryViewController::touchesCancelled(const platform::TouchSet&, const platform::Event&) {
  bGestureValid_ = false;
}
