// The memory boost page's flow: the scan, the engine's answers, the boost button, the result
// panel's slide and the way back to scanning.

#include <cstdlib>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/widgets/number_labels.h"
#include "common/widgets/orbix_circular_progress_view.h"
#include "messages/share/cvn_share.h"
#include "net/stats/async_report_result_helper.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/app_tab_bar.h"
#include "tools/memory/beat_users.h"
#include "tools/memory/memory_clear_table_view.h"
#include "tools/memory/memory_view.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/memory/share_complete_view.h"
#include "tools/memory/touch_pause.h"
#include "tools/storage/storage_helper.h"

namespace {

// One MiB in bytes, 1,048,576. It turns byte counts into the whole figures shown, and it is also
// the smallest release for which boostCompletedWithUsedMem offers a boost.
constexpr std::int64_t kMemoryPageMiB = 1 << 20;
constexpr double kMemoryFirstScanDelay = 0.3;
constexpr double kMemoryPanelOpenDelay = 1.0;
constexpr double kMemoryPanelSlideSeconds = 0.3;
// No touch reaches the application while the share panel opens.
constexpr double kMemorySharePause = 0.2;

// Does nothing when there is no shared TqmStat, so callers need no check of their own.
void trackMemoryUse(std::string_view name, std::string_view action) {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name, std::optional<std::string_view>(action));
}

}  // namespace

std::int64_t NewMemoryCleaningViewController::physicalBytes() const {
  return static_cast<std::int64_t>(MemBooster::sharedInstance().getHardwareMem());
}

// Starts one scan each time isFirstShow_ is armed, which viewDidLoad, restartCleaning and
// forceFirstShow do. The flag is spent here, so an ordinary return to the page starts nothing; if
// the page is not showing yet the flag stays armed and viewDidAppear picks it up.
void NewMemoryCleaningViewController::firstShow() {
  if (!isFirstShow_ || !isViewShow_) return;
  isFirstShow_ = false;
  setActionButtonType(kScanButton);
  isBoostingInProgress_ = true;
  platform::performAfterDelay(weak_from_this(), "startScanCanFree", {}, kMemoryFirstScanDelay, [this] { startScanCanFree(); });
}

void NewMemoryCleaningViewController::startScanCanFree() {
  isBoostingInProgress_ = true;
  // uiStatus_ is 1 while the scan animates, 2 once that animation has ended, 3 while the boost
  // plays and 4 when the result panel is open. boostComplete and forceFirstShow decide by these
  // values.
  uiStatus_ = 1;
  setActionButtonType(kScanningButton);
  // Cleared before the engine is started: an answer left from an earlier scan must not finish this
  // one, and clearing later could wipe out this scan's own answer.
  isDelegateCalled_ = false;
  MemBooster& engine = MemBooster::sharedInstance();
  engine.setDelegate(std::dynamic_pointer_cast<MemBoosterDelegate>(shared_from_this()));
  engine.scanAndBoostSecretly();
  platform::performAfterDelay(weak_from_this(), "scanCanFree", {}, 0, [this] { scanCanFree(); });
}

// Takes the "before" readings, in bytes, that the rest of the flow is measured against:
// boostCompletedWithUsedMem subtracts from usedMemoryBefore_ and startClear adds to
// freeMemoryBefore_.
void NewMemoryCleaningViewController::scanCanFree() {
  isBoostingInProgress_ = true;
  const MemoryAmounts shown = MemBooster::sharedInstance().getUsedMem();
  usedMemoryBefore_ = shown.used;
  freeMemoryBefore_ = shown.free;
  const std::int64_t physical = physicalBytes();
  // With 700 MiB used of 1000 MiB the share is 0.7. An unknown physical size gives 0 instead of a
  // division by zero.
  scanPercentage_ = physical > 0 ? static_cast<float>(static_cast<double>(shown.used) / static_cast<double>(physical)) : 0;
  // The limit is narrowed to float so that both sides are rounded alike; a share equal to the
  // limit then does not count as above it. 810 of 1000 MiB posts "81" a second later, while 800
  // posts the hide at once.
  if (scanPercentage_ > static_cast<float>(kBadgeShare)) {
    const std::string percentage = platform::format("%d", {static_cast<int>(scanPercentage_ * 100)});
    // The block holds only the text, not the page, and reaches the badge through the notification
    // that showMemoryBadge observes.
    platform::performAfterDelay(this, "memory_showBadge", {}, 1.0, [percentage] {
      platform::NotificationCenter::defaultCenter().post("memory_showBadge", nullptr, {{"percentage", platform::Value(percentage)}});
    });
  } else {
    platform::NotificationCenter::defaultCenter().post("memory_hideBadge");
  }
  trackMemoryUse("1", "ScanMemoryClean");
  platform::performAfterDelay(weak_from_this(), "scanCanFreeAnimation", {}, 0,
                              [this] { scanAnimation(scanTimeInterval_, scanPercentage_); });
}

