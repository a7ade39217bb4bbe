// Pictures of the user agreement with real pages, for people to look at: the first-run agreement
// screen in the three languages it exists in, and the settings' agreement screen in its two, on the
// 4-inch and the 3.5-inch screens. They go to gallery/eula_*.png under the folder the tests run in;
// the checks stay on the page's text and a few pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/host/web_engine_process.h"
#include "platform/testing/settle.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"
#include "shell/intro/eula_view_controllers.h"

namespace {

struct EulaLanguage {
  const char* language;
  const char* heading;  // the agreement's heading, as its page says it
};

class EulaGallery : public ::testing::TestWithParam<EulaLanguage> {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({GetParam().language});
    platform::dropLocalizedStringCache();
    // Nothing a page asks for leaves the machine.
    platform::WebEngineProcess::install({.program = {}, .proxy = "http://127.0.0.1:9", .idleSeconds = 10});
  }

  void showOn(double height, const std::shared_ptr<platform::View>& content) {
    EXPECT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, height});
    window_ = std::make_shared<platform::Window>();
    window_->makeKeyAndVisible();
    content->setFrame(platform::Rect(0, 20, 320, height - 20));
    window_->addSubview(content);
  }

  // Waits for the page, then lets the screen's own animations end.
  static void waitForPage(platform::WebView& web) {
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_FALSE(web.isLoading());
    EXPECT_FALSE(web.request().url.empty());
    EXPECT_TRUE(platform::testing::settleFor(1));
  }

  platform::Snapshot save(const std::string& name) {
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::renderScreenToPNG((folder / ("eula_" + name + "_" + GetParam().language + ".png")).string()));
    return platform::snapshotScreen();
  }

  std::shared_ptr<platform::Window> window_;
};

TEST_P(EulaGallery, TheFirstRunAgreementShowsItsText) {
  for (double height : {568.0, 480.0}) {
    auto page = IntroductionEulaViewController::create();
    page->view()->setFrame(platform::Rect(0, 0, 320, height - 20));
    showOn(height, page->view());
    platform::WebView& web = *page->webView();
    ASSERT_TRUE(web.hasEngine());
    waitForPage(web);
    EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.querySelector('h2').textContent"),
              GetParam().heading);
    platform::Snapshot shot = save("intro_" + std::to_string(static_cast<int>(height)));
    // The agreement's heading is drawn dark on the page's white.
    bool dark = false;
    for (double x = 10; x < 200 && !dark; x += 1) dark = shot.at({x, 20 + 44 + 30}).red < 100;
    EXPECT_TRUE(dark) << height;
  }
}

TEST_P(EulaGallery, TheSettingsAgreementShowsItsTextInChinese) {
  const bool english = std::string(GetParam().language) == "en";
  for (double height : {568.0, 480.0}) {
    auto page = EULAViewController::create();
    auto navigation = std::make_shared<platform::NavigationController>(page);
    showOn(height, navigation->view());
    platform::WebView& web = *page->webView();
    if (english) {
      // The settings have the agreement in Chinese only: nothing is loaded.
      ASSERT_TRUE(platform::testing::settle());
      EXPECT_EQ(web.request().url, "");
      continue;
    }
    waitForPage(web);
    EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.querySelector('h2').textContent"),
              GetParam().heading);
    save("settings_" + std::to_string(static_cast<int>(height)));
  }
}

std::string languageName(const ::testing::TestParamInfo<EulaLanguage>& info) {
  std::string name = info.param.language;
  std::erase(name, '-');
  return name;
}

// A suite (a ctest entry) a language: each starts its own web engine, and they run side by side.
INSTANTIATE_TEST_SUITE_P(SimplifiedChinese, EulaGallery, ::testing::Values(EulaLanguage{"zh-Hans", "用户使用许可协议"}),
                         languageName);
INSTANTIATE_TEST_SUITE_P(TraditionalChinese, EulaGallery, ::testing::Values(EulaLanguage{"zh-Hant", "用戶使用許可協議"}),
                         languageName);
INSTANTIATE_TEST_SUITE_P(English, EulaGallery, ::testing::Values(EulaLanguage{"en", "Licence Agreement"}), languageName);

}  // namespace
