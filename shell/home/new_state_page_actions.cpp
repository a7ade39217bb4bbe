// What the home tab opens: the pages behind the guidance rows and the tip strip, the tab switches,
// the market jumps, the message center and the more button; and the tip strip's answers.

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/widgets/number_labels.h"
#include "market/data/ads/k_ad_mgr_helper.h"
#include "market/data/ads/k_ad_view.h"
#include "market/data/newer/function_state_market_data.h"
#include "medals/engine/medal_data_base_mgr.h"
#include "messages/center/messages_manage.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/context/cvn_app.h"
#include "shell/home/function_direction_view.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/ports/shell_ports.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/storage/storage_clean_view_controller.h"

using platform::Rect;
using platform::Value;

namespace {

void pageActionTrackFuncUsing(std::string_view name) {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
}

constexpr int kAdClickMedalEvent = 12;

// The home tab as its ad strip's host; the strip holds the host weakly and the tab keeps it, and
// the host holds the tab weakly.
class NewStateAdHost final : public kADViewDelegate {
 public:
  explicit NewStateAdHost(std::weak_ptr<NewStateViewController> home) : home_(std::move(home)) {}
  void adViewWillShow(kADView& view) override {
    if (auto home = home_.lock()) home->adViewWillShow(view.getAdViewHeight());
  }
  void adViewWillHide(kADView&) override {
    if (auto home = home_.lock()) home->adViewWillHide();
  }
  void adViewPostClickMedalEvent(kADView&) override {
    MedalDataBaseMgr::sharedSingleton().postEvent(kAdClickMedalEvent, 0, 0, platform::Value());
  }

 private:
  std::weak_ptr<NewStateViewController> home_;
};

}  // namespace

void NewStateViewController::recordAction(const char* name, const char* analyticsAction) {
  CvnApp::currentApp().logEvent(name);
  auto stat = TqmStat::sharedInstance();
  if (analyticsAction == nullptr) {
    if (stat) stat->trackPageviewOnlyV5(name);
    kGATracker::sharedTracker().trackPageview("/视图_省电");
    return;
  }
  if (stat) stat->trackFuncUsingOnlyV5(name);
  kGATracker::sharedTracker().trackEvent("Operation", analyticsAction, "1", 1);
}

void NewStateViewController::pushPage(const std::string& className, bool animated) {
  auto page = KPageDirectory::shared().makePage(className);
  auto navigation = navigationController();
  if (!page || !navigation) return;
  page->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(page, animated);
  if (className == "MedalTableListViewController") medalListSharePort().get()->shareFirstMedal(*page);
}

// --- Guidance rows --------------------------------------------------------------------------------

void NewStateViewController::showUsefulTime() {
  pushPage("StaticListViewController");
  recordAction("showUsefulTime", "预计可用时间");
}

void NewStateViewController::showOptimizeSavePowerView() {
  pushPage("StateSwitcherViewController");
  recordAction("showOptimizeSavePowerView", "可优化省电项");
}

void NewStateViewController::showChargingConditionMonthly() {
  pushPage("HistoryViewController");
  recordAction("showChargingConditionMonthly", "保养记录");
}

void NewStateViewController::showConsumeItems() {
  pushPage("AppRankViewController");
  recordAction("showConsumeItems", "耗电排行");
}

void NewStateViewController::showNewMedals() {
  pushPage("MedalTableListViewController");
  recordAction("showNewMedals", "获得新成就");
}

void NewStateViewController::showPhoneOperationCondition() {
  // The memory page opened from here shows a back item to the home tab.
  if (auto page = NewMemoryCleaningViewController::currentClearViewController()) page->setIsShowBackItem(true);
  recordAction("showPhoneOperationCondition", "手机运行状态");
  if (!AppTabBar::switchTo("clear")) return;
  // The memory tab is in front: its page slides in.
  if (auto page = NewMemoryCleaningViewController::currentClearViewController()) page->showNewClearViewWithPushAnimation();
}

