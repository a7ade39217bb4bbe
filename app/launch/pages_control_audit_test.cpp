// The control audit: on every page the router knows, in a Chinese and an English interface and
// with both tab sets, every visible, enabled control and every view with a tap gesture is tapped
// through the window (hit-tested from the window down), each on a page built afresh over a fresh
// home and fresh fixture servers, and what the tap did is recorded: a page pushed, popped or
// presented, a change of the screen's pixels (drawn from the layer tree), a request, a sound, or a
// log line of a route that is let do nothing. A tap that did none of these fails, unless the table
// of accepted exceptions gives its reason.
//
// The untapped page is the reference: the tapped page is pictured at the same manual time as the
// untapped one, so that a page that moves by itself (a clock, a banner) does not pass for a tap
// that did something.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/launch/launched_app_test_support.h"
#include "platform/foundation/log.h"
#include "platform/services/service_journal.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_tap.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"

namespace {

// How long a tap is watched: a push's or a panel's animation ends well within it.
constexpr double kWatchSeconds = 1;
// How long an opened page runs before its controls are counted and tapped: past its first loads and
// past the new-medal banner that the visit may bring, which covers the top of the page for 15 s.
constexpr double kOpenSeconds = 16;
// The taps of one case: the page list (sixteen or seventeen pages) is dealt round-robin into this
// many groups, and each page's taps, in their order on screen, round-robin into this many parts; a
// group's part is a ctest entry (see BC_CONTROL_AUDIT_CASES below). A page can take dozens of taps,
// each on a program launched afresh, so its taps are what is shared out. A group is one page (the
// seventeenth joins the first): every part launches its group's pages once more for their
// reference, so the groups' number leaves the launches' total as it is, and two heavy pages (the
// market's and the history's) in one group made its parts the run's slowest entries under load.
constexpr int kPageGroups = 16;
constexpr int kTapParts = 5;

// A tap that does nothing a person or a server can see, accepted with its reason. A tap matches a
// line when the page, the language and the tab set agree (empty is any) and the line's text is part
// of the tapped control's description (its class, its first text and its place on a 4-inch screen).
struct AcceptedDeadTap {
  std::string_view page;
  std::string_view language;
  std::string_view control;
  std::string_view reason;
  std::optional<TabSwitches> tabs = std::nullopt;
};

constexpr AcceptedDeadTap kAcceptedDeadTaps[] = {
    {"state", "zh-Hans", "Button \"状态\" at (0, 519)", "the tab already selected: a tab bar keeps its page"},
    {"state", "en", "Button \"Status\" at (0, 519)", "the tab already selected: a tab bar keeps its page"},
    {"maintenance", "", "at (0, 64)", "the handbook's first segment is the one selected"},
    {"market", "en", "Button \"Free now\" at (0, 64)", "the older market's first segment is the one selected: a "
                                                       "second touch scrolls its list to the top, where it already is"},
    {"wallpaper", "", "at (0, 64)", "the wallpaper list's first segment is the one selected"},
    {"medals", "", "", "the route opens the medal list sharing its first medal: the share panel's mask covers the "
                       "page's own controls until the panel goes"},
    {"charge", "", ", 94)", "unplugged, the stage rings and their buttons lie under the level's water view; they "
                            "show and take taps while plugged in"},
    {"charge", "", "Label \"!\"", "the \"!\" mark lies on the score button, which takes its tap"},
    {"deviceinfo", "", "DeviceProgressControl", "the ring sends no events of its own: the page lays a button over it"},
    {"messagecenter", "", "platform::Control \"", "the list's backdrop is a control without actions"},
    {"clear", "", "at (167, 459)", "with the market tabs the storage page is no tab, so the tab bar refuses the jump to it "
                               "(the cleaning tabs open their storage tab)", TabSwitches::Market},
    {"deviceinfo", "", "platform::Button \"\" at (", "with the market tabs the rings and the disk bar would open the "
                                                    "memory and storage tabs, which that tab set lacks: the tab bar "
                                                    "refuses the jump", TabSwitches::Market},
};

// Router lines for a name that is allowed but opens nothing.
constexpr std::string_view kAcceptedRouteLines[] = {
    "has no route: nothing opens",
};

// The router's names, then every page class of the directory, pushed over the selected tab.
constexpr std::string_view kRoutedNames[] = {
    "state",      "charge",        "more",   "maintenance", "chargeplan", "history", "setting", "deviceinfo",
    "dischargerank", "medals",     "weather", "stateClock",  "market",     "wallpaper", "storage", "clear",
};

// A page to open: by the router's name, or by its class pushed over the selected tab.
struct PageToOpen {
  std::string name;
  std::string pageClass;  // empty: routed
};

std::vector<PageToOpen> pagesToOpen(CvnTabBarController& tabs) {
  std::vector<PageToOpen> pages;
  std::set<std::string> named;
  for (std::string_view name : kRoutedNames) {
    if (!tabs.canJumpToViewController(name)) continue;
    pages.push_back({std::string(name), ""});
    named.insert(std::string(name));
  }
  for (const KPageDescription& description : KPageDirectory::knownPages()) {
    if (named.count(std::string(description.name)) ||
        KTabBarControllerExtension::isOfferedInAnotherLanguage(description.name)) {
      continue;
    }
    pages.push_back({std::string(description.name), std::string(description.pageClass)});
    named.insert(std::string(description.name));
  }
  return pages;
}

void open(CvnTabBarController& tabs, const PageToOpen& page) {
  if (page.pageClass.empty()) {
    tabs.jumpToViewController(page.name);
  } else {
    tabs.currentSelectedNavigationController()->pushViewController(KPageDirectory::shared().makePage(page.pageClass), false);
  }
  ASSERT_TRUE(platform::testing::settleFor(kOpenSeconds, 2));
}

std::string typeName(const platform::View& view) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, &status);
  std::string name = status == 0 ? demangled : typeid(view).name();
  std::free(demangled);
  return name;
}

