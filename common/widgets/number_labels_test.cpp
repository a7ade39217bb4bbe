#include "common/widgets/number_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/pasteboard.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

// The texts a label shows and when, sampled every millisecond and written "<ms>:<text>" with the
// time to the nearest 10 ms (the clock's seconds since 1970 cannot keep a millisecond exact).
template <class LabelType>
std::vector<std::string> labelTrace(LabelType& label, double seconds) {
  std::vector<std::string> shown;
  std::string last = label.text();
  double start = platform::nowSince1970();
  while (platform::nowSince1970() - start < seconds + 0.005) {
    platform::RunLoop::main().advanceBy(0.001);
    if (label.text() == last) continue;
    last = label.text();
    long tens = std::lround((platform::nowSince1970() - start) * 100);
    shown.push_back(std::to_string(tens * 10) + ":" + last);
  }
  return shown;
}

TEST(NumberLabelTest, CountsInStepsAndEndsOnTheTarget) {
  auto label = std::make_shared<NumberLabel>();
  label->setAnimationDuration(1.0);
  label->setMinAnimationDuration(0.1);
  label->setText("0");
  label->setNumber(10, true);
  EXPECT_EQ(labelTrace(*label, 1.0), (std::vector<std::string>{"100:1", "200:2", "300:3", "400:4", "500:5", "600:6",
                                                           "700:7", "800:8", "900:9", "1000:10"}));
  EXPECT_TRUE(label->isAnimationing());

  // Down never passes the target; a second count cancels the rest of the first.
  label->setTextWithAnimation(10, 0);
  platform::RunLoop::main().advanceBy(0.35);
  EXPECT_EQ(label->text(), "7");
  label->setTextWithAnimation(100, 105);
  EXPECT_EQ(labelTrace(*label, 1.0).back(), "1000:105");
  label->cancelAnimationing();
}

TEST(NumberLabelTest, ATotalOfZeroShowsStartThenTargetAtOnce) {
  auto label = std::make_shared<NumberLabel>();
  label->setMinAnimationDuration(0.1);
  std::vector<std::string> shown;
  label->setTextWithAnimation(3, 9);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(label->text(), "9");
  label->setNumber(4, false);
  EXPECT_EQ(label->text(), "4");
}

TEST(NumberLabelTest, TheFontVariantSizesTheLabelToEachNumber) {
  auto label = std::make_shared<NumberLabel>(platform::Rect(10, 20, 5, 5));
  label->setAnimationDuration(0.2);
  label->setMinAnimationDuration(0.1);
  label->setNumber(1000, true, platform::Font::systemFont(20));
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(label->text(), "1000");
  EXPECT_EQ(label->frame().origin, (platform::Point{10, 20}));
  EXPECT_EQ(label->frame().width(), platform::measureText("1000", platform::Font::systemFont(20)).width + 3);
}

// A count to the number already shown steps through it as any count does: a text set during it
// without a cancel gives way to the count's later steps and its target. A new count still stops one
// under way to another number.
TEST(NumberLabelTest, ACountToTheNumberShownStepsToItsTargetAsAnyOther) {
  const platform::Font font = platform::Font::systemFont(20);
  struct Case {
    const char* shown;
    int to;
    const char* firstStep;  // shown 0.1 s in
  } cases[] = {{"57", 57, "57"}, {"56", 57, "56"}, {"58", 57, "57"}, {"0", 0, "0"}};
  for (const Case& c : cases) {
    auto label = std::make_shared<NumberLabel>(platform::Rect(10, 20, 100, 40));
    label->setAnimationDuration(0.6);
    label->setMinAnimationDuration(0.1);
    label->setText(c.shown);
    label->setNumber(c.to, true, font);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(label->text(), c.shown) << c.shown;
    EXPECT_EQ(label->frame().width(), platform::measureText(c.shown, font).width + 3) << c.shown;
    label->setText("--");
    platform::RunLoop::main().advanceBy(0.15);
    EXPECT_EQ(label->text(), c.firstStep) << c.shown;
    label->setText("--");
    platform::RunLoop::main().advanceBy(0.45);
    EXPECT_EQ(label->text(), std::to_string(c.to)) << c.shown;
  }

  auto label = std::make_shared<NumberLabel>();
  label->setAnimationDuration(1.0);
  label->setMinAnimationDuration(0.1);
  label->setText("0");
  label->setNumber(10, true);
  platform::RunLoop::main().advanceBy(0.3);
  label->setNumber(3, true);
  platform::RunLoop::main().advanceBy(1.0);
  EXPECT_EQ(label->text(), "3");
}

