/*
 * Checks how a link's scheme decides where it goes: refused, recorded in openedURLs(), or handed
 * to the desktop's opener. The tests share one UrlOpener, whose settings and record go back to the
 * defaults between tests, so each sets up what it needs first. Some replace the launcher and look
 * at the command it is given; others start a real shell as the opener and wait for its exit status
 * to come back through the main run loop. The last two cover use from several threads and during
 * the program's end.
 */
#include "platform/ui/url_opener.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/scoped_environment_variable.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/application_desktop.h"
#include "platform/ui/button.h"
#include "platform/ui/touch_dispatcher.h"

namespace platform {
namespace {

// A scheme is what stands before the first colon. It must begin with a letter and go on with
// letters, digits, "+", "-" or "."; otherwise the answer is empty, as for the leading digit and
// for the space in "sp ace". Capitals come back in lower case.
TEST(UrlOpenerTest, SchemesAreReadStrictly) {
  struct Case {
    const char* url;
    const char* scheme;
  };
  const Case cases[] = {
      {"https://example.com/a?b=c", "https"},
      {"ITMS-APPS://itunes.example.com/app/id1", "itms-apps"},
      {"vantrel-sweepora://", "vantrel-sweepora"},
      {"a+b.c-d:rest", "a+b.c-d"},
      {"mailto:someone@example.com", "mailto"},
      {"", ""},
      {"://no-scheme", ""},
      {"1http://digit-first", ""},
      {"no scheme at all", ""},
      {"sp ace://x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(urlScheme(c.url), c.scheme) << c.url;
}

TEST(UrlOpenerTest, CanOpenTheSystemsAndTheInstalledSchemes) {
  UrlOpener& opener = UrlOpener::shared();
  // The mixed case is deliberate: installed schemes are lowered when set and a link's scheme when
  // read, so the two meet. The whole scheme must match, so "vantrel-corvanepro" is refused.
  opener.setInstalledSchemes({"weixin", "Vantrel-Sweepora"});
  struct Case {
    const char* url;
    bool can;
  };
  const Case cases[] = {
      {"http://example.com", true},   {"https://example.com", true},      {"mailto:a@example.com", true},
      {"tel:10086", true},            {"sms:10086", true},                {"itms-apps://x/app/id1", true},
      {"itms://x/app/id1", true},     {"weixin://dl/moments", true},      {"vantrel-sweepora://", true},
      {"vantrel-corvanepro://", false}, {"ftp://example.com", false},     {"", false},
      {"garbage without scheme", false},
  };
  LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(opener.canOpenURL(c.url), c.can) << c.url;
  EXPECT_TRUE(log.contains("url: canOpenURL weixin://dl/moments: yes"));
  EXPECT_TRUE(log.contains("url: canOpenURL ftp://example.com: no"));
  EXPECT_TRUE(log.contains("url: canOpenURL garbage without scheme: no"));
  EXPECT_EQ(Application::shared().canOpenURL("vantrel-sweepora://"), true);

  // Each call replaces the whole set rather than adding to it.
  opener.setInstalledSchemes({});
  EXPECT_FALSE(opener.canOpenURL("weixin://dl/moments")) << "the profile may take applications away";
}

// Handing over is off by default, so even the web link is recorded here. The refused link leaves
// no record, and its log line stops before the query.
TEST(UrlOpenerTest, OpenedUrlsAreRecordedAndLogged) {
  UrlOpener& opener = UrlOpener::shared();
  opener.setInstalledSchemes({"weixin"});
  LogCapture log;
  EXPECT_TRUE(Application::shared().openURL("https://example.com/update"));
  EXPECT_TRUE(opener.openURL("weixin://dl/moments"));
  EXPECT_TRUE(opener.openURL("tel:10086"));
  EXPECT_FALSE(opener.openURL("vantrel-cvninstaller://from?scheme=vantrel-corvane"));
  EXPECT_EQ(opener.openedURLs(),
            (std::vector<std::string>{"https://example.com/update", "weixin://dl/moments", "tel:10086"}));
  EXPECT_TRUE(log.contains("url: openURL https://example.com/update: recorded"));
  EXPECT_TRUE(log.contains("url: openURL vantrel-cvninstaller://from: no application takes it"));
}

TEST(UrlOpenerTest, WebAndMailLinksGoToTheDesktopOnlyFromTheInteractiveWindowOnADisplay) {
  std::vector<std::vector<std::string>> launched;
  // Stands in for starting a process: it keeps the command and reports success, so openURL takes
  // the link as handed over.
  desktop::setLauncher([&](const std::vector<std::string>& argv, std::string*) {
    launched.push_back(argv);
    return true;
  });
  struct Case {
    const char* display;
    bool interactive;
    const char* url;
    bool toDesktop;
  };
  // A link goes to the desktop only with all three: a display, the interactive window, and a web
  // or mail scheme. The later rows each lack one of them and are recorded instead. The first link
  // is full of shell characters and must arrive as one unchanged argument.
  const Case cases[] = {
      {":0", true, "https://example.com/a b;$(rm -rf x)", true},
      {":0", true, "http://example.com", true},
      {":0", true, "mailto:a@example.com", true},
      {":0", true, "tel:10086", false},
      {":0", true, "itms-apps://itunes.apple.com/app/id1", false},
      {":0", false, "https://example.com", false},
      {nullptr, true, "https://example.com", false},
  };
  // Leaves DISPLAY alone to decide whether there is a display, wherever the tests run.
  ScopedEnvironmentVariable noWayland("WAYLAND_DISPLAY", nullptr);
  for (const Case& c : cases) {
    ScopedEnvironmentVariable display("DISPLAY", c.display);
    UrlOpener::shared().setHandsToDesktop(c.interactive);
    launched.clear();
    // The record grows from case to case, so a handed-over link is shown by an unchanged size, not
    // by an empty record.
    std::size_t recordedBefore = UrlOpener::shared().openedURLs().size();
    EXPECT_TRUE(UrlOpener::shared().openURL(c.url));
    if (c.toDesktop) {
      EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}})) << c.url;
      EXPECT_EQ(UrlOpener::shared().openedURLs().size(), recordedBefore) << c.url;
    } else {
      EXPECT_TRUE(launched.empty()) << c.url;
      EXPECT_EQ(UrlOpener::shared().openedURLs().back(), c.url);
    }
  }
}

