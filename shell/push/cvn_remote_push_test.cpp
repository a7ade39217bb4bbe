/*
 * Drives the push handler with payloads and device tokens and checks what leaves it: registration
 * forms, opened links, page stacks and calls to the market pages. The fixture installs recording
 * ports that write into one shared event list, together with the jump notification and the
 * statistics, so the order across them can be compared. Delayed steps run when a test advances the
 * main run loop by hand. The handler and the link opener are process-wide, so the tests clear the
 * events between steps and count opened links as a difference.
 */
#include "shell/push/cvn_remote_push.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/ports/usage_statistics_test_support.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/service_journal.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_test_support.h"
#include "shell/ports/shell_ports.h"
#include "shell/ports/weather_facade_port.h"
#include "shell/tabs/tabs_test_support.h"
#include "shell/web/k_web_view_controller.h"

namespace {

using platform::Value;
using namespace tabs_testing;

// The tests select index 1, the page that stackOf names "charge", before sending a payload. A jump
// then has to change the tab, and a stack of just "charge" shows that nothing happened.
std::vector<std::string> chineseMarketTabs() {
  return {"NewStateViewController", "ChargingViewController", "StorageCleanViewController",
          "NewMemoryCleaningViewController", "FreeAppRootViewController"};
}

// The weather as the registration reads it; by default switched off, in Celsius, without a city.
// It writes down the report flag it is given.
class PushWeather final : public WeatherFacadePort {
 public:
  // One flag answers both the feature and its push switch, so the tests cover both on or both off,
  // not a mix.
  explicit PushWeather(std::vector<std::string>& events) : events_(events) {}
  bool isEnabled() const override { return pushesWanted; }
  bool remoteNotificationSwitchOn() const override { return pushesWanted; }
  bool bGetIsC() const override { return celsius; }
  platform::Dictionary targetCityFields() const override { return city; }
  void setReportToken(bool report) override { events_.push_back(report ? "report" : "reported"); }

  bool pushesWanted = false;
  bool celsius = true;
  platform::Dictionary city;

 private:
  std::vector<std::string>& events_;
};

// The registration client and the market's pages as the push handler reaches them: each writes
// down what it was asked for, and a registration succeeds at once.
class PushRecorder final : public PushRegistrationPort, public MarketPagesPort {
 public:
  PushRecorder(std::vector<std::string>& events, std::vector<platform::Dictionary>& sentForms,
               std::vector<platform::Dictionary>& deactivationForms)
      : events_(events), sentForms_(sentForms), deactivationForms_(deactivationForms) {}
  // Answers before it returns, so the handler's success or failure step has already run when the
  // registering call comes back, and the tests need not advance the loop for it.
  void requestActiveAPNS(platform::Dictionary fields, std::function<void(bool)> ended) override {
    sentForms_.push_back(std::move(fields));
    ended(!serverRefuses);
  }
  void requestDeactiveAPNS(platform::Dictionary fields) override { deactivationForms_.push_back(std::move(fields)); }
  // The album arrives as a value with an id inside, and a numeric id is written as text: 77 gives
  // "album 77".
  void showRecommendAlbumList(const platform::Value& album) override {
    events_.push_back("album " + album["id"].stringValue());
  }
  // The "old" prefix tells these calls from the similarly named ones, two of which differ only in
  // the case of the last letter. No expected list contains an "old" entry, so a handler that took
  // that way would fail the test.
  void showAppListWithListID(const std::string& id) override { events_.push_back("old album " + id); }
  void showAppDetailWithAppId(const std::string& id) override { events_.push_back("detail " + id); }
  void showAppDetailWithAppID(const std::string& id) override { events_.push_back("old detail " + id); }

  bool serverRefuses = false;