// The first text the view or its subviews show, front-most last.
std::string firstText(const platform::View& view) {
  std::string text = platform::testing::shownText(view);
  for (const auto& subview : view.subviews()) {
    if (!text.empty()) break;
    if (!subview->isHidden()) text = firstText(*subview);
  }
  return text;
}

bool interactiveWithAncestors(const platform::View& view) {
  for (std::shared_ptr<const platform::View> v = view.weak_from_this().lock(); v; v = v->superview()) {
    if (!v->isUserInteractionEnabled()) return false;
  }
  return true;
}

bool takesTaps(const platform::View& view) {
  if (const auto* control = dynamic_cast<const platform::Control*>(&view)) {
    if (control->isEnabled()) return true;
  }
  for (const auto& recognizer : platform::gestureRecognizers(view)) {
    if (recognizer->isEnabled() && dynamic_cast<platform::TapGestureRecognizer*>(recognizer.get())) return true;
  }
  return false;
}

struct Tappable {
  std::string description;  // its class, its first text and its place
  int sameBefore = 0;       // how many tappables before it on screen have the same description
};

std::string describe(const platform::View& view) {
  const auto visible = platform::testing::visibleRectOnScreen(view);
  std::string where = visible ? " at (" + std::to_string(static_cast<int>(visible->origin.x)) + ", " +
                                    std::to_string(static_cast<int>(visible->origin.y)) + ")"
                              : "";
  return typeName(view) + " \"" + firstText(view) + "\"" + where;
}

// Every tappable view on screen; the tab bar's only on the home page, where it is audited once.
std::vector<std::shared_ptr<platform::View>> tappableViews(CvnTabBarController& tabs, bool withTabBar) {
  const platform::View* tabBar = &tabs.tabBar();
  return platform::testing::UserPath().findAll([&](const platform::View& view) {
    return takesTaps(view) && interactiveWithAncestors(view) && (withTabBar || !view.isDescendantOf(*tabBar));
  });
}

std::vector<Tappable> tappablesOnScreen(CvnTabBarController& tabs, bool withTabBar) {
  std::vector<Tappable> found;
  for (const auto& view : tappableViews(tabs, withTabBar)) {
    const std::string description = describe(*view);
    const auto same = std::count_if(found.begin(), found.end(), [&](const Tappable& t) { return t.description == description; });
    found.push_back({description, static_cast<int>(same)});
  }
  return found;
}

// The same tappable on a page built afresh: found again by its description, or null.
std::shared_ptr<platform::View> findAgain(CvnTabBarController& tabs, bool withTabBar, const Tappable& tappable) {
  int same = 0;
  for (const auto& view : tappableViews(tabs, withTabBar)) {
    if (describe(*view) == tappable.description && same++ == tappable.sameBefore) return view;
  }
  return nullptr;
}

