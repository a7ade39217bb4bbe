#include "plans/night/screen_safe_lock_time_view_controller.h"

#include "common/helpers/utility_helper.h"
#include "common/widgets/k_switch.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "plans/night/night_settings_cells.h"
#include "plans/night/screen_saver_mode.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr const char* kLockTimeCellIdentifier = "ScreenSafeSettingLockTimeTableCell";

std::string lockTimeOptionText(int option) {
  if (option == NightScreenLockTime::kNever) return platform::localizedString("lock_time_never");
  return platform::format("%@%@", {platform::Value(std::to_string(option)),
                                   platform::Value(platform::localizedString("lock_time_min"))});
}

}  // namespace

unsigned ScreenSafeLockTimeViewController::supportedInterfaceOrientations() const {
  return platform::InterfaceOrientationMask::kPortrait;
}

void ScreenSafeLockTimeViewController::viewDidLoad() {
  setTitle(platform::localizedString("screen_safe_setting_lock_screen_cell_title"));
  tableView_ = night_settings::makeTable(view()->bounds());
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  tableView_->setTableFooterView(footer());
  tableView_->setDataSource(std::dynamic_pointer_cast<platform::TableViewDataSource>(shared_from_this()));
  tableView_->setDelegate(std::dynamic_pointer_cast<platform::TableViewDelegate>(shared_from_this()));
  view()->setBackgroundColor(night_settings::slate());
  view()->addSubview(tableView_);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "userCancelSelectedLockTime",
                                                                           [weak](platform::Control&) {
    auto self = std::static_pointer_cast<ScreenSafeLockTimeViewController>(weak.lock());
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->userCancelSelectedLockTime();
  }));
  platform::addGestureRecognizer(*view(), UtilityHelper::swipLeft(shared_from_this(), "swipeBack", [weak](platform::GestureRecognizer&) {
    auto self = weak.lock();
    if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
  }));
  iLockTimeCharging_ = NightScreenLockTime::value();
  // The statistics carry the number as stored: 0 when none is, though the picker marks 1 minute.
  const std::string number =
      std::to_string(platform::UserDefaults::standard().objectForKey(NightScreenLockTime::kKey).integerValue());
  CvnApp::sharedInstance().logEvent("ScreenSafeLockTime.lockTime");
  kGATracker::sharedTracker().trackEvent("Operation", "屏保变暗时间", "屏保自动变暗.变暗时间?" + number, 1);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("ScreenSafeLockTime.lockTime?" + number);
}

std::shared_ptr<platform::View> ScreenSafeLockTimeViewController::footer() const {
  const std::string text = platform::localizedString("lock_time_never_footer_description");
  const platform::Font font = platform::Font::systemFont(14);
  const double height = platform::measureText(text, font, {300, 500}).height;
  auto footer = std::make_shared<platform::View>(platform::Rect(0, 0, 320, height + 20));
  footer->setBackgroundColor(platform::Color::clearColor());
  auto label = std::make_shared<platform::Label>(platform::Rect(10, 10, 300, height));
  label->setText(text);
  label->setNumberOfLines(0);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(font);
  label->setTextColor(platform::Color::fromRGB255(153, 153, 153));
  label->setBackgroundColor(platform::Color::clearColor());
  footer->addSubview(label);
  return footer;
}

int ScreenSafeLockTimeViewController::numberOfRowsInSection(platform::TableView&, int) { return 3; }

std::shared_ptr<platform::TableViewCell> ScreenSafeLockTimeViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<KTableViewCell>(table.dequeueReusableCellWithIdentifier(kLockTimeCellIdentifier));
  if (!cell) {
    cell = std::make_shared<KTableViewCell>(platform::TableViewCellStyle::Default, kLockTimeCellIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setCanHightBackground(true);
    cell->setBackgroundView(night_settings::separatorBackground());
    cell->textLabel()->setFont(platform::Font::systemFont(15));
    cell->textLabel()->setBackgroundColor(platform::Color::clearColor());
  }
  const int option = kLockTimeOptions[path.row];
  cell->textLabel()->setText(lockTimeOptionText(option));
  cell->textLabel()->setTextColor(night_settings::cellTextColor(platform::Color::whiteColor()));
  const bool marked = option == iLockTimeCharging_;
  if (marked) iLockTimeChargingIndex_ = path.row;
  cell->setAccessoryView(night_settings::checkMark(marked));
  return cell;
}

void ScreenSafeLockTimeViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                               const platform::IndexPath& path) {
  std::weak_ptr<platform::TableView> weakTable = tableView_;
  platform::performAfterDelay(weak_from_this(), "deselect", {}, 0.1, [weakTable, path] {
    if (auto table = weakTable.lock()) table->deselectRowAtIndexPath(path, true);
  });
  if (iLockTimeChargingIndex_ == path.row) return;
  if (iLockTimeChargingIndex_) {
    if (auto old = table.cellForRowAtIndexPath({0, *iLockTimeChargingIndex_})) old->setAccessoryView(night_settings::checkMark(false));
  }
  if (auto cell = table.cellForRowAtIndexPath(path)) cell->setAccessoryView(night_settings::checkMark(true));
  iLockTimeCharging_ = kLockTimeOptions[path.row];
  iLockTimeChargingIndex_ = path.row;
  saveLockTime();
}

void ScreenSafeLockTimeViewController::saveLockTime() {
  NightScreenLockTime::setValue(iLockTimeCharging_);
  if (auto delegate = delegate_.lock()) delegate->userSelectedLockTime();
}
