/*
 * Sends the bridge command URLs as a page would and checks what comes of them: the scripts
 * evaluated in answer, the scheduled reminders, the opened links, the pasteboard, the tabs and the
 * shares. The fixture makes one https origin the application's own and shows a page from it; run()
 * then passes in a command and returns just the scripts that command evaluated. An empty list
 * therefore means no answer, while "cb(0)" means the command ran and said no. Where a page's
 * function must return something, setScriptAnswer supplies it.
 */
#include "shell/web/web_view_utility.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/server_hosts.h"
#include "platform/services/pasteboard.h"
#include "platform/ui/application.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/web_view.h"
#include "shell/context/cvn_app.h"
#include "shell/ports/share_kit_test_support.h"
#include "shell/tabs/tabs_test_support.h"
#include "shell/web/k_web_view_controller.h"

namespace {

// Has the origin SetUp configures, so commands are accepted while this page is shown. Tests of
// refusal show another page first.
constexpr const char* kOwnPage = "https://pages.example.com/activity.html";

class WebBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"en"});
    CvnApp::currentApp().initialize();
    // Gives the bridge an origin to recognise. It is https without a port, so the same host over
    // http does not match.
    platform::ServerHosts::shared().set("activity", "https://pages.example.com");
    webView_ = std::make_shared<platform::WebView>();
    showPage(kOwnPage);
  }
  void showPage(const std::string& url) {
    platform::URLRequest request;
    request.url = url;
    webView_->loadRequest(std::move(request));
    // Lets the main run loop go on by a second so that the load completes; isOwnPage judges by the
    // request the web view holds.
    platform::RunLoop::main().advanceBy(1);
    // A failed ASSERT returns from showPage alone, and a calling test body would carry on.
    ASSERT_EQ(webView_->request().url, url);
  }
  // Runs the command and answers the scripts it evaluated.
  std::vector<std::string> run(const std::string& command, platform::ViewController* controller = nullptr) {
    // The web view keeps the scripts of earlier commands too, so the count taken here marks where
    // this command's begin.
    const std::size_t before = webView_->evaluatedScripts().size();
    // False means "do not load", which holds for refused commands as well as for those that ran.
    // URLs that name no command must go to webViewControllerHandleOpenURL directly, as this
    // expectation would fail for them.
    EXPECT_FALSE(WebViewUtility::webViewControllerHandleOpenURL(controller, *webView_, command)) << command;
    const auto& all = webView_->evaluatedScripts();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
  static double now() { return platform::Clock::current().now(); }
  static std::vector<platform::LocalNotification> scheduled() {
    return platform::Application::shared().scheduledLocalNotifications();
  }

  std::shared_ptr<platform::WebView> webView_;
};

using Scripts = std::vector<std::string>;

TEST_F(WebBridgeTest, RegisterRemindAnswersPastFutureAndRepeated) {
  const std::string future = std::to_string(static_cast<long long>(now()) + 3600);
  // One second after the start of 1970 is a valid time but long past, hence -1 and not the 0 that
  // time=0 gets.
  EXPECT_EQ(run("corvaneinvoke://registerremind?name=r1&body=Hi&time=1&callback=cb"), Scripts{"cb(-1)"});
  EXPECT_TRUE(scheduled().empty());
  EXPECT_EQ(run("corvaneinvoke://registerremind?name=r1&body=Hi&time=" + future + "&callback=cb"), Scripts{"cb(1)"});
  // The same name again answers 2 and adds nothing, as the single scheduled entry below shows.
  EXPECT_EQ(run("corvaneinvoke://registerremind?name=r1&body=Hi&time=" + future + "&callback=cb"), Scripts{"cb(2)"});
  ASSERT_EQ(scheduled().size(), 1u);
  const platform::LocalNotification reminder = scheduled().front();
  EXPECT_EQ(reminder.alertBody, "Hi");
  EXPECT_EQ(reminder.alertAction, "Hi");
  EXPECT_EQ(reminder.soundName, "audio2.caf");
  EXPECT_EQ(reminder.applicationIconBadgeNumber, 0);
  // The whole dictionary is compared: the name under "type" is all that ties a notification to its
  // reminder.
  EXPECT_EQ(reminder.userInfo, (platform::Dictionary{{"type", platform::Value("r1")}}));
  EXPECT_DOUBLE_EQ(reminder.fireDate->since1970(), std::stod(future));

  EXPECT_EQ(run("corvaneinvoke://getremind?name=r1&callback=cb"), Scripts{"cb(1)"});
  EXPECT_EQ(run("corvaneinvoke://cancelremind?name=r1&callback=cb"), Scripts{"cb(1)"});
  EXPECT_EQ(run("corvaneinvoke://getremind?name=r1&callback=cb"), Scripts{"cb(0)"});
  // Cancelling twice is harmless: the second call finds no reminder and answers 0.
  EXPECT_EQ(run("corvaneinvoke://cancelremind?name=r1&callback=cb"), Scripts{"cb(0)"});
}

