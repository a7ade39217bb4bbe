/*
 * Checks the shared helpers by putting the platform in a known state, calling a helper and
 * comparing its answer or the effect it leaves. That state is global (device profile, preferred
 * language, time zone, screen bounds, installed schemes, the two ports), so a test sets what it
 * depends on before the call. Opened links and presented pages are read back from UrlOpener and
 * StoreProductPage; the store page tests drain the main run loop before looking. Table-driven
 * tests put the input in the failure message, since one loop covers several cases.
 */
#include "common/helpers/common.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/helpers/keeps_own_fonts.h"
#include "common/helpers/language_check.h"
#include "common/ports/jail_break_edition_port.h"
#include "common/ports/product_page_port.h"
#include "platform/device/device.h"
#include "platform/device/network_interfaces.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/store_product_page.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Value;

// Replaces the whole profile rather than one field, so an omitted argument falls back to its
// default: a test that passes only a model gets system 7.0.4 on a device that is not jailbroken.
void useDevice(std::string model, std::string systemVersion = "7.0.4", bool jailbroken = false) {
  platform::DeviceProfile profile;
  profile.modelIdentifier = std::move(model);
  profile.model = "iPhone";
  profile.systemVersion = std::move(systemVersion);
  profile.jailbroken = jailbroken;
  platform::Device::setProfile(profile);
}

// The list gets a single entry, so no second preferred language can supply an answer when the
// first one matches nothing.
void useLanguage(const std::string& language) { platform::Languages::setPreferred({language}); }

// The networking layer's side of the edition: a fixed page and switch.
class FixedEdition final : public JailBreakEditionPort {
 public:
  // The two values serve different tests: those about the recommendation pass an empty page and
  // vary the switch, while the download test passes a page with the switch off.
  FixedEdition(std::string page, bool switchOn) : page_(std::move(page)), switchOn_(switchOn) {}
  std::string remoteInstallPageURL() const override { return page_; }
  bool isRecommendSwitchOn() const override { return switchOn_; }

 private:
  std::string page_;
  bool switchOn_;
};

// A presenter that notes each page it is asked for.
class RecordingProductPages final : public ProductPagePort {
 public:
  // Only a reference is kept, so the caller's list must outlive every call to present. The test
  // reads that list directly after the port has been given the presenter.
  explicit RecordingProductPages(std::vector<std::string>& calls) : calls_(calls) {}
  bool present(std::uint64_t id, platform::StoreProductPageDelegate* delegate, bool dismissOnBackground,
               bool hideTabBar, bool autoDismiss) override {
    // The id comes first, then one word for each argument that is set, in a fixed order. Id 78
    // with no delegate, both dismissals on and the tab bar left alone gives "78 background auto".
    calls_.push_back(std::to_string(id) + (delegate ? " delegate" : "") + (dismissOnBackground ? " background" : "") +
                     (hideTabBar ? " hide" : "") + (autoDismiss ? " auto" : ""));
    return true;
  }

 private:
  std::vector<std::string>& calls_;
};

// --- Language pack ----------------------------------------------------------------------------------

