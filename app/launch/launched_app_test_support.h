#pragma once
// The whole program launched as a person finds it, for tests that go through its windows: an
// interface language, the fixture servers answering every host (their requests counted), the
// remote switches of one tab set written where the launch reads them, the introduction and the
// licence already passed, and the launch's alerts turned down.

#include <atomic>
#include <memory>
#include <string>

#include "app/launch/corvane_application.h"
#include "platform/fixtures/fixture_server.h"

class CvnTabBarController;

// The switches that choose the tab set (shell/tabs/cvn_tab_set.h): the market's, or the cleaning
// modules'.
enum class TabSwitches { Market, Cleaning };

// A returning person's phone: the interface language and its locale, the device of that screen
// height, the introduction and the licence already passed, a battery at 40 % on no charger.
// False (with the test told) when no device has that height.
bool prepareReturningHome(const std::string& language, double screenHeight);
// The program launched over the prepared home and brought to the front.
std::shared_ptr<CorvaneApplication> launchProgram();

class LaunchedApp {
 public:
  // Launches at once; a failure to start is reported to the running test and leaves tabs() null.
  LaunchedApp(const std::string& language, TabSwitches switches, double screenHeight = 568);
  ~LaunchedApp();
  LaunchedApp(const LaunchedApp&) = delete;
  LaunchedApp& operator=(const LaunchedApp&) = delete;

  const std::shared_ptr<CorvaneApplication>& application() const { return application_; }
  std::shared_ptr<CvnTabBarController> tabs() const;
  // Web views made from now on show real pages, the fixture servers' among them, through the web
  // engine, as the program run by a person does.
  void showRealWebPages();
  // Requests the fixture servers answered so far.
  int requestsAnswered() const { return requests_->load(); }
  // The person dismisses the alerts on screen, the top one first, with their cancel buttons.
  static void turnDownAlerts();
  // The person closes the panels on screen (a share panel keeps its page while it is up) with
  // their cancel buttons.
  static void cancelPanels();

 private:
  std::shared_ptr<std::atomic<int>> requests_ = std::make_shared<std::atomic<int>>(0);
  std::unique_ptr<platform::fixtures::FixtureServer> servers_;
  std::shared_ptr<CorvaneApplication> application_;
};
