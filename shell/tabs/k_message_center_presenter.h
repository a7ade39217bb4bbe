#pragma once
// A tab root that can bring the message center in over itself (the home page does, moving it in
// from the top). The night screen's message button asks the home tab's visible page through this,
// since the subsystem that owns that button sits below the home page.

class KMessageCenterPresenter {
 public:
  virtual ~KMessageCenterPresenter() = default;
  virtual void presentMessageCenterAnimated(bool animated) = 0;
};