void NewStateViewController::showStorage() {
  pageActionTrackFuncUsing("Status.showStorageClean");
  if (auto page = StorageCleanViewController::currentStorageViewController()) page->setIsShowBackButton(true);
  if (!AppTabBar::switchTo("storage")) return;
  // The storage tab is in front: its page slides in.
  if (auto page = StorageCleanViewController::currentStorageViewController()) page->showStorageCleanViewWithPushAnimation();
}

void NewStateViewController::showFreeMarketAppView(std::int32_t jumpType, const Value& jumpData) {
  marketPagesPort().get()->showBackButton();
  _jumpToTarget("market", jumpData, static_cast<unsigned>(jumpType));
  recordAction("showNewFreeApps", "新增免费应用");
}

void NewStateViewController::showNewFreeApps() {
  marketPagesPort().get()->showBackButton();
  if (std::shared_ptr<CvnTabBarController> tabs = AppTabBar::controller()) tabs->setSelectedIndex(kNewFreeAppsTabIndex);
  recordAction("showNewFreeApps", "新增免费应用");
}

std::string NewStateViewController::formateTime(double seconds) { return KLabel::formateTime(seconds); }

// --- Folder ---------------------------------------------------------------------------------------

void NewStateViewController::setFolder(std::shared_ptr<KFolder> folder) {
  if (folder_) folder_->setDelegate(nullptr);
  folder_ = std::move(folder);
  if (folder_) folder_->setDelegate(this);
}

void NewStateViewController::closeFolderButtonPressed() {
  if (folder_) folder_->close();
}

void NewStateViewController::folderDidClose(KFolder& folder) {
  if (&folder != folder_.get()) return;
  std::shared_ptr<KFolder> closed = std::move(folder_);
  closed->setDelegate(nullptr);
  closed->removeFromSuperview();
}

std::vector<platform::Color> NewStateViewController::startTimeAnimation() const {
  const SkinManager& skin = SkinManager::sharedManager();
  std::optional<platform::Color> shine = SkinColorValue::colorIn(skin.textAttributesForKey("KEY_TEXT_STATIC_SHINE1"));
  if (!shine) shine = SkinColorValue::colorIn(skin.textAttributesForKey("KEY_TEXT_STATIC_SHINE2"));
  std::vector<platform::Color> colors;
  if (shine) colors.push_back(*shine);
  if (auto cell = SkinColorValue::colorIn(skin.textAttributesForKey("KEY_TEXT_STATIC_cell"))) colors.push_back(*cell);
  return colors;
}

bool NewStateViewController::_jumpToTarget(const std::string& target, const Value& args, unsigned type) {
  if (target == "market" && LanguageCheck::isJanpanese()) return false;
  if (target != "market") return true;
  if (type == 1) {
    if (!AppTabBar::switchTo("market")) return false;
    marketPagesPort().get()->showAppMarketView();
  } else if ((type == 2 || type == 3) && !args.isNil()) {
    if (!AppTabBar::switchTo("market")) return false;
    platform::performAfterDelay(weak_from_this(), "marketFollowUp", {}, 0.5, [this, args, type] {
      if (type == 2) {
        jumpToAppDetails(args);
      } else {
        jumpToAppAlbumView(args);
      }
    });
  }
  return true;
}

void NewStateViewController::jumpToAppDetails(const Value& details) {
  if (WebMarketSwitch::getWebViewDisplayFlag() || details["id"].isNil()) return;
  marketPagesPort().get()->showAppDetailWithAppId(details["id"].stringValue());
}

void NewStateViewController::jumpToAppAlbumView(const Value& album) {
  if (WebMarketSwitch::getWebViewDisplayFlag() || album.isNil()) return;
  marketPagesPort().get()->showRecommendAlbumList(album);
}

// --- Tip strip, weather and the navigation bar's buttons -------------------------------------------

void NewStateViewController::alertRemindFullCharging_clickedButtonAtIndex(int buttonIndex) {
  if (buttonIndex == 1) AppTabBar::switchTo("maintenance");
}