TEST(TextScrollingLabelTest, CountsFromTheNumberBeforeTheAfterText) {
  struct Case {
    const char* shown;
    const char* after;
    std::string firstShown;
  } cases[] = {{"120MB", "MB", "120MB"}, {"MB", "MB", "0MB"}, {"37", nullptr, "37"}, {"", nullptr, "0"}};
  for (const Case& c : cases) {
    auto label = std::make_shared<TextScrollingLabel>();
    label->setText(c.shown);
    if (c.after) label->setAfterText(std::string(c.after));
    label->setNumber(200, true);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(label->text(), c.firstShown) << c.shown;
    platform::RunLoop::main().advanceBy(1.0);
    EXPECT_EQ(label->text(), c.after ? "200MB" : "200") << c.shown;
  }
}

TEST(KLabelTest, TimeTextsAndTheTimeCount) {
  EXPECT_EQ(KLabel::formateTime(3725), "01  02");
  EXPECT_EQ(KLabel::formateTime(40000), "11  06");
  EXPECT_EQ(KLabel::formateTime(59), "00  00");

  auto label = std::make_shared<KLabel>();
  label->changeTimeFrom(0, 7200, 0.1);
  EXPECT_EQ(label->text(), "00  12");  // the first step at once: a tenth of the way
  EXPECT_EQ(label->animationType(), KLabel::kTimeCount);
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(label->text(), "02  00");
  EXPECT_EQ(label->animationType(), KLabel::kNone);
}

TEST(KLabelTest, TheColourCycleBlendsToTheLastColour) {
  auto label = std::make_shared<KLabel>();
  label->shineWithColorValues({platform::Color::redColor(), platform::Color::greenColor()}, 1);
  EXPECT_EQ(label->animationType(), KLabel::kColorCycle);
  label->setText("22  30");
  EXPECT_EQ(label->animationType(), KLabel::kNone);

  using platform::Color;
  label->shineWithColorValues({Color::redColor(), Color::greenColor(), Color::blueColor()}, 0.3f);
  EXPECT_EQ(label->textColor().red, 1);
  platform::RunLoop::main().advanceBy(0.05);
  EXPECT_GT(label->textColor().green, 0.2);
  EXPECT_LT(label->textColor().red, 0.8);
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(label->animationType(), KLabel::kNone);
  EXPECT_EQ(label->textColor().blue, 1);
  EXPECT_EQ(label->textColor().red, 0);
}

TEST(UICopyLabelTest, ADoubleTapShowsTheMenuAndCopyTakesThePlainText) {
  auto window = std::make_shared<platform::Window>();
  auto label = UICopyLabel::create(platform::Rect(20, 40, 200, 30));
  label->setMarkup("充电 <font color=\"#7BC13C\">80%</font> 完成");
  window->addSubview(label);
  window->makeKeyAndVisible();
  platform::TouchDispatcher::shared().tap(*label);
  EXPECT_FALSE(platform::MenuController::shared().isMenuVisible());
  platform::TouchDispatcher::shared().tap(*label);
  EXPECT_TRUE(platform::MenuController::shared().isMenuVisible());
  EXPECT_EQ(platform::MenuController::shared().targetRect(), label->frame());
  EXPECT_TRUE(label->isFirstResponder());
  EXPECT_TRUE(label->canPerformAction("copy:"));
  EXPECT_FALSE(label->canPerformAction("paste:"));
  label->copy();
  EXPECT_EQ(platform::Pasteboard::general().string(), "充电 80% 完成");
}

}  // namespace