// Runs the ring, the percentage, the free-memory figure and the list's marks side by side over the
// same number of seconds, then hands over to onFindScanCanFree. The engine works independently of
// this.
void NewMemoryCleaningViewController::scanAnimation(double seconds, float rate) {
  if (auto stat = TqmStat::sharedInstance()) {
    stat->addRecordWithName("ScanMemoryPercent", "ScanMemoryPercent", platform::Value(platform::format("%@", {rate})));
  }
  setRingProgress(0, false, 0);
  // The ring takes the time for a full turn, so the wanted seconds are divided by the share: 6 s
  // to reach 0.7 means about 8.57 s for a whole ring. A share of 0 keeps the plain seconds and
  // avoids dividing by zero.
  setRingProgress(rate, true, rate > 0 ? seconds / rate : seconds);
  usedMemoryTextLabel_->setAnimationDuration(seconds);
  // Laid out for the number the count ends on, before counting starts, so the "%" does not move on
  // the way.
  placeUsedMemoryFigure(static_cast<int>(rate * 100));
  usedMemoryTextLabel_->setNumber(static_cast<int>(rate * 100), true);
  memoryView_->labelMemory().setAnimationDuration(seconds);
  appTableView_->scrollToBottomWithTimeInterval(seconds);
  const auto freeMiB = static_cast<int>(freeMemoryBefore_ / kMemoryPageMiB);
  platform::performAfterDelay(weak_from_this(), "memoryViewCount", {}, 0, [this, freeMiB] { memoryView_->setNumber(freeMiB, true); });
  platform::performAfterDelay(weak_from_this(), "onFindScanCanFree", {}, seconds, [this] { onFindScanCanFree(); });
}

// One half of a meeting of two events: the animation's end and the engine's answer. Whichever
// comes second calls finishedScan; the other half is boostComplete, so the scan never finishes on
// one of them alone.
void NewMemoryCleaningViewController::onFindScanCanFree() {
  uiStatus_ = 2;
  if (isDelegateCalled_) finishedScan();
}

// The engine's answer when there is nothing to do. canOptimal_ has to be set before boostComplete,
// which may go straight into finishedScan, where it selects the panel over the boost button.
void NewMemoryCleaningViewController::boostIsNotNeeded() {
  canOptimal_ = true;
  isDelegateCalled_ = true;
  boostComplete();
  platform::NotificationCenter::defaultCenter().post("memory_hideBadge");
}

void NewMemoryCleaningViewController::boostCompletedWithReleaseMem(std::int64_t releasedBytes, double seconds) {
  // Whole MiB rounded down, so memory that grew during the boost gives a small negative figure.
  realReleaseMB_ = static_cast<std::int32_t>(releasedBytes >> 20);
  // A release of exactly 0 is not recorded; a negative one is.
  if (releasedBytes != 0) {
    if (auto stat = TqmStat::sharedInstance()) {
      stat->addRecordWithName("MemoryScanResult", "ScanMemoryResult", platform::Value(platform::format("%lld", {realReleaseMB_})));
    }
  }
  // Kept for startClear's report. This callback does not mark the engine as having answered: only
  // boostIsNotNeeded and boostCompletedWithUsedMem do that.
  cleanInterval_ = seconds;
}

