#pragma once
// The month grid of the history screen: one Gregorian month as six rows of seven days, Sunday
// first. Each day of the month shows its number, under it (for a Chinese interface) its lunar day,
// solar term or festival, and a ring for the kind of charge it had; today is grey, weekends and
// festivals red-orange. Touching a day highlights it for 2 s; a tap on a day with records opens the
// day detail. On the screen's request it animates the rings of one kind of charge (each revealed
// as a growing sector) and later restores every day's own ring with a cascading fade-in.
//
// The delegate (the history screen) is held weakly and answers the questions about a day's records.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "battery/history/charging_history_detail_view.h"
#include "battery/history/history_calendar_cell.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

// The optional operations answer NO, 0 and nothing when the delegate does not take them.
class HistoryCalendarFormDelegate {
 public:
  virtual ~HistoryCalendarFormDelegate() = default;
  // The day's own mark: 3 overcharge, else 1 full cycle, else 2 normal, else 0.
  virtual int getCycleModeForDay(platform::Date day) = 0;
  // Whether the day has a record of that type.
  virtual bool bRetIsCycle(platform::Date /*day*/, int /*type*/) { return false; }
  // The mark mode that shows records of that type.
  virtual int getOneCycleModeForDay(int /*type*/) { return 0; }
  // The day detail was closed; the number holds the mode being animated.
  virtual void didCloseChargingHistoryDelegate(const platform::Value& /*mode*/) {}
};

class HistoryCalendarForm : public platform::View, public ChargingHistoryDetailDelegate {
 public:
  static constexpr int kRows = 6;
  static constexpr int kColumns = 7;
  static constexpr double kColumnWidth = 42.5;
  static constexpr double kCycleAnimationInterval = 0.7 / 30;
  static constexpr double kRestoreDelay = 0.7;

  explicit HistoryCalendarForm(const platform::Rect& frame);
  ~HistoryCalendarForm() override;

  void setDelegate(std::weak_ptr<HistoryCalendarFormDelegate> delegate) { delegate_ = std::move(delegate); }

  // Shows the month holding the date.
  void update(platform::Date date);
  // Plays the ring animation of one kind of charge (1..3).
  void selectCellWithCycleMode(int mode);
  // After 0.7 s restores every day's own ring.
  void resetCellWithCycleMode(int mode);
  void onTimerResetCycleAnimating();
  void onTimerCycleAnimating();
  void setCycleModeToAnimation(int mode) { cycleModeToAnimation_ = mode; }
  int cycleModeToAnimation() const { return cycleModeToAnimation_; }
  bool getbRetTouchCellIsValid() const { return touchCellValid_; }
  void setbRetTouchCellIsValid(bool valid) { touchCellValid_ = valid; }

  // "2014年05月01日" in Hong Kong time: the key of the lunar text service's day records.
  static std::string convertDateToString(platform::Date date);
  // At most 86400 s apart and the same year, month and day in the grid's calendar.
  bool isSameDay(platform::Date a, platform::Date b) const;

  void willCloseChargingHistory() override;

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

  // Row by row, row 0 column 0 first.
  const std::vector<std::shared_ptr<HistoryCalendarCell>>& arrayCalendarCells() const { return cells_; }
  HistoryCalendarCell& cellAt(int row, int column) const { return *cells_[row * kColumns + column]; }
  int firstDayIndex() const { return iFirstDayIndex_; }
  int lastDayIndex() const { return iLastDayIndex_; }
  platform::View& viewLayer2() const { return *viewLayer2_; }
  double rowHeight() const { return rowHeight_; }
  bool isAnimatingMarks() const { return timerCycleAnimation_.isRunning(); }

 private:
  void buildCells();
  void showOutsideDay(HistoryCalendarCell& cell, platform::Date date);
  void showMonthDay(HistoryCalendarCell& cell, platform::Date date, platform::Date now,
                    const std::shared_ptr<HistoryCalendarFormDelegate>& delegate);
  void setCellLabel(HistoryCalendarCell& cell, platform::Date date);
  // The cell under the touch, or null outside the six rows.
  HistoryCalendarCell* cellUnder(const platform::TouchSet& touches) const;
  void highlight(HistoryCalendarCell& cell);
  void openDetail(HistoryCalendarCell& cell);

  bool tallScreen_;
  double rowHeight_;
  std::shared_ptr<platform::ImageView> ivWireFrame_;
  std::shared_ptr<platform::View> viewLayer1_;
  std::shared_ptr<platform::View> viewLayer2_;
  std::vector<std::shared_ptr<HistoryCalendarCell>> cells_;
  HistoryCalendarCell* touchedCell_ = nullptr;
  HistoryCalendarCell* highlightedCell_ = nullptr;
  platform::Calendar calendar_;
  platform::MemberTimer timerCycleAnimation_;
  platform::MemberTimer timerResetAnimation_;
  int nCycleAnimationTick_ = 0;
  int cycleModeToAnimation_ = 0;
  bool touchCellValid_ = false;
  int iFirstDayIndex_ = 0;
  int iLastDayIndex_ = 0;
  std::weak_ptr<HistoryCalendarFormDelegate> delegate_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
