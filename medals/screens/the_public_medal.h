#pragma once
// Shows newly earned medals in a banner. It listens for "hasNewMedal.notification" {"Medals": the
// records just awarded}: while the application is active it shows the first medal in a banner over
// the selected tab's page, marks them all as seen (and saves the store), and posts
// "ShowMedalTip.notification" {"ShowMedalTip.Info.Medals.notification": the same records}, which
// the message center turns into its new-medals message. In the background nothing is shown and the
// medals stay new; 2 s after each activation the launch calls resignObserverWhenEnterForeground,
// which shows those 0.8 s later.
//
// Main thread only.

#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"

class TheLittleMedalView;

class ThePublicMedal {
 public:
  static constexpr const char* kShowMedalTipNotification = "ShowMedalTip.notification";
  static constexpr const char* kShowMedalTipMedalsKey = "ShowMedalTip.Info.Medals.notification";
  static constexpr const char* kMedalAlreadyGetKey = "MedalAlreadyGet";
  static constexpr double kForegroundDelay = 0.8;

  static ThePublicMedal& sharedSingleton();
  ~ThePublicMedal();

  void addObserver();
  void resignObserverWhenEnterForeground();
  // The banner of the first medal; null when nothing was shown (background, no medals).
  std::shared_ptr<TheLittleMedalView> showTheLittleMedalView(const platform::Value& medals);

 private:
  static void recordStatistics(const platform::Value& medals);

  platform::WeakSelf weakSelf_{this};
};
