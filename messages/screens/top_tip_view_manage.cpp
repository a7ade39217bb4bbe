/*
 * Drives one shared banner view through a slide-in and slide-out cycle, and maps message types to
 * pages of the app. The custom tips go through setLogoImage, which claims the banner with its
 * custom flag; topViewHide releases the flag, so a closing path has to end there before another
 * custom tip can appear. A tap runs the member function passed in with the tip. dealMessage calls
 * the page openers directly, so they also run while no tip is showing. A recommended app takes a
 * longer path: its preview opens first, and the preview's button comes back through the delegate
 * method, which may start the download.
 */
#include "messages/screens/top_tip_view_manage.h"

#include <string_view>

#include "appearance/skin/skin_manager.h"
#include "apps/screens/app_modules_view_controller.h"
#include "common/helpers/common.h"
#include "messages/center/jail_break_device_version_popularize.h"
#include "messages/center/messages_item.h"
#include "messages/center/recommended_apps.h"
#include "net/config/commom_url.h"
#include "net/stats/report_manager.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/home/state_top_tip_view.h"
#include "shell/tabs/app_tab_bar.h"

namespace {

void trackTipFunction(std::string_view name) {
  // Without a statistics instance the event is dropped and the routing goes on as usual.
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
}

// The click-tracking link of the recommended app's download (empty for other subTypes).
std::string recommendAppReportLink(int subType) {
  CommomURL& urls = CommomURL::sharedMyURL();
  switch (subType) {
    case 1: return urls.get_StringReportManagerUrl1();
    case 2: return urls.get_StringReportManagerUrl2();
    case 3: return urls.get_StringReportManagerUrl3();
    case 4: return urls.get_StringReportManagerUrl4();
    // The empty result is a signal to downloadRecommendedApp: it then has no click to report and
    // may need the store URL built from the app id.
    default: return {};
  }
}

std::shared_ptr<const platform::Image> skinImage(const char* name) { return UIImage_Skin::imageForName(name); }

}  // namespace

TopTipViewManage& TopTipViewManage::sharedSingleton() {
  return platform::Singleton<TopTipViewManage>::get("messages.TopTipViewManage");
}

TopTipViewManage::TopTipViewManage() : viewTopTip_(StateTopTipView::defaultTip()) {
  // The callback looks the manager up with existing() and captures nothing, so a late call from
  // the banner neither touches a destroyed manager nor creates a new one.
  viewTopTip_->setHideDelegate([] {
    if (auto manager = platform::Singleton<TopTipViewManage>::existing()) manager->topViewHideAnimated();
  });
  viewTopTip_->setHidden(true);
  // The delegate is handed a plain pointer, so the destructor must take it back.
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->addAppControlObserver(this);
}

TopTipViewManage::~TopTipViewManage() {
  // The banner is held by shared_ptr and can outlive this object, so the callback is detached from
  // it here.
  viewTopTip_->setHideDelegate(nullptr);
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->removeAppControlObserver(this);
}

void TopTipViewManage::setLogoImage(std::shared_ptr<const platform::Image> logo, const std::string& text,
                                    std::shared_ptr<const platform::Image> accessImage,
                                    void (TopTipViewManage::*action)()) {
  // The flag stays set during the 0.7 second slide-out too, so a tip asked for in that time is
  // dropped, not queued.
  if (viewTopTip_->isCustomed()) return;
  // The banner stores the tap handler and this object owns the banner, so a strong pointer here
  // would form a cycle. weak_from_this needs an instance owned by a shared_ptr; otherwise lock()
  // fails and the tap does nothing.
  std::weak_ptr<TopTipViewManage> manager = weak_from_this();
  viewTopTip_->setLogoImage(std::move(logo), text, std::move(accessImage), platform::ActionTarget(this), "tipTapped",
                            [manager, action](platform::Control&) {
                              if (auto alive = manager.lock()) ((*alive).*action)();
                            });
  viewTopTip_->setIsCustomed(true);
  topViewShowAnimated();
}