 private:
  std::vector<std::string>& events_;
  std::vector<platform::Dictionary>& sentForms_;
  std::vector<platform::Dictionary>& deactivationForms_;
};

// Wraps the action under "u", where the handler looks for it. There is no "aps" part; a test that
// needs an alert or a badge adds it.
platform::Dictionary payloadWith(platform::Dictionary action) { return {{"u", Value(std::move(action))}}; }

class RemotePushTest : public ::testing::Test {
 protected:
  // The same recorder serves both the registration and the market port, so their calls land in one
  // list in the order they were made.
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    CvnApp::currentApp().initialize();
    forwardUsageStatistics([this](std::string_view name) { events.push_back("track " + std::string(name)); });
    recorder = std::make_shared<PushRecorder>(events, sentForms, deactivationForms);
    pushRegistrationPort().install(recorder);
    marketPagesPort().install(recorder);
    weatherFacadePort().install(weather);
    // Each jump announces its target page through this notification. Recording it lets a test see
    // that the announcement comes before the market page is asked for an album or a detail.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, "notificationDidReceiveRemotePush", nullptr, [this](const platform::Notification& n) {
          events.push_back("prepare " + platform::valueFor(n.userInfo, "pageName").stringValue());
        });
  }
  // The observer's closure holds the fixture's address, so it must be gone before the fixture is
  // destroyed.
  void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

  static void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }
  // Names the pages of the selected tab from the root up, so the first name also tells which tab
  // is showing.
  static std::vector<std::string> stackOf(const ShownTabs& shown) {
    std::vector<std::string> names;
    for (const auto& page : shown.tabs->currentSelectedNavigationController()->viewControllers()) {
      names.push_back(pageName(page));
    }
    return names;
  }
  // The opener's list grows through the whole process, so a test takes this number first and looks
  // only at what was added after it.
  static std::size_t openedCount() { return platform::UrlOpener::shared().openedURLs().size(); }

  std::vector<std::string> events;
  std::vector<platform::Dictionary> sentForms;
  std::vector<platform::Dictionary> deactivationForms;
  // Must stay declared after events: members are built in declaration order, and the weather keeps
  // a reference to that list.
  std::shared_ptr<PushWeather> weather = std::make_shared<PushWeather>(events);
  std::shared_ptr<PushRecorder> recorder;
};

// Each row gives an action, the page stack it must leave and the exact events in order. The rows
// that do nothing expect the untouched "charge" tab and no event, so even an announced jump
// without a page change would fail.
TEST_F(RemotePushTest, JumpPayloadsOpenTheirPages) {
  struct Case {
    platform::Dictionary action;
    std::vector<std::string> stack;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {{{"t", Value(3)}, {"ztid", Value(77)}}, {"market"}, {"prepare market", "album 77"}},
      {{{"t", Value(6)}, {"tag", Value("setting")}}, {"state", "more", "setting"}, {"prepare setting"}},
      {{{"t", Value(6)}, {"tag", Value("market")}}, {"market"}, {"prepare market"}},
      {{{"t", Value(6)}, {"tag", Value("market")}, {"p", Value("123")}}, {"market"}, {"prepare market", "detail 123"}},
      {{{"t", Value(6)}, {"tag", Value("history")}}, {"charge", "history"}, {"prepare history"}},
      // An album id may be a number; a page name and an app id must be texts.
      {{{"t", Value(6)}, {"tag", Value("market")}, {"p", Value(123)}}, {"market"}, {"prepare market"}},
      // Nothing to do: no album, no tag, a tag that is no text, no action, unknown types.
      {{{"t", Value(3)}}, {"charge"}, {}},
      {{{"t", Value(6)}, {"tag", Value("")}}, {"charge"}, {}},
      {{{"t", Value(6)}, {"tag", Value(5)}}, {"charge"}, {}},
      {{{"t", Value(4)}}, {"charge"}, {}},
      {{{"t", Value(9)}, {"tag", Value("setting")}}, {"charge"}, {}},
      {{{"tag", Value("setting")}}, {"charge"}, {}},
  };
  for (const Case& c : cases) {
    // Every case gets its own tabs, so pages pushed by the case before cannot show up in its
    // stack.
    ShownTabs shown = showTabs(chineseMarketTabs());
    shown.tabs->setSelectedIndex(1);
    // Cleared after the tabs are shown, so that only what the payload causes is compared.
    events.clear();
    CvnRemotePush::shared().remoteNotificationPrecessForApplication(payloadWith(c.action));
    // One second is longer than the half second a page gets to settle, so the delayed album or
    // detail call has run by now.
    advance(1);
    EXPECT_EQ(stackOf(shown), c.stack) << Value(c.action).description();
    EXPECT_EQ(events, c.events) << Value(c.action).description();
    // The mark of a tapped push must be down again once the action is over, also for actions that
    // did nothing.
    EXPECT_FALSE(CvnRemotePush::shared().clickRemotePush());
  }
}