TEST(CommonTest, LanguagePackPicksByIndexListThenLanguageThenDefault) {
  const Value full = Value::dictionary({{"zh-Hans", "first"}, {"en", "second"}, {"default", "third"}});
  const Value twOnly = Value::dictionary({{"zh-Hant", "tw"}, {"default", "d"}});
  // The index list is walked first, and a key wins when it begins the language and has text in the
  // pack: "en" begins "en-GB" and gives "second". If no key wins, the whole language is looked up
  // as a key, which is how a nil list gives "G" for "en-GB" while the list with "en" gives "E".
  // Then comes "default", and without one the result is empty.
  struct Case {
    Value pack;
    Value indexes;
    const char* language;
    const char* expected;
  } cases[] = {
      {full, Value::array({"zh-Hans", "en"}), "zh-Hans", "first"},
      {full, Value::array({"zh-Hans", "en"}), "en-GB", "second"},
      {full, Value::array({"zh-Hans", "en"}), "ja", "third"},
      // A key that begins the language but has no text does not stop the walk.
      {twOnly, Value::array({"zh"}), "zh-Hant", "tw"},
      {Value::dictionary({{"default", "d"}}), Value::array({"zh"}), "zh-Hant", "d"},
      {Value::dictionary({{"en", "E"}, {"en-GB", "G"}}), Value::array({"en"}), "en-GB", "E"},
      {Value::dictionary({{"en", "E"}, {"en-GB", "G"}}), Value(), "en-GB", "G"},
      {Value::dictionary({{"zh", "Z"}}), Value::array({}), "zh-Hans", ""},
      {Value(), Value::array({"en"}), "en", ""},
      // The prefix test is case-sensitive, and an empty key begins nothing.
      {Value::dictionary({{"ZH-Hans", "X"}, {"default", "d"}}), Value::array({"ZH-Hans"}), "zh-Hans", "d"},
      {Value::dictionary({{"", "empty"}, {"default", "d"}}), Value::array({""}), "en", "d"},
      // An empty text counts as present; a number is no text.
      {Value::dictionary({{"en", ""}, {"default", "d"}}), Value::array({"en"}), "en", ""},
      {Value::dictionary({{"en", 5}, {"default", "d"}}), Value::array({"en", 7}), "en", "d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::findCurrentStringWithLanguagePack(c.pack, c.indexes, c.language), c.expected)
        << c.pack.description() << " " << c.indexes.description() << " " << c.language;
  }
  // The form without a language argument takes the current one, so the same pack and list now give
  // different texts as the preference changes.
  useLanguage("en-US");
  EXPECT_EQ(common::findCurrentStringWithLanguagePack(full, Value::array({"zh-Hans", "en"})), "second");
  useLanguage("ja");
  EXPECT_EQ(common::findCurrentStringWithLanguagePack(full, Value::array({"zh-Hans", "en"})), "third");
}

TEST(CommonTest, LanguageChecksReadTheCurrentLanguage) {
  // Region suffixes are not treated alike: "zh-Hans-CN" still counts as simplified Chinese and
  // "ja-JP" as Japanese, but "en-US" is not English here and "zh-HK" is not Chinese at all. A
  // change to a shared prefix test would break some of these rows.
  struct Case {
    const char* language;
    bool chinese, simplified, traditional, japanese, english;
  } cases[] = {
      {"zh-Hans", true, true, false, false, false},    {"zh-Hant", true, false, true, false, false},
      {"zh-Hans-CN", true, true, false, false, false}, {"zh-HK", false, false, false, false, false},
      {"ja", false, false, false, true, false},        {"ja-JP", false, false, false, true, false},
      {"en", false, false, false, false, true},        {"en-US", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    useLanguage(c.language);
    EXPECT_EQ(LanguageCheck::isChinese(), c.chinese) << c.language;
    EXPECT_EQ(LanguageCheck::isChineseInForeignVersion(), c.chinese) << c.language;
    EXPECT_EQ(LanguageCheck::isSimplifiedChinese(), c.simplified) << c.language;
    EXPECT_EQ(LanguageCheck::isTraditionalChinese(), c.traditional) << c.language;
    EXPECT_EQ(LanguageCheck::isJanpanese(), c.japanese) << c.language;
    // Expected to be false for every language in the table, "ja" included, so there is no column
    // for it.
    EXPECT_EQ(LanguageCheck::isJanpaneseInForeign(), false) << c.language;
    EXPECT_EQ(LanguageCheck::isEnglish(), c.english) << c.language;
  }
}

// --- Texts ------------------------------------------------------------------------------------------

TEST(CommonTest, DateTextIsLocalTimeInTheDefaultZone) {
  // An empty since1970 means that the text must give no date. The first row shows the zone at
  // work: 03:04:05 in Shanghai, eight hours ahead, is 19:04:05 UTC on the day before. Noon in New
  // York is 16:00 UTC in July but 17:00 in January.
  struct Case {
    const char* zone;
    Value text;
    std::optional<double> since1970;
  } cases[] = {
      {"Asia/Shanghai", "2014-01-02 03:04:05", 1388603045},
      {"Asia/Shanghai", "2040-06-01 00:00:00", 2222092800},  // past the 32-bit range of seconds
      {"America/New_York", "2014-07-01 12:00:00", 1404230400},  // daylight saving
      {"America/New_York", "2014-01-02 12:00:00", 1388682000},
      {"Asia/Shanghai", Value(), std::nullopt},
      {"Asia/Shanghai", 20140102, std::nullopt},
      {"Asia/Shanghai", "garbage", std::nullopt},
      {"Asia/Shanghai", "2014-13-01 00:00:00", std::nullopt},
      {"Asia/Shanghai", "2014-01-02", std::nullopt},
  };
  for (const Case& c : cases) {
    // The texts carry no zone of their own, so the default zone has to be in place before the
    // parse.
    platform::TimeZone::setDefault(*platform::TimeZone::named(c.zone));
    std::optional<platform::Date> date = common::dateFromString(c.text);
    // Stops the test on a mismatch, so that below, a date which is present always has an expected
    // value to dereference.
    ASSERT_EQ(date.has_value(), c.since1970.has_value()) << c.text.description();
    if (date) {
      EXPECT_EQ(date->since1970(), *c.since1970) << c.text.description();
    }
  }
}

TEST(CommonTest, JsonTokenAndAppName) {
  // A null inside the array stays an element of its own kind. It differs from nil, which is what
  // malformed text gives further down.
  EXPECT_EQ(common::jsonStringToDictionary(R"({"a":[1,null]})"),
            Value::dictionary({{"a", Value::array({1, Value::null()})}}));
  EXPECT_EQ(common::jsonStringToDictionary("[1]"), Value::array({1}));  // passed on unchecked
  for (const char* bad : {"", "{", "x", "{\"a\":}"}) EXPECT_TRUE(common::jsonStringToDictionary(bad).isNil()) << bad;

  // This must run before a token is stored, because the argument is returned only while the
  // defaults hold none. Afterwards the stored token wins over the same argument.
  EXPECT_EQ(common::deviceToken("none"), "none");
  platform::UserDefaults::standard().setObject("abc123", "General.DeviceToken");
  EXPECT_EQ(common::deviceToken("none"), "abc123");

  // The name follows the language at the time of the call, so two calls in one test give two
  // names.
  useLanguage("zh-Hans");
  EXPECT_EQ(common::localizedAppName(), Value("电池保养"));
  useLanguage("en");
  EXPECT_EQ(common::localizedAppName(), Value("Battery Care"));
}

// --- Versions and devices ---------------------------------------------------------------------------

TEST(CommonTest, SystemVersionThresholds) {
  // The version is compared as a number and not as text: "10.2" is later than 7 although "1" sorts
  // before "7". The "is" checks cover one major version, so "6.99" is still 6 and "8.0" is later
  // than 7 without being 7. An empty version satisfies none of them.
  struct Case {
    const char* version;
    bool later5, later6, later7, is6, is7;
  } cases[] = {
      {"7.0.4", true, true, true, false, true}, {"8.0", true, true, true, false, false},
      {"6.1.3", true, true, false, true, false}, {"6", true, true, false, true, false},
      {"5.1.1", true, false, false, false, false}, {"4.3.5", false, false, false, false, false},
      {"10.2", true, true, true, false, false}, {"6.99", true, true, false, true, false},
      {"", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // The model stays the same in all rows; only the system version changes, and the helpers must
    // pick up the new one on each pass.
    useDevice("iPhone5,2", c.version);
    EXPECT_EQ(common::isIos5Later(), c.later5) << c.version;
    EXPECT_EQ(common::isIos6Later(), c.later6) << c.version;
    EXPECT_EQ(common::isIos7Later(), c.later7) << c.version;
    EXPECT_EQ(common::isIos6(), c.is6) << c.version;
    EXPECT_EQ(common::isIos7(), c.is7) << c.version;
  }
}

TEST(CommonTest, FourInchScreenIsExactly640By1136Pixels) {
  // Bounds are in points, so 320 by 568 at two pixels a point makes 640 by 1136. The last row
  // swaps the sides and must fail: width and height are not interchangeable.
  struct Case {
    double width, height;
    bool fourInch;
  } cases[] = {{320, 568, true}, {320, 480, false}, {375, 667, false}, {568, 320, false}};
  for (const Case& c : cases) {
    platform::Screen::setMainBounds({c.width, c.height});
    EXPECT_EQ(common::isIphone5orTouch5(), c.fourInch) << c.width << "x" << c.height;
  }
}

// The model is read once for the process, so each model gets a test of its own.
class HighDeviceTest : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

// The profile has to be in place before the first call, since the model read then is the one that
// stays.
TEST_P(HighDeviceTest, OldestModelsAreNotHigh) {
  useDevice(GetParam().first);
  EXPECT_EQ(common::isHighDevice(), GetParam().second);
}

// "iPhone3,10" starts with the same characters as "iPhone3,1" but must count as high, which rules
// out matching the old models by such a prefix.
INSTANTIATE_TEST_SUITE_P(Models, HighDeviceTest,
                         ::testing::Values(std::pair{"iPhone1,1", false}, std::pair{"iPhone3,3", false},
                                           std::pair{"iPod4,1", false}, std::pair{"iPhone4,1", true},
                                           std::pair{"iPod5,1", true}, std::pair{"iPhone3,10", true}));

TEST(CommonTest, ScreenRectanglesAreReadOnceAndTruncatedAsIntegers) {
  // Fractional bounds are chosen so that truncation can be told from the stored value. These first
  // calls are also what fixes the rectangles for the rest of the test.
  platform::Screen::setMainBounds({320.75, 568.5});
  EXPECT_EQ(common::screenRect(), platform::Rect(0, 0, 320.75, 568.5));
  platform::Rect frame = common::frameRect();
  // The status bar takes 20 points off the top, and 568.5 - 20 leaves a height of 548.5.
  EXPECT_EQ(frame, platform::Rect(0, 20, 320.75, 548.5));

  // Both inputs change here, and the platform's own frame is checked to prove it. Without that
  // check, unchanged helper results could simply mean that the new bounds never took effect.
  platform::Application::shared().setStatusBarHidden(true);
  platform::Screen::setMainBounds({320, 480});
  EXPECT_EQ(platform::Screen::main().applicationFrame(), platform::Rect(0, 0, 320, 480));
  EXPECT_EQ(common::frameRect(), frame);
  EXPECT_EQ(common::screenRect(), platform::Rect(0, 0, 320.75, 568.5));
  // The single-value helpers drop the fraction of the kept rectangles: 320.75 becomes 320 and
  // 548.5 becomes 548, with no rounding up.
  EXPECT_EQ(common::screenWidth(), 320);
  EXPECT_EQ(common::screenHeight(), 568);
  EXPECT_EQ(common::frameLeft(), 0);
  EXPECT_EQ(common::frameTop(), 20);
  EXPECT_EQ(common::frameWidth(), 320);
  EXPECT_EQ(common::frameHeight(), 548);
}

// --- Store page -------------------------------------------------------------------------------------

class RecordingPageDelegate : public platform::StoreProductPageDelegate {
 public:
  void productPageDidFinish(platform::StoreProductPage& page) override { finished.push_back(page.itemId()); }
  std::vector<std::string> finished;
};

TEST(CommonTest, OwnAppOpensTheStoreAndOthersShowTheProductPage) {
  CvnApp::currentApp().initialize();
  std::uint64_t ownId = CvnApp::currentApp().appId();
  // Guards the comparison that follows: a zero id would not show that the app recognised itself.
  ASSERT_NE(ownId, 0u);
  common::ShowAppStoreViewWithAppId(ownId);
  // Opening and presenting may be queued on the main loop, so it is drained before the result is
  // looked at. The same applies after each later step.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs(),
            std::vector<std::string>{"itms-apps://itunes.apple.com/app/id" + std::to_string(ownId) + "?mt=8"});
  EXPECT_FALSE(platform::StoreProductPage::presented());

  // Declared before the page is shown and alive until the end of the test, because the page calls
  // it when it finishes.
  RecordingPageDelegate delegate;
  common::ShowAppStoreViewWithAppId(123, &delegate, false);
  platform::RunLoop::main().runUntilIdle();
  auto page = platform::StoreProductPage::presented();
  ASSERT_TRUE(page);  // nobody but the page's own keeper holds it
  EXPECT_EQ(page->itemId(), "123");
  // Closing the page must both clear the presented page and tell the delegate once, with the id as
  // text.
  page->pressDone();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(platform::StoreProductPage::presented());
  EXPECT_EQ(delegate.finished, std::vector<std::string>{"123"});
  // Still the one link from the app's own id, so the other app's page did not open the store as
  // well.
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), 1u);

  // From here on loading a product fails, and no page may be left on screen as a result.
  platform::StoreProductPage::setLoadsSucceed(false);
  common::ShowAppStoreViewWithAppId(456);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(platform::StoreProductPage::presented());
}