// The answer that carries the new state. With 700 MiB used before and 650 used, 350 free now, the
// share after is 0.65, 50 MiB count as released and a boost is offered.
void NewMemoryCleaningViewController::boostCompletedWithUsedMem(std::int64_t usedBytes, std::int64_t freeBytes) {
  const std::int64_t total = usedBytes + freeBytes;
  clearingAfterPercentage_ = total > 0 ? static_cast<float>(static_cast<double>(usedBytes) / static_cast<double>(total)) : 0;
  const std::int64_t released = usedMemoryBefore_ - usedBytes;
  // Less than one whole MiB, including a negative amount when use has grown, counts as nothing to
  // release.
  canOptimal_ = released < kMemoryPageMiB;
  // Division drops the fraction towards zero, unlike the shift used for realReleaseMB_, which
  // rounds down.
  canReleaseMB_ = static_cast<int>(released / kMemoryPageMiB);
  isDelegateCalled_ = true;
  boostComplete();
}

// While the animation still runs this does nothing; isDelegateCalled_ is already set, and
// onFindScanCanFree finishes the scan later.
void NewMemoryCleaningViewController::boostComplete() {
  if (uiStatus_ == 2) finishedScan();
}

// Ends the scan in one of two ways: the "no need" panel, or a button that starts the boost. It
// relies on canOptimal_ from the engine's answer, so it must not run before that has come.
void NewMemoryCleaningViewController::finishedScan() {
  actionButton_->setEnabled(true);
  isBoostingInProgress_ = false;
  if (canOptimal_) {
    // The button is enabled but has nothing to do while the panel waits to slide over it.
    setButtonAction(nullptr);
    completeView_->showNoNeedClearView();
    showCompleteView(true, kMemoryPanelOpenDelay);
    return;
  }
  setActionButtonType(kCleanButton);
  setButtonAction(&NewMemoryCleaningViewController::startClear);
}

// Plays the boost over clearTimeInterval_ from figures the scan's answer has already stored. The
// end is timed by that interval, not by a reply to boostPublicly, so clearingAfterPercentage_ and
// canReleaseMB_ must be in place before the button gets this action.
void NewMemoryCleaningViewController::startClear() {
  isBoostingInProgress_ = true;
  actionButton_->setEnabled(false);
  trackMemoryUse("BeginMemoryClean", "ClickButton");
  CAppSetting::sharedInstance().setIsMemoryClean(true);
  platform::UserDefaults::standard().setObject(platform::Value(platform::Date::fromSince1970(platform::nowSince1970())), "lastmemoryDate");
  platform::UserDefaults::standard().synchronize();
  setActionButtonType(kCleaningButton);
  MemBooster::sharedInstance().boostPublicly();
  uiStatus_ = 3;
  appTableView_->setMyTableViewEnabled(false);
  const double clear = clearTimeInterval_;
  const float drop = scanPercentage_ - clearingAfterPercentage_;
  // Only the drop is travelled, so the full-ring time is scaled by it: from 0.70 to 0.65 in 2 s
  // means about 40 s for a whole ring. With no drop, or a rise, the plain interval is used.
  setRingProgress(clearingAfterPercentage_, true, drop > 0 ? clear / drop : clear);
  usedMemoryTextLabel_->setAnimationDuration(clear);
  placeUsedMemoryFigure(static_cast<int>(clearingAfterPercentage_ * 100));
  usedMemoryTextLabel_->setNumber(static_cast<int>(clearingAfterPercentage_ * 100), true);
  memoryView_->labelMemory().setAnimationDuration(clear);
  auto owner = weak_from_this();
  platform::performAfterDelay(owner, "showClearCompleteView", {}, clear, [this] { showClearCompleteView(); });
  // The free figure counts to the earlier free amount plus the release, for example 300 + 50 =
  // 350.
  const int freedMiB = canReleaseMB_ + static_cast<int>(freeMemoryBefore_ / kMemoryPageMiB);
  platform::performAfterDelay(owner, "memoryViewCount", {}, 0, [this, freedMiB] { memoryView_->setNumber(freedMiB, true); });
  appTableView_->tickAndScrollTableViewWithTimeInterval(clear);
  const auto physical = static_cast<float>(physicalBytes());
  // Both byte figures are rebuilt from float shares, so they are approximate. They are worked out
  // now and copied into the block, because a later scan overwrites the members.
  const auto before = static_cast<std::int64_t>(scanPercentage_ * physical);
  const auto after = static_cast<std::int64_t>(clearingAfterPercentage_ * physical);
  // Despite its name this is posted when the clearing time has passed, not at its start.
  platform::performAfterDelay(this, "notify_clear_start", {}, clear, [before, after] {
    platform::NotificationCenter::defaultCenter().post(
        "notify_clear_start", nullptr, {{"clearMemoryBefore", platform::Value(before)}, {"clearMemoryAfter", platform::Value(after)}});
  });
  AsyncReportResultHelper::reportMemoryBoostResult(canReleaseMB_, static_cast<double>(realReleaseMB_), cleanInterval_);
  const MemoryBoostResult result{scanPercentage_, clearingAfterPercentage_, canReleaseMB_,
                                 AsyncReportResultHelper::storedTotalMB(AsyncReportResultHelper::kTotalMemoryKey),
                                 static_cast<std::uint64_t>(physicalBytes())};
  // The panel's columns are filled here, while it is still closed, ready for
  // showClearCompleteView.
  completeView_->configViewWithArrayData(MemoryBoostFigures::dataArrayWithCanReleaseMB(result, platform::random::arc4random()));
  StorageHelper::tracUsageDate("BoostNow");
  platform::NotificationCenter::defaultCenter().post("memory_hideBadge");
}

