// Pictures of the settings screens for people to look at, in Chinese and in English: the settings
// page on the 3.5- and 4-inch screens, its end with the version row (a newer version known) and the charge-complete
// settings pushed over it. They go to gallery/settings_*_<language>.png under the folder the tests run in (the build
// folder under ctest). The checks stay on a few pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/widgets/page_controls.h"
#include "platform/device/device.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/user_defaults.h"
#include "plans/night/screen_safe_color.h"
#include "platform/services/mail_composer.h"
#include "platform/services/mail_composer_sheet.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/user_path.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "shell/setting_screens/setting_general_view_controller.h"
#include "shell/setting_screens/setting_view_controller.h"
#include "shell/setting_screens/settings_screens_test_support.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"

namespace {

class SettingsGallery : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    settings_testing::useLanguage(GetParam());
    platform::Locale::setCurrent(std::string(GetParam()) == "en" ? "en_US" : "zh_CN");
    UINavigationBar_Additions::initImageDictionary();
    CvnApp::currentApp().initialize();  // the version the last row shows
    CAppSetting::sharedInstance().setBAlertWhenChargeComplete(true);
    platform::UserDefaults::standard().setObject(platform::Value(true), SettingGeneralViewController::kAlarmInNightKey);
    CAppSetting::sharedInstance().setNewestAppVersion("99.0");
  }

  void useScreen(double height) {
    ASSERT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, height});
  }

  std::shared_ptr<SettingViewController> showSettings() {
    auto page = SettingViewController::create();
    navigation = std::make_shared<platform::NavigationController>(page);
    window = std::make_shared<platform::Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    platform::RunLoop::main().advanceBy(2);
    return page;
  }

  platform::Snapshot save(const std::string& name) {
    platform::RunLoop::main().advanceBy(2);
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ("settings_" + name + "_" + GetParam() + ".png")).string();
    EXPECT_TRUE(platform::renderScreenToPNG(path));
    return platform::snapshotScreen();
  }

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::NavigationController> navigation;
};

TEST_P(SettingsGallery, TheSettingsPageOnBothScreensAndTheChargeCompleteSettings) {
  for (double height : {480.0, 568.0}) {
    useScreen(height);
    showSettings();
    platform::Snapshot page = save(std::string("page_") + (height > 480 ? "568" : "480"));
    EXPECT_EQ(page.height(), height * 2);
    // The slate background shows at the left edge of the screen's foot.
    const platform::Rgba8 slate = page.at({2, height - 2});
    EXPECT_NEAR(slate.red, 48, 6);
  }
  auto settings = showSettings();
  platform::TableView& table = *settings->tableView();
  table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.bounds().size.height)});
  save("page_end");
  settings->onAction_ChargeComplete();
  platform::Snapshot general = save("charge_complete");
  EXPECT_EQ(general.height(), 568 * 2);
}

// The night-screen settings opened from the settings page, and the theme change's overlay over the
// theme list while the new theme goes on.
TEST_P(SettingsGallery, TheNightSettingsAndTheThemeChangeOverlay) {
  ScreenSafeColor::sharedInstance().changeHueToKey("ss.color.green");
  for (double height : {480.0, 568.0}) {
    const std::string size = height > 480 ? "568" : "480";
    useScreen(height);
    auto settings = showSettings();
    settings->onAction_ScreenSaverPlugs();
    save("night_settings_" + size);
    EXPECT_TRUE(std::dynamic_pointer_cast<ScreenSafeSettingView>(navigation->topViewController()));
    settings->userSelectCancel();
    platform::RunLoop::main().advanceBy(1);
    settings->intoSelectedScreenSafeColor();
    platform::RunLoop::main().advanceBy(2);
    auto themes = std::dynamic_pointer_cast<ScreenSafeSettingSelectTableViewController>(navigation->topViewController());
    ASSERT_TRUE(themes);
    settings->tableControllerUserSelectedKey(*themes, height > 480 ? "ss.color.orange" : "ss.color.blue", false);
    platform::RunLoop::main().advanceBy(0.05);
    const std::string path = platform::testing::galleryPicturePath("settings_theme_overlay_" + size + "_" + GetParam() + ".png");
    EXPECT_TRUE(platform::renderScreenToPNG(path));
    EXPECT_TRUE(platform::ProgressHUD::HUDForView(*navigation->view()));
    platform::RunLoop::main().advanceBy(2);
  }
}

// The feedback mail's sheet and the store's page the rate row opens, over the settings.
TEST_P(SettingsGallery, TheFeedbackMailSheetAndTheStorePage) {
  platform::MailComposer::setCanSendMail(true);
  ASSERT_TRUE(CvnApp::currentApp().initialize()) << "as the launch does: the application knows its store id";
  for (double height : {480.0, 568.0}) {
    const std::string size = height > 480 ? "568" : "480";
    useScreen(height);
    auto settings = showSettings();
    settings->onAction_FeedBack();
    save("mail_sheet_" + size);
    std::shared_ptr<platform::MailComposer> mail = platform::MailComposer::presented();
    ASSERT_TRUE(mail && mail->sheet());
    mail->finish(platform::MailComposeResult::Cancelled);
    platform::RunLoop::main().advanceBy(1);
    settings->onAction_WriteReview();
    save("store_page_" + size);
    platform::testing::UserPath person;
    person.tap(platform::localizedString("store_sheet_write_review"));
    person.type("Keeps my old phone going.");
    save("store_review_" + size);
    person.tap(platform::localizedString("store_sheet_done"));
    platform::RunLoop::main().advanceBy(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsGallery, ::testing::Values("zh-Hans", "en"));

}  // namespace
