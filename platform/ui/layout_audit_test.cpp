#include "platform/ui/layout_audit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

std::shared_ptr<Label> auditLabel(View& parent, const Rect& frame, const std::string& text,
                                  Color color = Color::whiteColor()) {
  auto label = std::make_shared<Label>(frame);
  label->setText(text);
  label->setFont(Font::systemFont(14));
  label->setTextColor(color);
  parent.addSubview(label);
  return label;
}

using KindAndSubject = std::pair<std::string, std::string>;

std::set<KindAndSubject> kindsAndSubjects(const std::vector<LayoutFinding>& findings) {
  std::set<KindAndSubject> found;
  for (const LayoutFinding& finding : findings) {
    found.emplace(layoutFindingKindName(finding.kind), finding.subject);
    EXPECT_FALSE(describeLayoutFinding(finding).empty());
  }
  return found;
}

// A slate page with one fault of each kind beside text laid out well: a label too narrow for its
// text, two texts on top of each other, a button running off the right edge, a line under the tab
// bar and grey text on slate. A parked label, rows scrolled out of sight, a label that shrinks to
// fit and the tab bar's own title are what a person sees as right and are not reported.
TEST(LayoutAuditTest, FindsEachKindOfFaultAndLeavesWellLaidOutTextAlone) {
  Window window(Rect(0, 0, 320, 480));
  window.makeKeyAndVisible();
  auto page = std::make_shared<View>(window.bounds());
  page->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  window.addSubview(page);

  auditLabel(*page, Rect(20, 30, 60, 20), "Free memory 1230 MB");
  auditLabel(*page, Rect(20, 60, 40, 30), "19");
  auditLabel(*page, Rect(32, 60, 40, 30), "h");
  auto button = std::make_shared<Button>(Rect(280, 100, 80, 30));
  button->setTitle("Clean", ControlState::kNormal);
  page->addSubview(button);
  auditLabel(*page, Rect(20, 440, 200, 20), "More tips");
  auditLabel(*page, Rect(20, 150, 280, 20), "Battery health", Color::fromRGB255(128, 128, 128));

  auditLabel(*page, Rect(20, 180, 280, 20), "Usable time 11 h 20 min");
  auditLabel(*page, Rect(400, 180, 200, 20), "Parked beyond the edge");
  auto shrinking = auditLabel(*page, Rect(20, 210, 90, 20), "Charging complete");
  shrinking->setAdjustsFontSizeToFitWidth(true);
  shrinking->setMinimumFontSize(6);
  auto scroll = std::make_shared<ScrollView>(Rect(0, 240, 320, 100));
  scroll->setContentSize(Size{320, 600});
  page->addSubview(scroll);
  auditLabel(*scroll, Rect(20, 10, 280, 20), "First row");
  auditLabel(*scroll, Rect(20, 300, 280, 20), "Row out of sight");
  auto bar = std::make_shared<TabBar>(Rect(0, 431, 320, TabBar::kHeight));
  bar->setBackgroundColor(Color::blackColor());
  window.addSubview(bar);
  auditLabel(*bar, Rect(10, 30, 60, 16), "Charge");

  const std::set<KindAndSubject> expected{
      {"cut-text", "Free memory 1230 MB"},
      {"overlapping-text", "19"},
      {"outside-window", "platform::Button \"Clean\""},
      {"behind-tab-bar", "More tips"},
      {"low-contrast", "Battery health"},
  };
  EXPECT_EQ(kindsAndSubjects(auditLayout(window)), expected);
}