// uiStatus_ stays 3 until the panel has finished sliding, so forceFirstShow cannot restart the
// page in between.
void NewMemoryCleaningViewController::showClearCompleteView() {
  isBoostingInProgress_ = false;
  completeView_->showContentView();
  showCompleteView(true, kMemoryPanelOpenDelay);
}

// Slides the result panel open or shut by changing its height only. The closed height is 0, and
// the completion settles what lies underneath.
void NewMemoryCleaningViewController::showCompleteView(bool open, double delay) {
  ShareCompleteView* panel = completeView_.get();
  // Clipping keeps the contents from showing outside a panel that is still growing or shrinking;
  // it is lifted once the panel is fully open.
  panel->setClipsToBounds(true);
  // Closing uncovers the button and the list, so they must be visible before the slide begins.
  // When opening they are hidden only afterwards, in the completion.
  if (!open) {
    actionButtonView_->setHidden(false);
    actionButton_->setHidden(false);
    appTableView_->setHidden(false);
  }
  const double height = open ? (common::isIphone5orTouch5() ? 204 : 154) : 0;
  const double y = panel->frame().origin.y;
  std::weak_ptr<platform::ViewController> owner = weak_from_this();
  platform::ViewAnimationOptions options;
  platform::View::animate(kMemoryPanelSlideSeconds, delay, options, [panel, y, height] { panel->setFrame(platform::Rect(0, y, 320, height)); },
                          [this, owner, open](bool) {
                            // The completion captures this as a plain pointer, so it must touch no
                            // member once the page is gone.
                            if (!owner.lock()) return;
                            if (open) {
                              completeView_->showButton();
                              actionButtonView_->setHidden(true);
                              actionButton_->setHidden(true);
                              appTableView_->setHidden(true);
                              uiStatus_ = 4;
                              appTableView_->setMyTableViewEnabled(true);
                              completeView_->setClipsToBounds(false);
                              return;
                            }
                            completeView_->removeFromSuperview();
                            // A closed panel is thrown away, and a new one of height 0 is built on
                            // a later turn of the run loop.
                            platform::performAfterDelay(owner, "resetCompleteView", {}, 0, [this] { getCompleteView(); });
                          });
}