void NewStateViewController::userPressedTopAlarmButton() { pushPage("ChargePlanViewController"); }

void NewStateViewController::userPressedTopWeatherButton(bool weatherOn, bool showSearch) {
  willShowWeatherView(weatherOn, showSearch);
}

void NewStateViewController::userPressedTopPMButton(bool weatherOn) {
  if (weatherOn) pushPage("PMWarningViewController");
}

void NewStateViewController::willShowWeatherView(bool weatherOn, bool showSearch) {
  if (platform::UserDefaults::standard().boolForKey("LocationCityIsWorseWeather")) {
    pageActionTrackFuncUsing("statePage.worseWeatherClick");
  }
  if (showSearch) {
    pushPage("WeatherShowViewController", false);
    pushPage("WeatherSearchCityViewController");
  } else if (weatherOn) {
    pushPage("WeatherShowViewController");
  } else {
    pushPage("WeatherShowViewController", false);
    pushPage("WeatherSettingViewController");
  }
}

void NewStateViewController::moreButtonPressed() {
  pageActionTrackFuncUsing("state.showMore");
  pushPage("AppModulesViewController");
}

void NewStateViewController::messageCenterButtonPressed() {
  CvnApp::currentApp().logEvent("state.showMessageCenter");
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("state.showMessageCenter");
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", "体检页面.消息中心点击数", 1);
  pushPage("NewMessageCenterViewController");
  platform::performAfterDelay(weak_from_this(), "hideMessageBgImageView", {}, 0.2, [this] { hideMessageBgImageView(); });
}

void NewStateViewController::presentMessageCenterAnimated(bool) {
  auto navigation = navigationController();
  if (!navigation) return;
  pushPage("NewMessageCenterViewController", false);
  auto moveIn = platform::TransitionAnimation::make(platform::TransitionType::MoveIn, platform::TransitionSubtype::FromTop);
  moveIn->duration = 0.25;
  moveIn->removedOnCompletion = true;
  platform::Layer& layer = navigation->view()->layer();
  layer.addAnimation(*moveIn, kMessageCenterTransitionKey);
  platform::performAfterDelay(weak_from_this(), "hideMessageBgImageView", {}, 0.2, [this] { hideMessageBgImageView(); });
  std::weak_ptr<platform::View> navigationView = navigation->view();
  platform::performAfterDelay(navigationView, "removePushFromBottom", {}, 0.3, [navigationView] {
    if (auto view = navigationView.lock()) view->layer().removeAnimationForKey(kMessageCenterTransitionKey);
  });
}

void NewStateViewController::buildNavigationButtons() {
  const Rect frame = common::isIos7Later() ? Rect(10, 0, 34, 30) : Rect(0, 0, 54, 30);
  auto message = std::make_shared<platform::Button>(frame, platform::ButtonType::Custom);
  message->setImage(UIImage_Skin::imageForName("buttonMessageCenter.png"), platform::ControlState::kNormal);
  message->addTarget(message.get(), "messageCenterButtonPressed:", [this](platform::Control&) { messageCenterButtonPressed(); },
                     platform::ControlEvent::kTouchUpInside);
  messageBgImageView_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("newMessageBg.png"));
  messageBgImageView_->setFrame(Rect(frame.size.width - 18, -2, 20, 20));
  messageCountLabel_ = std::make_shared<platform::Label>(Rect(0, 0, 20, 20));
  messageCountLabel_->setFont(platform::Font::boldSystemFont(12));
  messageCountLabel_->setTextColor(platform::Color::whiteColor());
  messageCountLabel_->setTextAlignment(platform::TextAlignment::Center);
  messageCountLabel_->setBackgroundColor(platform::Color::clearColor());
  messageBgImageView_->addSubview(messageCountLabel_);
  messageBgImageView_->setAlpha(0);
  messageCountLabel_->setAlpha(0);
  message->addSubview(messageBgImageView_);
  navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withCustomView(message));
  auto more = std::make_shared<platform::Button>(frame, platform::ButtonType::Custom);
  more->setImage(UIImage_Skin::imageForName("tab_icon_more.png"), platform::ControlState::kNormal);
  more->addTarget(more.get(), "moreButtonPressed:", [this](platform::Control&) { moreButtonPressed(); },
                  platform::ControlEvent::kTouchUpInside);
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(more));
}

