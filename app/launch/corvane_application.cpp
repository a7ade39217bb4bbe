#include "app/launch/corvane_application.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "app/launch/app_modules.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/battery_charging_observer.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/services/photo_library.h"

std::string clockTimeText() {
  platform::DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ssxxx");
  formatter.setLocale(platform::Locale("en_US_POSIX"));
  formatter.setTimeZone(platform::TimeZone::local());
  return formatter.stringFromDate(platform::Date::fromSince1970(platform::nowSince1970()));
}

class ChargingStateReporter final : public BatteryChargingObserver {
 public:
  void onChargingStateChange(BatteryCharging& machine, ChargingState /*currentState*/, ChargingState newState) override {
    int percent = static_cast<int>(Battery::sharedInstance().getLevel() * 100 + 0.5f);
    std::printf("%s charging state %d, level %d%%, time left %.0f s\n", clockTimeText().c_str(),
                chargingStateNumber(newState), percent, machine.getTotalTimeLeft());
    std::fflush(stdout);
  }
  void onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState) override {}
  void onBatteryLevelChange(BatteryCharging&, float, float) override {}
};

namespace {

// A crash or a kill between a write's temporary file and its rename leaves the temporary beside its
// target for good (4 MB of message configuration were seen). Removed before anything writes again,
// in every folder the program writes: its documents, library (preferences, caches), temporary
// folder and saved photos.
void removeTemporaryFilesOfEarlierRuns() {
  const platform::Sandbox& sandbox = platform::Sandbox::current();
  std::size_t removed = 0;
  for (const std::string& folder : {sandbox.documentsPath(), sandbox.libraryPath(), sandbox.tmpPath(),
                                    platform::PhotoLibrary::shared().rootPath()}) {
    removed += platform::files::removeLeftoverTemporaryFiles(folder);
  }
  if (removed > 0) {
    platform::log("launch", "removed " + std::to_string(removed) + " temporary files of writes that earlier runs cut short");
  }
}

}  // namespace

CorvaneApplication::CorvaneApplication(bool reportsLines) {
  if (reportsLines) reporter_ = std::make_unique<ChargingStateReporter>();
}

CorvaneApplication::~CorvaneApplication() = default;

bool CorvaneApplication::didFinishLaunching(platform::Application& application,
                                            const platform::Dictionary& launchOptions) {
  removeTemporaryFilesOfEarlierRuns();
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
  if (reporter_) {
    std::printf("%s notification: %s\n", clockTimeText().c_str(), notification.alertBody.c_str());
    std::fflush(stdout);
  }
  CorvaneAppLaunch::didReceiveLocalNotification(application, notification);
}