// Each kind alone, as the faults people found on the screens looked, beside the mended form of the
// same screen: the fault is found and only it; the mended screen has no finding.
TEST(LayoutAuditTest, EachFaultPlantedBackIsFoundAndItsMendedFormPasses) {
  const Color slate = Color::fromRGB255(48, 50, 58);
  struct Case {
    const char* fault;
    const char* kind;
    std::function<void(View& page, bool mended)> build;
  };
  const Case cases[] = {
      {"the free-memory line cut", "cut-text",
       [](View& page, bool mended) {
         auto label = auditLabel(page, Rect(20, 30, 120, 20), "Free memory 1230 MB");
         if (mended) {
           label->setAdjustsFontSizeToFitWidth(true);
           label->setMinimumFontSize(8);
         }
       }},
      {"the usable hours touching their unit", "overlapping-text",
       [](View& page, bool mended) {
         auto hours = auditLabel(page, Rect(20, 60, 40, 30), "19");
         hours->setTextAlignment(TextAlignment::Right);
         auditLabel(page, Rect(mended ? 62 : 55, 60, 20, 30), "h");
       }},
      {"a button running off the right edge", "outside-window",
       [](View& page, bool mended) {
         auto button = std::make_shared<Button>(Rect(mended ? 167 : 250, 100, 129, 42));
         button->setTitle("Clean", ControlState::kNormal);
         page.addSubview(button);
       }},
      {"the tips' page indicator under the tab bar", "behind-tab-bar",
       [](View& page, bool mended) {
         auto dots = std::make_shared<PageControl>(Rect(0, mended ? 390 : 420, 320, PageControl::kHeight));
         dots->setNumberOfPages(3);
         page.addSubview(dots);
       }},
      {"the memory verdict dim on slate", "low-contrast",
       [](View& page, bool mended) {
         auditLabel(page, Rect(20, 150, 280, 20), "Memory is fine",
                    mended ? Color::fromRGB255(161, 227, 1) : Color::fromRGB255(110, 116, 130));
       }},
  };
  for (const Case& c : cases) {
    for (bool mended : {false, true}) {
      Window window(Rect(0, 0, 320, 480));
      window.makeKeyAndVisible();
      auto page = std::make_shared<View>(window.bounds());
      page->setBackgroundColor(slate);
      window.addSubview(page);
      auto bar = std::make_shared<TabBar>(Rect(0, 431, 320, TabBar::kHeight));
      bar->setBackgroundColor(Color::blackColor());
      window.addSubview(bar);
      c.build(*page, mended);
      std::set<std::string> kinds;
      for (const LayoutFinding& finding : auditLayout(window)) kinds.insert(std::string(layoutFindingKindName(finding.kind)));
      EXPECT_EQ(kinds, mended ? std::set<std::string>{} : std::set<std::string>{c.kind}) << c.fault << (mended ? ", mended" : "");
    }
  }
}

// Contrast is judged against what is drawn behind the text, with the label's and its ancestors'
// transparency: white on white fails, white on black passes, and half-transparent white on black
// falls below the line.
TEST(LayoutAuditTest, ContrastIsJudgedAgainstWhatIsDrawnBehindTheText) {
  struct Case {
    Color background;
    Color text;
    double alpha;
    bool reported;
  };
  const Case cases[] = {
      {Color::whiteColor(), Color::whiteColor(), 1, true},
      {Color::blackColor(), Color::whiteColor(), 1, false},
      {Color::blackColor(), Color::whiteColor(), 0.3, true},
      {Color::fromRGB255(48, 50, 58), Color::fromRGB255(160, 200, 40), 1, false},
  };
  for (const Case& c : cases) {
    Window window(Rect(0, 0, 320, 480));
    window.makeKeyAndVisible();
    window.setBackgroundColor(c.background);
    auto holder = std::make_shared<View>(Rect(0, 0, 320, 100));
    holder->setAlpha(c.alpha);
    window.addSubview(holder);
    auditLabel(*holder, Rect(20, 20, 200, 30), "Battery level", c.text);
    const auto findings = auditLayout(window);
    const bool reported = !findings.empty() && findings.front().kind == LayoutFindingKind::LowContrast;
    EXPECT_EQ(reported, c.reported) << c.alpha << " " << (findings.empty() ? "" : describeLayoutFinding(findings.front()));
  }
}

}  // namespace
}  // namespace platform