// --- Message badge and ads ------------------------------------------------------------------------

void NewStateViewController::registerMessagesCountChange(bool add) {
  if (!add) {
    messageCountObservation_.reset();
  } else if (!messageCountObservation_) {
    messageCountObservation_ = platform::NotificationCenter::defaultCenter().observe(
        MessagesManage::kCountChangeNotification, nullptr,
        [this](const platform::Notification&) { updateNewMessageLabel(); });
  }
}

void NewStateViewController::updateNewMessageLabel() {
  if (!isCanShowMessageMark_) return;
  platform::performAfterDelay(weak_from_this(), "updateNewMessageLabelWithAnimation", {}, 0,
                              [this] { updateNewMessageLabelWithAnimation(); });
}

void NewStateViewController::updateNewMessageLabelWithAnimation() {
  if (!messageBgImageView_) return;
  const int count = MessagesManage::sharedSingleton().messageCount();
  if (count == 0 || CAppSetting::sharedInstance().bNoInterrupt()) {
    hideMessageBgImageView();
    return;
  }
  messageCountLabel_->setText(platform::format("%d", {count}));
  auto pop = platform::KeyframeAnimation::make("transform");
  pop->values = {platform::AffineTransform(), platform::AffineTransform::scale(1.3, 1.3),
                 platform::AffineTransform::scale(0.7, 0.7), platform::AffineTransform()};
  pop->duration = 0.3;
  messageBgImageView_->layer().addAnimation(*pop, "showBgImageViewAnimation");
  messageCountLabel_->layer().addAnimation(*pop, "showMessageCountLabelAnimation");
  messageBgImageView_->setAlpha(1);
  messageCountLabel_->setAlpha(1);
}

void NewStateViewController::hideMessageBgImageView() {
  if (!messageBgImageView_) return;
  messageBgImageView_->setAlpha(0);
  messageCountLabel_->setAlpha(0);
}

void NewStateViewController::checkShowAdView() {
  if (!stateViewDidAppear_ || adView_ || !isViewLoaded()) return;
  adHost_ = std::make_shared<NewStateAdHost>(std::static_pointer_cast<NewStateViewController>(shared_from_this()));
  adView_ = KAdMgrHelper::Instance().CreateADView(*view(), adHost_);
  if (adView_) adView_->setHidden(true);
}

void NewStateViewController::adViewWillShow(double adHeight) {
  if (!adView_ || !isViewLoaded()) return;
  adView_->setHidden(false);
  adView_->setBackgroundColor(platform::Color::fromRGB255(255, 0, 0));
  functionDirectionView_->changeTableViewHeight(true, adHeight);
  // At the view's bottom edge. From iOS 7 on the view's frames are laid out under the bars (the
  // strip 112 points above that edge), while the container shrinks the view to the space between
  // them: that edge is the one the view was laid out with, just under the list.
  const double bottom = common::isIos7Later() ? layoutHeight() - 112 : view()->bounds().size.height;
  adView_->setFrame(Rect(0, bottom, 320, 0));
  view()->addSubview(adView_);
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::Linear;
  platform::View::animate(0.3, 0, options, [this, bottom, adHeight] { adView_->setFrame(Rect(0, bottom - 40, 320, adHeight)); });
}

void NewStateViewController::adViewWillHide() {
  if (!adView_ || !isViewLoaded()) return;
  functionDirectionView_->changeTableViewHeight(false, 0);
  const double below = view()->bounds().size.height + 10;
  auto strip = adView_;
  platform::View::animate(0.3, [strip, below] { strip->setFrame(Rect(0, below, 320, 0)); },
                [strip](bool) { strip->removeFromSuperview(); });
  adView_.reset();
}