// When the launch fails, openURL goes on to the path that records the link, and still answers true
// because the scheme is one the system takes.
TEST(UrlOpenerTest, AFailedDesktopOpenerStillRecordsTheUrl) {
  desktop::setLauncher([](const std::vector<std::string>&, std::string* error) {
    *error = "xdg-open: No such file or directory";
    return false;
  });
  ScopedEnvironmentVariable display("DISPLAY", ":0");
  UrlOpener::shared().setHandsToDesktop(true);
  LogCapture log;
  EXPECT_TRUE(UrlOpener::shared().openURL("https://example.com"));
  EXPECT_EQ(UrlOpener::shared().openedURLs(), std::vector<std::string>{"https://example.com"});
  EXPECT_TRUE(log.contains("cannot hand https://example.com to the desktop: xdg-open: No such file"));
  EXPECT_TRUE(AlertView::visibleAlerts().empty()) << "the log says it: nothing was started that could answer";
}

// The tip strip's link, whose query carries the device's identifiers.
constexpr const char* kTipLink = "https://tips.example/offer.php?lang=en&m=02:00:00:00:00:00&d=DEVICE-ID";

// The window on a display, handing links to a stand-in for the desktop's opener.
class DesktopOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override { UrlOpener::shared().setHandsToDesktop(true); }
  // The strings are cached, so the cache is dropped along with the language; otherwise a later
  // test could read this one's texts.
  void TearDown() override {
    Languages::setPreferred({"en"});
    dropLocalizedStringCache();
  }

  // A member, so the display is set before SetUp and stays until after TearDown.
  ScopedEnvironmentVariable display_{"DISPLAY", ":0"};
};