void TopTipViewManage::customTopTipToKeepOpen() {
  // This tip has no accessory picture and leads to no page: a tap hides it at once, without the
  // slide.
  setLogoImage(skinImage("state_toptip_logo_keepopen.png"), platform::localizedString("state_tip_open"), nullptr,
               &TopTipViewManage::topViewHide);
}

void TopTipViewManage::customTopTipToFullcharge() {
  setLogoImage(skinImage("state_toptip_logo_fullcharge.png"), platform::localizedString("state_tip_fullcharge"),
               skinImage("tip_view_accessory.png"), &TopTipViewManage::topViewSwitchToChargeView);
}

void TopTipViewManage::customTopTipToFreeLimited() {
  setLogoImage(skinImage("state_toptip_logo_freelimited.png"), platform::localizedString("state_tip_freelimited"),
               skinImage("tip_view_accessory.png"), &TopTipViewManage::topViewSwitchToMarketView);
}

void TopTipViewManage::customTopTipToNeedUpdateTip() {
  setLogoImage(platform::Image::named("state_toptip_logo_update.png"), platform::localizedString("state_tip_update"),
               platform::Image::named("accessory2.png"), &TopTipViewManage::topViewSwitchToAppStore);
}

void TopTipViewManage::showNeedChargeTip() {
  // Shares its tap action with the full-charge tip; the two differ in logo and text.
  setLogoImage(skinImage("state_toptip_logo5.png"), platform::localizedString("state_tip_state_3_2"),
               skinImage("tip_view_accessory.png"), &TopTipViewManage::topViewSwitchToChargeView);
}

void TopTipViewManage::topViewShow() {
  viewTopTip_->setHidden(false);
  // The timer is static in the banner's class, so starting it needs no instance.
  StateTopTipView::startTimer();
}

void TopTipViewManage::topViewShowAnimated() {
  platform::Rect frame = viewTopTip_->frame();
  // The start position is wholly above the screen: with a height of 44, y becomes -(44 + 20) = -64
  // and the bottom edge lies at -20. The frame is set before topViewShow so that the banner is not
  // seen at its old place first.
  frame.origin.y = -(frame.size.height + kStatusBarHeight);
  viewTopTip_->setFrame(frame);
  topViewShow();
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  std::weak_ptr<StateTopTipView> tip = viewTopTip_;
  platform::View::animate(kSlideSeconds, 0, options, [tip] {
    if (auto shown = tip.lock()) {
      platform::Rect moved = shown->frame();
      // The resting place is y = 20, directly below the status bar.
      moved.origin.y = kStatusBarHeight;
      shown->setFrame(moved);
    }
  });
}

void TopTipViewManage::topViewHide() {
  viewTopTip_->setHidden(true);
  // Releasing the flag is what lets setLogoImage accept the next tip. Repeating this call on a
  // hidden banner changes nothing.
  viewTopTip_->setIsCustomed(false);
}

void TopTipViewManage::topViewHideAnimated() {
  platform::Rect frame = viewTopTip_->frame();
  // The slide starts from the resting place whatever the current position, for example when a tap
  // comes during the slide-in. A hidden banner may be moved as well, because the page openers call
  // this without checking.
  frame.origin.y = kStatusBarHeight;
  viewTopTip_->setFrame(frame);
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  std::weak_ptr<StateTopTipView> tip = viewTopTip_;
  std::weak_ptr<TopTipViewManage> manager = weak_from_this();
  platform::View::animate(
      kSlideSeconds, 0, options,
      [tip] {
        if (auto shown = tip.lock()) {
          platform::Rect moved = shown->frame();
          moved.origin.y = -(moved.size.height + kStatusBarHeight);
          shown->setFrame(moved);
        }
      },
      [manager](bool) {
        // The completion flag is ignored, so an interrupted slide also ends hidden and with the
        // custom flag released.
        if (auto alive = manager.lock()) alive->topViewHide();
      });
}

void TopTipViewManage::switchToPage(const char* pageName) {
  // A page the tab bar refuses is skipped, but the banner still slides out.
  if (AppTabBar::canJumpTo(pageName)) AppTabBar::jumpTo(pageName);
  std::weak_ptr<TopTipViewManage> manager = weak_from_this();
  // The slide-out is handed to the main run loop, not called here, so the weak pointer covers a
  // manager that is gone by then.
  platform::RunLoop::main().performOnMain(
      [manager] {
        if (auto alive = manager.lock()) alive->topViewHideAnimated();
      },
      false);
}

