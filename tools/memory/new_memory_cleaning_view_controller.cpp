/*
 * Builds the memory boost page and keeps its outward state: the ring with its percentage, the
 * free-memory figure, the app list, the action button, the result panel and the tab's badge.
 * viewDidLoad creates the views and subscribes to notifications; viewDidAppear then sets the scan
 * going through firstShow or forceFirstShow. The flow's steps call back into the helpers here to
 * restyle the button, give it an action, move the ring and lay out the percentage. Badge changes
 * travel as notifications, which the page observes itself. The latest page and the tab item live
 * in a process-wide registry.
 */
#include "tools/memory/new_memory_cleaning_view_controller.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <numbers>

#include "appearance/skin/skin_manager.h"
#include "battery/ports/medal_events_port.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/number_labels.h"
#include "common/widgets/orbix_circular_progress_view.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "tools/memory/memory_clear_table_view.h"
#include "tools/memory/memory_view.h"
#include "tools/memory/share_complete_view.h"
#include "tools/tab_slide.h"

namespace {

constexpr double kMemoryRingSize = 150;
const platform::Color kMemoryGreen = platform::Color::fromRGB255(123, 193, 60);

// The page made last and the tab item, for the whole process.
struct MemoryPageRegistry {
  // Weak, so the registry does not keep a page alive.
  std::weak_ptr<NewMemoryCleaningViewController> current;
  std::shared_ptr<KTabBarItem> tabItem;
};

MemoryPageRegistry& memoryPageRegistry() {
  return platform::Singleton<MemoryPageRegistry>::get("tools.MemoryPageRegistry");
}

// The ring and the list shift together by screen height. On the tall screen the ring spans 22 to
// 172 and the list starts at 238; otherwise 8 to 158 and 205.
double memoryRingTop() { return common::isIphone5orTouch5() ? 22 : 8; }
double memoryListTop() { return common::isIphone5orTouch5() ? 238 : 205; }

// Works byte by byte. The cast to unsigned char matters because std::toupper is undefined for
// negative values, which bytes of non-ASCII text can be; in the default "C" locale such bytes pass
// through unchanged.
std::string memoryUpperCased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

// Pages are made here and not by the bare constructor, because the registry's weak pointer needs
// an owning shared_ptr, which does not exist yet while the constructor runs. A newer page replaces
// the older one as the current one.
std::shared_ptr<NewMemoryCleaningViewController> NewMemoryCleaningViewController::create() {
  auto page = std::make_shared<NewMemoryCleaningViewController>();
  memoryPageRegistry().current = page;
  return page;
}

// Null before the first page is made and after the latest one has been destroyed.
std::shared_ptr<NewMemoryCleaningViewController> NewMemoryCleaningViewController::currentClearViewController() {
  return memoryPageRegistry().current.lock();
}

NewMemoryCleaningViewController::NewMemoryCleaningViewController() {
  setTitle(platform::localizedString("clearName"));
}

NewMemoryCleaningViewController::~NewMemoryCleaningViewController() {
  // Drops delayed steps still queued for this page, so none of them runs against a destroyed
  // object.
  platform::cancelPerformRequests(this);
}

// Made on the first request and then shared, so the title is looked up just once per process.
std::shared_ptr<KTabBarItem> NewMemoryCleaningViewController::customTabBarItem() {
  auto& item = memoryPageRegistry().tabItem;
  if (!item) {
    item = KTabBarItem::createWithTitle(platform::localizedString("clearNameTitle"), "tab_icon_clear.png", "tab_icon_clear_selected.png");
  }
  return item;
}

// The order matters: the button is placed from the list's frame, the panel is added last so that
// it lies above both, and the observers come after the views their handlers use.
void NewMemoryCleaningViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  isDelegateCalled_ = false;
  buildProgressView();
  buildAppTableView();
  configDazzlingButton();
  getCompleteView();
  appTableView_->setProgressAppInfoArray(MemBooster::sharedInstance().getRunningApps());
  appTableView_->reloadData();
  isFirstShow_ = true;
  observeNotifications();
}

