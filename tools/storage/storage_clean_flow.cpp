// The storage clean page's clean: the start, the fill behind the percentage run, the result from
// the change of free space, the count-down and the result panel.

#include "common/helpers/common.h"
#include "net/stats/async_report_result_helper.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/app_tab_bar.h"
#include "tools/ports/storage_clean_apps_port.h"
#include "tools/storage/blacklisted_apps_view.h"
#include "tools/storage/storage_clean_result_view.h"
#include "tools/storage/storage_clean_rules.h"
#include "tools/storage/storage_clean_view_controller.h"
#include "tools/storage/storage_helper.h"
#include "tools/storage/storage_progress_widgets.h"
#include "tools/storage/storage_scan_views.h"

namespace {

constexpr double kStorageRollSeconds = 1;
// Used twice: how far above its resting place the count-down starts, and how much the background
// shortens while cleaning.
constexpr double kStorageCountDownLift = 118;
constexpr std::int64_t kStorageMebibyte = 1048576;

void trackStorageUse(std::string_view name, std::string_view action) {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name, std::optional<std::string_view>(action));
}

// The top shared by the percentage view and the resting count-down, so one takes the other's
// place.
double storageWidgetsTop() { return common::isIphone5orTouch5() ? 64 : 34; }

}  // namespace

// Starts the clean from the button. With the storage-full alert up, scanNow waits until the alert
// is understood; the badge and the last run date below do not wait for that.
void StorageCleanViewController::kickOffScan() {
  actionButton_->setHidden(true);
  CAppSetting::sharedInstance().setIsStorageClean(true);
  trackStorageUse("CleanBegin", "ClickButton");
  if (StorageCleanRules::shouldShowStorageFullAlert()) {
    if (auto window = platform::Window::keyWindow()) {
      auto alert = std::make_shared<StorageFullAlertView>(window->bounds());
      // The alert may outlive the page, so the weak pointer is checked before this is used.
      alert->setOnUnderstood([weak = weak_from_this(), this] {
        if (weak.lock()) scanNow();
      });
      window->addSubview(alert);
    } else {
      scanNow();
    }
  } else {
    scanNow();
  }
  AppTabBar::setBadge(kPageName, std::nullopt);
  platform::UserDefaults::standard().setObject(platform::Value(platform::Date::fromSince1970(platform::nowSince1970())), "scLastRunDate");
  platform::UserDefaults::standard().synchronize();
}

// Stops the other file work, shows the cleaning state and rolls the background up; the cleaner
// starts only when that roll has ended. Two things then run side by side, the cleaner and the
// percentage, and moveOnToFinish needs both to be done.
void StorageCleanViewController::scanNow() {
  isCleaningInProgress_ = true;
  if (auto stat = TqmStat::sharedInstance()) stat->stopFileOperation();
  storageCleanAppsPort().get()->stopFileOperation();
  if (blacklistedAppsView_) blacklistedAppsView_->setHidden(true);
  detectingBarView_->showCleaningState();
  scanningView_->startScanning();
  startDontDimTimer();
  rollBackground(true, [this] {
    // Read right before the cleaner starts, because moveOnToFinish takes the gain as the
    // difference from this figure.
    freeSpaceBeforeCleaning_ = StorageHelper::getFreeSpace();
    freeSpaceView_->setHidden(true);
    cleaner_->kickOffCleaning();
    beginningTime_ = platform::nowSince1970();
    showPercentView(cleaner_->getRunningLimit());
  });
  StorageHelper::tracUsageDate("CleanNow");
}