TEST(CommonTest, LinkedProductPagePresenterTakesOver) {
  CvnApp::currentApp().initialize();
  std::vector<std::string> calls;
  // Once a presenter is installed, the helper must hand it the request and leave the platform's
  // page alone.
  productPagePort().install(std::make_shared<RecordingProductPages>(calls));
  common::ShowAppStoreViewWithAppId(77);
  common::ShowAppStoreViewWithAppId(78, false);
  platform::RunLoop::main().runUntilIdle();
  // Both dismissal flags are set by the helper itself. Only hiding the tab bar depends on the
  // caller: it is on by default and dropped by the false passed with 78.
  EXPECT_EQ(calls, (std::vector<std::string>{"77 background hide auto", "78 background auto"}));
  EXPECT_FALSE(platform::StoreProductPage::presented());
}

// --- Network ----------------------------------------------------------------------------------------

TEST(CommonTest, IpAddressIsTheWifiInterfacesOrError) {
  using platform::InterfaceKind;
  using platform::NetworkInterface;
  // Each row that gives "error" fails in its own way: the wireless interface has its flag off, the
  // only interface is cellular, the wired one has an empty address, or the table is empty. The
  // first row shows that loopback is passed over even when it comes first.
  struct Case {
    std::vector<NetworkInterface> table;
    const char* expected;
  } cases[] = {
      {{{"lo", true, InterfaceKind::Loopback, "127.0.0.1", {}},
        {"wlan0", true, InterfaceKind::Wireless, "192.168.1.9", {}}},
       "192.168.1.9"},
      {{{"wlan0", false, InterfaceKind::Wireless, "192.168.1.9", {}}}, "error"},
      {{{"wwan0", true, InterfaceKind::Cellular, "10.1.1.1", {}}}, "error"},
      {{{"eth0", true, InterfaceKind::Wired, "", {}}}, "error"},
      {{}, "error"},
  };
  for (const Case& c : cases) {
    // Replaces the machine's real interfaces, so the result does not depend on where the test
    // runs.
    platform::NetworkInterfaces::setFixedTable(c.table);
    EXPECT_EQ(common::ipAddress(), c.expected) << c.table.size();
  }
}