// What the screen shows as pages: the tab, every stack and every presented page.
std::string pagesShown(CvnTabBarController& tabs) {
  std::string shown = std::to_string(tabs.selectedIndex());
  for (const auto& page : tabs.viewControllers()) {
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(page)) {
      for (const auto& pushed : navigation->viewControllers()) shown += " " + std::to_string(reinterpret_cast<std::uintptr_t>(pushed.get()));
    }
  }
  for (auto presented = tabs.presentedViewController(); presented; presented = presented->presentedViewController()) {
    shown += " presented " + std::to_string(reinterpret_cast<std::uintptr_t>(presented.get()));
  }
  return shown + " alerts " + std::to_string(platform::AlertView::visibleAlerts().size()) + " windows " +
         std::to_string(platform::Window::windows().size());
}

struct Watched {
  int requests = 0;
  std::size_t sounds = 0;
  std::vector<std::uint8_t> pixels;
};

std::size_t soundsPlayed() { return platform::ServiceJournal::shared().calls("sound").size(); }

bool isAccepted(const std::string& page, const std::string& language, TabSwitches tabs, const std::string& control) {
  for (const AcceptedDeadTap& accepted : kAcceptedDeadTaps) {
    if (accepted.reason.empty()) continue;
    if (accepted.tabs && *accepted.tabs != tabs) continue;
    if (!accepted.page.empty() && accepted.page != page) continue;
    if (!accepted.language.empty() && accepted.language != language) continue;
    if (control.find(accepted.control) != std::string::npos) return true;
  }
  return false;
}

using AuditParam = std::tuple<const char*, TabSwitches, int, int>;

class PagesControlAudit : public ::testing::TestWithParam<AuditParam> {
 protected:
  static std::string language() { return std::get<0>(GetParam()); }
  static TabSwitches switches() { return std::get<1>(GetParam()); }
  static int group() { return std::get<2>(GetParam()); }
  static int part() { return std::get<3>(GetParam()); }

  std::unique_ptr<LaunchedApp> launch() {
    platform::testing::startOver();
    auto app = std::make_unique<LaunchedApp>(language(), switches());
    EXPECT_TRUE(app->tabs());
    return app;
  }

  // The page as it stands untapped at the end of the watch, and its tappable views. The case's
  // first launch also lists the pages (they are the same at every launch), so that listing them
  // costs no launch of its own.
  Watched reference(std::vector<PageToOpen>& pages, std::size_t index, std::vector<Tappable>& tappables) {
    auto app = launch();
    if (!app->tabs()) return {};
    if (pages.empty()) pages = pagesToOpen(*app->tabs());
    if (index >= pages.size()) return {};
    const PageToOpen& page = pages[index];
    open(*app->tabs(), page);
    tappables = tappablesOnScreen(*app->tabs(), page.name == "state");
    const int requestsBefore = app->requestsAnswered();
    const std::size_t soundsBefore = soundsPlayed();
    EXPECT_TRUE(platform::testing::settleFor(kWatchSeconds));
    return {app->requestsAnswered() - requestsBefore, soundsPlayed() - soundsBefore,
            platform::snapshotScreen(1).pixels.bytes};
  }

  // What tapping the view did: each effect seen as "+effect", or why it could not count.
  std::string tapOnce(const PageToOpen& page, const Tappable& tappable, const Watched& untapped) {
    auto app = launch();
    if (!app->tabs()) return " (not launched)";
    open(*app->tabs(), page);
    const std::shared_ptr<platform::View> view = findAgain(*app->tabs(), page.name == "state", tappable);
    if (!view) return " (not found again on a fresh page)";
    const std::string pagesBefore = pagesShown(*app->tabs());
    const int requestsBefore = app->requestsAnswered();
    const std::size_t soundsBefore = soundsPlayed();
    platform::LogCapture log;
    const std::shared_ptr<platform::View> hit = platform::testing::UserPath().tap(*view);
    EXPECT_TRUE(platform::testing::settleFor(kWatchSeconds));
    if (!hit) return " (nothing took the touch)";
    // A view covering the control took the touch: whatever it did, the control did nothing.
    if (hit != view && !hit->isDescendantOf(*view)) return " (the touch went to " + describe(*hit) + ")";
    std::string did;
    if (pagesShown(*app->tabs()) != pagesBefore) did += " +page";
    if (platform::snapshotScreen(1).pixels.bytes != untapped.pixels) did += " +pixels";
    if (app->requestsAnswered() - requestsBefore > untapped.requests) did += " +request";
    if (soundsPlayed() - soundsBefore > untapped.sounds) did += " +sound";
    for (std::string_view line : kAcceptedRouteLines) {
      if (log.contains(line)) did += " +route-log";
    }
    return did;
  }
};

