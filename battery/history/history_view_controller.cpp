/*
 * Drives the history page from two pieces of state: dateCalender_, the month shown, and
 * nCurrentPage_, the pager page that shows it. Page turns and charging changes schedule a delayed
 * refresh, which reads that state when it runs. A calendar refresh empties monthModes_ and updates
 * the grids, which ask back through getCycleModeForDay and fill it again month by month. The
 * month's counts take a separate path through HistoryMonthInfo and the screen's own cache.
 */
#include "battery/history/history_view_controller.h"

#include <string>

#include "battery/history/calendar_week_view.h"
#include "appearance/skin/skin_manager.h"
#include "battery/ports/medal_events_port.h"
#include "common/helpers/common.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/navigation_controller.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_tab_bar_item.h"

namespace {

constexpr const char* kHistorySkinChangeNotification = "skin.notification.didChange";
constexpr double kHistoryLoadingDelay = 0.1;
constexpr double kHistoryPageChangeDelay = 0.2;

// The one tab item of the page, made on first request and dropped when the skin changes.
struct HistoryTabItemHolder {
  std::shared_ptr<KTabBarItem> item;
};

// Held outside the controller, so the item outlives any one page object and is shared between
// them.
HistoryTabItemHolder& historyTabItemHolder() {
  return platform::Singleton<HistoryTabItemHolder>::get("history.HistoryTabItem");
}

platform::Date historyNow() { return platform::Date::fromSince1970(platform::nowSince1970()); }

}  // namespace

HistoryViewController::HistoryViewController() : dateCalender_(historyNow()) {
  // Subscribed from construction, so a skin change is heard even before the view is loaded. The
  // callback captures a bare this; keeping the registration in observations_ ends it with the
  // object.
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kHistorySkinChangeNotification, nullptr, [this](const platform::Notification&) { notificationHandler(); }));
}

HistoryViewController::~HistoryViewController() {
  // The pager is shared and may outlive this object, so its links back are cut here. It is null
  // when no pager was built.
  if (svForm_) {
    svForm_->setDelegate({});
    svForm_->setDataource({});
  }
}

std::shared_ptr<KTabBarItem> HistoryViewController::customTabBarItem() {
  HistoryTabItemHolder& holder = historyTabItemHolder();
  if (!holder.item) {
    holder.item = KTabBarItem::createWithTitle(platform::localizedString("charging_history_title1"),
                                               "tab_icon_history.png", "tab_icon_history_selected.png");
  }
  return holder.item;
}

void HistoryViewController::notificationHandler() {
  // Comes before the view check because the tab item can exist while no view is loaded.
  historyTabItemHolder().item.reset();
  if (!isViewLoaded()) return;
  // Built again with the new skin the next time it is shown.
  invalidateAllTimer();
  historyObservation_.reset();
  setView(nullptr);
}

void HistoryViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  medalEventsPort().get()->onUseSystemFuction(MedalFunctionChargingHistory);
  // Fills the title and grids before the page is seen; the counts follow from viewDidAppear.
  updateCalendar(dateCalender_, nCurrentPage_);
}

void HistoryViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  const platform::Date now = historyNow();
  // When the two dates read differently as text, the page goes back to now. Only the counts are
  // renewed at this point; the title and grids follow from the delayed call scheduled below, which
  // reads the new date.
  if (HistoryCalendarForm::convertDateToString(dateCalender_) != HistoryCalendarForm::convertDateToString(now)) {
    dateCalender_ = now;
    updateMonthInfo(now);
  }
  scheduleDelayLoadingDate();
  CvnApp::currentApp().logEvent("view.history");
  kGATracker::sharedTracker().trackPageview("/历史");
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.history");
}

void HistoryViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  invalidateAllTimer();
  historyObservation_.reset();
}

void HistoryViewController::viewDidUnload() {
  ViewController::viewDidUnload();
  invalidateAllTimer();
}

void HistoryViewController::swipeRight() {
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}

void HistoryViewController::scheduleDelayLoadingDate() {
  // The weak reference leaves the controller free to go while the call is pending; the lambda
  // itself holds only a bare this. weak_from_this needs the object to be owned by a shared_ptr.
  std::weak_ptr<ViewController> weak = weak_from_this();
  platform::performAfterDelay(weak, "delayLoadingDate", {}, kHistoryLoadingDelay, [this] { delayLoadingDate(); });
}

void HistoryViewController::delayLoadingDate() {
  updateCalendar(dateCalender_, nCurrentPage_);
  updateMonthInfo(dateCalender_);
}

void HistoryViewController::updateCalendar(platform::Date date, int page) {
  // A delayed call can arrive after a skin change has dropped the view, so this is checked before
  // any label is touched.
  if (!isViewLoaded()) return;
  platform::DateFormatter formatter(platform::localizedString("charging_history_calendartitle_format"));
  labelCalendarFormTitle_->setText(formatter.stringFromDate(date));
  // A page outside 0 to 2 still gets its title, but no grid is updated.
  if (page < 0 || page > 2) return;
  // The neighbours are counted from the first of the month, a day every month has; from the 31st,
  // a month's step could meet a month without that day.
  const platform::Date month = HistoryMonthInfo::firstDayOfMonth(date, calendar_);
  const platform::Date previous = calendar_.dateByAdding(platform::CalendarUnit::Month, -1, month);
  const platform::Date next = calendar_.dateByAdding(platform::CalendarUnit::Month, 1, month);
  // The marks are read afresh for each refresh, one query a month.
  monthModes_.clear();
  // The pages form a ring. With page 2 showing March, page 0 gets April ((2 + 1) % 3) and page 1
  // gets February ((2 + 2) % 3), so a turn in either direction lands on a month already filled in.
  aryCalendarForms_[page]->update(date);
  aryCalendarForms_[(page + 1) % 3]->update(next);
  aryCalendarForms_[(page + 2) % 3]->update(previous);
}