// --- Fonts of a screen's words ------------------------------------------------------------------------

namespace {

// A plain view that differs from others only by the KeepsOwnFonts base, which is what the font
// walk looks for.
class OwnFontsStrip final : public platform::View, public KeepsOwnFonts {};

// Labels land in the parent in the order of the calls, and the font test relies on that order to
// place words before and after the strip.
std::shared_ptr<platform::Label> fontWalkLabel(platform::View& parent, double size) {
  auto label = std::make_shared<platform::Label>(platform::Rect(0, 0, 50, 20));
  label->setFont(platform::Font::systemFont(size));
  parent.addSubview(label);
  return label;
}

}  // namespace

TEST(CommonTest, WordFontReachesNestedLabelsAndTitlesAtTheirSizesAndStopsAtAViewKeepingItsOwn) {
  // The screen holds top, box and afterBox; the box holds nested, button, strip and afterStrip.
  // Each word has its own size, so a size mixed up between two of them would show.
  platform::View screen(platform::Rect(0, 0, 320, 480));
  auto top = fontWalkLabel(screen, 13);
  auto box = std::make_shared<platform::View>(platform::Rect(0, 30, 320, 100));
  screen.addSubview(box);
  auto nested = fontWalkLabel(*box, 21);
  auto button = platform::Button::make(platform::ButtonType::Custom);
  button->titleLabel().setFont(platform::Font::systemFont(15));
  box->addSubview(button);
  auto strip = std::make_shared<OwnFontsStrip>();
  box->addSubview(strip);
  auto inStrip = fontWalkLabel(*strip, 11);
  auto afterStrip = fontWalkLabel(*box, 12);
  auto afterBox = fontWalkLabel(screen, 14);

  // The walk takes siblings in order and goes down into each. In the box it changes nested and the
  // button's title, meets the strip and gives up the rest of the box, so afterStrip keeps the
  // system font at 12. Back on the screen it goes on to afterBox.
  common::setWordFont(screen, "Gotham Rounded");

  EXPECT_EQ(top->font(), platform::Font::named("Gotham Rounded", 13));
  EXPECT_EQ(nested->font(), platform::Font::named("Gotham Rounded", 21));
  EXPECT_EQ(button->titleLabel().font(), platform::Font::named("Gotham Rounded", 15));
  // The strip ends the walk of its own level only: the screen's next word is reached.
  EXPECT_EQ(inStrip->font(), platform::Font::systemFont(11));
  EXPECT_EQ(afterStrip->font(), platform::Font::systemFont(12));
  EXPECT_EQ(afterBox->font(), platform::Font::named("Gotham Rounded", 14));
}