void NewMemoryCleaningViewController::buildProgressView() {
  auto area = std::make_shared<platform::View>(platform::Rect((320 - kMemoryRingSize) / 2, memoryRingTop(), kMemoryRingSize, kMemoryRingSize));
  auto background = std::make_shared<platform::ImageView>(area->bounds());
  background->setImage(UIImage_Skin::imageForName("newClearSquare_blackBg.png"));
  auto shadow = std::make_shared<platform::ImageView>(area->bounds());
  shadow->setImage(UIImage_Skin::imageForName("introduct_clear_shadow.png"));
  largestProgressView_ = std::make_shared<OrbixCircularProgressView>(area->bounds());
  largestProgressView_->setProgressTintImage(UIImage_Skin::imageForName("newClearSquare_color.png"));
  // Both colours are clear, which leaves the look of the arc to the tint image.
  largestProgressView_->setProgressTintColor(platform::Color::clearColor());
  largestProgressView_->setTrackTintColor(platform::Color::clearColor());
  largestProgressView_->setThicknessRatio(0.2f);
  largestProgressView_->setStartAngle(static_cast<float>(std::numbers::pi / 2));
  largestProgressView_->setClockwise(false);
  largestProgressView_->setRoundedCorners(1);
  // The x positions given to this label and the "%" are provisional: placeUsedMemoryFigure moves
  // both below. The width of 80 is kept, and right alignment holds the digits against the "%".
  usedMemoryTextLabel_ = std::make_shared<TextScrollingLabel>(platform::Rect(20, 42, 80, 44));
  usedMemoryTextLabel_->setFont(platform::Font::named("Gotham Rounded", 35));
  usedMemoryTextLabel_->setTextColor(kMemoryGreen);
  usedMemoryTextLabel_->setTextAlignment(platform::TextAlignment::Right);
  usedMemoryTextLabel_->setText("0");
  usedMemoryPercentLabel_ = std::make_shared<platform::Label>(platform::Rect(102, 56, 30, 24));
  usedMemoryPercentLabel_->setText("%");
  usedMemoryPercentLabel_->setFont(platform::Font::named("Gotham Rounded", 18));
  usedMemoryPercentLabel_->setTextColor(kMemoryGreen);
  usedMemoryTitleLabel_ = std::make_shared<platform::Label>(platform::Rect(15, 90, 120, 20));
  usedMemoryTitleLabel_->setText(platform::localizedString("clearUsedMemoryTitleLabel"));
  usedMemoryTitleLabel_->setFont(platform::Font::systemFont(13));
  usedMemoryTitleLabel_->setTextColor(platform::Color::fromRGB255(128, 128, 128));
  usedMemoryTitleLabel_->setTextAlignment(platform::TextAlignment::Center);
  // A braced list needs a single element type, so the scrolling label is cast to its base to match
  // the other two.
  for (const auto& label : {std::static_pointer_cast<platform::Label>(usedMemoryTextLabel_), usedMemoryPercentLabel_, usedMemoryTitleLabel_}) {
    label->setBackgroundColor(platform::Color::clearColor());
  }
  // Later children draw on top: the ring sits between background and shadow, and the texts lie
  // above all three.
  for (const auto& child : std::vector<std::shared_ptr<platform::View>>{background, largestProgressView_, shadow, usedMemoryTextLabel_,
                                                                        usedMemoryPercentLabel_, usedMemoryTitleLabel_}) {
    area->addSubview(child);
  }
  setRingProgress(0, false, 0);
  // Needs both fonts set already, because it measures the texts with them.
  placeUsedMemoryFigure(0);
  view()->addSubview(area);
  memoryView_ = std::make_shared<MemoryView>(platform::Point{(320 - 145) / 2.0, memoryRingTop() + kMemoryRingSize + 6});
  view()->addSubview(memoryView_);
}

