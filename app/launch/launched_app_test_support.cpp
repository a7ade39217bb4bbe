#include "app/launch/launched_app_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "apps/screens/app_module_preview_view_controller.h"
#include "battery/core/battery_test_support.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/kept_decodes.h"
#include "platform/host/web_engine_process.h"
#include "platform/testing/command_output.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/intro/introduction_eula_view.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "tools/memory/memory_boost_test_support.h"

namespace {

// How long the launch runs before the person looks: the first requests answered, their pictures
// loaded, the first pages' animations over.
constexpr double kLaunchSeconds = 20;
// A page closed lets itself go within this.
constexpr double kLetGoSeconds = 4;
// The pictures a launch decodes from the resources, kept for the next launch in this process: a
// launch's own come to about 18 MB.
constexpr std::size_t kKeptDecodeBytes = 48u << 20;

platform::Value switchesFor(TabSwitches switches) {
  return switches == TabSwitches::Market ? platform::Value::dictionary({{"i.s.a", 1}, {"i.s.c", 0}})
                                         : platform::Value::dictionary({{"i.s.a", 0}, {"i.s.c", 1}});
}

// The fixture phone's process table, its files' texts by their paths under the table's folder. The
// script that writes it starts a few dozen programs, a fifth of a second a launch, and the table is
// the same at every launch: it runs once a test program, and each launch writes the texts it left.
using PhoneTable = std::map<std::filesystem::path, std::string>;

PhoneTable readTable(const std::filesystem::path& root) {
  PhoneTable table;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    table[std::filesystem::relative(entry.path(), root)] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return table;
}

const PhoneTable& fixturePhoneTable() {
  static const PhoneTable table = [] {
    const std::string root = platform::testing::makeTemporaryFolder() + "/phone-proc";
    const auto written = platform::testing::runCommand(platform::testing::resourcesPath() + "/../scripts/fixture-proc " + root);
    EXPECT_TRUE(written && written->status == 0) << (written ? written->out : "scripts/fixture-proc did not run");
    return readTable(root);
  }();
  return table;
}

void writeFixturePhoneProcesses(const std::filesystem::path& root) {
  EXPECT_FALSE(fixturePhoneTable().empty()) << "scripts/fixture-proc wrote no process table";
  for (const auto& [path, text] : fixturePhoneTable()) {
    std::filesystem::create_directories((root / path).parent_path());
    std::ofstream(root / path, std::ios::binary) << text;
  }
}

}  // namespace

bool prepareReturningHome(const std::string& language, double screenHeight) {
  platform::Languages::setPreferred({language});
  platform::dropLocalizedStringCache();
  platform::Locale::setCurrent(language == "en" ? "en_US" : "zh_CN");
  const bool deviceKnown = platform::Device::setProfile(screenHeight > 480 ? "iPhone5,2" : "iPhone4,1");
  EXPECT_TRUE(deviceKnown);
  platform::Screen::setMainBounds({320, screenHeight});
  platform::UserDefaults::standard().setBool(true, IntroductionMaskLayer::kDecidedKey);
  platform::UserDefaults::standard().setBool(true, IntroductionEulaView::kAcceptedKey);
  battery_testing::useBatteryScript("0 0.40 unplugged\n");
  // The phone's processes and memory are the fixture phone's, not whatever else this machine runs:
  // the lists of running apps would otherwise change between launches. Its memory has room to
  // spare, so the memory page's scan finds nothing to boost: a boost's worker would race the page's
  // first reading of the memory, and its verdict would change from launch to launch.
  const std::string proc = platform::testing::homePath() + "/phone-proc";
  writeFixturePhoneProcesses(proc);
  platform::SystemReaders::setProcRoot(proc);
  MemBooster::sharedInstance().setMemorySource(
      std::make_shared<memorytest::ScriptedMemory>(300 * memorytest::kMiB, 700 * memorytest::kMiB));
  return deviceKnown;
}

std::shared_ptr<CorvaneApplication> launchProgram() {
  CvnApp::currentApp().initialize();
  auto application = std::make_shared<CorvaneApplication>(false);
  platform::Application::shared().setDelegate(application);
  battery_testing::activateApplication();
  return application;
}

