#pragma once
// The one full-screen view of the night screen. It composes the sky and the breathing light, the
// clock and the next-plan line, the weather and message lines, the charge percentage and time-left
// texts, the bell of the lock time, its buttons and a black shade for dimming (the night screen
// dims only with the shade; it never touches the screen's brightness), with the open button
// hanging off its left edge. It routes every touch to its buttons or to its own drags (sideways to
// slide, up and down to darken and lighten), plays the change between the day and the night look,
// and keeps two timers: 3 s for the weather and message animations (from each show sequence until
// the application goes to the background) and 5 s for the percentage (while the night screen is in
// and not dimmed).
//
// The controller (screen_safe_view_controller.h) installs it as its view, parks it beyond the right
// edge and slides it in and out; every change of its frame goes through setScreenFrame so that the
// controller can tell its delegate whether the charging tab shows beside it.
//
// One view for the process. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_saver_back_view.h"
#include "plans/night/screen_saver_breath_view.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class ChargingGuideView;
class CustomScreenSaverButton;
class NightScreenWeatherLine;
class NotificationCenterView;
class ScreenSafeAlarmClockView;
class ScreenSafeButtonView;
class ScreenSaverTimeView;

class TotalScreen : public platform::View,
                    public ScreenSafeColorDelegate,
                    public ScreenSaverBackViewDelegate,
                    public ScreenSaverBreathViewDelegate,
                    public platform::ViewAnimationDelegate {
 public:
  static TotalScreen& sharedInstance();
  static std::shared_ptr<TotalScreen> sharedPointer();
  explicit TotalScreen(const platform::Rect& frame);
  ~TotalScreen() override;
  // Builds the parts; called once after creation, when the view has a shared pointer.
  void build();

  // The percentage text while charging (states 2 to 4), else empty.
  static std::string getChargeInfomation();
  // The level as a whole percentage, halves rounded up.
  static std::int64_t chargePercent(float level);

  // Sets the frame and tells the observer (the controller); moving by the centre does not.
  void setScreenFrame(const platform::Rect& frame);
  void setFrameObserver(std::function<void(const platform::Rect&)> observer) { frameObserver_ = std::move(observer); }

  void updatePercent();
  void refreshImageAndColor();
  void checkColor();
  void refreshTime();
  void refreshAlarmClock();
  void changeChargePlanTimeCheckAlarm();
  void changeChargePlanSwitchCheckAlarm();
  void refreshWeather();
  void refreshGuideSettings();
  void messageCenterRefresh();
  void updateScreenSaverBackViewMode();
  // YES: the percentage now and every 5 s; NO: stops that timer.
  void setAnimation(bool animate);
  void startTimer();
  void stopTimer();
  void showAnimation();
  void screenSaverWillEnterBackGround();
  void setIsBlockScreen(bool block) { isBlockScreen_ = block; }
  bool isBlockScreen() const { return isBlockScreen_; }
  // The phone's status-bar image is not built; nothing to do.
  void setStatusBarHidden(bool /*hidden*/) {}
  // The parts run their own animations (the light, the bell, the lines); the view has none to start.
  void startAnimation() {}

  // The show sequence and the day/night change.
  void viewWillShow(bool fromBecomingActive);
  void changeBackGroundImageCheckCurrentTime();
  void changeBackgroundAnimation();
  void allItemsHiddenAnimation();
  void allItemsShowAnimation();
  void showBreathView();
  void checkAndMoveShowView();

  // Dimming.
  void addAlphaInShadeView();
  void reduceAlphaInShadeView();
  void intoDarkWaitOneMinute();
  void recoverAlphaWhenUserTouch();

  // Touches.
  std::shared_ptr<platform::View> hitTest(platform::Point point, const platform::Event* event) override;
  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  // The button a touch at this point (in the view's coordinates) belongs to, or null.
  std::shared_ptr<platform::View> switchViewForTouch(platform::Point point) const;

  // Delegates.
  void changeImageColorFinish() override;
  void changeBackGroundWillGoDayToNight(bool towardsNight) override;
  void animationDidStop(const std::string& name, bool finished, const platform::Value& context) override;

  // Parts, for the controller and tests.
  platform::Label& percent() const { return *percent_; }
  platform::Label& remainTime() const { return *remainTime_; }
  platform::Label& chargingTip() const { return *chargingTip_; }
  platform::ImageView& tipFlashImageView() const { return *tipFlashImageView_; }
  CustomScreenSaverButton& showScreenSaverbutton() const { return *showScreenSaverbutton_; }
  ScreenSaverBackView& backGroundView() const { return *backGroundView_; }
  ScreenSaverBreathView& breathView() const { return *breathView_; }
  ScreenSaverTimeView& timeView() const { return *timeView_; }
  ScreenSafeAlarmClockView& alarmClockView() const { return *alarmClockView_; }
  NightScreenWeatherLine& weatherView() const { return *weatherView_; }
  NotificationCenterView& messageCenterView() const { return *messageCenterView_; }
  ChargingGuideView& guideView() const { return *guideView_; }
  platform::View& shadeView() const { return *shadeView_; }
  platform::View& showView() const { return *showView_; }
  ScreenSafeButtonView& button(const char* name) const;
  // The prompt line of the alarm-sound switch (sound_switch_view.h), made on first use and shown
  // over the night screen only while it fades in and out (0.5 s each way).
  platform::Label& debug();
  void makeDebugLabelAppera();
  void makeDebugLabelDisappera();
  bool isAnimation() const { return isAnimation_; }
  bool isAnimationTimerRunning() const { return myTimer_.isRunning(); }
  bool isPercentTimerRunning() const { return timerUpdate_.isRunning(); }
  float currentShadeAlpha() const { return fCurrentAlpha_; }

 private:
  void buildTipBlock();
  void buildLines();
  void buildButtons();
  void observeNotifications();
  std::shared_ptr<ScreenSafeButtonView> addButton(const platform::Rect& frame, void (TotalScreen::*action)());
  void _setAlpha(float alpha);
  // The parts that fade out for a day/night change and back.
  void setItemsAlpha(double alpha, bool withBreathingLight);
  void relook();
  bool buttonsIgnored() const { return isAnimation_ || isClickScreenWhenDark_; }

  // Button actions.
  void goBackButtonClick();
  void goSettingButtonClick();
  void goAlarmSettingButtonClick();
  void goWeatherSettingButtonClick();
  void goMessageCenterButtonClick();
  void goChargingGuideButtonClick();
  void goChangeBackGroundButtonClick() {}

  void moveWithoutTarget(platform::Point point, platform::Point previous);

  std::shared_ptr<CustomScreenSaverButton> showScreenSaverbutton_;
  std::shared_ptr<platform::Label> percent_, remainTime_, chargingTip_;
  std::shared_ptr<platform::ImageView> tipFlashImageView_;
  std::shared_ptr<platform::Label> debug_;
  std::shared_ptr<platform::View> tipView_, showView_, shadeView_;
  std::shared_ptr<ScreenSaverBackView> backGroundView_;
  std::shared_ptr<ScreenSaverTimeView> timeView_;
  std::shared_ptr<ScreenSaverBreathView> breathView_;
  std::shared_ptr<ScreenSafeAlarmClockView> alarmClockView_;
  std::shared_ptr<NightScreenWeatherLine> weatherView_;
  std::shared_ptr<NotificationCenterView> messageCenterView_;
  std::shared_ptr<ChargingGuideView> guideView_;
  std::shared_ptr<ScreenSafeButtonView> btnGoWeather_, btnGoAlarm_, btnGoBack_, btnGoSetting_,
      btnGoChangeBackGround_, btnGoMessageCenter_, btnGoGuideView_;

  std::weak_ptr<platform::View> clickedView_;
  bool isClicked_ = false;
  bool isAnimation_ = false;
  bool isBlockScreen_ = false;
  bool bIsNeedAutoDark_ = false;
  bool isClickScreenWhenDark_ = false;
  bool bIsDay_ = false;
  float fCurrentAlpha_ = 0;
  platform::Point moveStartPoint_;
  platform::MemberTimer timerUpdate_;
  platform::MemberTimer myTimer_;
  std::function<void(const platform::Rect&)> frameObserver_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