// The counting share and its "%" read as one figure centred in the ring. The group is laid out for
// the number the count ends on; while it counts the number grows leftwards from the "%", which
// stays put.
void NewMemoryCleaningViewController::placeUsedMemoryFigure(int shownNumber) {
  constexpr double kPercentGap = 2;
  const double number = platform::measureText(std::to_string(shownNumber), usedMemoryTextLabel_->font()).width;
  const double percent = platform::measureText("%", usedMemoryPercentLabel_->font()).width;
  // Example: a number 40 wide and a "%" 16 wide make a group of 58, so left is (150 - 58) / 2 =
  // 46. The 80-wide label goes to x = 6 to end at 86, and the "%" starts at 88.
  const double left = (kMemoryRingSize - (number + kPercentGap + percent)) / 2;
  platform::Rect numberFrame = usedMemoryTextLabel_->frame();
  numberFrame.origin.x = left + number - numberFrame.size.width;
  usedMemoryTextLabel_->setFrame(numberFrame);
  platform::Rect percentFrame = usedMemoryPercentLabel_->frame();
  percentFrame.origin.x = left + number + kPercentGap;
  // Rounded up with one point to spare, so the frame is not narrower than the measured glyph.
  percentFrame.size.width = std::ceil(percent) + 1;
  usedMemoryPercentLabel_->setFrame(percentFrame);
}

void NewMemoryCleaningViewController::buildAppTableView() {
  appTableView_ = MemoryClearTableView::create(platform::Rect(0, memoryListTop(), 320, 0));
  appTableView_->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  view()->addSubview(appTableView_);
  auto line = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 0.5));
  line->setBackgroundColor(platform::Color::fromWhite(0, 0.5));
  view()->addSubview(line);
}

void NewMemoryCleaningViewController::configDazzlingButton() {
  // Taken from the finished list and not from the rect it was created with, whose height is 0.
  const double top = appTableView_->frame().origin.y + appTableView_->frame().size.height;
  actionButtonView_ = std::make_shared<platform::View>(platform::Rect(0, top, 320, 100));
  actionButtonView_->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  actionButton_ = std::make_shared<platform::Button>(platform::Rect((320 - 272.5) / 2, 8, 272.5, 45));
  actionButton_->titleLabel().setFont(common::isIos5Later() ? platform::Font::named("HelveticaNeue-Light", 19)
                                                            : platform::Font::systemFont(19));
  // Disabled and hidden until the flow takes over: setActionButtonType makes it visible,
  // finishedScan enables it.
  actionButton_->setEnabled(false);
  actionButton_->setHidden(true);
  actionButtonView_->addSubview(actionButton_);
  view()->addSubview(actionButtonView_);
}

// Builds a fresh panel on every call and replaces the old one; it is no plain getter. It runs at
// load and after each closing slide. With height 0 the panel takes up no room until
// showCompleteView opens it.
void NewMemoryCleaningViewController::getCompleteView() {
  completeView_ = std::make_shared<ShareCompleteView>(platform::Rect(0, common::isIphone5orTouch5() ? 232 : 202, 320, 0));
  completeView_->setIsMemoryClean(true);
  view()->addSubview(completeView_);
}

// Changes the button's looks and makes it visible, nothing more. Whether it accepts taps and what
// a tap does are set apart, through setEnabled and setButtonAction, so a caller changing stage has
// to see to all three.
void NewMemoryCleaningViewController::setActionButtonType(int type) {
  // Indexed by the button type, so the order must match the button constants. A type outside 0 to
  // 3 takes the nearest title, for example 5 takes the last.
  static constexpr const char* kTitleKeys[] = {"storageClean_scann", "storageClean_scanning", "storageClean_clean",
                                               "storageClean_cleaning"};
  const bool active = type == kScanButton || type == kCleanButton;
  actionButton_->setTitle(memoryUpperCased(platform::localizedString(kTitleKeys[std::clamp(type, 0, 3)])), platform::ControlState::kNormal);
  actionButton_->setBackgroundImage(UIImage_Skin::imageForName(active ? "cl_btn_clear.png" : "cl_btn_bg_gray.png"),
                                    platform::ControlState::kNormal);
  actionButton_->setTitleColor(active ? platform::Color::whiteColor() : platform::Color::fromRGB255(128, 128, 128),
                               platform::ControlState::kNormal);
  actionButton_->titleLabel().setShadowOffset(active ? platform::Size{0, 1} : platform::Size{0, 0});
  actionButton_->setHidden(false);
}