// Answers the panel's closing through "kResetClear": back to a page with a SCAN button that waits
// for a tap. uiStatus_ is left alone, so after an opened panel it is still 4 and forceFirstShow
// may rescan.
void NewMemoryCleaningViewController::cleanComplete() {
  actionButton_->setHidden(false);
  if (auto stat = TqmStat::sharedInstance()) stat->trackPageview("/MemoryCleanFinishPage");
  restartScanCanFree();
  setActionButtonType(kScanButton);
  setButtonAction(&NewMemoryCleaningViewController::beginScan);
  actionButton_->setEnabled(true);
}

// Starts no scan itself: it only resets the list and closes the panel. restartCleaning is what
// goes on to scan.
void NewMemoryCleaningViewController::restartScanCanFree() {
  appTableView_->resetTableView();
  showCompleteView(false, 0);
}

void NewMemoryCleaningViewController::beginScan() {
  actionButton_->setEnabled(false);
  restartCleaning();
}

// Puts both figures back to 0 without counting, then goes through firstShow for the new scan.
void NewMemoryCleaningViewController::restartCleaning() {
  isBoostingInProgress_ = true;
  memoryView_->setNumber(0, false);
  usedMemoryTextLabel_->setText("0");
  placeUsedMemoryFigure(0);
  // Must be armed before firstShow, which otherwise returns at once.
  isFirstShow_ = true;
  restartScanCanFree();
  firstShow();
}

// Rescans without a tap when the page is showing, its tab carries a badge and no animation stage
// is running. States 1 and 3 are left to finish.
void NewMemoryCleaningViewController::forceFirstShow() {
  if (!isViewShow_ || !AppTabBar::isShowingBadge(kPageName) || (uiStatus_ != 2 && uiStatus_ != 4)) return;
  actionButton_->setEnabled(false);
  isFirstShow_ = true;
  usedMemoryTextLabel_->cancelAnimationing();
  memoryView_->cancelAnimationing();
  // Pending steps of the old run are cancelled before restartCleaning, since that queues a new
  // "startScanCanFree" which a later cancel would remove too.
  for (const char* action : {"startScanCanFree", "showClearCompleteView", "onFindScanCanFree"}) {
    platform::cancelPerformRequests(this, action, {});
  }
  restartCleaning();
}

void NewMemoryCleaningViewController::shareMemory() {
  pauseTouchesFor(kMemorySharePause);
  const MemoryBoostResult result{scanPercentage_, clearingAfterPercentage_, canReleaseMB_,
                                 AsyncReportResultHelper::storedTotalMB(AsyncReportResultHelper::kTotalMemoryKey),
                                 static_cast<std::uint64_t>(physicalBytes())};
  auto data = CvnShareData::dataWithTitle(
      MemoryBoostFigures::getFriendShareTextString(result), MemoryBoostFigures::getShareTextString(result),
      "https://itunes.apple.com/app/id" + std::to_string(CvnApp::currentApp().appId()) + "?mt=8");
  data->imageName = "share_memory_clear.png";
  data->image = UIImage_Skin::imageForName(data->imageName);
  data->imgIcon = data->image;
  data->strTitle = platform::format(platform::localizedString("share_memory_title"), {canReleaseMB_});
  data->strDescirption = platform::format(platform::localizedString("share_memory_description"),
                                          {MemoryBoostFigures::getTotalClearedMB(result.totalMemoryMB)});
  // The data is moved away here, so every field has to be filled in above. The callback captures
  // nothing and does not depend on the page still existing.
  CvnShare::exShowWithData(std::move(data), shared_from_this(), [](const CvnShareResult& shared) {
    if (!shared.succeed()) return;
    // A successful share may come without an item; the target is then empty and the share is still
    // reported.
    const std::string target = shared.shareItem() ? shared.shareItem()->opName : std::string();
    platform::NotificationCenter::defaultCenter().post("notify_charging_share", nullptr,
                                                       {{"wherebeshare", platform::Value(7)}, {"sharetype", platform::Value(target)}});
    trackMemoryUse("StorageCleanShare.Kind" + target, "ClickButton");
  });
}
