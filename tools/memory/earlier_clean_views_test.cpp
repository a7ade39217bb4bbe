// The earlier memory-cleaning page's header and list, the sweep's plain drawing, the memory tip of
// the result panel and the timed scroll both lists share.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/helpers/common.h"
#include "common/widgets/number_labels.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/graphics/text.h"
#include "platform/testing/settle.h"
#include "platform/testing/fixed_random.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "tools/memory/clear_header_view.h"
#include "tools/memory/clear_table_view.h"
#include "tools/memory/memory_clear_table_view.h"
#include "tools/memory/scan_animation.h"
#include "tools/memory/share_complete_view.h"

namespace {

using platform::testing::settle;
using platform::testing::settleFor;

void useLanguage(const char* language) {
  platform::Languages::setPreferred({language});
  platform::dropLocalizedStringCache();
}

TEST(ClearHeaderView, TheCleaningLinesGiveWayToTheFinishedLine) {
  useLanguage("en");
  ClearHeaderView header(platform::Rect(0, 0, 320, ClearHeaderView::kHeight));
  EXPECT_EQ(header.finishedTitle().text(), "已释放") << "before any amount";
  header.setAppNumber(12, 85);
  EXPECT_EQ(header.appCountLabel().text(), "Cleaning 12 apps");
  EXPECT_EQ(header.releasedLabel().text(), "85 MB released");
  EXPECT_TRUE(header.finishedView().isHidden());
  EXPECT_EQ(header.finishedTitle().text(), "Released");
  EXPECT_EQ(header.finishedAmount().text(), "85 MB");
  EXPECT_EQ(header.phoneLabel().text(), platform::localizedString("clear_phone_good_model"));

  header.showFinishedView(true);
  EXPECT_FALSE(header.finishedView().isHidden());
  EXPECT_TRUE(header.appCountLabel().isHidden());
  EXPECT_TRUE(header.releasedLabel().isHidden());
  header.setAppNumber(3, 20);
  EXPECT_TRUE(header.finishedView().isHidden()) << "a new amount of cleaning hides the finished line";
}

// The amount leads in English, the title in Chinese; the three never overlap.
TEST(ClearHeaderView, TheFinishedLineIsOrderedByTheInterfaceLanguage) {
  const struct {
    const char* language;
    bool titleFirst;
  } cases[] = {{"en", false}, {"zh-Hans", true}};
  for (const auto& c : cases) {
    useLanguage(c.language);
    ClearHeaderView header(platform::Rect(0, 0, 320, ClearHeaderView::kHeight));
    header.setMemoryRelease(150);
    const platform::Rect title = header.finishedTitle().frame();
    const platform::Rect amount = header.finishedAmount().frame();
    const platform::Rect phone = header.phoneLabel().frame();
    const platform::Rect& first = c.titleFirst ? title : amount;
    const platform::Rect& second = c.titleFirst ? amount : title;
    EXPECT_LE(first.maxX(), second.minX()) << c.language;
    EXPECT_LE(second.maxX(), phone.minX()) << c.language;
    EXPECT_NEAR(first.minX() - 0, 320 - phone.maxX(), 1) << c.language << ": centred as a group";
  }
}

TEST(ClearHeaderView, TheFigureCountsAndStopsWhenCancelled) {
  useLanguage("en");
  ClearHeaderView header(platform::Rect(0, 0, 320, ClearHeaderView::kHeight));
  header.setMemoryText(230);
  EXPECT_EQ(header.numberLabel().text(), "230");
  header.numberLabel().setAnimationDuration(1);
  header.setNumber(330, true);
  ASSERT_TRUE(settleFor(0.45, 0.05));
  const int midway = std::stoi(header.numberLabel().text());
  EXPECT_GT(midway, 230);
  EXPECT_LT(midway, 330);
  header.cancelAnimationing();
  ASSERT_TRUE(settleFor(1, 0.1));
  EXPECT_EQ(header.numberLabel().text(), std::to_string(midway)) << "a cancelled count stays where it was";
  header.setNumber(999, false);
  EXPECT_EQ(header.numberLabel().text(), "999");
  EXPECT_LE(header.numberLabel().frame().maxX(), header.unitLabel().frame().minX()) << "the figure ends before MB";
}

// Start at the delay, a whole offset every 5 ms never past the end, and the end at the interval.
TEST(TimedScroll, StepsEvery5msFromStartToEnd) {
  const struct {
    double start, end, interval, delay;
    std::size_t count;
    TimedScrollStep second, beforeLast;
  } cases[] = {
      {0, 100, 0.05, 0.2, 12, {0.205, 10}, {0.25, 100}},
      {100, 0, 0.05, 0, 12, {0.005, 90}, {0.05, 0}},
      {0, 7, 0.05, 0, 12, {0.005, 0}, {0.05, 7}},
      {0, 300, 0.004, 0.1, 2, {0.004, 300}, {0.1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end) + " over " + std::to_string(c.interval));
    const std::vector<TimedScrollStep> steps = timedScrollSteps(c.start, c.end, c.interval, c.delay);
    ASSERT_EQ(steps.size(), c.count);
    EXPECT_EQ(steps.front(), (TimedScrollStep{c.delay, c.start}));
    EXPECT_EQ(steps[1].offset, c.second.offset);
    EXPECT_NEAR(steps[1].delay, c.second.delay, 1e-9);
    EXPECT_EQ(steps[steps.size() - 2].offset, c.beforeLast.offset);
    EXPECT_NEAR(steps[steps.size() - 2].delay, c.beforeLast.delay, 1e-9);
    EXPECT_EQ(steps.back(), (TimedScrollStep{c.interval, c.end}));
  }
}

// Ten rows of 40 points in a 100-point list.
class TenRows : public platform::TableViewDataSource {
 public:
  int numberOfRowsInSection(platform::TableView&, int) override { return 10; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath&) override {
    return std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, "row");
  }
};

