#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/launch/corvane_application.h"
#include "app/launch/launched_app_test_support.h"
#include "medals/screens/the_little_medal_view.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/gallery_path.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/layout_audit.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace {

// What the audit finds and a person accepts, each with its reason. A finding matches a line when
// the page name, the kind and the language agree ("" is any) and the line's text is part of the
// finding's text (or of the other text, for overlaps; "" is any text).
struct AcceptedFinding {
  std::string_view page;
  std::string_view kind;
  std::string_view language;
  std::string_view text;
  std::string_view reason;
};

constexpr AcceptedFinding kAcceptedFindings[] = {
    // Colours the design gives, kept as given.
    {"chargeplan", "low-contrast", "", "", "a switched-off plan's row is drawn grey, as the design gives"},
    {"stateClock", "low-contrast", "", "", "the charge-plan page again (its route from the home tab): grey rows when off"},
    {"clear", "low-contrast", "", "MB", "the free-memory figure is grey (128, 128, 128), as the design gives"},
    {"clear", "low-contrast", "", "", "the memory titles are grey (128, 128, 128), as the design gives"},
    {"storage", "low-contrast", "", "", "the free-space unit and the detection line are grey, as the design gives"},
    {"setting", "low-contrast", "", "", "values are grey 0.6 on slate, as the design gives (4.49:1); the ON/OFF "
                                         "captions belong to the common widgets' text switch"},
    {"charge", "low-contrast", "", "", "the level and its caption are white and turn dark where the water lies "
                                        "behind them, which the audit, reading one colour a label, cannot see"},
    {"dischargerank", "low-contrast", "", "Level ", "a running app's level is white at 118/255, as the design gives"},
    {"dischargerank", "low-contrast", "", "レベル ", "a running app's level is white at 118/255, as the design gives"},
    {"dischargerank", "low-contrast", "", "等级 ", "a running app's level is white at 118/255, as the design gives"},
    {"dischargerank", "low-contrast", "", "等級 ", "a running app's level is white at 118/255, as the design gives"},
    {"history", "low-contrast", "", "", "weekend day numbers and the chart's zero lines use the design's colours"},
    {"maintenance", "low-contrast", "", "", "the handbook's unselected segment title uses the design's colour"},
    {"market", "low-contrast", "", "", "the failed list's placeholder text is black at half opacity, as the design gives"},
};

// The router's names, then every page class of the directory that no name reached (a tab of
// another tab set, a page that is only pushed), pushed over the selected tab.
constexpr std::string_view kRoutedNames[] = {
    "state",   "charge",        "more",   "maintenance", "chargeplan", "history", "setting",
    "deviceinfo", "dischargerank", "medals", "weather",     "stateClock", "market",  "wallpaper",
    "storage", "clear",
};

// Whether the new-medal banner lies in the view's tree.
bool showsMedalBanner(const platform::View& view) {
  for (const auto& subview : view.subviews()) {
    if (dynamic_cast<const TheLittleMedalView*>(subview.get()) || showsMedalBanner(*subview)) return true;
  }
  return false;
}

