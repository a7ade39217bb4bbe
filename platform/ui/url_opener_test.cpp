#include "platform/ui/url_opener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/scoped_environment_variable.h"
#include "platform/ui/application.h"
#include "platform/ui/application_desktop.h"

namespace platform {
namespace {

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
  EXPECT_EQ(Application::shared().canOpenURL("vantrel-sweepora://"), true);

  opener.setInstalledSchemes({});
  EXPECT_FALSE(opener.canOpenURL("weixin://dl/moments")) << "the profile may take applications away";
}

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
  EXPECT_TRUE(log.contains("url: openURL vantrel-cvninstaller://from?scheme=vantrel-corvane: no application takes it"));
}

TEST(UrlOpenerTest, WebAndMailLinksGoToTheDesktopOnlyFromTheInteractiveWindowOnADisplay) {
  std::vector<std::vector<std::string>> launched;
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
  const Case cases[] = {
      {":0", true, "https://example.com/a b;$(rm -rf x)", true},
      {":0", true, "http://example.com", true},
      {":0", true, "mailto:a@example.com", true},
      {":0", true, "tel:10086", false},
      {":0", true, "itms-apps://itunes.apple.com/app/id1", false},
      {":0", false, "https://example.com", false},
      {nullptr, true, "https://example.com", false},
  };
  ScopedEnvironmentVariable noWayland("WAYLAND_DISPLAY", nullptr);
  for (const Case& c : cases) {
    ScopedEnvironmentVariable display("DISPLAY", c.display);
    UrlOpener::shared().setHandsToDesktop(c.interactive);
    launched.clear();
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
}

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
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setLogSink([](std::string_view, std::string_view) {});
        std::atomic<bool> probing = false;
        std::thread([&probing] {
          for (;;) {
            if (!UrlOpener::shared().canOpenURL("itms-apps://x")) std::_Exit(2);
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