// These openers take no arguments and return nothing because setLogoImage accepts exactly that
// kind of member pointer as a tap action. The strings must match page names known to AppTabBar.
void TopTipViewManage::topViewSwitchToChargeView() { switchToPage("charge"); }
void TopTipViewManage::topViewSwitchToTipView() { switchToPage("maintenance"); }
void TopTipViewManage::topViewSwitchToHistoryView() { switchToPage("history"); }
void TopTipViewManage::topViewSwitchToPowerConsumptionView() { switchToPage("dischargerank"); }
void TopTipViewManage::topViewSwitchToFreeMemoryView() { switchToPage("clear"); }
void TopTipViewManage::topViewSwitchToMarketView() { switchToPage("market"); }
// The old alarm page's name ("clock") is allowed but opens nothing since charge plans took the
// alarm's place: the tip opens the charge plans, as the same message does in the message center.
void TopTipViewManage::topViewSwitchToAlarmClockView() { switchToPage("chargeplan"); }

void TopTipViewManage::topViewSwitchToAppModulesView() {
  // Callers rely on this coming first: the grid page is asked for before a module press is passed
  // to AppModulesViewController.
  AppTabBar::jumpTo("more");
  topViewHideAnimated();
}

void TopTipViewManage::topViewSwitchToAppStore() {
  // The URL template is filled with this app's own id; downloadRecommendedApp fills the same
  // template with the id of a recommended app.
  platform::Application::shared().openURL(platform::format(CommomURL::sharedMyURL().get_ReportManager_OpenUrl(),
                                                           {static_cast<long>(CvnApp::currentApp().appId())}));
  topViewHideAnimated();
}

void TopTipViewManage::topViewSwitchToInstructionView() { topViewHideAnimated(); }

std::int64_t TopTipViewManage::recommendAppSubtypeToAppId(int subType) {
  const recommended_apps::RecommendedApp* app = recommended_apps::forSubType(subType);
  return app != nullptr ? app->appId : -1;
}

std::string TopTipViewManage::recommendAppSubtypeToPreviewImageNmae(int subType) {
  const recommended_apps::RecommendedApp* app = recommended_apps::forSubType(subType);
  return app != nullptr ? app->previewImage : "";
}

std::string TopTipViewManage::recommendAppSubtypeToAnalysisNmae(int subType) {
  const recommended_apps::RecommendedApp* app = recommended_apps::forSubType(subType);
  return app != nullptr ? app->analysisName : "";
}

void TopTipViewManage::showRecommendAppIntroduction(int subType) {
  // subType 5 has no preview and no entry among the ids used below. It opens its download directly
  // and leaves both banner and tab as they are.
  if (subType == 5) {
    JailBreakDeviceVersionPopularize().openDownloadUrl();
    return;
  }
  // Stopping here keeps an unknown subType from opening an empty preview or being counted.
  if (recommendAppSubtypeToAppId(subType) < 0) return;
  std::vector<std::string> pictures;
  const std::string picture = recommendAppSubtypeToPreviewImageNmae(subType);
  // An app without a picture still gets its preview, with an empty list.
  if (!picture.empty()) pictures.push_back(picture);
  std::shared_ptr<AppModulePreviewViewController> preview =
      AppModulePreviewViewController::create(std::move(pictures), 0, false, false);
  preview->setDelegate(weak_from_this());
  // The tag carries the subType to the close callback, which has no other way to tell which app
  // was previewed.
  preview->setTag(subType);
  preview->showView();
  topViewSwitchToAppModulesView();
  // Counts showing the preview as a module press; for subType 1 the recorded label is
  // "recommendApp.tessolin@MSGCenter?2".
  AppModulesViewController::onButtonClickAnalysis(recommendAppSubtypeToAnalysisNmae(subType), kAnalysisSource, 2);
}