void StorageCleanViewController::rollBackground(bool up, std::function<void()> completion) {
  const bool tall = common::isIphone5orTouch5();
  const double full = tall ? 477 : 367;
  // On the tall screen the height goes from 477 to 477 - 118 - 20 = 339, on the other from 367 to
  // 367 - 118 = 249; rolling down restores the full height.
  const double height = up ? (tall ? full - kStorageCountDownLift - 20 : full - kStorageCountDownLift) : full;
  platform::View::animate(
      kStorageRollSeconds,
      [this, height] {
        backgroundView_->setFrame(platform::Rect(0, 0, 320, height));
        backgroundBottomLine_->setFrame(platform::Rect(0, height, 320, 1));
      },
      [weak = weak_from_this(), completion = std::move(completion)](bool) {
        // The completions passed in capture the controller bare, so they run only while it still
        // exists.
        if (weak.lock() && completion) completion();
      });
}

void StorageCleanViewController::showPercentView(double duration) {
  percentView_ = std::make_shared<ScanningPercentageView>(platform::Rect(0, storageWidgetsTop(), 320, 141));
  view()->addSubview(percentView_);
  percentView_->runTo(100, duration, [weak = weak_from_this(), this](bool) {
    if (!weak.lock()) return;
    // Whichever of this and cleaningFinished comes second finds the other's flag set and moves on.
    percentCountingDoneFlag_ = true;
    if (cleanedFlag_) moveOnToFinish();
  });
}

// Takes the cleaner's result, lets the file work stopped in scanNow start again, and moves on if
// the percentage has already reached its end; otherwise showPercentView's completion does so.
void StorageCleanViewController::cleaningFinished(const StorageFillResult& result) {
  platform::performAfterDelay(this, "notify_sweepora_start", {}, 3.5,
                              [] { platform::NotificationCenter::defaultCenter().post("notify_sweepora_start"); });
  if (auto stat = TqmStat::sharedInstance()) stat->startFileOperation();
  storageCleanAppsPort().get()->startFileOperation();
  // The result, the flag and the ending time are stored before moveOnToFinish, which reads all
  // three.
  lastFill_ = result;
  cleanedFlag_ = true;
  endingTime_ = platform::nowSince1970();
  if (percentCountingDoneFlag_) moveOnToFinish();
  if (auto stat = TqmStat::sharedInstance()) stat->trackPageview("/StorageCleanFinishPage");
}

void StorageCleanViewController::moveOnToFinish() {
  stopDontDimTimer();
  // Both figures are made signed before subtracting: free space can shrink during the clean, and
  // an unsigned difference would wrap to a huge gain.
  const auto gain = static_cast<std::int64_t>(StorageHelper::getFreeSpace()) - static_cast<std::int64_t>(freeSpaceBeforeCleaning_);
  // Division drops the fraction, so a gain of 1572864 bytes counts as 1. Unlike spaceCleaned_,
  // this figure may be negative.
  const auto realMegabytes = static_cast<std::int32_t>(gain / kStorageMebibyte);
  // Covers the cleaner's own run, not any further wait for the percentage; it must be taken before
  // the next line clears both times.
  const double duration = endingTime_ - beginningTime_;
  endingTime_ = beginningTime_ = 0;
  std::shared_ptr<platform::View> percent = percentView_;
  // When the fill did not open, the gain says nothing about a clean: the failure is shown and the
  // report at the end is skipped.
  if (!lastFill_.opened) {
    spaceCleaned_ = 0;
    shownMegabytes_ = 0;
    showResult(percent, [this] { resultView_->showCleanFailed(); });
    return;
  }
  // A loss of free space counts as nothing cleaned.
  spaceCleaned_ = std::max<std::int64_t>(gain, 0);
  const StorageGainResult kind = StorageCleanRules::classifyGain(spaceCleaned_, StorageHelper::getFreeSpacePercentage());
  if (kind == StorageGainResult::GoodState || kind == StorageGainResult::Suggestion) {
    shownMegabytes_ = 0;
    const bool suggestion = kind == StorageGainResult::Suggestion;
    showResult(percent, [this, suggestion] { resultView_->showNoFileNeedCleanWithSuggestion(suggestion); });
  } else {
    detectingBarView_->showDeletingState();
    showCountDownView(static_cast<std::uint64_t>(spaceCleaned_));
    // The percentage fades downwards while the count-down comes in from above; showResult is
    // called later, by the count-down's completion.
    slideAndHide(percent);
    shownMegabytes_ = StorageHelper::getSpaceCleanedInMB(static_cast<std::uint64_t>(spaceCleaned_));
  }
  // The report goes out at once, without waiting for the count-down to finish.
  AsyncReportResultHelper::reportStorageCleanResult(shownMegabytes_, realMegabytes, duration);
}