TEST_F(WebBridgeTest, RemindersNeedTheirArgumentsAndNeverTouchTheApplicationsOwnKinds) {
  const std::string future = std::to_string(static_cast<long long>(now()) + 3600);
  // Stands for one of the application's own reminders. It must come through all the commands below
  // unchanged.
  platform::LocalNotification plan;
  plan.fireDate = platform::Date::fromSince1970(now() + 60);
  plan.userInfo = {{"type", platform::Value("alarmClock")}};
  platform::Application::shared().scheduleLocalNotification(plan);
  // Two reserved names, a missing body, a zero time, and then cancelling and asking for a reserved
  // name. Each is answered with 0, because the page and its callback are in order and just the
  // arguments are refused.
  const char* refused[] = {
      "corvaneinvoke://registerremind?name=alarmClock&body=Hi&time=%s&callback=cb",
      "corvaneinvoke://registerremind?name=notify.BackgroundTaskManager.playSoundAndShowAlert&body=Hi&time=%s&callback=cb",
      "corvaneinvoke://registerremind?name=r1&time=%s&callback=cb",
      "corvaneinvoke://registerremind?name=r1&body=Hi&time=0&callback=cb",
      "corvaneinvoke://cancelremind?name=alarmClock&callback=cb%s",
      "corvaneinvoke://getremind?name=alarmClock&callback=cb%s",
  };
  for (std::string command : refused) {
    if (auto at = command.find("%s"); at != std::string::npos) {
      // "%s" becomes the future time where it follows "time=". In the last two commands it becomes
      // nothing, leaving the callback as "cb"; left in place, it would make the callback no
      // identifier and the command would go unanswered.
      command.replace(at, 2, command.find("time=%s") != std::string::npos ? future : "");
    }
    EXPECT_EQ(run(command), Scripts{"cb(0)"}) << command;
  }
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(scheduled().front(), plan);
}

TEST_F(WebBridgeTest, PagesOfOtherOriginsAndScriptNamesThatAreNoIdentifiersAreRefused) {
  const std::string future = std::to_string(static_cast<long long>(now()) + 3600);
  // Complete and valid apart from the callback, so a refusal can come from nothing but the script
  // name or the page.
  const std::string register_ = "corvaneinvoke://registerremind?name=r1&body=Hi&time=" + future;
  EXPECT_EQ(run(register_ + "&callback=alert(document.cookie);cb"), Scripts{});
  EXPECT_EQ(run(register_ + "&callback=a.b"), Scripts{});
  // "%3B" decodes to ";", so the name is judged after decoding. The valid callback is not called
  // either: one bad name stops the whole command.
  EXPECT_EQ(run("corvaneinvoke://encode?encode=steal()%3Bf&callback=cb"), Scripts{});
  // The names are checked before the command runs. Were they checked when answering, the first two
  // commands would have left a reminder behind.
  EXPECT_TRUE(scheduled().empty());

  // The first page differs in host, the second in scheme alone.
  for (const char* page : {"https://elsewhere.example.net/activity.html", "http://pages.example.com/activity.html"}) {
    showPage(page);
    EXPECT_EQ(run(register_ + "&callback=cb"), Scripts{}) << page;
    EXPECT_EQ(run("corvaneinvoke://getinfo?callback=cb"), Scripts{}) << page;
  }
  EXPECT_TRUE(scheduled().empty());

  // Pages of the application's own resources may command it; a path climbing out of them may not.
  const std::string resources = "file://" + platform::Resources::root() + "/";
  // The page's URL begins with the resource folder's text, but the path resolves to a file beside
  // that folder.
  showPage(resources + "../outside.html");
  EXPECT_EQ(run("corvaneinvoke://getremind?name=r1&callback=cb"), Scripts{});
  showPage(resources + "help.html");
  // "cb(0)" shows that the command was accepted and found no reminder; a refusal would give no
  // script at all.
  EXPECT_EQ(run("corvaneinvoke://getremind?name=r1&callback=cb"), Scripts{"cb(0)"});
}