TEST(ClearTableView, ScrollsToItsBottomOverTheIntervalUntilCancelled) {
  auto rows = std::make_shared<TenRows>();
  auto list = std::make_shared<ClearTableView>(platform::Rect(0, 0, 320, 100));
  list->setRowHeight(40);
  list->setDataSource(rows);
  list->reloadData();
  list->setIntegerNumberObject(50);
  list->scrollTableViewWithInterVal(1, 0.5);
  EXPECT_EQ(list->contentOffset().y, 0) << "back to the top at once";
  ASSERT_TRUE(settleFor(0.75, 0.05));
  const double midway = list->contentOffset().y;
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 300);
  ASSERT_TRUE(settleFor(1, 0.05));
  EXPECT_EQ(list->contentOffset().y, 300) << "the content's bottom";

  list->scrollTableViewWithInterVal(1, 0);
  ASSERT_TRUE(settleFor(0.5, 0.05));
  list->cancelAnimationing();
  const double stopped = list->contentOffset().y;
  ASSERT_TRUE(settleFor(1, 0.05));
  EXPECT_EQ(list->contentOffset().y, stopped);
}

TEST(scanAnimation, ThePlainDrawingLeavesTheBitmapClear) {
  scanAnimation sweep;
  platform::GraphicsContext context({40, 40}, 1);
  sweep.drawRect2(context, platform::Rect(0, 0, 40, 40));
  EXPECT_EQ(context.makeImage()->pixels().at(20, 20), platform::Rgba8{}) << "the plain view draws nothing";
}

// The random number's remainder by 3 picks the tip; a tip wider than two lines of the label sits
// 15 points lower (the first English tip is that long, the third is not).
TEST(ShareCompleteView, TheMemoryTipIsChosenAtRandomAndMakesRoomForALongText) {
  useLanguage("en");
  const struct {
    std::uint32_t random;
    const char* key;
  } cases[] = {{0, "tip_memoryTip1"}, {1, "tip_memoryTip2"}, {2, "tip_memoryTip3"}, {3000000002u, "tip_memoryTip3"}};
  for (const auto& c : cases) {
    platform::random::install(std::make_shared<platform::testing::FixedRandom>(c.random));
    auto panel = std::make_shared<ShareCompleteView>(platform::Rect(0, 202, 320, 154));
    std::shared_ptr<platform::Label> tip = panel->addTipView();
    EXPECT_EQ(tip->superview(), panel);
    EXPECT_EQ(tip->text(), platform::localizedString(c.key));
    const bool longTip = platform::measureText(tip->text(), tip->font()).width > 545;
    EXPECT_EQ(longTip, std::string(c.key) == "tip_memoryTip1") << "the texts the check relies on";
    const double top = common::isIphone5orTouch5() ? 98 : 93;
    EXPECT_EQ(tip->frame().origin.y, top + (longTip ? 15 : 0)) << tip->text();
  }
  platform::random::install(nullptr);
}

}  // namespace
