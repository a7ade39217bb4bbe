#pragma once
// The program's application delegate: the launch with the battery core's background task
// hook, and, when asked, a line on standard output for each change of the charging state and each
// notification shown, so that a person can follow a scripted night.

#include <memory>

#include "battery/background/background_task_manager.h"
#include "app/launch/corvane_app_launch.h"

class ChargingStateReporter;

class CorvaneApplication final : public CorvaneAppLaunch, public ApplicationBackgroundTaskDelegate {
 public:
  explicit CorvaneApplication(bool reportsLines);
  ~CorvaneApplication() override;

  bool didFinishLaunching(platform::Application& application, const platform::Dictionary& launchOptions) override;
  void didReceiveLocalNotification(platform::Application& application,
                                   const platform::LocalNotification& notification) override;
  void applicationWillEndBackgroundTask(platform::Application& application) override {
    CorvaneAppLaunch::applicationWillEndBackgroundTask(application);
  }

 private:
  std::unique_ptr<ChargingStateReporter> reporter_;
  platform::WeakSelf weakSelf_{this};
};

// The clock's now in the local zone as ISO 8601 with the offset, for the program's lines.
std::string clockTimeText();