TEST_F(WebBridgeTest, CommandsAnswerThroughTheCallbackOnlyWhenOneIsNamed) {
  webView_->setScriptAnswer("pageText()", "a b");
  // The order matters: the page's function is run first, and its result is encoded and handed to
  // the callback.
  EXPECT_EQ(run("corvaneinvoke://encode?encode=pageText&callback=cb"), (Scripts{"pageText()", "cb(\"a%20b\")"}));
  EXPECT_EQ(run("corvaneinvoke://encode?callback=cb"), Scripts{"cb(\"\")"});
  EXPECT_EQ(run("corvaneinvoke://call?urlscheme=nosuchapp%3A%2F%2F&callback=cb"), Scripts{"cb(0)"});
  // Https links can be opened, unlike the unknown scheme above. The next line asks the same
  // without a callback and evaluates nothing.
  EXPECT_EQ(run("corvaneinvoke://call?urlscheme=https%3A%2F%2Fx&callback=cb"), Scripts{"cb(1)"});
  EXPECT_EQ(run("corvaneinvoke://call?urlscheme=https%3A%2F%2Fx"), Scripts{});
  // The predicate decodes to "1 == 1".
  EXPECT_EQ(run("corvaneinvoke://predicate?predicate=1%20%3D%3D%201&callback=cb"), Scripts{"cb(1)"});

  webView_->setScriptAnswer("selection()", "copied text");
  // Copying has no answer, so the page's function is the one script evaluated.
  EXPECT_EQ(run("corvaneinvoke://copy?copy=selection"), Scripts{"selection()"});
  EXPECT_EQ(platform::Pasteboard::general().string(), "copied text");
}

TEST_F(WebBridgeTest, GetInfoAnswersTheApplicationsFacts) {
  platform::UserDefaults::standard().setObject(platform::Value("abc"), "General.DeviceToken");
  Scripts scripts = run("corvaneinvoke://getinfo?callback=cb");
  ASSERT_EQ(scripts.size(), 1u);
  const std::string& call = scripts.front();
  ASSERT_TRUE(call.starts_with("cb(") && call.ends_with(")"));
  // Takes off "cb(" and ")", four characters in all: "cb({})" has six, and the two from position 3
  // are "{}".
  platform::Value info = platform::parseJSON(call.substr(3, call.size() - 4));
  EXPECT_EQ(info["token"], platform::Value("abc"));
  EXPECT_EQ(info["appversion"], platform::Value(CvnApp::currentApp().appInternalVersion()));
  EXPECT_EQ(info["channel"], platform::Value(std::to_string(CvnApp::currentApp().appChannel())));
  for (const char* key : {"language", "deviceversion", "jailbreak", "model", "carrier", "nodisturbing", "remotetype",
                          "bgrefresh", "idfa", "deviceid"}) {
    // Text is required even for values that are numbers or flags inside the application, since the
    // page is given each as a string.
    EXPECT_TRUE(info[key].isText()) << key;
  }
  EXPECT_EQ(info["idfa"], platform::Value("")) << "the advertising identifier goes as it is, empty";
}

TEST_F(WebBridgeTest, ArgumentsArriveFullyDecodedAndUnknownCommandsLoad) {
  const std::string future = std::to_string(static_cast<long long>(now()) + 3600);
  // The body is encoded twice. The first decoding turns "50%2525%20off" into "50%25 off", the
  // second into "50% off".
  run("corvaneinvoke://registerremind?name=r1&body=50%2525%20off&time=" + future);
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(scheduled().front().alertBody, "50% off");

  // "close" begins with no command word, so the URL is left to the web view even though it has the
  // command scheme.
  EXPECT_TRUE(WebViewUtility::webViewControllerHandleOpenURL(nullptr, *webView_, "corvaneinvoke://close"));
  EXPECT_TRUE(WebViewUtility::webViewControllerHandleOpenURL(nullptr, *webView_, "https://pages.example.com/b"));
  run("corvaneinvoke://open?url=https%3A%2F%2Fpages.example.com%2Fc");
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), "https://pages.example.com/c");
}