TEST_F(RemotePushTest, AWebPagePayloadOpensTheSimpleWebPageOnTheHomeTab) {
  ShownTabs shown = showTabs(chineseMarketTabs());
  shown.tabs->setSelectedIndex(1);
  CvnRemotePush::shared().remoteNotificationPrecessForApplication(
      payloadWith({{"t", Value(5)}, {"url", Value("https://pages.example.com/a")}, {"n", Value("Offers")}}));
  // The jump flag is up as soon as the call returns, before the loop has moved.
  EXPECT_TRUE(CvnRemotePush::shared().remotePushJump());
  advance(1);
  auto top = std::dynamic_pointer_cast<kWebViewController>(
      shown.tabs->currentSelectedNavigationController()->topViewController());
  ASSERT_TRUE(top);
  EXPECT_EQ(top->url(), "https://pages.example.com/a");
  EXPECT_EQ(top->title(), "Offers");
  EXPECT_EQ(stackOf(shown).front(), "state");
  // With the second already advanced this makes 9 seconds since the jump, past the 8 for which the
  // flag stays up.
  advance(CvnRemotePush::kRemotePushJumpSeconds);
  EXPECT_FALSE(CvnRemotePush::shared().remotePushJump());

  // A link that is not a text, or one the link rule refuses, ends the action before any jump.
  for (const Value& url : {Value(5.5), Value("file:///etc/passwd"), Value("javascript:alert(1)")}) {
    // With the list emptied here, a single "prepare" event would show that the jump had begun
    // before the link was checked.
    events.clear();
    CvnRemotePush::shared().remoteNotificationPrecessForApplication(payloadWith({{"t", Value(5)}, {"url", url}, {"n", Value("x")}}));
    advance(1);
    EXPECT_TRUE(events.empty()) << url.description();
    // Compares the page object itself, so a new web page with the same content would not pass for
    // the old one.
    EXPECT_EQ(shown.tabs->currentSelectedNavigationController()->topViewController(), top) << url.description();
  }
}

// Calls the processing step directly instead of the arrival entry, so nothing counts as tapped and
// the links open at once, without advancing the loop.
TEST_F(RemotePushTest, LinksOpenOnlyForWebAndOwnSchemesAndOwnStorePagesAreCounted) {
  const std::uint32_t ownId = CvnApp::currentApp().appId();
  // The id sits in the middle of the link with a query behind it, so the handler has to find it
  // there to recognise the application's own page.
  const std::string ownPage = "https://itunes.apple.com/cn/app/battery/id" + std::to_string(ownId) + "?mt=8";
  auto& push = CvnRemotePush::shared();
  const std::size_t before = openedCount();
  push.processsRemoteNotification(payloadWith({{"t", Value(1)}, {"url", Value("https://example.com/news")}}));
  push.processsRemoteNotification(payloadWith({{"t", Value(1)}, {"url", Value(ownPage)}}));
  for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "tel:123", "sms:1"}) {
    push.processsRemoteNotification(payloadWith({{"t", Value(1)}, {"url", Value(refused)}}));
  }
  push.processsRemoteNotification(payloadWith({{"t", Value(2)}, {"appid", Value(std::to_string(ownId))}}));
  push.processsRemoteNotification(payloadWith({{"t", Value(2)}, {"appid", Value("555")}}));
  push.processsRemoteNotification(payloadWith({{"t", Value(2)}}));
  // Each id holds a character that is no digit. "12abc" starts with digits, so reading just its
  // leading number would let it through as 12.
  for (const char* badId : {"12abc", "1/../../x", "-5", "1?x=1"}) {
    push.processsRemoteNotification(payloadWith({{"t", Value(2)}, {"appid", Value(badId)}}));
  }
  const auto opened = platform::UrlOpener::shared().openedURLs();
  // Thirteen actions are sent and four open something: the news link, the own page as a link, and
  // the store pages of the own id and of 555. The four refused links, the missing id and the four
  // bad ids add nothing.
  ASSERT_EQ(opened.size() - before, 4u);
  EXPECT_EQ(opened[before], "https://example.com/news");
  EXPECT_EQ(opened[before + 1], ownPage);
  EXPECT_EQ(opened[before + 2], "itms-apps://itunes.apple.com/cn/app/id" + std::to_string(ownId));
  EXPECT_EQ(opened[before + 3], "itms-apps://itunes.apple.com/cn/app/id555");
  // The own store page is counted twice, once reached by link and once by id; the news link and
  // the foreign id 555 are not counted.
  EXPECT_EQ(events, (std::vector<std::string>{"track server_upgrade_message_click_times",
                                              "track server_upgrade_message_click_times"}));
}

