#include "battery/battery_module.h"

#include <memory>
#include <optional>

#include "battery/background/background_remind_mgr.h"
#include "battery/background/background_task_manager.h"
#include "battery/background/background_task_mask_view.h"
#include "battery/background/post_charging_info_to_server.h"
#include "battery/charging/charging_screen_links.h"
#include "battery/charging/charging_view_controller.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/battery_charging_observer.h"
#include "battery/core/charging_history.h"
#include "battery/core/charging_history_updater.h"
#include "battery/core/k_device.h"
#include "battery/core/un_charge_state.h"
#include "battery/history/history_view_controller.h"
#include "battery/history/static_list_view_controller.h"
#include "platform/ui/application.h"
#include "platform/ui/view_controller.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/k_page_directory.h"

namespace {

std::optional<platform::LocalNotification> batteryNotificationOf(const platform::Value& value) {
  return platform::localNotificationFromValue(value);
}

class BatteryModuleServices final : public BatteryServices {
 public:
  void chargingHistory_initDatabaseAndObserve() override {
    ChargingHistory::sharedInstance().initDatabase();
    BatteryCharging::sharedInstance().addObserver(&ChargingHistoryUpdater::sharedInstance());
  }
  void unChargeState_checkCaculateResultAndUpdateToHistoryDbWithSupplement() override {
    UnChargeState::sharedInstance().checkCaculateResultAndUpdateToHistoryDbWithSupplement();
  }
  float battery_getLevel() override { return Battery::sharedInstance().getLevel(); }
  int battery_getState() override { return Battery::sharedInstance().getState(); }
  platform::Array chargingHistory_unUploadRecords(std::int64_t firstId) override {
    return ChargingHistory::sharedInstance().unUploadRecords(static_cast<int>(firstId)).value_or(platform::Array{});
  }
  int chargingHistory_GetChargingType(const platform::Dictionary& record) override {
    return ChargingHistory::GetChargingType(record, nullptr, nullptr);
  }
  void batteryCharging_addBackgroundTaskManagerObserver() override {
    BatteryCharging::sharedInstance().addObserver(&BackgroundTaskManager::sharedSingleton());
  }
  bool backgroundTaskManager_isInBackgroundTaskModule() override { return task().isInBackgroundTaskModule(); }
  void backgroundTaskManager_applicationDidEnterBackground() override {
    task().applicationDidEnterBackground(platform::Application::shared());
  }
  void backgroundTaskManager_applicationDidBecomeActive() override {
    task().applicationDidBecomeActive(platform::Application::shared());
  }
  void backgroundTaskManager_endBackgroundTask() override { task().endBackgroundTask(platform::Application::shared()); }
  void backgroundTaskManager_cancelPlaySoundAndShowAlert() override { task().cancelPlaySoundAndShowAlert(); }
  void backgroundTaskManager_setIsStateInactiveInBackground(bool inactive) override {
    task().setIsStateInactiveInBackground(inactive);
  }
  bool backgroundTaskManager_isStateInactiveInBackground() override { return task().isStateInactiveInBackground(); }
  void backgroundTaskManager_userLockedScreen() override { task().userLockedScreen(); }
  void backgroundTaskManager_userPressedHomeButton() override { task().userPressedHomeButton(); }
  bool backgroundTaskManager_checkHaveBackgroundCompleteAlert() override {
    return task().checkHaveBackgroundCompleteAlert();
  }
  void backgroundTaskManager_setBackgroundAlertTagYESthenNO() override { task().setBackgroundAlertTagYESthenNO(); }
  void backgroundTaskMaskView_show() override { BackgroundTaskMaskView::sharedSingleton().show(); }
  void backgroundTaskMaskView_hide() override { BackgroundTaskMaskView::sharedSingleton().hide(); }
  void backgroundRemindMgr_onInbackgroundTime() override { backgroundRemindMgr::onInbackgroundTime(); }
  void backgroundRemindMgr_remindAndSaveConfig() override {
    backgroundRemindMgr::remind();
    backgroundRemindMgr::saveConfig();
  }
  void backgroundRemindMgr_applicationDidReceiveLocalNotification(const platform::Value& notification,
                                                                  bool background) override {
    if (auto local = batteryNotificationOf(notification)) {
      backgroundRemindMgr::applicationDidReceiveLocalNotification(*local, background);
    }
  }
  void postChargingInfoToServer_startPostChargingInfoToServer() override {
    PostChargingInfoToServer::startPostChargingInfoToServer();
  }
  void kDevice_appControlDidEnterbackground() override {
    KDevice::currentDevice().appControlDidEnterbackground(nullptr, platform::Value());
  }
  void kDevice_appControlWillEnterForeground() override {
    KDevice::currentDevice().appControlWillEnterForeground(nullptr, platform::Value());
  }
  // Tab pages that follow the charge register with the state machine; they live for the process.
  void batteryCharging_addObserver(platform::ViewController& page) override {
    if (auto* observer = dynamic_cast<BatteryChargingObserver*>(&page)) {
      BatteryCharging::sharedInstance().addObserver(observer);
    }
  }

 private:
  static BackgroundTaskManager& task() { return BackgroundTaskManager::sharedSingleton(); }
};

CorvaneAppDelegate* batteryAppDelegate() { return CorvaneAppDelegate::sharedInstance(); }

// The charging tab's calls into the delegate and the tab bar, which sit below it.
void linkChargingTabDown(ChargingScreenLinks& links) {
  links.canJump = [] { return batteryAppDelegate() != nullptr && batteryAppDelegate()->canJump(); };
  links.remotePushJump = [] { return batteryAppDelegate() != nullptr && batteryAppDelegate()->remotePushJump(); };
  links.isInBackgroundFetch = [] {
    return batteryAppDelegate() != nullptr && batteryAppDelegate()->isInBackgroundFetch();
  };
  links.switchToHistoryView = [] {
    if (CorvaneAppDelegate* delegate = batteryAppDelegate()) delegate->switchToHistoryView();
  };
  links.canJumpToViewController = [](std::string_view page) { return AppTabBar::canJumpTo(page); };
  links.jumpToViewController = [](std::string_view page) { AppTabBar::jumpTo(page); };
}

}  // namespace

void installBatteryModule() {
  KPageDirectory& pages = KPageDirectory::shared();
  pages.registerPage("ChargingViewController", [] { return std::make_shared<ChargingViewController>(); });
  pages.registerPage("HistoryViewController", [] { return std::make_shared<HistoryViewController>(); });
  pages.registerPage("StaticListViewController", [] { return std::make_shared<StaticListViewController>(); });
  appServices::install(std::make_shared<BatteryModuleServices>());
  ChargingScreenLinks links = ChargingScreenLinks::current();
  linkChargingTabDown(links);
  ChargingScreenLinks::link(std::move(links));
  CorvaneAppDelegate::addLaunchAppControlObserver(&Battery::sharedInstance());
  CorvaneAppDelegate::addLaunchAppControlObserver(&BatteryCharging::sharedInstance());
  CorvaneAppDelegate::addLaunchAppControlObserver(&ChargingHistoryUpdater::sharedInstance());
}
