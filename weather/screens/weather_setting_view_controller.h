#pragma once
// The weather settings: the weather switch, and while it is on the located or chosen city, the
// temperature unit and a refresh now. Every change goes to the weather facade; the screen keeps no
// settings of its own. The opener's index (0 home tab, 1 night screen over its weather screen,
// 2 settings page, 3 weather screen, 4 night-screen settings) decides only what backing out does
// while the weather is off. Leaving after a change tells the delegate and, in a simplified Chinese
// interface, sends the push registration again (kept for the next leave without network).
//
// Main thread only. Make it with create(); it hears the facade for as long as it lives.

#include <functional>
#include <memory>
#include <string>

#include "plans/night/screen_safe_setting_select_table_view_controller.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_search_city_view_controller.h"
#include "weather/screens/weather_setting_delegate.h"

class ListUI_Switch;

namespace platform {
class Label;
}  // namespace platform

class WeatherSettingViewController final : public platform::ViewController,
                                           public platform::TableViewDataSource,
                                           public platform::TableViewDelegate,
                                           public weather::WeatherSyncAdapterDelegate,
                                           public ScreenSafeSettingSelectTableViewControllerDelegate,
                                           public WeatherSearchCityViewControllerDelegate {
 public:
  static constexpr double kEnableDelay = 0.3;
  static constexpr double kReloadDelay = 0.5;
  static constexpr double kTouchPause = 0.8;
  static constexpr double kFooterDelay = 1.0;
  // Where the settings are opened from (`fatherIndex`).
  static constexpr int kFromNightScreen = 1;
  static constexpr int kFromSettingsPage = 2;
  static constexpr int kFromWeatherScreen = 3;
  static constexpr int kFromNightSettings = 4;

  static std::shared_ptr<WeatherSettingViewController> create(int fatherIndex);
  explicit WeatherSettingViewController(int fatherIndex);
  ~WeatherSettingViewController() override;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void whenBackButtonPressed();

  // Switch rows: with `query` they only show the facade's state.
  void onAction_bWeatherEnable(ListUI_Switch& sender, bool query);
  void onAction_bNeedLocation(ListUI_Switch& sender, bool query);
  // The bad-weather push switch; no row of the list has it.
  void onAction_bRemoteNotification(ListUI_Switch& sender, bool query);
  std::string onAction_getCityName() const;
  std::string onAction_getWeatherUnit() const;
  std::string onAction_getRefreshinfo();
  void onAction_getSelectedCity();
  void onAction_getSelectedWeatherUnit();
  void onAction_getSelectedWeatherRefresh();
  void enableLocation();
  void configFooterText();
  static bool hasWeatherPush();
  void didReportWeatherRemotePushChanged();

  // From the facade, which relays an error as status 5 and a check result as status 4 first.
  void weatherManagerWeatherStatusChange(weather::WeatherSyncAdapter&, int status) override;
  void weatherManagerError(weather::WeatherSyncAdapter&, int error) override;
  void userCancel() override;
  void tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController& list, const std::string& key,
                                      bool isSave) override;
  void userCancelWeatherSearch() override;
  void userSelectedCityInfo() override;

  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  double heightForHeaderInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& table, int section) override;

  void setDelegate(std::weak_ptr<WeatherSettingViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // For openers that are not screens of their own: a listener the screen keeps, made of the two
  // calls (either may be empty).
  void setListener(std::function<void()> cancelled, std::function<void()> changed);
  void setFatherFatherIndex(int index) { fatherFatherIndex_ = index; }
  int fatherIndex() const { return fatherIndex_; }
  int wStatus() const { return wStatus_; }
  bool bIsRefresh() const { return bIsRefresh_; }
  bool isReport() const { return isReport_; }
  bool bIsChangeConfig() const { return bIsChangeConfig_; }
  platform::TableView& tableView() const { return *tableView_; }
  platform::Label& footerLabel() const { return *footerLabel_; }
  ListUI_Switch* weatherSwitch() const { return sWeatherEnable_.get(); }

 private:
  void initWeatherSettingList();
  void configureSwitchRow(platform::TableViewCell& cell, const platform::Value& row);
  // Turns the weather switch on (animated) as the screen's own change, not the user's flip.
  void showWeatherSwitchOn();
  void runSwitchAction(const std::string& action, ListUI_Switch& sender, bool query);
  std::string valueText(const std::string& action);
  void runSelectedAction(const std::string& action);
  void after(const char* name, double delay, std::function<void()> step);
  void pushChild(std::shared_ptr<platform::ViewController> child);
  void popChild();

  int fatherIndex_ = 0;
  int fatherFatherIndex_ = 0;
  std::weak_ptr<WeatherSettingViewControllerDelegate> delegate_;
  std::shared_ptr<WeatherSettingViewControllerDelegate> ownedListener_;
  bool bIsChangeConfig_ = false;
  bool isReport_ = false;
  bool bIsPushView_ = false;
  bool bIsRefresh_ = false;
  int wStatus_ = 0;
  std::shared_ptr<ListUI_Switch> sWeatherEnable_;
  std::shared_ptr<platform::Label> footerLabel_;
  std::shared_ptr<platform::TableView> tableView_;
  platform::Array arrayList_;
};