TEST_F(RemotePushTest, ATappedPushOpensItsLinkOnTheNextTurn) {
  const std::size_t before = openedCount();
  CvnRemotePush::shared().remoteNotificationPrecessForApplication(
      payloadWith({{"t", Value(1)}, {"url", Value("https://example.com/news")}}));
  // Nothing may open inside the call itself; the link waits for the next turn of the run loop.
  EXPECT_EQ(openedCount(), before);
  advance(0.1);
  EXPECT_EQ(openedCount(), before + 1);
}

TEST_F(RemotePushTest, WhileActiveAnAlertOffersThePushAndTheBadgeGoesDown) {
  auto& application = platform::Application::shared();
  application.launch();
  // An active application is what makes the handler offer an alert instead of acting on the
  // payload at once.
  application.becomeActive();
  ShownTabs shown = showTabs(chineseMarketTabs());
  shown.tabs->setSelectedIndex(1);
  application.setApplicationIconBadgeNumber(5);
  // Stored beforehand because opening the message later sends the registration again with the
  // stored token.
  platform::UserDefaults::standard().setObject(Value("feed"), CvnRemotePush::kDeviceTokenKey);

  CvnRemotePush::shared().remoteNotificationPrecessForApplication(payloadWith({{"t", Value(6)}, {"tag", Value("setting")}}));
  EXPECT_EQ(UIAlertView2::queueLength(), 0) << "no aps: nothing at all";
  EXPECT_TRUE(events.empty());

  platform::Dictionary payload = payloadWith({{"t", Value(6)}, {"tag", Value("setting")}});
  // The payload's badge is taken off the icon's number: 5 less 2 leaves the 3 expected below.
  payload["aps"] = Value::dictionary({{"alert", "Your report is ready"}, {"badge", 2}});
  payload["i"] = Value(42);
  CvnRemotePush::shared().remoteNotificationPrecessForApplication(payload);
  EXPECT_EQ(application.applicationIconBadgeNumber(), 3);
  ASSERT_EQ(UIAlertView2::queueLength(), 1);
  auto alerts = platform::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.front()->message(), "Your report is ready");
  advance(1);
  // The button at index 1 accepts the offer; only after this tap are the jump and the registration
  // expected.
  platform::TouchDispatcher::shared().tap(*alerts.front()->buttonAtIndex(1));
  advance(1);
  EXPECT_EQ(stackOf(shown), (std::vector<std::string>{"state", "more", "setting"}));
  ASSERT_EQ(sentForms.size(), 1u) << "the opened message is reported with the token";
  // The id arrived as the number 42 and is sent as text. It can be in the form only if it was
  // stored before the form was built; the last check shows that it was removed afterwards.
  EXPECT_EQ(platform::valueFor(sentForms.front(), "msgid"), Value("42"));
  EXPECT_EQ(platform::valueFor(sentForms.front(), "devicetoken"), Value("feed"));
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(CvnRemotePush::kMessageIdKey).isNil());
}

