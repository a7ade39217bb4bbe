#pragma once
// The charging history page ("history"): the charge records of the history store as a month
// calendar. Three month grids live in a three-page pager, so the user swipes or taps the arrows from
// month to month; under the calendar three buttons show how many of the month's charges were full
// cycles ("good"), normal charges and overcharges ("bad"), and a tip line shows a general tip or,
// for 3 s after a button is tapped, that kind's tip while the grid animates that kind's rings.
//
// Month counts are cached for every month but the current one, for as long as the screen lives.
// The day marks of a month are read with one query of the store per month shown.
//
// Main thread only. Made with std::make_shared.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battery/core/battery_charging_observer.h"
#include "battery/core/charging_history_updater.h"
#include "battery/history/calendar_form_scroll_view.h"
#include "battery/history/history_calendar_form.h"
#include "battery/history/history_month_info.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/k_view_controller_protocol.h"

class KTabBarItem;

class HistoryViewController : public platform::ViewController,
                              public KViewControllerProtocol,
                              public BatteryChargingObserver,
                              public HistoryCalendarFormDelegate,
                              public ChargingHistoryUpdaterDelegate,
                              public CalendarFormScrollViewDelegate,
                              public CalendarFormScrollViewDatasource,
                              public platform::GestureRecognizerDelegate {
 public:
  static constexpr const char* kPageName = "history";
  static constexpr int kButtonFullCycleTag = 8000;
  static constexpr int kButtonNormalTag = 8001;
  static constexpr int kButtonOverChargingTag = 8002;
  static constexpr int kWeekdayLabelFirstTag = 200;
  static constexpr double kTipSeconds = 3.0;

  HistoryViewController();
  ~HistoryViewController() override;

  // --- Page -----------------------------------------------------------------------------------
  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::string name() const override { return kPageName; }
  std::string getRecordUsingName() const { return kPageName; }

  // --- View life ------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidUnload() override;
  void swipeRight();

  // --- Month display --------------------------------------------------------------------------
  void delayLoadingDate();
  // Gives the grid of the page the date's month and its neighbours the months around it.
  void updateCalendar(platform::Date date, int page);
  // The month title, and the second grid alone moved to the date's month.
  void updateCalendar(platform::Date date);
  // A copy of the picture with the history arrow ("history_arrow.png") drawn over its top left.
  static std::shared_ptr<platform::Image> composeImage(const platform::Image& image);
  void updateMonthInfo(platform::Date date);
  HistoryMonthCounts calulateMonthInfo(platform::Date date);

  // --- Pager ----------------------------------------------------------------------------------
  int numberOfPages() override { return 3; }
  std::shared_ptr<platform::View> pageAtIndex(int index) override;
  void didScrollToLeft() override;
  void didScrollToRight() override;

  // --- Month grids ----------------------------------------------------------------------------
  int getCycleModeForDay(platform::Date day) override;
  bool bRetIsCycle(platform::Date day, int type) override;
  int getOneCycleModeForDay(int type) override;
  void didCloseChargingHistoryDelegate(const platform::Value& mode) override;

  // --- Observers ------------------------------------------------------------------------------
  void chargingHistoryUpdaterDidChange(ChargingHistoryUpdater& updater) override;
  void onChargingStateChange(BatteryCharging& machine, ChargingState currentState, ChargingState newState) override;
  void onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState) override {}
  void onBatteryLevelChange(BatteryCharging&, float, float) override {}

  // --- Buttons, tips and the swipe --------------------------------------------------------------
  void onButtonLeftArrow();
  void onButtonRightArrow();
  void onButtonFullCycle(platform::Button& sender);
  void onButtonNormal(platform::Button& sender);
  void onButtonOverCharging(platform::Button& sender);
  // From the tip timer with the tapped button's tag, or with none from the arrows.
  void resetChargingTip(std::optional<int> tag);
  void resetButtonStatus(int tag);
  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
  // The swipe back takes no touch that begins on the calendar, whose own swipes turn the month.
  bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) override;
  void invalidateAllTimer();
  // Stops the charge-information timer, which no operation arms.
  void _invalidate() { timerUpdateChargeInfo_.stop(); }
  // The design's second form of the month update: it does nothing; the arrows call it.
  void updateCalendar2(platform::Date /*date*/, bool /*left*/) {}

  // --- What the screen shows --------------------------------------------------------------------
  platform::Date dateCalender() const { return dateCalender_; }
  int currentPage() const { return nCurrentPage_; }
  const std::array<std::shared_ptr<HistoryCalendarForm>, 3>& calendarForms() const { return aryCalendarForms_; }
  const std::shared_ptr<CalendarFormScrollView>& scrollFormView() const { return svForm_; }
  const HistoryMonthInfoCache& monthInfoCache() const { return dictMonthInfoCache_; }
  platform::Label& labelCalendarFormTitle() const { return *labelCalendarFormTitle_; }
  platform::Label& labelTip() const { return *labelTip_; }
  platform::Label& labelCountFullCycle() const { return *labelCountFullCycle_; }
  platform::Label& labelCountNormalCharging() const { return *labelCountNormalCharging_; }
  platform::Label& labelCountOverCharging() const { return *labelCountOverCharging_; }
  const std::shared_ptr<platform::Button>& buttonFullCycle() const { return buttonFullCycle_; }
  const std::shared_ptr<platform::Button>& buttonNormalCharging() const { return buttonNormalCharging_; }
  const std::shared_ptr<platform::Button>& buttonOverCharging() const { return buttonOverCharging_; }
  const std::shared_ptr<platform::Button>& tempButton() const { return tempButton_; }
  platform::Button& leftArrowButton() const { return *leftArrowButton_; }
  platform::Button& rightArrowButton() const { return *rightArrowButton_; }
  platform::View& viewCalendar() const { return *viewCalendar_; }
  bool isTipShowing() const { return bRetButtonOnClick_; }

 private:
  enum class GestureType : int { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

  // history_view_controller_layout.cpp
  void buildStaticViews();
  void applySkinColors();
  void configWeekdayLabels();
  void configScrollFormView();
  void configButtonsGroup();
  std::shared_ptr<platform::Button> makeTypeButton(int tag, const std::shared_ptr<platform::Label>& count,
                                                   const std::shared_ptr<platform::Label>& name);

  // history_view_controller_input.cpp
  void onTypeButton(platform::Button& sender, int mode, const char* tipKey);
  void recordTap(const char* logName, const char* action, const char* funcName);
  std::shared_ptr<platform::Button> buttonOfTag(int tag) const;
  void endTip(std::optional<int> tag, bool fromTimer);
  bool touchInsideCalendar(const platform::TouchSet& touches, platform::Point* where) const;

  void notificationHandler();
  void scheduleDelayLoadingDate();
  void turnMonth(int months);
  HistoryCalendarForm* calendarFormOfButtons() const;

  platform::Calendar calendar_;
  platform::Point gestureStartPoint_;
  bool bGestureValid_ = false;
  GestureType gestureType_ = GestureType::None;
  HistoryMonthInfoCache dictMonthInfoCache_;
  // The day marks of each month read for the refresh under way, by the month's first day.
  std::map<platform::Date, std::vector<int>> monthModes_;
  bool bRetButtonOnClick_ = false;
  std::shared_ptr<HistoryCalendarForm> form1_, form2_, form3_;
  std::array<std::shared_ptr<HistoryCalendarForm>, 3> aryCalendarForms_;
  platform::MemberTimer timerResetTip_;
  platform::MemberTimer timerResetButtonStatus_;
  platform::MemberTimer timerUpdateChargeInfo_;
  std::shared_ptr<CalendarFormScrollView> svForm_;
  int nCurrentPage_ = 0;
  std::shared_ptr<platform::View> vButtonsGroup_;
  std::shared_ptr<platform::ImageView> vLine_;
  platform::Date dateCalender_;
  std::shared_ptr<platform::Button> tempButton_;

  std::shared_ptr<platform::Label> labelCountFullCycle_, labelCountNormalCharging_, labelCountOverCharging_;
  std::shared_ptr<platform::Label> labelTextFullCycle_, labelTextNormalCharging_, labelTextOverCharging_;
  std::shared_ptr<platform::Label> labelTip_;
  std::shared_ptr<platform::Label> labelCalendarFormTitle_;
  std::shared_ptr<platform::Button> buttonFullCycle_, buttonNormalCharging_, buttonOverCharging_;
  std::shared_ptr<platform::Button> leftArrowButton_, rightArrowButton_;
  std::shared_ptr<platform::View> viewCalendar_;
  std::array<std::shared_ptr<platform::Label>, 7> weekdayLabels_;
  std::shared_ptr<platform::ImageView> calenderBgView_;
  // The updater's registration, while the view is loaded and shown; ends with the screen.
  platform::ScopedObservation historyObservation_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