// Replaces the tap action. The previous target is removed first, otherwise one tap could run both
// startClear and beginScan; passing null leaves a button that does nothing.
void NewMemoryCleaningViewController::setButtonAction(void (NewMemoryCleaningViewController::*action)()) {
  actionButton_->removeTarget(this, {}, platform::ControlEvent::kTouchUpInside);
  if (!action) return;
  actionButton_->addTarget(this, "memoryButtonAction", [this, action](platform::Control&) { (this->*action)(); },
                           platform::ControlEvent::kTouchUpInside);
}

void NewMemoryCleaningViewController::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  observations_.push_back(
      center.observe("kResetClear", nullptr, [this](const platform::Notification&) { cleanComplete(); }));
  observations_.push_back(
      center.observe("shareClearMemory", nullptr, [this](const platform::Notification&) { shareMemory(); }));
  observations_.push_back(
      center.observe("memory_showBadge", nullptr, [this](const platform::Notification& n) { showMemoryBadge(n); }));
  observations_.push_back(center.observe("memory_hideBadge", nullptr, [](const platform::Notification&) {
    AppTabBar::setBadge(kPageName, std::nullopt);
  }));
  observations_.push_back(
      center.observe("UIApplicationWillEnterForegroundNotification", nullptr, [this](const platform::Notification&) {
        // forceFirstShow tests its conditions when the second is over, not when the application
        // returns, so a page or badge that has changed meanwhile is judged as it then stands.
        platform::performAfterDelay(weak_from_this(), "forceFirstShow", {}, 1.0, [this] { forceFirstShow(); });
      }));
}

// Checks the limit again on the whole percentage received, so "81" is read as 0.81 and shown as
// "81%". A notification without a percentage, or with one not above the limit, clears the badge.
void NewMemoryCleaningViewController::showMemoryBadge(const platform::Notification& notification) {
  auto percentage = notification.userInfo.find("percentage");
  const bool shown = percentage != notification.userInfo.end() && percentage->second.doubleValue() / 100 > kBadgeShare;
  AppTabBar::setBadge(kPageName, shown ? std::optional<std::string>(percentage->second.stringValue() + "%") : std::nullopt);
}

void NewMemoryCleaningViewController::showNewClearViewWithPushAnimation() { slideTabPageIn(*this); }

void NewMemoryCleaningViewController::viewWillAppear(bool) {
  medalEventsPort().get()->onUseSystemFuction(MedalFunctionClear);
  // The back button belongs to a single appearance: viewDidAppear clears the flag, and the next
  // time the other branch removes the button left in the navigation item.
  if (isShowBackItem_) {
    navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(this, "back", [](platform::Control&) {
      AppTabBar::switchTo("state");
    }));
  } else {
    navigationItem().setLeftBarButtonItem(nullptr);
  }
  if (auto stat = TqmStat::sharedInstance()) stat->trackPageview("/MemoryCleanPage");
}

void NewMemoryCleaningViewController::viewDidAppear(bool) {
  // Set before the two calls below, as both return at once while it is false. firstShow serves an
  // armed page; forceFirstShow serves a return to a page that has already scanned and carries a
  // badge.
  isViewShow_ = true;
  isShowBackItem_ = false;
  firstShow();
  forceFirstShow();
}

// Takes the time for a whole ring, not for the distance moved; callers scale it. For a scan of 6 s
// to 0.7 they pass about 8.57, which becomes a duration of about 10.2 after the factor.
void NewMemoryCleaningViewController::setRingProgress(float share, bool animated, double fullRingSeconds) {
  // Set before the progress, so the movement started on the next line uses it. A call that is not
  // animated, or has no positive time, leaves the earlier duration in place.
  if (animated && fullRingSeconds > 0) largestProgressView_->setAnimationDuration(static_cast<float>(fullRingSeconds * 1.19));
  largestProgressView_->setProgress(ringProgressForShare(share), animated);
}
