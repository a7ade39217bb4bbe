#pragma once
// A table that fades its visible cells in one after the other and then lets each open up (the
// icon grows from a dot, the texts fade in). The home tab's guidance list and the message center
// use it. Main thread only.

#include "platform/ui/table_view.h"

class FunctionDirectionTableView : public platform::TableView {
 public:
  static constexpr const char* kAnimationFinishedNotification = "notification_animationFinished";

  explicit FunctionDirectionTableView(const platform::Rect& frame);

  // Cells of the FunctionDirectionCell kind open up R seconds after their fade; the last one ends
  // the fade-in R seconds later still.
  void showWithUpDownInterval(double upDown, double leftRight);
  void stopAnimation() { isStopAnimation_ = true; }
  void finishedAnimation();

  bool isStopAnimation() const { return isStopAnimation_; }
  bool isNeedRefreshAfterLaunch() const { return isNeedRefreshAfterLaunch_; }
  void setIsNeedRefreshAfterLaunch(bool need) { isNeedRefreshAfterLaunch_ = need; }

 private:
  bool isStopAnimation_ = false;
  bool isNeedRefreshAfterLaunch_ = false;
};
