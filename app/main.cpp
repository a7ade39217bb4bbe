// The application program: the runtime context and the skin registry come up, then the host runs
// the application's delegate under the options given. Headless, a line goes to standard output for
// each change of the charging state and each notification shown, with the clock's time.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch/corvane_application.h"
#include "appearance/skin/skin_manager.h"
#include "common/foundation/process_start.h"
#include "common/widgets/page_controls.h"
#include "net/fixture_servers.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/host/host.h"
#include "platform/host/web_engine_process.h"
#include "platform/net/server_hosts.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"

namespace {

using namespace platform;

// How long the program's end waits for background jobs asked to finish.
constexpr double kBackgroundJobsLimitSeconds = 10;

// Log lines go to standard error as before; a notification shown while the application is away
// also gets its line on standard output, beside the charging states.
void installNotificationLines() {
  setLogSink([](std::string_view area, std::string_view message) {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(area.size()), area.data(), static_cast<int>(message.size()),
                 message.data());
    constexpr std::string_view kShown = "notification: ";
    if (area == "app" && message.substr(0, kShown.size()) == kShown) {
      std::printf("%s %.*s\n", clockTimeText().c_str(), static_cast<int>(message.size()), message.data());
      std::fflush(stdout);
    }
  });
}

// "--page NAME", taken out of the arguments before the host reads them: the page to route to once
// the launch has built the tabs, so that a snapshot can picture any page by its router name.
std::string takePageOption(std::vector<std::string>& arguments) {
  std::string page;
  for (auto it = arguments.begin(); it != arguments.end();) {
    if (*it == "--page" && it + 1 != arguments.end()) {
      page = *(it + 1);
      it = arguments.erase(it, it + 2);
    } else if (it->starts_with("--page=")) {
      page = it->substr(7);
      it = arguments.erase(it);
    } else {
      ++it;
    }
  }
  return page;
}

// "--servers SPEC", taken out of the arguments like --page: the fixture server to answer every server.
std::string takeServersOption(std::vector<std::string>& arguments) {
  std::string spec;
  for (auto it = arguments.begin(); it != arguments.end();) {
    if (*it == "--servers" && it + 1 != arguments.end()) {
      spec = *(it + 1);
      it = arguments.erase(it, it + 2);
    } else if (it->starts_with("--servers=")) {
      spec = it->substr(10);
      it = arguments.erase(it);
    } else {
      ++it;
    }
  }
  return spec;
}

// Web pages ask the fixture server too, which is their proxy: a page of the maker's servers (the
// home tab's ad strip, the campaign pages) gets its answer, and no other address is fetched. A
// proxy named in the environment still wins.
void sendWebPagesToFixtureServer(const fixtures::FixtureServer& server) {
  if (const char* named = std::getenv("BATTERYCARE_WEB_PROXY"); named && *named) return;
  WebEngineProcess::install({.program = {}, .proxy = "http://127.0.0.1:" + std::to_string(server.port())});
}

// The route's calls, for cancelling.
const char kRouteTag = 0;

// Asks every tenth of a second until the tabs exist, then opens the page and says which it opened,
// or why none.
void routeToPageOnceTabsExist(const std::string& page) {
  performAfterDelay(&kRouteTag, "routeToPage", Value(page), 0.1, [page] {
    CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance();
    if (!delegate || !delegate->appTabBarController()) return routeToPageOnceTabsExist(page);
    if (delegate->switchTo(page)) {
      log("app", "opened the page " + page);
      return;
    }
    if (KTabBarControllerExtension::isOfferedInAnotherLanguage(page)) {
      log("app", "the page " + page + " is not offered in this language");
    } else {
      log("app", "no page is named " + page);
    }
  });
}

}  // namespace

// Font libraries keep their caches, and SDL its session-bus connection, for the life of the process
// by design; in a build with the leak checker, they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libpango\n"
         "leak:libharfbuzz.so\n"
         "leak:libcairo.so\n"
         "leak:libglib-2.0.so\n";
}

int main(int argc, char** argv) {
  RunLoop::main().bindToCurrentThread();
  foundation::startProcess();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string page = takePageOption(arguments);
  const std::string serversSpec = takeServersOption(arguments);
  HostCommandLine commandLine = parseHostCommandLine(arguments);
  if (commandLine.outcome == HostCommandLine::Outcome::Help) {
    std::fputs(hostUsage().c_str(), stdout);
    return 0;
  }
  auto fail = [](const std::string& error) {
    std::fprintf(stderr, "batterycare: %s\n\n%s", error.c_str(), hostUsage().c_str());
    return kHostUsageError;
  };
  if (commandLine.outcome == HostCommandLine::Outcome::Error) return fail(commandLine.error);
  std::string error;
  std::optional<fixtures::FixtureServerOptions> fixtureOptions;
  if (!serversSpec.empty() && !(fixtureOptions = fixtures::parseServersOption(serversSpec, &error))) return fail(error);
  Host host(commandLine.options);
  if (!host.start(&error)) return fail(error);
  // Started once the resources are known; a host named with --server still goes where it says.
  std::unique_ptr<fixtures::FixtureServer> fixtureServer;
  if (fixtureOptions && !(fixtureServer = startFixtureServers(std::move(*fixtureOptions), &error))) return fail(error);
  if (fixtureServer) {
    ServerHosts::shared().applyCommandLine(arguments);
    sendWebPagesToFixtureServer(*fixtureServer);
  }
  CvnApp::currentApp().initialize();
  // Every screen is built themed: the skin registry knows the current skin before the first one.
  SkinManager::sharedManager().initialize();
  UINavigationBar_Additions::initImageDictionary();
  const HostOptions& options = commandLine.options;
  bool reportsLines = options.display != HostDisplay::Window;
  if (reportsLines) installNotificationLines();
  Application::shared().setDelegate(std::make_shared<CorvaneApplication>(reportsLines));
  if (!page.empty()) routeToPageOnceTabsExist(page);
  // The end runs what is left on the main loop once the window has gone: the page is not opened then.
  ScopedObservation routeEnds = NotificationCenter::defaultCenter().observe(
      kApplicationWillTerminateNotification, nullptr, [](const Notification&) { cancelPerformRequests(&kRouteTag); });
  const int status = host.run();
  // Background jobs still running read the clock and the shared state that go with the host and
  // the program's statics; they are asked to end and waited for first.
  background_work::finish(kBackgroundJobsLimitSeconds);
  return status;
}
