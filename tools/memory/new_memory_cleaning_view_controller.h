#pragma once
// The memory boost page (page "clear"). It scans by itself when first shown: the ring fills to the
// share of memory in use, the percentage and the free amount count up and the app list ticks its
// rows; the engine boosts in the background meanwhile. When memory was released the button offers
// the boost, which plays a 2 s clearing animation and opens the result panel; otherwise the panel
// says no boost is needed. The scan completes when both the 6 s animation and the engine's answer
// are in, whichever comes last. The page keeps its tab's memory badge. Main thread only.
//
// States (uiStatus): 0 none yet, 1 scanning, 2 scan complete, 3 clearing, 4 clear complete.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/ui/view_controller.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/tabs/k_view_controller_protocol.h"
#include "tools/memory/mem_booster.h"

namespace platform {
class Button;
class Label;
struct Notification;
}  // namespace platform

class MemoryClearTableView;
class MemoryView;
class OrbixCircularProgressView;
class ShareCompleteView;
class TextScrollingLabel;

class NewMemoryCleaningViewController : public platform::ViewController,
                                        public KViewControllerProtocol,
                                        public AppControlObserver,
                                        public MemBoosterDelegate {
 public:
  static constexpr const char* kPageName = "clear";
  static constexpr int kScanButton = 0;
  static constexpr int kScanningButton = 1;
  static constexpr int kCleanButton = 2;
  static constexpr int kCleaningButton = 3;
  static constexpr double kBadgeShare = 0.8;

  static std::shared_ptr<NewMemoryCleaningViewController> create();
  // The page made last, or null.
  static std::shared_ptr<NewMemoryCleaningViewController> currentClearViewController();

  NewMemoryCleaningViewController();
  ~NewMemoryCleaningViewController() override;

  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::string name() const override { return kPageName; }
  void appControlWillSuspend(const void*, const platform::Value&) override {}
  void appControlWillResume(const void*, const platform::Value&) override {}

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool) override { isViewShow_ = false; }

  void boostCompletedWithReleaseMem(std::int64_t releasedBytes, double seconds) override;
  void boostCompletedWithUsedMem(std::int64_t usedBytes, std::int64_t freeBytes) override;
  void boostIsNotNeeded() override;

  void setIsShowBackItem(bool show) { isShowBackItem_ = show; }
  // Slides the page's navigation view in from the right over 0.3 s, as a push would: the home
  // tab calls it after bringing this tab forward.
  void showNewClearViewWithPushAnimation();
  bool isBoostingInProgress() const { return isBoostingInProgress_; }
  int uiStatus() const { return uiStatus_; }
  // The engine has answered the current scan.
  bool isDelegateCalled() const { return isDelegateCalled_; }
  bool canOptimal() const { return canOptimal_; }
  int canReleaseMB() const { return canReleaseMB_; }
  std::int64_t realReleaseMB() const { return realReleaseMB_; }
  float scanPercentage() const { return scanPercentage_; }
  float clearingAfterPercentage() const { return clearingAfterPercentage_; }
  platform::Button& actionButton() const { return *actionButton_; }
  ShareCompleteView* completeView() const { return completeView_.get(); }
  // Shows a used share v as the ring's 0.08 + 0.81 v.
  static float ringProgressForShare(float share) { return 0.08f + 0.81f * share; }

  // The button's action in each state.
  void startClear();
  void beginScan();
  // "kResetClear": back to the scan state after a result.
  void cleanComplete();
  void shareMemory();
  void forceFirstShow();

 private:
  // Layout (new_memory_cleaning_view_controller.cpp).
  void buildProgressView();
  void placeUsedMemoryFigure(int shownNumber);
  void buildAppTableView();
  void configDazzlingButton();
  void getCompleteView();
  void setActionButtonType(int type);
  void setButtonAction(void (NewMemoryCleaningViewController::*action)());
  void observeNotifications();
  void showMemoryBadge(const platform::Notification& notification);
  void setRingProgress(float share, bool animated, double fullRingSeconds);
  // Flow (new_memory_cleaning_flow.cpp).
  void firstShow();
  void startScanCanFree();
  void scanCanFree();
  void scanAnimation(double seconds, float rate);
  void onFindScanCanFree();
  void boostComplete();
  void finishedScan();
  void showClearCompleteView();
  void showCompleteView(bool open, double delay);
  void restartScanCanFree();
  void restartCleaning();
  std::int64_t physicalBytes() const;

  int uiStatus_ = 0;
  bool isBoostingInProgress_ = false;
  bool isShowBackItem_ = false;
  bool isFirstShow_ = false;
  bool isViewShow_ = false;
  bool isDelegateCalled_ = false;
  bool canOptimal_ = false;
  double scanTimeInterval_ = 6.0;
  double clearTimeInterval_ = 2.0;
  float scanPercentage_ = 0;
  float clearingAfterPercentage_ = 0;
  std::int64_t usedMemoryBefore_ = 0;
  std::int64_t freeMemoryBefore_ = 0;
  int canReleaseMB_ = 0;
  std::int64_t realReleaseMB_ = 0;
  double cleanInterval_ = 0;
  std::shared_ptr<MemoryClearTableView> appTableView_;
  std::shared_ptr<MemoryView> memoryView_;
  std::shared_ptr<ShareCompleteView> completeView_;
  std::shared_ptr<OrbixCircularProgressView> largestProgressView_;
  std::shared_ptr<TextScrollingLabel> usedMemoryTextLabel_;
  std::shared_ptr<platform::Label> usedMemoryPercentLabel_, usedMemoryTitleLabel_;
  std::shared_ptr<platform::Button> actionButton_;
  std::shared_ptr<platform::View> actionButtonView_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
