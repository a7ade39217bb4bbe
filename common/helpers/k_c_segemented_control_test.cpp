#include "common/helpers/k_c_segemented_control.h"

#include <gtest/gtest.h>

#include "common/helpers/custom_ui_segment_view.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using platform::TouchPhase;

class SegmentedTest : public ::testing::Test {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }

  // The control at the window's top-left corner, counting its value-changed events.
  template <class Control>
  std::shared_ptr<Control> place(std::shared_ptr<Control> control) {
    control->setFrame(platform::Rect(0, 0, control->frame().size.width, control->frame().size.height));
    control->addTarget(this, "changed", [this](platform::Control&) { ++changes_; },
                       platform::ControlEvent::kValueChanged);
    window_->addSubview(control);
    return control;
  }
  static void finger(double x, TouchPhase phase) { platform::TouchDispatcher::shared().touch({x, 15}, phase); }
  static void tapAt(double x) {
    finger(x, TouchPhase::Began);
    finger(x, TouchPhase::Ended);
  }
  static void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }

  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>();
  int changes_ = 0;
};

TEST_F(SegmentedTest, WidthsFollowTheNumberOfItems) {
  struct Case {
    bool ex;
    int items;
    double width, itemWidth;
  } cases[] = {{false, 2, 202, 100}, {false, 3, 302, 100}, {false, 4, 302, 75},
               {true, 2, 104, 52},   {true, 7, 300, 42}};
  for (const Case& c : cases) {
    std::vector<std::string> items(c.items, "x");
    std::shared_ptr<kCSegementedControl> control = c.ex ? std::make_shared<kCSegementedControlEx>(items)
                                                        : std::make_shared<kCSegementedControl>(items);
    EXPECT_EQ(control->frame().size.width, c.width) << c.items;
    EXPECT_EQ(control->itemsWidth(), c.itemWidth) << c.items;
    EXPECT_EQ(control->segementedSwitchView().frame().size.width, c.itemWidth);
  }
}

TEST_F(SegmentedTest, ATapSelectsTheItemUnderItAndSnapsEvenWithoutAChange) {
  auto control = place(std::make_shared<kCSegementedControl>(std::vector<std::string>{"a", "b", "c"}));
  tapAt(150);
  EXPECT_EQ(control->currentSelection(), 1u);
  EXPECT_EQ(control->previousSelection(), 0u);
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(control->segementedSwitchView().frame().origin.x, 101);
  EXPECT_EQ(control->segementedSwitchMaskView().frame().origin.x, -100);
  advance(0.5);
  tapAt(150);
  EXPECT_EQ(changes_, 1) << "the same item sends nothing";
  EXPECT_TRUE(control->segementedSwitchView().layer().animationForKey("position")) << "but snaps again";
}

TEST_F(SegmentedTest, ADragSnapsByTheThumbsCentreAndStaysWithinTheEnds) {
  auto control = place(std::make_shared<kCSegementedControl>(std::vector<std::string>{"a", "b", "c"}));
  finger(50, TouchPhase::Began);  // inside the thumb
  EXPECT_TRUE(control->isMoving());
  finger(219, TouchPhase::Moved);
  EXPECT_EQ(control->segementedSwitchView().frame().origin.x, 170);
  EXPECT_EQ(control->segementedSwitchMaskView().frame().origin.x, 1 - 170);
  finger(219, TouchPhase::Ended);  // centre at 220
  EXPECT_EQ(control->currentSelection(), 2u);
  EXPECT_FALSE(control->isMoving());
  advance(0.5);

  finger(250, TouchPhase::Began);
  finger(400, TouchPhase::Moved);
  EXPECT_EQ(control->segementedSwitchView().frame().origin.x, 302 - 1 - 100);
  finger(-300, TouchPhase::Moved);
  EXPECT_EQ(control->segementedSwitchView().frame().origin.x, 1);
  finger(-300, TouchPhase::Ended);
  EXPECT_EQ(control->currentSelection(), 0u);
  EXPECT_EQ(changes_, 2);
}

TEST_F(SegmentedTest, ExSelectionGoesToTheFirstOrTheLastItem) {
  auto control = place(std::make_shared<kCSegementedControlEx>(std::vector<std::string>{"", "", "", "", ""}));
  control->setSelection(5);
  EXPECT_EQ(control->currentSelection(), 4u);
  control->setSelection(0);
  EXPECT_EQ(control->currentSelection(), 0u);
  EXPECT_EQ(changes_, 2);
}

TEST_F(SegmentedTest, HeaderSelectsByWhereTheTouchEndsAndAlwaysSendsItsAction) {
  auto header = std::make_shared<CustomUISegmentView>(platform::Point{0, 0});
  window_->addSubview(header);
  int actions = 0;
  header->setTaget(this, [&actions] { ++actions; });
  platform::TouchDispatcher::shared().tap(header->rightImage());
  EXPECT_EQ(header->getSelectedIndex(), 1);
  EXPECT_EQ(header->rightLabel().textColor(), platform::Color::fromWhite(0.953));
  platform::TouchDispatcher::shared().tap(header->leftImage());
  platform::TouchDispatcher::shared().tap(header->leftImage());
  EXPECT_EQ(header->getSelectedIndex(), 0);
  EXPECT_EQ(header->leftLabel().textColor(), platform::Color::fromWhite(0.953));
  EXPECT_EQ(actions, 3);
}

}  // namespace