TEST_F(RemotePushTest, RegistrationSendsTheHexTokenWithTheSettingsAndLeavesAbsentValuesOut) {
  weather->pushesWanted = true;
  weather->celsius = false;
  // The nil district stands for a value the weather does not know; its key must be missing from
  // the form.
  weather->city = {{"city", Value("Hangzhou")}, {"citycode", Value("101210101")}, {"district", Value()}};
  platform::Data token(32);
  // The bytes run 0, 9, 18, 27, 36, which is "0009121b24" in hex, so the first two check the zero
  // padding. From index 29 the product passes 255 and wraps: 261 becomes 5.
  for (std::size_t i = 0; i < token.size(); ++i) token[i] = static_cast<std::uint8_t>(i * 9);
  CvnRemotePush::shared().didRegisterForRemoteNotificationsWithDeviceToken(token);

  ASSERT_EQ(sentForms.size(), 1u);
  const platform::Dictionary& form = sentForms.front();
  const std::string hex = platform::valueFor(form, "devicetoken").stringValue();
  EXPECT_EQ(hex.size(), 64u);
  EXPECT_TRUE(hex.starts_with("0009121b24")) << hex;
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey(CvnRemotePush::kDeviceTokenKey), hex);
  EXPECT_EQ(platform::valueFor(form, "appflag"), Value("corvane"));
  EXPECT_EQ(platform::valueFor(form, "timerangeend"), Value("24:00:00"));
  EXPECT_EQ(platform::valueFor(form, "we"), Value(1));
  EXPECT_EQ(platform::valueFor(form, "corf"), Value(1));
  EXPECT_EQ(platform::valueFor(form, "city"), Value("Hangzhou"));
  EXPECT_EQ(platform::valueFor(form, "msgid"), Value(""));
  EXPECT_FALSE(form.contains("district"));
  EXPECT_EQ(platform::valueFor(form, "idfa"), Value("")) << "the advertising identifier goes as it is, empty";
  // "(null)" is what formatting a nil object yields in Foundation; no field may carry it in place
  // of a real value.
  for (const auto& [key, value] : form) EXPECT_NE(value.stringValue(), "(null)") << key;
  EXPECT_EQ(events, std::vector<std::string>{"reported"});

  // A registration the server refuses leaves the token to be reported again.
  recorder->serverRefuses = true;
  CvnRemotePush::shared().didRegisterForRemoteNotificationsWithDeviceToken(token);
  EXPECT_EQ(sentForms.size(), 2u);
  // The second form was sent, yet the list still holds the single entry of the first registration:
  // a refusal does not touch the weather's report flag.
  EXPECT_EQ(events, std::vector<std::string>{"reported"});
}

TEST_F(RemotePushTest, AFailedRegistrationIsLoggedAndDropsThePendingMessage) {
  shell_testing::relaunchProcess();
  shell_testing::useInformationFile(Value::dictionary({{"flurrykey", Value("KEY")}}));
  shell_testing::launch();
  // Puts a message id in place by hand, so that its absence below proves the failure removed it.
  platform::UserDefaults::standard().setObject(Value("42"), CvnRemotePush::kMessageIdKey);
  CvnRemotePush::shared().didFailToRegisterForRemoteNotificationsWithError(3010);
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(CvnRemotePush::kMessageIdKey).isNil());
  const auto logged = platform::ServiceJournal::shared().calls("events", "logEvent");
  ASSERT_EQ(logged.size(), 1u);
  // The arguments are searched as one text, so the test depends on the event name and the code
  // being present, not on their layout.
  const std::string arguments = platform::describeServiceArguments(logged.front().arguments);
  EXPECT_NE(arguments.find("apns_registerfailed"), std::string::npos) << arguments;
  EXPECT_NE(arguments.find("3010"), std::string::npos) << arguments;
}

}  // namespace

namespace {

// Asks twice, before and after a token is stored: the first call must not reach the port at all,
// the second sends exactly one form.
TEST_F(RemotePushTest, DeregistrationSendsTheStoredTokenDisabledAndNothingWithoutOne) {
  const std::vector<platform::Dictionary>& sent = deactivationForms;
  CvnRemotePush::deactiveAPNS();
  EXPECT_TRUE(sent.empty()) << "no token stored";
  CvnRemotePush::saveDeviceToken("0a1b");
  CvnRemotePush::deactiveAPNS();
  ASSERT_EQ(sent.size(), 1u);
  const platform::Dictionary& fields = sent[0];
  EXPECT_EQ(platform::valueFor(fields, "devicetoken").stringValue(), "0a1b");
  EXPECT_EQ(platform::valueFor(fields, "enable").stringValue(), "0");
  EXPECT_EQ(platform::valueFor(fields, "timerangestart").stringValue(), "00:00:00");
  EXPECT_EQ(platform::valueFor(fields, "timerangeend").stringValue(), "00:00:00");
  // These three stay "1" as in a registration; the enable flag and the empty time range are what
  // switch the pushes off.
  for (const char* key : {"badge", "alert", "sound"}) EXPECT_EQ(platform::valueFor(fields, key).stringValue(), "1");
  EXPECT_EQ(platform::valueFor(fields, "appflag").stringValue(), "corvane");
  EXPECT_EQ(platform::valueFor(fields, "version").stringValue(), CvnApp::currentApp().appVersion());
  EXPECT_EQ(platform::valueFor(fields, "deviceuid").stringValue(), CvnApp::currentApp().deviceID());
  EXPECT_EQ(platform::valueFor(fields, "idfa"), Value("")) << "the advertising identifier goes as it is, empty";
  EXPECT_TRUE(fields.find("we") == fields.end()) << "no weather part";
}

}  // namespace
