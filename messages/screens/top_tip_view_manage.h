#pragma once
// The tip banner at the top of the home tab (the shared StateTopTipView) and the routing from a
// message of the message center to the page that deals with it. One tip at a time: a custom tip
// asked for while another shows is ignored until that one hides. The banner hides on its tap
// action, on its own timer, on the bus's background message and when the application's background
// task ends.
//
// Main thread only; the process-wide instance, made on first use.

#include <memory>
#include <string>

#include "apps/screens/app_module_preview_view_controller.h"
#include "platform/foundation/value.h"
#include "shell/delegate/app_control_observer.h"

namespace platform {
class Image;
}
class StateTopTipView;

class TopTipViewManage final : public AppControlObserver,
                               public AppModulePreviewViewControllerDelegate,
                               public std::enable_shared_from_this<TopTipViewManage> {
 public:
  static constexpr double kSlideSeconds = 0.7;
  static constexpr double kStatusBarHeight = 20;
  // Where the module preview of a recommended app is pressed from, for the statistics.
  static constexpr const char* kAnalysisSource = "MSGCenter";

  static TopTipViewManage& sharedSingleton();
  TopTipViewManage();
  ~TopTipViewManage() override;
  TopTipViewManage(const TopTipViewManage&) = delete;
  TopTipViewManage& operator=(const TopTipViewManage&) = delete;

  // Ignored while a custom tip shows; otherwise sets it, marks it custom and slides it in.
  void setLogoImage(std::shared_ptr<const platform::Image> logo, const std::string& text,
                    std::shared_ptr<const platform::Image> accessImage, void (TopTipViewManage::*action)());
  void customTopTipToKeepOpen();
  void customTopTipToFullcharge();
  void customTopTipToFreeLimited();
  void customTopTipToNeedUpdateTip();
  void showNeedChargeTip();

  void topViewShow();
  void topViewShowAnimated();
  void topViewHide();
  void topViewHideAnimated();

  void topViewSwitchToChargeView();
  void topViewSwitchToTipView();
  void topViewSwitchToHistoryView();
  void topViewSwitchToPowerConsumptionView();
  void topViewSwitchToFreeMemoryView();
  void topViewSwitchToMarketView();
  void topViewSwitchToAlarmClockView();
  void topViewSwitchToAppModulesView();
  void topViewSwitchToAppStore();
  void topViewSwitchToInstructionView();

  // The recommended apps (subTypes 1 to 4 of type 11): App Store id (-1 for others), preview
  // picture and statistics name (empty for others).
  static std::int64_t recommendAppSubtypeToAppId(int subType);
  static std::string recommendAppSubtypeToPreviewImageNmae(int subType);
  static std::string recommendAppSubtypeToAnalysisNmae(int subType);
  void showRecommendAppIntroduction(int subType);

  // Opens the page of the message's type (charging, history, market, App Store, modules, the
  // recommended app); types it does not know open nothing.
  void dealMessage(const platform::Value& message);

  void AppModulePreviewViewControllerCloseButtonType(AppModulePreviewViewController& preview, int result) override;

  void appControlWillSuspend(const void*, const platform::Value&) override {}
  void appControlWillResume(const void*, const platform::Value&) override {}
  void appControlDidEnterbackground(const void* sender, const platform::Value& object) override;
  void appControlWillEnterForeground(const void* sender, const platform::Value& object) override;

  const std::shared_ptr<StateTopTipView>& viewTopTip() const { return viewTopTip_; }

 private:
  void switchToPage(const char* pageName);
  void downloadRecommendedApp(int subType);

  std::shared_ptr<StateTopTipView> viewTopTip_;
};
