#pragma once
// The row of seven weekday names, Sunday first, laid over the top of each month page of the history
// calendar. The names are the day names of the alarm-clock settings (numbered from Monday), placed
// at fixed positions on a 320-point row whatever the view's width. Main thread only.

#include <array>
#include <memory>

#include "platform/ui/label.h"
#include "platform/ui/view.h"

class CalendarWeekView : public platform::View {
 public:
  explicit CalendarWeekView(const platform::Rect& frame);

  // Makes the labels that do not exist yet and adds all seven to the view, Sunday first.
  void configLabels();
  // Sunday first.
  const std::array<std::shared_ptr<platform::Label>, 7>& labels() const { return labels_; }

 private:
  std::array<std::shared_ptr<platform::Label>, 7> labels_;
};