TEST_P(PagesControlAudit, EveryTapOnEveryPageDoesSomethingOrIsAccepted) {
  std::vector<PageToOpen> pages;
  std::vector<std::string> dead;
  std::string record;
  int tapped = 0;
  for (std::size_t index = group(); pages.empty() || index < pages.size(); index += kPageGroups) {
    std::vector<Tappable> tappables;
    const Watched untapped = reference(pages, index, tappables);
    ASSERT_GE(pages.size(), std::size_t{kPageGroups}) << "a group with no page to audit";
    const PageToOpen& page = pages[index];
    for (std::size_t tap = part(); tap < tappables.size(); tap += kTapParts) {
      const Tappable& tappable = tappables[tap];
      const std::string did = tapOnce(page, tappable, untapped);
      ++tapped;
      record += "\n  " + page.name + ": " + tappable.description + " ->" + (did.empty() ? " nothing" : did);
      const bool didSomething = did.rfind(" +", 0) == 0;  // effects are told first, notes alone otherwise
      if (!didSomething && !isAccepted(page.name, language(), switches(), tappable.description)) {
        dead.push_back(page.name + ": " + tappable.description + (did.empty() ? "" : did));
      }
    }
  }
  std::string list;
  for (const std::string& line : dead) list += "\n  " + line;
  EXPECT_TRUE(dead.empty()) << dead.size() << " of " << tapped << " taps did nothing:" << list << "\nEvery tap:" << record;
  if (std::getenv("BC_CONTROL_AUDIT_RECORD")) std::cout << "Every tap:" << record << "\n";
}

std::string caseName(const ::testing::TestParamInfo<AuditParam>& info) {
  const std::string language = std::get<0>(info.param) == std::string("en") ? "English" : "Chinese";
  const std::string tabs = std::get<1>(info.param) == TabSwitches::Market ? "MarketTabs" : "CleaningTabs";
  return language + tabs + "Pages" + std::to_string(std::get<2>(info.param)) + "Taps" +
         std::to_string(std::get<3>(info.param));
}

// One ctest entry a language, tab set, group of pages and part of their taps (a ctest entry is a
// suite), so that they run side by side, each well within the per-test limit.
#define BC_CONTROL_AUDIT_CASE(name, language, tabs, group, part)                                                      \
  INSTANTIATE_TEST_SUITE_P(name##tabs##Tabs##group##Taps##part, PagesControlAudit,                                     \
                           ::testing::Values(AuditParam{language, TabSwitches::tabs, group, part}), caseName)
#define BC_CONTROL_AUDIT_PART(group, part)                                                                            \
  BC_CONTROL_AUDIT_CASE(Chinese, "zh-Hans", Market, group, part);                                                      \
  BC_CONTROL_AUDIT_CASE(Chinese, "zh-Hans", Cleaning, group, part);                                                    \
  BC_CONTROL_AUDIT_CASE(English, "en", Market, group, part);                                                           \
  BC_CONTROL_AUDIT_CASE(English, "en", Cleaning, group, part)
#define BC_CONTROL_AUDIT_CASES(group)                                                                                 \
  BC_CONTROL_AUDIT_PART(group, 0);                                                                                     \
  BC_CONTROL_AUDIT_PART(group, 1);                                                                                     \
  BC_CONTROL_AUDIT_PART(group, 2);                                                                                     \
  BC_CONTROL_AUDIT_PART(group, 3);                                                                                     \
  BC_CONTROL_AUDIT_PART(group, 4)
static_assert(kTapParts == 5, "BC_CONTROL_AUDIT_CASES instantiates one case a part");

BC_CONTROL_AUDIT_CASES(0);
BC_CONTROL_AUDIT_CASES(1);
BC_CONTROL_AUDIT_CASES(2);
BC_CONTROL_AUDIT_CASES(3);
BC_CONTROL_AUDIT_CASES(4);
BC_CONTROL_AUDIT_CASES(5);
BC_CONTROL_AUDIT_CASES(6);
BC_CONTROL_AUDIT_CASES(7);
BC_CONTROL_AUDIT_CASES(8);
BC_CONTROL_AUDIT_CASES(9);
BC_CONTROL_AUDIT_CASES(10);
BC_CONTROL_AUDIT_CASES(11);
BC_CONTROL_AUDIT_CASES(12);
BC_CONTROL_AUDIT_CASES(13);
BC_CONTROL_AUDIT_CASES(14);
BC_CONTROL_AUDIT_CASES(15);
static_assert(kPageGroups == 16, "BC_CONTROL_AUDIT_CASES is given every group");

}  // namespace
