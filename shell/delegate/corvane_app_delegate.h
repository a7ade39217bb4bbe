#pragma once
// The application's state that every subsystem reads: one instance for the process, made by the
// program before the launch and reached through `CorvaneAppDelegate::sharedInstance()`.
//
// It keeps the application-control observers (the launch fans the application's life out to them)
// and the launch's flags, is the window, tab bar and launch state the shell's handlers read
// (AppShellState), and answers the sharing and push flags those handlers keep and the page jumps of
// the tab bar. The launch itself, which brings every subsystem
// up, is the program's (app/launch); it derives from this class.
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "shell/context/app_shell_state.h"

class AppControlObserver;

namespace platform {
class NavigationController;
}  // namespace platform

class CorvaneAppDelegate : public AppShellState {
 public:
  CorvaneAppDelegate();
  ~CorvaneAppDelegate() override;
  CorvaneAppDelegate(const CorvaneAppDelegate&) = delete;
  CorvaneAppDelegate& operator=(const CorvaneAppDelegate&) = delete;

  // The one instance; null before it is made and after it is gone.
  static CorvaneAppDelegate* sharedInstance();

  // --- Application-control observers -----------------------------------------------------------
  // Appends the observer unless the same object is already there. Observers live for the process,
  // or remove themselves before they go; one removed during a fan-out is not called afterwards in it.
  void addAppControlObserver(AppControlObserver* observer);
  void removeAppControlObserver(AppControlObserver* observer);
  std::size_t appControlObserverCount() const { return arrayObserver_.size(); }
  // The observers in the order they were added.
  std::vector<AppControlObserver*> appControlObservers() const;

  // --- Page jumps --------------------------------------------------------------------------------
  // Opens the named page when the tab bar allows it; false when nothing happened.
  bool switchTo(const std::string& pageName);
  void switchToHistoryView();
  // The same for "charge", "maintenance", "shortcut" and "Instruction"; the router refuses the last
  // two, so their buttons open nothing.
  void switchToChargeView();
  void switchToTipView();
  void onBtnShortcut();
  void onBtnInstruction();
  void willJumpToTargetPage(const std::string& pageName);
  void removeAppDetailView();
  void finishSharing();

  // --- Fields ----------------------------------------------------------------------------------
  // The sharing and push flags are kept by the share callbacks and the push handler
  // (shell/outside, shell/push); these read them.
  bool canJump() const;
  void setCanJump(bool canJump);
  bool remotePushJump() const;
  bool clickRemotePush() const;
  bool isInBackgroundFetch() const { return isInBackgroundFetch_; }
  bool isSharing() const;
  bool isCreateTabbarController() const { return isCreateTabbarController_; }
  void setIsCreateTabbarController(bool creating) { isCreateTabbarController_ = creating; }
  bool isUpgradeAlertShown() const;
  bool isReloadStaticSetting() const { return isReloadStaticSetting_; }
  void setIsReloadStaticSetting(bool reload) { isReloadStaticSetting_ = reload; }
  std::shared_ptr<platform::NavigationController> weixinShareNav() const;
  // The launch images' error code, 0 unless showing them failed.
  int launchingImagesErrorCode() const { return launchingImagesErrorCode_; }

 protected:
  using ObserverCall = void (AppControlObserver::*)(const void*, const platform::Value&);
  // Sends the call to a copy of the list, so that an observer registering another one inside the
  // call neither breaks the walk nor hears this call.
  void fanOut(ObserverCall call);

  bool isReloadStaticSetting_ = false;
  bool isCreateTabbarController_ = false;
  bool isInBackgroundFetch_ = false;
  int launchingImagesErrorCode_ = 0;

 private:
  platform::ObserverList<AppControlObserver> arrayObserver_;
};