// --- Edition for jailbroken devices -----------------------------------------------------------------

TEST(CommonTest, EditionIsInstalledWhenItsSchemeAnswers) {
  // Checked before and after the scheme is added, so the answer has to come from the schemes
  // installed at the moment of the call.
  EXPECT_FALSE(common::isInstallJB_Version());
  platform::UrlOpener::shared().setInstalledSchemes({"vantrel-corvanepro"});
  EXPECT_TRUE(common::isInstallJB_Version());
}

TEST(CommonTest, EditionIsRecommendedOnJailbrokenDevicesWhenTheSwitchAllows) {
  // The profile goes in before initialize, and the assertion confirms that the app sees a
  // jailbroken device. Otherwise the rows that expect false would pass for the wrong reason.
  useDevice("iPhone5,2", "7.0.4", true);
  CvnApp::currentApp().initialize();
  ASSERT_TRUE(CvnApp::currentApp().isJailBreakDevice());
  // The switch alone is not enough: with it on, "zh-Hans" and "en" are recommended but "ja" is
  // not. With it off or not linked, even "zh-Hans" is refused.
  struct Case {
    const char* language;
    std::optional<bool> switchValue;  // nothing: no switch linked
    bool recommended;
  } cases[] = {
      {"zh-Hans", true, true}, {"en", true, true},          {"ja", true, false},
      {"zh-Hans", false, false}, {"zh-Hans", std::nullopt, false},
  };
  for (const Case& c : cases) {
    useLanguage(c.language);
    if (c.switchValue) {
      jailBreakEditionPort().install(std::make_shared<FixedEdition>("", *c.switchValue));
    } else {
      // Clears the edition left by the row before, which would otherwise still answer for the
      // switch.
      jailBreakEditionPort().install(nullptr);
    }
    EXPECT_EQ(common::isRecommendJDVersion(), c.recommended) << c.language << " " << c.switchValue.value_or(-1);
  }
}

