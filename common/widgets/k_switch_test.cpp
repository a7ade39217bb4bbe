#include "common/widgets/k_switch.h"

#include <gtest/gtest.h>

#include "appearance/skin/skin_manager.h"
#include "appearance/skin/skin_test_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using platform::TouchPhase;

class SwitchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    switch_->setFrame(platform::Rect(100, 100, 76, 33));
    window_->addSubview(switch_);
    window_->makeKeyAndVisible();
    switch_->addTarget(this, "changed", [this](platform::Control&) { ++changes_; },
                       platform::ControlEvent::kValueChanged);
  }

  double knobX() const { return switch_->buttonView()->frame().origin.x; }
  double backgroundX() const { return switch_->backgroundView()->frame().origin.x; }

  // A finger down on the switch at x (in the switch), moved by each step, then lifted.
  void drag(double startX, std::initializer_list<double> moves) {
    platform::Point at{100 + startX, 116};
    platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
    touches.touch(at, TouchPhase::Began);
    for (double dx : moves) {
      at.x += dx;
      touches.touch(at, TouchPhase::Moved);
    }
    touches.touch(at, TouchPhase::Ended);
  }

  std::shared_ptr<kSwitch> switch_ = std::make_shared<kSwitch>(platform::Rect(5, 5, 300, 300));
  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>();
  int changes_ = 0;
};

TEST_F(SwitchFixture, ANewSwitchIsOnAndSizedItself) {
  EXPECT_TRUE(switch_->isOn());
  EXPECT_EQ(switch_->bounds().size, (platform::Size{76, 33}));
  EXPECT_EQ(knobX(), 49);
  EXPECT_EQ(backgroundX(), 0);
  EXPECT_TRUE(switch_->clipsToBounds());
  EXPECT_EQ(switch_->onLabel()->text(), "    ON");
  EXPECT_EQ(switch_->offLabel()->text(), "OFF ");
  ASSERT_NE(switch_->backgroundView()->image(), nullptr);
  EXPECT_FALSE(switch_->backgroundView()->image()->isPlaceholder());
}

TEST_F(SwitchFixture, EveryChangeSendsOneValueChangedAndTheSameStateNone) {
  switch_->setOn(true);
  EXPECT_EQ(changes_, 0);
  switch_->setOn(false);
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(knobX(), 0);
  EXPECT_EQ(backgroundX(), -44);
  switch_->setOn(true, true);
  EXPECT_EQ(changes_, 2);
  // The model moves at once; the slide is shown over 0.3 s.
  EXPECT_EQ(knobX(), 49);
  EXPECT_TRUE(switch_->buttonView()->layer().hasAnimations());
  platform::RunLoop::main().advanceBy(kSwitch::kAnimationDuration);
  EXPECT_FALSE(switch_->buttonView()->layer().hasAnimations());
}

TEST_F(SwitchFixture, ATapOrADragFlipsItWhenTheFingerLifts) {
  platform::TouchDispatcher::shared().tap(*switch_);
  EXPECT_FALSE(switch_->isOn());
  EXPECT_EQ(changes_, 1);

  // Half-way to the right and back: the knob followed, and lifting still flips the state.
  drag(10, {12, 12, -24});
  EXPECT_TRUE(switch_->isOn());
  EXPECT_EQ(knobX(), 49);
  EXPECT_EQ(changes_, 2);
}

TEST_F(SwitchFixture, ADragBeyondEitherEndKeepsTheKnobInside) {
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  touches.touch({160, 116}, TouchPhase::Began);
  touches.touch({130, 116}, TouchPhase::Moved);
  EXPECT_EQ(knobX(), 19);
  EXPECT_EQ(backgroundX(), -30);
  touches.touch({60, 116}, TouchPhase::Moved);
  EXPECT_EQ(knobX(), 0);
  EXPECT_EQ(backgroundX(), -44);
  EXPECT_TRUE(switch_->isOn());
  touches.touch({300, 116}, TouchPhase::Moved);
  EXPECT_EQ(knobX(), 49);
  EXPECT_EQ(backgroundX(), 0);
  EXPECT_EQ(changes_, 0);
  touches.touch({300, 116}, TouchPhase::Ended);
  EXPECT_FALSE(switch_->isOn());
}

// A skin that carries all three pictures themes only the sliding background: the frame and the
// knob stay the application's own.
TEST(kSwitchSkinTest, OnlyTheBackgroundComesFromTheSkin) {
  const std::string skinned = skin_testing::pngBytes(6, 6);
  skin_testing::writeInstalledSkin("switches", "71", "Switches",
                                   {{"kSwitchBackground.png", skinned}, {"kSwitchMask.png", skinned},
                                    {"kSwitchButton.png", skinned}});
  platform::UserDefaults::standard().setObject("Switches", SkinManager::kCurrentSkinNameKey);
  ASSERT_TRUE(SkinManager::sharedManager().initialize());
  ASSERT_EQ(SkinManager::sharedManager().currentSkin()->skinId(), "71");

  kSwitch themed;
  const platform::Size skinSize = UIImage_Skin::imageForName("kSwitchBackground.png")->size();
  ASSERT_EQ(themed.backgroundView()->image()->size(), skinSize);
  EXPECT_EQ(themed.maskView()->image()->size(), (platform::Size{76, 35}));
  EXPECT_EQ(themed.buttonView()->image()->size(), (platform::Size{27, 28}));
}

TEST(ListUISwitchTest, ChangesGoToTheScreensActionOnceATargetIsSet) {
  ListUI_Switch settingSwitch;
  std::vector<std::pair<bool, bool>> stored;
  settingSwitch.setUserAction([&](ListUI_Switch& sender, bool flag) { stored.emplace_back(sender.isOn(), flag); });
  settingSwitch.setOn(false);
  EXPECT_TRUE(stored.empty());
  auto screen = std::make_shared<int>(0);
  settingSwitch.setUserTarget(screen);
  settingSwitch.setOn(true);
  screen.reset();
  settingSwitch.setOn(false);
  EXPECT_EQ(stored, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

TEST(KTableViewCellTest, TheBackgroundRuleNeedsTheFlagNoSelectionStyleAndHighlighting) {
  struct Case {
    bool canHighlight;
    platform::TableViewCellSelectionStyle style;
    bool selected;
    bool dark;
  } cases[] = {
      {false, platform::TableViewCellSelectionStyle::None, true, false},
      {true, platform::TableViewCellSelectionStyle::None, true, true},
      {true, platform::TableViewCellSelectionStyle::Blue, true, false},
      {true, platform::TableViewCellSelectionStyle::None, false, false},
  };
  for (const Case& c : cases) {
    KTableViewCell cell;
    cell.setCanHightBackground(c.canHighlight);
    cell.setSelectionStyle(c.style);
    cell.setSelected(c.selected);
    EXPECT_EQ(!cell.backgroundColor().isClear(), c.dark) << c.canHighlight << " " << c.selected;
    if (c.dark) {
      EXPECT_EQ(cell.backgroundColor().blue, 46 / 255.0);
    }
  }
  KTableViewCell custom;
  custom.setCanHightBackground(true);
  custom.setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  custom.setUnselectedBackgroundColor(platform::Color::whiteColor());
  custom.setHighlighted(false);
  EXPECT_EQ(custom.backgroundColor().red, 1);
}

}  // namespace