// A command is the first one whose word the text after the scheme begins with: a word that
// merely begins with "open" counts as "open".
TEST_F(WebBridgeTest, CommandsMatchByThePrefixOfTheirWord) {
  const auto lastOpened = [] {
    const std::vector<std::string> opened = platform::UrlOpener::shared().openedURLs();
    // The placeholder keeps back() from being called on an empty list and shows up readably in a
    // failure message.
    return opened.empty() ? std::string("<none>") : opened.back();
  };
  EXPECT_TRUE(run("corvaneinvoke://openApp?url=https%3A%2F%2Fpages.example.com%2Fc").empty());
  EXPECT_EQ(lastOpened(), "https://pages.example.com/c");
  // "scores" runs "score". The link ends in "id1", the form of the product page; the review link
  // would end in "id=1".
  EXPECT_TRUE(run("corvaneinvoke://scores?id=1").empty());
  EXPECT_TRUE(lastOpened().ends_with("id1")) << "the store page of id 1: " << lastOpened();
  const Scripts info = run("corvaneinvoke://getinfoANY?callback=cb");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_TRUE(info.front().starts_with("cb({")) << info.front();
  EXPECT_EQ(run("corvaneinvoke://callback?urlscheme=nothing-opens-this&callback=cb"), Scripts{"cb(0)"})
      << "\"callback\" begins with \"call\"";
  // The slash follows the matched word and stands before the "?", so it belongs to neither the
  // command nor the arguments.
  EXPECT_EQ(run("corvaneinvoke://getremind/?name=r1&callback=cb"), Scripts{"cb(0)"});
  // Words that no command begins with load like any other link.
  for (const char* link : {"corvaneinvoke://close", "corvaneinvoke://Open?id=1", "corvaneinvoke://ope"}) {
    EXPECT_TRUE(WebViewUtility::webViewControllerHandleOpenURL(nullptr, *webView_, link)) << link;
  }
}

TEST_F(WebBridgeTest, ResourcePagesAreJudgedOnTheirDecodedNormalisedPath) {
  const std::string root = platform::Resources::root();
  struct Case {
    std::string page;
    bool own;
  };
  // The accepted pages include one whose dots are in the query and one whose "..%2f" climbs from
  // "pages" no further than the root. The refused ones climb out in plain or encoded form, share
  // just the beginning of the root's name, name the folder itself, or carry a broken escape or a
  // zero character.
  const Case cases[] = {
      {"file://" + root + "/help.html", true},
      {"file://" + root + "/pages/./help.html?back=/../../x#a", true},
      {"file://" + root + "/pages/..%2fhelp.html", true},
      {"file://" + root + "/..%2f..%2foutside/x.html", false},
      {"file://" + root + "/%2e%2e/outside.html", false},
      {"file://" + root + "/%2E%2E%2Foutside.html", false},
      {"file://" + root + "/pages/../../outside.html", false},
      {"file://" + root + "-other/x.html", false},
      {"file://" + root + "/", false},
      {"file://" + root + "/bad%zz.html", false},
      {"file://" + root + "/x%00.html", false},
      {"file:///etc/passwd", false},
  };
  for (const Case& c : cases) {
    showPage(c.page);
    EXPECT_EQ(WebViewUtility::isOwnPage(*webView_), c.own) << c.page;
    // Checks the verdict through the bridge as well: one script for the application's own page,
    // none for any other.
    EXPECT_EQ(run("corvaneinvoke://getinfo?callback=cb").size(), c.own ? 1u : 0u) << c.page;
  }
}

TEST_F(WebBridgeTest, StoreIdsMustBeDigitsAndOpenedLinksPassTheLinkRule) {
  auto opened = [] { return platform::UrlOpener::shared().openedURLs(); };
  const std::size_t before = opened().size();
  // Ids with a path, letters or a sign, and links with a scheme the link rule does not let
  // through. None may reach openURL, so the count of opened links stays as it was.
  for (const char* command : {"corvaneinvoke://score?id=1%2F..%2Fevil", "corvaneinvoke://score?id=12abc",
                              "corvaneinvoke://open?id=-5", "corvaneinvoke://open?url=file%3A%2F%2F%2Fetc%2Fpasswd",
                              "corvaneinvoke://open?url=javascript%3Aalert(1)"}) {
    run(command);
  }
  EXPECT_EQ(opened().size(), before);
  run("corvaneinvoke://score?id=414478124");
  ASSERT_EQ(opened().size(), before + 1);
  const std::string store = opened().back();
  // Either ending is right, as the system version decides between the review link and the product
  // link.
  EXPECT_TRUE(store.ends_with("id=414478124") || store.ends_with("/id414478124")) << store;
}