TEST(CommonTest, EditionIsNotRecommendedOnOtherDevices) {
  CvnApp::currentApp().initialize();
  // Language and switch are the same as in a row that is recommended above, so only the device can
  // account for the refusal.
  useLanguage("zh-Hans");
  jailBreakEditionPort().install(std::make_shared<FixedEdition>("", true));
  EXPECT_FALSE(common::isRecommendJDVersion());
}

TEST(CommonTest, DownloadOpensTheInstallerOrTheLinkedPageAndNothingElse) {
  CvnApp::currentApp().initialize();
  // Fetches the list anew each time. Links pile up in it through the test, which is why the
  // expected size grows from 0 to 2.
  auto opened = [] { return platform::UrlOpener::shared().openedURLs(); };

  common::downloadJailBreakVersion_URL("&from=appmodules");  // no page linked
  EXPECT_TRUE(opened().empty());

  const std::string page = "http://config.invalid/corvane/options/t/remoteproinstall.php";
  jailBreakEditionPort().install(std::make_shared<FixedEdition>(page, false));
  common::downloadJailBreakVersion_URL("&from=appmodules");
  ASSERT_EQ(opened().size(), 1u);
  // Only the two ends are compared: the page with the start of its query, and the caller's suffix.
  // The version text in between is left open.
  EXPECT_TRUE(opened()[0].starts_with(page + "?ver=")) << opened()[0];
  EXPECT_TRUE(opened()[0].ends_with("&from=appmodules")) << opened()[0];

  // The page is still linked, so this shows that an installed installer takes precedence over it.
  // Its link is fixed and carries nothing of the caller's suffix.
  platform::UrlOpener::shared().setInstalledSchemes({"vantrel-cvninstaller"});
  common::downloadJailBreakVersion_URL("&from=messagecenter");
  ASSERT_EQ(opened().size(), 2u);
  EXPECT_EQ(opened()[1], "vantrel-cvninstaller://from?scheme=vantrel-corvane");
}

}  // namespace