void TopTipViewManage::AppModulePreviewViewControllerCloseButtonType(AppModulePreviewViewController& preview,
                                                                     int result) {
  const int subType = preview.tag();
  const std::string name = recommendAppSubtypeToAnalysisNmae(subType);
  // Every result but kUseNow is only recorded. With tag 2 the label ends in "?4" here, and in "?1"
  // after a download.
  if (result != AppModulePreviewViewController::kUseNow) {
    AppModulesViewController::onIntroductionViewButtonClickAnalysis(name, kAnalysisSource, 4);
    return;
  }
  downloadRecommendedApp(subType);
  AppModulesViewController::onIntroductionViewButtonClickAnalysis(name, kAnalysisSource, 1);
}

void TopTipViewManage::downloadRecommendedApp(int subType) {
  const std::int64_t appId = recommendAppSubtypeToAppId(subType);
  if (appId < 0) return;
  const std::string link = recommendAppReportLink(subType);
  // Systems before 6 have no in-app store sheet: the click link itself leads on to the store.
  if (common::isIos6Later()) {
    // The check above has excluded -1, which this cast would turn into a huge id. The sheet needs
    // only the id, so the click link is sent separately as a report.
    common::ShowAppStoreViewWithAppId(static_cast<std::uint64_t>(appId));
    if (!link.empty()) kReportManager::sharedSingleton().addAppModulesPopularizeReport(link, true);
  } else if (!link.empty()) {
    // Here the user has to follow the link, so it is built with false; the report queued above
    // passes true, and its request ends in "&nojump=1".
    platform::Application::shared().openURL(kReportManager::buildReportUrl(link, false));
  } else {
    platform::Application::shared().openURL(
        platform::format(CommomURL::sharedMyURL().get_ReportManager_OpenUrl(), {static_cast<long>(appId)}));
  }
}

void TopTipViewManage::dealMessage(const platform::Value& message) {
  switch (MessagesItem::type(message)) {
    case MessageType::Charge:
      trackTipFunction("MessageCenter.needChargeMessageClick");
      topViewSwitchToChargeView();
      break;
    case MessageType::FullCharge:
      trackTipFunction("MessageCenter.needFullChargeMessageClick");
      topViewSwitchToHistoryView();
      break;
    case MessageType::FreeLimited:
      trackTipFunction("MessageCenter.hadNewFreeAppsMessageClick");
      topViewSwitchToMarketView();
      break;
    case MessageType::NewVersion:
    case MessageType::NewVersionInfo:
      trackTipFunction("MessageCenter.newVersionMessageClick");
      topViewSwitchToAppStore();
      break;
    case MessageType::AlarmClockTip: topViewSwitchToAlarmClockView(); break;
    case MessageType::AppModuleNews: {
      const platform::Value moduleId = MessagesItem::info(message)["moduleid"];
      // The id may arrive as a number or as text. A message without one stops before the tab
      // changes, so the user is not sent to the grid for nothing.
      if (!moduleId.isNumber() && !moduleId.isText()) break;
      topViewSwitchToAppModulesView();
      AppModulesViewController::doClickButtonWithId(static_cast<int>(moduleId.integerValue()), kAnalysisSource);
      break;
    }
    case MessageType::RecommendApp: showRecommendAppIntroduction(MessagesItem::subtype(message)); break;
    case MessageType::PowerConsumption:
    case MessageType::PowerConsumptionPrompt: topViewSwitchToPowerConsumptionView(); break;
    case MessageType::FreeMemory:
    case MessageType::FreeMemoryPrompt: topViewSwitchToFreeMemoryView(); break;
    default: break;
  }
}

void TopTipViewManage::appControlDidEnterbackground(const void*, const platform::Value&) {
  // The timer is stopped before hiding so that it does not run on for a banner that is gone.
  // topViewHide is used because a slide would leave the banner visible until its completion.
  StateTopTipView::invalideTimer();
  topViewHide();
}

void TopTipViewManage::appControlWillEnterForeground(const void*, const platform::Value&) {
  // Only the timer is restarted; a tip hidden on entering the background is not brought back.
  StateTopTipView::startTimer();
}