LaunchedApp::LaunchedApp(const std::string& language, TabSwitches switches, double screenHeight) {
  platform::keepDecodesUpTo(kKeptDecodeBytes);
  prepareReturningHome(language, screenHeight);
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  std::string error;
  servers_ = startFixtureServers({.logSink = [requests = requests_](const std::string&) { ++*requests; }}, &error);
  if (!servers_) {
    ADD_FAILURE() << "the fixture servers did not start: " << error;
    return;
  }
  EXPECT_TRUE(platform::writePropertyList(switchesFor(switches),
                                          platform::Sandbox::current().documentsPath() + "/remote_cfg.cfg"));
  application_ = launchProgram();
  EXPECT_TRUE(platform::testing::settleFor(kLaunchSeconds, 2));
  turnDownAlerts();
  EXPECT_TRUE(platform::testing::settle());
}

namespace {

// An animation under way holds what its completion names, often the view that carries it: the
// animations end with their layers so that a program left mid-animation goes whole.
void endAnimations(platform::Layer& layer) {
  layer.removeAllAnimations();
  for (const auto& sublayer : layer.sublayers()) endAnimations(*sublayer);
}

}  // namespace

LaunchedApp::~LaunchedApp() {
  // The program goes as a person leaves it: alerts answered, presented pages dismissed and every
  // stack back at its root (a page's last links to its stack go when it leaves), no animation on.
  turnDownAlerts();
  cancelPanels();
  if (const auto tabBar = tabs()) {
    if (tabBar->presentedViewController()) tabBar->dismissViewController(false);
    for (const auto& page : tabBar->viewControllers()) {
      if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(page)) {
        navigation->popToRootViewControllerAnimated(false);
      }
    }
  }
  for (const auto& window : platform::Window::windows()) endAnimations(window->layer());
  // Nothing may still reach the servers when they go.
  EXPECT_TRUE(platform::testing::settle());
  servers_.reset();
}

void LaunchedApp::showRealWebPages() {
  if (servers_) platform::WebEngineProcess::install({.program = {}, .proxy = "http://127.0.0.1:" + std::to_string(servers_->port())});
}

std::shared_ptr<CvnTabBarController> LaunchedApp::tabs() const {
  return application_ ? application_->appTabBarController() : nullptr;
}

namespace {

// The page whose view holds the view, found up the responder chain.
std::shared_ptr<platform::ViewController> controllerOf(const platform::View& view) {
  for (std::shared_ptr<platform::Responder> next = view.nextResponder(); next; next = next->nextResponder()) {
    if (auto page = std::dynamic_pointer_cast<platform::ViewController>(next)) return page;
  }
  return nullptr;
}

}  // namespace

void LaunchedApp::cancelPanels() {
  const platform::testing::UserPath user;
  const std::string cancel = platform::localizedString("cancel");
  // A cancel button, the rich share panel's untitled backdrop (320 x 320 over its light) that a
  // person taps to close it, or the cross on a module's preview card (the card keeps itself alive
  // in the window until one of its buttons closes it).
  const auto closer = [&](const platform::View& view) {
    if (!dynamic_cast<const platform::Button*>(&view) || !view.isUserInteractionEnabled()) return false;
    if (const auto preview = std::dynamic_pointer_cast<AppModulePreviewViewController>(controllerOf(view))) {
      return &view == preview->buttonClose();
    }
    const std::string title = platform::testing::shownText(static_cast<const platform::Button&>(view).titleLabel());
    return title == cancel || (title.empty() && view.bounds().size == platform::Size{320, 320});
  };
  // A page laid over the others (the share composer, the app detail) is left by its back arrow at
  // the top left; the app detail lets itself go 3 s after it closed.
  const auto backArrow = [](const platform::View& view) {
    const auto place = platform::testing::visibleRectOnScreen(view);
    return dynamic_cast<const platform::Button*>(&view) && view.isUserInteractionEnabled() && place &&
           place->origin.x < 20 && place->origin.y < 70 && place->origin.y >= 20;
  };
  for (int shown = 0; shown < 5; ++shown) {
    auto found = user.findAll(closer);
    if (found.empty()) found = user.findAll([&](const platform::View& view) {
      return backArrow(view) && !std::dynamic_pointer_cast<platform::NavigationController>(controllerOf(view)) &&
             !dynamic_cast<const platform::NavigationBar*>(view.superview().get());
    });
    if (found.empty() || !user.tap(*found.front())) return;
    EXPECT_TRUE(platform::testing::settleFor(kLetGoSeconds, 1));
  }
}

void LaunchedApp::turnDownAlerts() {
  for (int shown = 0; shown < 10 && !platform::AlertView::visibleAlerts().empty(); ++shown) {
    const auto top = platform::AlertView::visibleAlerts().back();
    top->dismissWithClickedButtonIndex(top->cancelButtonIndex(), false);
    EXPECT_TRUE(platform::testing::settle());
  }
}
