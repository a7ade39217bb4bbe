#pragma once
// The storage clean page (page "storage"): the free space, a start button, and a clean that fills
// part of the free space for 14 s behind a scanning band and a percentage run, then turns the
// change of free space into a result: a count-down of the gain and the result panel, or the good
// state or a suggestion when nothing was gained. A fill that could not run is shown as such. While
// a clean runs the tab bar refuses tab changes (isCleaningInProgress). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/view_controller.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/tabs/k_view_controller_protocol.h"
#include "tools/ports/storage_clean_apps_port.h"
#include "tools/storage/storage_cleaner.h"

namespace platform {
class Button;
struct Notification;
}  // namespace platform

class BlacklistedAppsView;
class DetectingBarView;
class FreeSpaceView;
class ScanningPercentageView;
class ScanningView;
class SpaceCountDownView;
class StorageCleanResultView;

class StorageCleanViewController : public platform::ViewController,
                                   public KViewControllerProtocol,
                                   public AppControlObserver,
                                   public StorageCleanerDelegate {
 public:
  static constexpr const char* kPageName = "storage";
  static constexpr double kKeepLitInterval = 10;

  static std::shared_ptr<StorageCleanViewController> create();
  static std::shared_ptr<StorageCleanViewController> currentStorageViewController();

  StorageCleanViewController();
  ~StorageCleanViewController() override;

  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::string name() const override { return kPageName; }
  void appControlWillSuspend(const void*, const platform::Value&) override {}
  void appControlWillResume(const void*, const platform::Value&) override {}
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool) override { isShowBackButton_ = false; }

  void cleaningFinished(const StorageFillResult& result) override;
  // The blacklist detector's answer: the warning slides in when apps were found.
  void blacklistAppsDetected(std::vector<BlacklistedApp> apps);
  BlacklistedAppsView* blacklistedAppsView() const { return blacklistedAppsView_.get(); }
  // The start button.
  void kickOffScan();
  void scanNow();
  void setIsShowBackButton(bool show) { isShowBackButton_ = show; }
  // With the warning up on a visible page: the bar says it is detecting again, the warning fades
  // out and goes, and the detector runs again. Nothing calls it.
  void forceRestart();
  // A blank in the page's dark colour, tagged 99, at the frame in the page's view; nothing makes
  // one now.
  std::shared_ptr<platform::View> makePlaceholderView(const platform::Rect& frame);
  // A blank tagged 99 laid exactly over the view, in its superview (none without one).
  std::shared_ptr<platform::View> makePlaceholderViewOver(platform::View& covered);
  static constexpr int kPlaceholderTag = 99;
  // Slides the page's navigation view in from the right over 0.3 s, as a push would: the home
  // tab calls it after bringing this tab forward.
  void showStorageCleanViewWithPushAnimation();
  bool isCleaningInProgress() const { return isCleaningInProgress_; }
  StorageCleaner& cleaner() const { return *cleaner_; }
  platform::Button& actionButton() const { return *actionButton_; }
  DetectingBarView& detectingBarView() const { return *detectingBarView_; }
  FreeSpaceView& freeSpaceView() const { return *freeSpaceView_; }
  StorageCleanResultView& resultView() const { return *resultView_; }
  std::int64_t spaceCleaned() const { return spaceCleaned_; }
  std::int32_t shownMegabytes() const { return shownMegabytes_; }
  bool cleanedFlag() const { return cleanedFlag_; }

 private:
  // Layout and notifications (storage_clean_view_controller.cpp).
  void buildViews();
  void buildStartButton();
  void observeNotifications();
  void runDetector();
  void resetToReadyToClean();
  void enterBackground();
  void enterForeground();
  void shareCleanResult(const platform::Notification& notification);
  void startDontDimTimer();
  void stopDontDimTimer();
  // The clean (storage_clean_flow.cpp).
  void showPercentView(double duration);
  void moveOnToFinish();
  void showCountDownView(std::uint64_t bytes);
  void showResult(const std::shared_ptr<platform::View>& widget, const std::function<void()>& tellResultView);
  void rollBackground(bool up, std::function<void()> completion);
  static void slideAndHide(const std::shared_ptr<platform::View>& view);

  std::shared_ptr<StorageCleaner> cleaner_;
  std::shared_ptr<FreeSpaceView> freeSpaceView_;
  std::shared_ptr<DetectingBarView> detectingBarView_;
  std::shared_ptr<ScanningView> scanningView_;
  std::shared_ptr<BlacklistedAppsView> blacklistedAppsView_;
  std::shared_ptr<ScanningPercentageView> percentView_;
  std::shared_ptr<SpaceCountDownView> countDownView_;
  std::shared_ptr<StorageCleanResultView> resultView_;
  std::shared_ptr<platform::View> backgroundView_, backgroundBottomLine_;
  std::shared_ptr<platform::Button> actionButton_;
  platform::MemberTimer dontDimTimer_;
  std::uint64_t freeSpaceBeforeCleaning_ = 0;
  std::int64_t spaceCleaned_ = 0;
  std::int32_t shownMegabytes_ = 0;
  double beginningTime_ = 0;
  double endingTime_ = 0;
  bool isCleaningInProgress_ = false;
  bool isShowBackButton_ = false;
  bool cleanedFlag_ = false;
  bool percentCountingDoneFlag_ = false;
  StorageFillResult lastFill_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