void HistoryViewController::updateCalendar(platform::Date date) {
  if (!isViewLoaded()) return;
  platform::DateFormatter formatter(platform::localizedString("charging_history_calendartitle_format"));
  labelCalendarFormTitle_->setText(formatter.stringFromDate(date));
  monthModes_.clear();
  aryCalendarForms_[1]->update(date);
}

std::shared_ptr<platform::Image> HistoryViewController::composeImage(const platform::Image& image) {
  const platform::Size size = image.size();
  platform::GraphicsContext context(size, image.scale());
  context.drawImage(image, platform::Rect(0, 0, size.width, size.height));
  // Without the arrow picture the result is a plain copy, of the same size and scale.
  if (auto arrow = UIImage_Skin::imageForName("history_arrow.png")) {
    context.drawImage(*arrow, platform::Rect(platform::Point{0, 0}, arrow->size()));
  }
  return context.makeImage();
}

void HistoryViewController::updateMonthInfo(platform::Date date) {
  if (!isViewLoaded()) return;
  const HistoryMonthCounts counts = calulateMonthInfo(date);
  labelCountFullCycle_->setText(std::to_string(counts.good));
  labelCountNormalCharging_->setText(std::to_string(counts.normal));
  labelCountOverCharging_->setText(std::to_string(counts.bad));
}

HistoryMonthCounts HistoryViewController::calulateMonthInfo(platform::Date date) {
  // The cache belongs to the controller, not the view, so counts of past months survive a rebuild
  // of the view after a skin change.
  return HistoryMonthInfo::calulateMonthInfo(date, calendar_, &dictMonthInfoCache_);
}

std::shared_ptr<platform::View> HistoryViewController::pageAtIndex(int index) {
  const bool tall = common::isIphone5orTouch5();
  auto page = std::make_shared<platform::View>(platform::Rect(0, 0, 320, tall ? 290 : 235));
  page->setBackgroundColor(platform::Color::whiteColor());
  auto week = std::make_shared<CalendarWeekView>(platform::Rect(0, 0, 320, 30));
  // Any other index gets an empty white page instead of a null one. The weekday row is added after
  // the grid and so lies above it.
  if (index >= 0 && index <= 2) {
    page->addSubview(aryCalendarForms_[index]);
    page->addSubview(week);
  }
  return page;
}

void HistoryViewController::turnMonth(int months) {
  // The month moves at once and only the display waits. Two quick turns from March therefore leave
  // dateCalender_ at 1 May, and the delayed refresh shows May.
  dateCalender_ = calendar_.dateByAdding(platform::CalendarUnit::Month, months,
                                         HistoryMonthInfo::firstDayOfMonth(dateCalender_, calendar_));
  std::weak_ptr<ViewController> weak = weak_from_this();
  platform::performAfterDelay(weak, "pageChange", {}, kHistoryPageChangeDelay, [this] {
    updateCalendar(dateCalender_, nCurrentPage_);
    updateMonthInfo(dateCalender_);
  });
}

void HistoryViewController::didScrollToLeft() {
  // Page and month must step together: from page 2 the ring wraps to page 0, which the last
  // refresh gave the next month.
  nCurrentPage_ = nCurrentPage_ < 2 ? nCurrentPage_ + 1 : 0;
  turnMonth(1);
}

void HistoryViewController::didScrollToRight() {
  // The mirror step: from page 0 it wraps to page 2, which holds the previous month.
  nCurrentPage_ = nCurrentPage_ >= 1 ? nCurrentPage_ - 1 : 2;
  turnMonth(-1);
}

int HistoryViewController::getCycleModeForDay(platform::Date day) {
  // A grid asks day by day; the month's marks come from one query and serve its other days.
  if (calendar_.startOfDay(day) != day) return HistoryMonthInfo::getCycleModeForDay(day);
  // Only exact day starts get this far, since the stored marks are for the 86400 s from each day's
  // start; another moment has a different window and was answered by its own query above.
  const platform::Date month = HistoryMonthInfo::firstDayOfMonth(day, calendar_);
  auto found = monthModes_.find(month);
  if (found == monthModes_.end()) {
    found = monthModes_.emplace(month, HistoryMonthInfo::cycleModesOfMonth(month, calendar_)).first;
  }
  // Marks are stored with day 1 at index 0, so the 31st is at index 30. A day outside the list
  // falls back to its own query.
  const int index = calendar_.components(day).day - 1;
  if (index < 0 || index >= static_cast<int>(found->second.size())) return HistoryMonthInfo::getCycleModeForDay(day);
  return found->second[static_cast<std::size_t>(index)];
}

bool HistoryViewController::bRetIsCycle(platform::Date day, int type) {
  // Asks the store instead of monthModes_, which keeps only the strongest kind: a day marked 3 may
  // also hold a full cycle, and the mark can't tell.
  return HistoryMonthInfo::hasRecordOfType(HistoryMonthInfo::recordsOfDay(day), type);
}

int HistoryViewController::getOneCycleModeForDay(int type) { return type >= 1 && type <= 3 ? type : 0; }

void HistoryViewController::chargingHistoryUpdaterDidChange(ChargingHistoryUpdater&) {
  for (const std::shared_ptr<HistoryCalendarForm>& form : aryCalendarForms_) {
    // The slots are null until the grids are built.
    if (form) form->onTimerResetCycleAnimating();
  }
}

void HistoryViewController::onChargingStateChange(BatteryCharging&, ChargingState, ChargingState) {
  // Neither state is looked at: any change of charging state may alter the records, so both the
  // calendar and the counts are refreshed.
  scheduleDelayLoadingDate();
}