TEST_F(WebBridgeTest, PagesKeepABoundedNumberOfReminders) {
  const std::string future = std::to_string(static_cast<long long>(now()) + 3600);
  // Each reminder needs a name of its own, since a repeated one would answer 2 and not add to the
  // count.
  for (std::size_t i = 0; i < WebViewUtility::kMaxPageReminders; ++i) {
    EXPECT_EQ(run("corvaneinvoke://registerremind?name=r" + std::to_string(i) + "&body=Hi&time=" + future + "&callback=cb"),
              Scripts{"cb(1)"});
  }
  // The seventeenth is refused with 0. Cancelling "r0" makes room, and the very same command then
  // succeeds.
  EXPECT_EQ(run("corvaneinvoke://registerremind?name=extra&body=Hi&time=" + future + "&callback=cb"), Scripts{"cb(0)"});
  EXPECT_EQ(scheduled().size(), WebViewUtility::kMaxPageReminders);
  run("corvaneinvoke://cancelremind?name=r0");
  EXPECT_EQ(run("corvaneinvoke://registerremind?name=extra&body=Hi&time=" + future + "&callback=cb"), Scripts{"cb(1)"});
}

TEST_F(WebBridgeTest, JumpAndShareActOnTheWebPagesController) {
  tabs_testing::ShownTabs shown = tabs_testing::showTabs(tabs_testing::switchesOffTabs());
  auto page = std::make_shared<kWebViewController>(kOwnPage, "");
  shown.tabs->currentSelectedNavigationController()->pushViewController(page, false);
  platform::RunLoop::main().advanceBy(1);
  int willJump = 0;
  // The callback refers to the local counter, so the observer is removed before the test ends.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, "notificationWebviewWillJumpToOtherView", nullptr, [&](const platform::Notification&) { ++willJump; });

  // This tab is not available in the setup, so the jump stops before its first step: no
  // notification, and the web page stays on top.
  run("corvaneinvoke://jump?name=shortcut", page.get());
  EXPECT_EQ(willJump, 0);
  EXPECT_EQ(shown.tabs->currentSelectedNavigationController()->topViewController(), page);
  run("corvaneinvoke://jump?name=charge", page.get());
  EXPECT_EQ(willJump, 1);
  // The page was pushed on another tab's stack; the jump has moved the selection itself, not just
  // popped the page.
  EXPECT_EQ(shown.tabs->tabName(shown.tabs->selectedIndex()), "charge");
  platform::NotificationCenter::defaultCenter().removeObserver(this);

  std::vector<std::string> shares;
  forwardWebPageShares([&](const ShareKitPort::WebPageShare& share, platform::ViewController& presenter) {
    shares.push_back(share.title + "|" + share.body + "|" + share.url + "|" + share.siteName);
    EXPECT_EQ(&presenter, page.get());
  });
  run("corvaneinvoke://share?title=T&context=C&url=https%3A%2F%2Fx", page.get());
  // Without "context" there is no body, so nothing is shared. That is why one entry is expected
  // from two commands.
  run("corvaneinvoke://share?title=T&url=https%3A%2F%2Fx", page.get());
  // The body is the text, two spaces and the link, while the link is also passed on its own.
  EXPECT_EQ(shares, std::vector<std::string>{"T|C  https://x|https://x|" + platform::localizedString("qqspace_site_name")});
}

TEST_F(WebBridgeTest, TheSimpleWebPageLoadsItsAddressAndKeepsCommandsOffTheWebView) {
  auto page = std::make_shared<kWebViewController>(kOwnPage, "");
  EXPECT_EQ(page->title(), platform::localizedString("software_name"));
  EXPECT_TRUE(page->hidesBottomBarWhenPushed());
  // Asking for the view is what loads it and so runs viewDidLoad; until then the controller has no
  // web view.
  page->view();
  platform::RunLoop::main().advanceBy(1);
  auto web = page->theWebView();
  ASSERT_TRUE(web);
  EXPECT_EQ(web->request().url, kOwnPage);
  web->setScriptAnswer("pageText()", "x");
  // Goes through the controller's delegate method and not straight to the bridge, so this covers
  // the wiring between them. The request must still be the page's own afterwards.
  web->navigateTo("corvaneinvoke://encode?encode=pageText&callback=cb");
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(web->request().url, kOwnPage);
  EXPECT_EQ(web->evaluatedScripts().back(), "cb(\"x\")");
  EXPECT_EQ(std::make_shared<kWebViewController>(kOwnPage, "Offers")->title(), "Offers");
}

}  // namespace
