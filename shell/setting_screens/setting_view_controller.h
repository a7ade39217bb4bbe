#pragma once
// The settings page ("setting"): a table of sections made once from row descriptions (see
// SettingViewHelper), whose rows name the operations below. Its rows open the charge-complete
// settings, the introduction, the agreement's text and the share settings; the weather page comes
// through weather_settings_page_port.h. Switch rows read the settings store each time their cell is made;
// statistics are reported when the user acts, never when a cell is made, so scrolling adds no
// counts.
//
// A switch operation takes (the switch, refresh): refresh sets the switch from the stored value;
// otherwise the switch's new state is stored and its side effects run. Main thread only.

#include <memory>
#include <string>

#include "appearance/skins/skin_view_controller.h"
#include "messages/share/share_data.h"
#include "plans/night/screen_safe_lock_time_view_controller.h"
#include "plans/night/screen_safe_setting_select_table_view_controller.h"
#include "plans/night/screen_safe_setting_view.h"
#include "shell/intro/jump_to_we_chat_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/services/mail_composer.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/k_view_controller_protocol.h"

class ListUI_Switch;
class NewIntroductionViewController;

namespace platform {
class ImageView;
}

class SettingViewController : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::MailComposerDelegate,
                              public platform::AlertViewDelegate,
                              public AnimationWarningViewDelegate,
                              public ScreenSafeLockTimeViewControllerDelegate,
                              public ScreenSafeSettingViewDelegate,
                              public ScreenSafeSettingSelectTableViewControllerDelegate,
                              public SkinViewControllerDelegate,
                              public KViewControllerProtocol {
 public:
  static constexpr const char* kPageName = "setting";
  static constexpr double kRowHeight = 41;
  static constexpr double kHeaderHeight = 30;
  static constexpr int kMailSentAlertTag = 9999;
  static constexpr const char* kFeedbackMailbox = "feedback@corvane.com";
  // Where offers of help with the translations go.
  static constexpr const char* kLocalizationMailbox = "translate@corvane.com";
  static constexpr const char* kStoreHost = "itunes.apple.com";
  static constexpr const char* kWeChatAccount = "corvane";
  static constexpr const char* kFocusTapCountKey = "keyCountFocusTap";
  // YES from each launch until the follow row is first touched.
  static constexpr const char* kShowNewOnWechatKey = "showNewOnWechat";
  static constexpr const char* kAlarmClockEnableKey = "General.alarmClock.enable";
  static constexpr double kThemeChangeDelay = 0.1;

  static std::shared_ptr<SettingViewController> create();
  SettingViewController();
  ~SettingViewController() override;

  std::string name() const override { return kPageName; }
  std::string getRecordUsingName() const { return kPageName; }
  std::shared_ptr<KTabBarItem> customTabBarItem() override;

  const platform::Array& arrayListUI() const { return arrayListUI_; }
  // A row put in shows at the table's next reload.
  platform::Array& arrayListUI() { return arrayListUI_; }
  // The "new" badge of the follow row, made with the page; the first touch of a row whose action is
  // "onAttentionWeiXin" after a launch hides it and takes it out of its view. No row of this list
  // has that action.
  const std::shared_ptr<platform::ImageView>& ivNew() const { return ivNew_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<NewIntroductionViewController>& introduction() const { return uiBigImageView_; }

  // --- Row operations ---
  void onAction_ChargeComplete();
  void onAction_NoInterrupt(ListUI_Switch& sender, bool refresh);
  void onAction_isOpenWhenCharging(ListUI_Switch& sender, bool refresh);
  std::string onAction_getScreenSafeLockTime();
  void intoSelectedTimeLockScreen();
  // The night screen's lock-time page, pushed by the row above, answers here.
  void userCancelSelectedLockTime() override { popBack(); }
  void userSelectedLockTime() override;
  std::string onAction_getWeatherEnable();
  void intoSelectedWeatherSetting();
  void onAction_introductView();
  void onAction_FeedBack();
  // No row reaches it: a mail to the translation mailbox, subject "helpus_title", empty body.
  void onAction_HelpLocalization();
  void onAction_WriteReview();
  void onAction_ShareSetting();
  // No row reaches it: shares a word about the application through the share kit, once the string
  // table names at least one share target ("share_number", "share_to_title%d", "share_to_url%d").
  void onAction_SharesWithFriends();
  const platform::Array& arrayShareAppTo() const { return arrayShareAppTo_; }
  // The data of the last share handed to the share kit; null before the first.
  const std::shared_ptr<CvnShareData>& shareData() const { return shareData_; }
  void onAction_EULA();
  void onOpenNewVersionUrl();
  // Pages no row opens: the general settings in their system form, the usable-time list editor and
  // the alert sound chooser.
  void onAction_General();
  void onAction_StateList();
  void onAction_AlertSoundSelect();
  // The night-screen settings in their settings-page form; saving or cancelling there pops back.
  void onAction_ScreenSaverPlugs();
  void userSelectSave() override { popBack(); }
  void userSelectCancel() override { popBack(); }
  // The alert-sound switch: stores the setting, then shows or hides the sound chooser's row.
  void onAction_bAlarmBySound(ListUI_Switch& sender, bool refresh);
  // Keeps the sound chooser's row right after the first section's alert-sound row while alerts
  // sound, and takes it away otherwise (see SettingViewHelper::syncAlarmSoundRow). Runs before each
  // appearance.
  void refreshAlarmBySound();
  // The night screen's colour themes, one to pick. A new theme is put on behind a progress overlay
  // that stays for the 0.1 s the change takes.
  void intoSelectedScreenSafeColor();
  void userCancel() override { popBack(); }
  void tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController& list, const std::string& key,
                                      bool isSave) override;
  std::string onAction_getScreenSafeThemeTitle() const;
  // "General.alarmClock.enable" as the on or off word.
  std::string onAction_getAlarmClockEnable() const;
  // The app-recommendation cell and its height (0 without one); no row of this list has one.
  std::shared_ptr<platform::TableViewCell> onAction_AppRecommend_Create(const std::string& text);
  platform::Value onAction_AppRecommend_GetHeigth() const;
  // Enables the right navigation button's own view, once what it waits for is done.
  void delayEnableButton();
  // The skin list, made once and presented modally in its own navigation bar 0.2 s later (one
  // presentation at a time); it closes itself through skinViewControllerWillDissmiss.
  void onAction_ChangeSkin();
  void skinViewControllerWillDissmiss(SkinViewController& screen) override;
  const std::shared_ptr<SkinViewController>& skinViewController() const { return skinViewController_; }
  // Follow the product on WeChat: the follow page on the first three uses after a launch, the
  // warning banner from the fourth on.
  void onAttentionWeiXin();
  void animationWarningDidFinished() override;

  // The feedback mail: subject and body as sent.
  std::string feedbackSubject() const;
  std::string feedbackBody() const;

  // What the pages it opened answer.
  void popBack();
  void userCancelInWeatherSetting() { popBack(); }
  void userChangeWeatherConfig();
  void mailComposerDidFinish(platform::MailComposer& composer, platform::MailComposeResult result,
                             const std::string& error) override;
  void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

  // --- Table ---
  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  double heightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& table, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  void buildList();
  void configureValueRow(platform::TableViewCell& cell, const platform::Value& row);
  void runSwitchAction(const std::string& action, ListUI_Switch& sender, bool refresh);
  std::string runTextAction(const std::string& action);
  void runAction(const std::string& action);
  void push(std::shared_ptr<platform::ViewController> page);
  void displayMailComposerSheet(const std::string& address, const std::string& subject, const std::string& body);
  void skinDidChange();
  void clearWeChatNewBadge(const std::string& action);

  platform::Array arrayListUI_;
  platform::Array arrayShareAppTo_;  // made on the first share
  std::shared_ptr<CvnShareData> shareData_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<NewIntroductionViewController> uiBigImageView_;
  std::shared_ptr<platform::ImageView> ivNew_;
  std::shared_ptr<platform::MailComposer> composer_;
  std::shared_ptr<SkinViewController> skinViewController_;
  std::shared_ptr<platform::TableViewCell> cellAppRecommend_;  // no row of this list makes one
  bool isSkinPresented_ = false;
  platform::ScopedObservation skinObservation_;  // ends with the page
};