// Slides the count-down in from 118 above its place, from y -54 to 64 on the tall screen, then
// runs it and hands over to showResult.
void StorageCleanViewController::showCountDownView(std::uint64_t bytes) {
  countDownView_ = std::make_shared<SpaceCountDownView>(platform::Rect(0, storageWidgetsTop() - kStorageCountDownLift, 320, 141));
  countDownView_->setAlpha(0);
  // The starting figure is set while the view is still transparent, so it fades in with its number
  // already there.
  countDownView_->updateInitialDisplay(bytes);
  view()->addSubview(countDownView_);
  // The count-down holds its completion and its layer holds this animation: both take it weakly.
  std::weak_ptr<SpaceCountDownView> weakCountDown = countDownView_;
  std::weak_ptr<platform::ViewController> owner = weak_from_this();
  platform::View::animate(
      1, [weakCountDown] {
        if (auto countDown = weakCountDown.lock()) {
          countDown->setAlpha(1);
          countDown->setFrame(platform::Rect(0, storageWidgetsTop(), 320, 141));
        }
      },
      [this, owner, weakCountDown, bytes](bool) {
        auto countDown = weakCountDown.lock();
        if (!owner.lock() || !countDown) return;
        // Builds the count-down's completion around the text to tell, so the gigabyte and megabyte
        // branches differ only in their unit and number.
        auto finished = [this, owner, weakCountDown](std::function<void()> tell) {
          return [this, owner, weakCountDown, tell](bool) {
            if (owner.lock()) showResult(weakCountDown.lock(), tell);
          };
        };
        if (bytes >= static_cast<std::uint64_t>(StorageCleanRules::kGigabyteCountDownBytes)) {
          const float gigabytes = StorageHelper::getSpaceInGB(bytes);
          // The figure counted down is also the one the result panel is given, so the two agree.
          countDown->countDownGBFrom(gigabytes, finished([this, gigabytes] { resultView_->showSpaceCleanedInGB(gigabytes); }));
        } else {
          const std::int32_t megabytes = StorageHelper::getSpaceCleanedInMB(bytes);
          countDown->countDownMBFrom(megabytes, finished([this, megabytes] { resultView_->showSpaceCleanedInMB(megabytes); }));
        }
      });
}

void StorageCleanViewController::slideAndHide(const std::shared_ptr<platform::View>& view) {
  if (!view) return;
  std::weak_ptr<platform::View> weak = view;
  // The animation block holds the view strongly, while the completion holds it weakly and does
  // nothing if it has already gone.
  platform::View::animate(
      1, [view] {
        view->setAlpha(0);
        platform::Rect frame = view->frame();
        frame.origin.y += 50;
        view->setFrame(frame);
      },
      [weak](bool) {
        if (auto gone = weak.lock()) gone->removeFromSuperview();
      });
}

// Each outcome of moveOnToFinish ends here, at once or after the count-down. The widget may be
// null, as when the count-down has already gone.
void StorageCleanViewController::showResult(const std::shared_ptr<platform::View>& widget, const std::function<void()>& tellResultView) {
  // The scanning band stops only once the background is back at full height, a second after the
  // panel is put up.
  rollBackground(false, [this] { scanningView_->stopScanning(); });
  // The clear result panel comes at once, and its texts stand where the state bar does.
  detectingBarView_->hideAndStop();
  if (widget) {
    widget->removeFromSuperview();
    widget->setAlpha(0);
  }
  // The panel gets its text before it is added, so it does not come up with an earlier state.
  tellResultView();
  isCleaningInProgress_ = false;
  view()->addSubview(resultView_);
}
