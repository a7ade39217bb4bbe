#pragma once
// One day of the history month grid: its day number, under it (for a Chinese interface) the lunar
// text, and a ring mark for the kind of charge the day had (1 blue full cycle, 2 green normal,
// 3 red overcharge, 0 none). Today has a light grey background; a touched day is highlighted in
// blue for 2 s. During a mark animation the cell shows one sector frame after another of the
// animated kind's ring.
//
// CellImageCache loads the grid's pictures once for the process; the sector frames of each mark
// picture are made once and shared by every cell.
//
// Main thread only, except the frame dictionary, which has a lock of its own.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class CellImageCache {
 public:
  static CellImageCache& instance();
  void load();

  std::shared_ptr<platform::Image> history_cycle_blue;
  std::shared_ptr<platform::Image> history_cycle_green;
  // The red mark, under the name it always had.
  std::shared_ptr<platform::Image> history_cycle_orange;

  // The mark picture of a mode 1..3; null for any other.
  std::shared_ptr<platform::Image> markOfMode(int mode) const;
  // The picture name of a mode 1..3; empty for any other.
  static std::string markNameOfMode(int mode);
};

class HistoryCalendarCell : public platform::View {
 public:
  static constexpr const char* kHideHighlightNotification = "notification_hide_highlight";
  // The number of sector frames of a mark animation, and the tick that shows the whole mark.
  static constexpr int kCycleAnimationFrames = 30;
  static constexpr int kCycleAnimationWholeMark = 10000;

  // Whether the cell carries a lunar text line is fixed when it is made, by the interface language.
  HistoryCalendarCell(const platform::Rect& frame, bool tallScreen);
  ~HistoryCalendarCell() override;

  std::string strText() const { return labelText_->text(); }
  void setStrText(std::string text) { labelText_->setText(std::move(text)); }
  std::string strLunarText() const { return lunarText_ ? lunarText_->text() : std::string(); }
  void setStrLunarText(std::string text);

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool istoday() const { return bToday_; }
  void setIstoday(bool today);
  bool hightlighted() const { return imageviewSelected_; }
  void setHightlighted(bool highlighted);
  void setHightlighted2(bool highlighted);
  void selHideBule();

  int cycleMode() const { return cycleMode_; }
  void setCycleMode(int mode);
  void drawCycleMode(int mode);
  int animateMode() const { return animateMode_; }
  void setAnimateMode(int mode) { animateMode_ = mode; }
  void setCycleAnimatingTick(int tick);
  // The mark view, made (hidden) on first need.
  platform::ImageView& GetimageviewCycle();
  const std::shared_ptr<platform::ImageView>& imageviewCycle() const { return imageviewCycle_; }

  platform::Date date() const { return date_; }
  void setDate(platform::Date date) { date_ = date; }
  int nRowInCalendar() const { return nRowInCalendar_; }
  int nColumnInCalendar() const { return nColumnInCalendar_; }
  void setPlace(int row, int column) {
    nRowInCalendar_ = row;
    nColumnInCalendar_ = column;
  }
  platform::Label& labelText() const { return *labelText_; }
  // Null for a non-Chinese interface.
  const std::shared_ptr<platform::Label>& lunarText() const { return lunarText_; }

  // The 30 sector frames of the picture, from the empty one of 0 degrees on, made once per name for
  // the process; none without the picture.
  static std::vector<std::shared_ptr<const platform::Image>> cycleAnimationImageArray(const std::string& name);
  // The picture clipped to a sector of the given degrees, clockwise from the top; 0 degrees gives
  // a transparent frame of the picture's size, and no picture gives null.
  static std::shared_ptr<platform::Image> createSectorImage(const platform::Image* image, float angle);

 private:
  void showBackground();

  bool enabled_ = false;
  int cycleMode_ = 0;
  int animateMode_ = 0;
  bool imageviewSelected_ = false;
  bool bToday_ = false;
  std::shared_ptr<platform::Label> labelText_;
  std::shared_ptr<platform::Label> lunarText_;
  std::shared_ptr<platform::ImageView> imageviewCycle_;
  platform::MemberTimer timerHideBlue_;
  platform::Date date_;
  int nRowInCalendar_ = 0;
  int nColumnInCalendar_ = 0;
};
