// The power-mode family's two small controls: a view that swallows touches and a button that steps
// through its pictures.

#include <gtest/gtest.h>

#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "tools/power/state_controls.h"

namespace {

class TouchCountingView final : public platform::View {
 public:
  using platform::View::View;
  void touchesBegan(const platform::TouchSet&, const platform::Event&) override { ++touches; }
  void touchesEnded(const platform::TouchSet&, const platform::Event&) override { ++touches; }
  int touches = 0;
};

class PressRecorder final : public StateButtonDelegate {
 public:
  void stateButtonDidPressed(StateButton& button) override { indexes.push_back(button.index()); }
  std::vector<std::uint32_t> indexes;
};

std::shared_ptr<const platform::Image> picture(int width) {
  return platform::Image::fromPixels(platform::PixelBuffer::make(width, 2), 1);
}

TEST(StateControlsTest, AStateSwitchKeepsTouchesFromTheViewsBehindIt) {
  auto window = std::make_shared<platform::Window>();
  auto parent = std::make_shared<TouchCountingView>(platform::Rect(0, 0, 320, 480));
  window->addSubview(parent);
  window->makeKeyAndVisible();
  auto plain = std::make_shared<platform::View>(platform::Rect(0, 0, 100, 100));
  auto swallowing = std::make_shared<StateSwitch>(platform::Rect(0, 200, 100, 100));
  parent->addSubview(plain);
  parent->addSubview(swallowing);
  EXPECT_EQ(platform::TouchDispatcher::shared().tap(*plain), plain);
  EXPECT_EQ(parent->touches, 2) << "a plain view passes its touches on";
  EXPECT_EQ(platform::TouchDispatcher::shared().tap(*swallowing), swallowing);
  EXPECT_EQ(parent->touches, 2);
}

TEST(StateControlsTest, AStateButtonStepsRoundItsPicturesAndTellsItsDelegate) {
  const StateButton::Images images = {picture(1), picture(2), picture(3)};
  auto button = StateButton::buttonWithStates(images, {10, 10, 40, 40});
  auto recorder = std::make_shared<PressRecorder>();
  button->setDelegate(recorder);
  EXPECT_EQ(button->frame(), platform::Rect(10, 10, 40, 40));
  EXPECT_EQ(button->imageForState(platform::ControlState::kNormal), images[0]);
  for (int i = 0; i < 4; ++i) button->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(recorder->indexes, (std::vector<std::uint32_t>{1, 2, 0, 1}));
  EXPECT_EQ(button->imageForState(platform::ControlState::kNormal), images[1]);
  button->setIndex(3);
  EXPECT_EQ(button->index(), 1u) << "past the last picture nothing changes";
  button->setIndex(2);
  EXPECT_EQ(button->imageForState(platform::ControlState::kNormal), images[2]);
  button->resetState();
  EXPECT_EQ(button->index(), 0u);
  EXPECT_EQ(button->imageForState(platform::ControlState::kNormal), images[0]);
  EXPECT_EQ(recorder->indexes.size(), 4u) << "setting the index tells nobody";

  // Made directly, the button steps on a tap as well.
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  auto made = std::make_shared<StateButton>(images, platform::Rect(10, 10, 40, 40));
  window->addSubview(made);
  platform::TouchDispatcher::shared().tap(*made);
  EXPECT_EQ(made->index(), 1u);
  EXPECT_EQ(made->imageForState(platform::ControlState::kNormal), images[1]);
}

}  // namespace