// On a desktop where nothing opens web links the opener answers 3; the person is told so in their
// language, the link named without its query. An opener that started a browser answers 0, however
// long the browser ran; any other answer is logged only.
TEST_F(DesktopOpenerTest, ALinkNothingOnTheDesktopOpensIsToldInThePersonsLanguage) {
  struct Case {
    const char* language;
    int openerAnswer;
    const char* title;  // of the alert; none when the person is not told
    const char* message;
  };
  const Case cases[] = {
      {"zh-Hans", 3, "无法打开链接", "这台电脑上没有可以打开 https://tips.example/offer.php 的程序。"},
      {"en", 3, "Cannot Open the Link", "No application on this computer can open https://tips.example/offer.php."},
      {"en", 0, nullptr, nullptr},
      {"en", 4, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    Languages::setPreferred({c.language});
    dropLocalizedStringCache();
    // The link is appended to this command. The shell takes "opener" as $0 and the link as $1,
    // uses neither, and exits with the wanted status.
    UrlOpener::shared().setDesktopOpener({"sh", "-c", "exit " + std::to_string(c.openerAnswer), "opener"});
    LogCapture log;
    EXPECT_TRUE(UrlOpener::shared().openURL(kTipLink));
    // The exit status arrives on another thread and is then posted to the main loop, so the alerts
    // are looked at only after things have settled.
    ASSERT_TRUE(testing::settle());
    // Holds for every row, whether or not the answer raises an alert: the link is logged without
    // its query.
    EXPECT_FALSE(log.contains("DEVICE-ID"));
    const std::vector<std::shared_ptr<AlertView>> alerts = AlertView::visibleAlerts();
    if (!c.title) {
      EXPECT_TRUE(alerts.empty()) << c.openerAnswer;
      continue;
    }
    ASSERT_EQ(alerts.size(), 1u) << c.language;
    EXPECT_EQ(alerts.front()->title(), c.title);
    EXPECT_EQ(alerts.front()->message(), c.message);
    ASSERT_EQ(alerts.front()->numberOfButtons(), 1);
    // One fade for the alert to come in before its button is tapped, and one for it to go, so that
    // the next case again finds exactly one.
    RunLoop::main().advanceBy(AlertView::kFadeDuration);
    TouchDispatcher::shared().tap(*alerts.front()->buttonAtIndex(0));
    RunLoop::main().advanceBy(AlertView::kFadeDuration);
    EXPECT_TRUE(AlertView::visibleAlerts().empty()) << c.language;
  }
}

// An opener runs as long as the browser it started may: its answer, come after the window stopped
// handing links over (the program ended, or a later window began), is no longer told.
TEST_F(DesktopOpenerTest, AnAnswerAfterTheWindowStoppedHandingLinksOverIsDropped) {
  const std::string fifo = testing::homePath() + "/opener-goes-on";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The shell gets the pipe's path as $0 and waits there for a line, so it is still running while
  // the window changes below. Status 3 would raise the alert if the answer were heard.
  UrlOpener::shared().setDesktopOpener({"sh", "-c", "read line < \"$0\"; exit 3", fifo});
  EXPECT_TRUE(UrlOpener::shared().openURL(kTipLink));
  // Each change starts a new run. If the link was handed over in run n, off and on lead to n+2,
  // and the answer, still carrying n, no longer matches. Turning it on again matters: while off,
  // the answer would be dropped without comparing runs.
  UrlOpener::shared().setHandsToDesktop(false);
  UrlOpener::shared().setHandsToDesktop(true);
  // The temporary stream is closed at the end of this statement, which sends the line and lets the
  // shell go on to exit.
  std::ofstream(fifo) << "go on\n";
  ASSERT_TRUE(testing::settle());
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

// Four threads open 50 links each. "tel" is a system scheme, so all 200 are recorded however the
// installed schemes change meanwhile. The answer for "app0" depends on which thread set them last
// and is not checked.
TEST(UrlOpenerTest, IsSafeFromSeveralThreads) {
  UrlOpener& opener = UrlOpener::shared();
  LogCapture log;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&opener, t] {
      for (int i = 0; i < 50; ++i) {
        opener.setInstalledSchemes({"app" + std::to_string(t)});
        opener.canOpenURL("app0://x");
        opener.openURL("tel:" + std::to_string(t * 100 + i));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(opener.openedURLs().size(), 200u);
}

// The apps loader's probes run on a background job, which the program's end waits for only so
// long: one still probing while the statics are destroyed still finds the system's schemes.
TEST(UrlOpenerTest, AProbeStillRunningAtTheProgramsEndFindsTheSystemsSchemes) {
  // This style runs the test binary anew for the child instead of going on from a bare fork, which
  // suits a body that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setLogSink([](std::string_view, std::string_view) {});
        std::atomic<bool> probing = false;
        std::thread([&probing] {
          for (;;) {
            // Ends the child at once with status 2, which fails the expected 0, should a probe
            // miss the scheme while the statics are being destroyed.
            if (!UrlOpener::shared().canOpenURL("itms-apps://x")) std::_Exit(2);
            // Set only after a first answer, so the exit begins with the probes already running.
            // The flag lives on the stack of the thread that calls std::exit, which does not
            // unwind it, so the reference stays good.
            probing = true;
          }
        }).detach();
        while (!probing) {
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
}  // namespace
}  // namespace platform
