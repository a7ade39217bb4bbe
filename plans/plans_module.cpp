/*
 * Connects the charge plans and the night screen to the rest of the application through small
 * adapters installed in ports. Callers elsewhere talk to a port, and the adapter passes the call
 * on to the shared controller, view, data source or scheduler. The adapters hold no state and look
 * up the shared object at each call. installPlansModule has to run before callers can reach these
 * implementations through the ports.
 */
#include "plans/plans_module.h"

#include <functional>
#include <memory>

#include "battery/core/battery_charging.h"
#include "net/ports/charge_plan_notifications_port.h"
#include "plans/night/charge_plan_screen_port.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/total_screen.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "plans/screens/charge_plan_view_controller.h"
#include "plans/screens/screen_safe_setting_alarm_clock_view_controller.h"
#include "platform/ui/local_notification.h"
#include "shell/tabs/k_page_directory.h"

namespace {

// The night screen's presence as the charging tab follows it.
class PlansNightScreen final : public NightScreenPort {
 public:
  // The delegate is passed on as a weak pointer, so the night screen does not keep the charging
  // tab's object alive.
  void setDelegate(std::weak_ptr<ScreenSafeViewDelegate> delegate) override {
    ScreenSafeViewController::sharedInstance().setDelegate(std::move(delegate));
  }
  bool isShowing() const override { return ScreenSafeViewController::sharedInstance().isShowing(); }
  void showViewOnScreen() override { ScreenSafeViewController::sharedInstance().showViewOnScreen(); }
  void showSwitchButtonAnimation() override { ScreenSafeViewController::sharedInstance().showSwitchButtonAnimation(); }
  void hideViewWithUnplug() override { ScreenSafeViewController::sharedInstance().hideViewWithUnplug(); }
  // Hiding acts on the view itself and bypasses the controller, so it does not go through the
  // controller's show and hide calls.
  void setTotalScreenHidden(bool hidden) override { TotalScreen::sharedInstance().setHidden(hidden); }
  bool isJumpScreenSaverFromMessage() const override {
    return ScreenSaverDataSource::shearedInstance().IsJumpScreenSaverFromMessage();
  }
  void setIsJumpScreenSaverFromMessage(bool fromMessage) override {
    ScreenSaverDataSource::shearedInstance().setIsJumpScreenSaverFromMessage(fromMessage);
  }
};

// A clean's result report registers the plans' notifications again.
class PlansChargePlanNotifications final : public ChargePlanNotificationsPort {
 public:
  void registerAllNotifications() override { CvnChargePlan::sharedInstance().registerAllNotifications(); }
};

// The night screen opens the charge-plan list over itself, or pushes it on its settings.
class PlansChargePlanScreen final : public ChargePlanScreenPort {
 public:
  std::shared_ptr<platform::ViewController> makeChargePlanScreen(std::function<void()> done) override {
    // An empty callback selects the plain screen, for pushing. A callback selects the presented
    // form, which takes ownership of it.
    if (!done) return ChargePlanViewController::create();
    return ChargePlanViewController::initWithPresent(std::move(done));
  }
};

}  // namespace

void installPlansModule() {
  // The page is registered as a factory, so no list screen is built at start-up.
  KPageDirectory::shared().registerPage("ChargePlanViewController", [] { return ChargePlanViewController::create(); });
  nightScreenPort().install(std::make_shared<PlansNightScreen>());
  chargePlanNotificationsPort().install(std::make_shared<PlansChargePlanNotifications>());
  alarmClockSettingPort().install(std::make_shared<NightScreenAlarmClockSetting>());
  chargePlanScreenPort().install(std::make_shared<PlansChargePlanScreen>());
}