bool isAccepted(std::string_view page, std::string_view language, const platform::LayoutFinding& finding) {
  for (const AcceptedFinding& accepted : kAcceptedFindings) {
    if (accepted.reason.empty()) continue;
    if (!accepted.page.empty() && accepted.page != page) continue;
    if (!accepted.kind.empty() && accepted.kind != platform::layoutFindingKindName(finding.kind)) continue;
    if (!accepted.language.empty() && accepted.language != language) continue;
    if (finding.subject.find(accepted.text) != std::string::npos ||
        finding.other.find(accepted.text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

class PagesLayoutAudit : public ::testing::TestWithParam<std::tuple<const char*, double>> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(prepareReturningHome(language(), height()));
    application_ = launchProgram();
    platform::RunLoop::main().advanceBy(10);
    tabs_ = application_->appTabBarController();
    ASSERT_TRUE(tabs_);
  }

  static const char* language() { return std::get<0>(GetParam()); }
  static double height() { return std::get<1>(GetParam()); }

  // Back to the first tab with every stack at its root and no alert up.
  void reset() {
    for (int shown = 0; shown < 10 && !platform::AlertView::visibleAlerts().empty(); ++shown) {
      const auto top = platform::AlertView::visibleAlerts().back();
      top->dismissWithClickedButtonIndex(top->cancelButtonIndex(), false);
    }
    for (const auto& page : tabs_->viewControllers()) {
      if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(page)) {
        navigation->popToRootViewControllerAnimated(false);
      }
    }
    tabs_->setSelectedIndex(0);
    platform::RunLoop::main().advanceBy(1);
  }

  std::string topPageName() const {
    auto navigation = tabs_->currentSelectedNavigationController();
    auto* named = navigation ? dynamic_cast<KViewControllerProtocol*>(navigation->topViewController().get()) : nullptr;
    return named ? named->name() : std::string();
  }

  void audit(const std::string& page) {
    platform::RunLoop::main().advanceBy(1.5);  // animations and first loads settle
    // The tour uses every function in one day, which earns a medal: its banner lies over the top of
    // the page on view for 15 s. The banner is no page; the page is audited once it has gone.
    if (showsMedalBanner(*application_->window())) {
      platform::RunLoop::main().advanceBy(TheLittleMedalView::kShowSeconds + 1);
    }
    // Pictures of every audited page, to look at, when asked for: drawing them all costs seconds.
    if (std::getenv("BC_LAYOUT_AUDIT_PICTURES")) {
      const std::string name = "audit_" + page + "_" + language() + "_" + std::to_string(static_cast<int>(height())) + ".png";
      EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(name))) << name;
    }
    for (const platform::LayoutFinding& finding : platform::auditLayout(*application_->window())) {
      if (isAccepted(page, language(), finding)) continue;
      unexpected_.push_back(page + " " + language() + " " + std::to_string(static_cast<int>(height())) + ": " +
                            platform::describeLayoutFinding(finding));
    }
    audited_.insert(page);
  }

  std::shared_ptr<CorvaneApplication> application_;
  std::shared_ptr<CvnTabBarController> tabs_;
  std::vector<std::string> unexpected_;
  std::set<std::string> audited_;
};

TEST_P(PagesLayoutAudit, EveryPageTheRouterKnowsShowsNoFindingOutsideTheAcceptedOnes) {
  for (std::string_view name : kRoutedNames) {
    reset();
    if (!tabs_->canJumpToViewController(name)) continue;
    tabs_->jumpToViewController(name);
    audit(std::string(name));
  }
  for (const KPageDescription& description : KPageDirectory::knownPages()) {
    if (audited_.count(std::string(description.name)) ||
        KTabBarControllerExtension::isOfferedInAnotherLanguage(description.name)) {
      continue;
    }
    reset();
    auto page = KPageDirectory::shared().makePage(description.pageClass);
    ASSERT_TRUE(page) << description.pageClass;
    tabs_->currentSelectedNavigationController()->pushViewController(page, false);
    audit(std::string(description.name));
  }
  EXPECT_GE(audited_.size(), 14u);
  std::string list;
  for (const std::string& line : unexpected_) list += "\n  " + line;
  EXPECT_TRUE(unexpected_.empty()) << unexpected_.size() << " findings not accepted:" << list;
}

// One ctest entry a language, both sizes in each, so that the four run side by side.
INSTANTIATE_TEST_SUITE_P(English, PagesLayoutAudit, ::testing::Combine(::testing::Values("en"), ::testing::Values(480.0, 568.0)));
INSTANTIATE_TEST_SUITE_P(Chinese, PagesLayoutAudit,
                         ::testing::Combine(::testing::Values("zh-Hans"), ::testing::Values(480.0, 568.0)));
INSTANTIATE_TEST_SUITE_P(TraditionalChinese, PagesLayoutAudit,
                         ::testing::Combine(::testing::Values("zh-Hant"), ::testing::Values(480.0, 568.0)));
INSTANTIATE_TEST_SUITE_P(Japanese, PagesLayoutAudit,
                         ::testing::Combine(::testing::Values("ja"), ::testing::Values(480.0, 568.0)));

}  // namespace
