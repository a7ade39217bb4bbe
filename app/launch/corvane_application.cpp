/*
 * Runs the app launch and, when reporting is asked for, echoes charging and notification events to
 * standard output. The constructor's flag decides whether a reporter exists, and that pointer then
 * serves as the switch for both kinds of line. Launch installs the modules, runs the base launch,
 * then queues the reporter's registration with the shared charging machine, which calls it on
 * state changes. Notifications are printed directly, then passed to the base class.
 */
#include "app/launch/corvane_application.h"

#include <cstdio>
#include <string>

#include "app/launch/app_modules.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/battery_charging_observer.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"

std::string clockTimeText() {
  // The POSIX locale keeps the fixed pattern independent of the user's regional settings; "xxx"
  // writes the offset with a colon, as in +02:00, and UTC as +00:00.
  platform::DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ssxxx");
  formatter.setLocale(platform::Locale("en_US_POSIX"));
  formatter.setTimeZone(platform::TimeZone::local());
  return formatter.stringFromDate(platform::Date::fromSince1970(platform::nowSince1970()));
}

class ChargingStateReporter final : public BatteryChargingObserver {
 public:
  void onChargingStateChange(BatteryCharging& machine, ChargingState /*currentState*/, ChargingState newState) override {
    // Adding 0.5 before the cast rounds to the nearest percent instead of cutting off: 0.256 gives
    // 26.1, hence 26.
    int percent = static_cast<int>(Battery::sharedInstance().getLevel() * 100 + 0.5f);
    std::printf("%s charging state %d, level %d%%, time left %.0f s\n", clockTimeText().c_str(),
                chargingStateNumber(newState), percent, machine.getTotalTimeLeft());
    // Output to a pipe or file is block-buffered, so without the flush a line could appear long
    // after its event.
    std::fflush(stdout);
  }
  // A level change alone prints nothing; the level is read afresh at the next charging state
  // change.
  void onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState) override {}
  void onBatteryLevelChange(BatteryCharging&, float, float) override {}
};

CorvaneApplication::CorvaneApplication(bool reportsLines) {
  if (reportsLines) reporter_ = std::make_unique<ChargingStateReporter>();
}

// Defined here because the header only forward-declares the reporter, and unique_ptr needs the
// complete type to delete it.
CorvaneApplication::~CorvaneApplication() = default;

bool CorvaneApplication::didFinishLaunching(platform::Application& application,
                                            const platform::Dictionary& launchOptions) {
  // The subsystems' ports and pages must be in before the launch makes the first page or puts the
  // night screen into the window.
  installApplicationModules();
  bool launched = CorvaneAppLaunch::didFinishLaunching(application, launchOptions);
  // Queued after the deferred launch, so that the reporter hears the charge after the history does.
  if (reporter_) {
    platform::performAfterDelay(weakSelf_.get(), "addReporter", {}, 0,
                                [this] { BatteryCharging::sharedInstance().addObserver(reporter_.get()); });
  }
  return launched;
}

void CorvaneApplication::didReceiveLocalNotification(platform::Application& application,
                                                     const platform::LocalNotification& notification) {
  // Only the printing depends on the reporter; the base class handles the notification either way.
  if (reporter_) {
    std::printf("%s notification: %s\n", clockTimeText().c_str(), notification.alertBody.c_str());
    std::fflush(stdout);
  }
  CorvaneAppLaunch::didReceiveLocalNotification(application, notification);
}
