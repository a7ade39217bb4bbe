/*
 * Checks that the pacer presents a frame when something visible changes and stays idle otherwise.
 * The fixture's pacer callback renders the screen and adds to a shared counter; each test changes
 * layers, lets time settle, then compares the counter. Counts accumulate within a test, so an
 * expectation that repeats the previous number means no new frame.
 */
#include "platform/host/frame_pacer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/testing/settle.h"
#include "platform/ui/animation.h"
#include "platform/ui/layer.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/transaction.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

constexpr double kInterval = 1.0 / 60;

// A shown window holding a layer, and a pacer whose frames render the screen as the host's do
// (drawing the layers that need it on the way) and are counted.
class FramePacerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->layer().addSublayer(shown);
    shown->setFrame(Rect(10, 10, 50, 50));
    window->makeKeyAndVisible();
    ASSERT_TRUE(testing::settleFor(kInterval, kInterval));
    // Drops the frames that showing the window cost, so each test counts from zero.
    frames = 0;
  }

  // The frames presented by the time a frame's interval has passed.
  int framesAfterSettling() {
    EXPECT_TRUE(testing::settleFor(kInterval, kInterval));
    return frames;
  }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<Layer> shown = Layer::make();
  int frames = 0;
  // Declared last, so it is destroyed first: its callback uses the counter through this, which
  // must still be alive.
  FramePacer pacer{kInterval, [this] {
                     renderScreen(1);
                     ++frames;
                   }};
};

TEST_F(FramePacerTest, AScreenAtRestPresentsNothingAndSchedulesNothing) {
  ASSERT_TRUE(testing::settleFor(30, 1));
  EXPECT_EQ(frames, 0);

  // Never added to the window, so its colour change must not add to the count.
  auto offscreen = Layer::make();
  offscreen->setBackgroundColor(Color::redColor());
  auto underHidden = Layer::make();
  auto hidden = Layer::make();
  hidden->setHidden(true);
  hidden->addSublayer(underHidden);
  window->layer().addSublayer(hidden);
  EXPECT_EQ(framesAfterSettling(), 1) << "the hidden layer joining the window is a change";
  underHidden->setPosition({5, 5});
  EXPECT_EQ(framesAfterSettling(), 1) << "changes nobody sees present nothing";
}

TEST_F(FramePacerTest, EachKindOfChangePresentsOneFrameForItsTurn) {
  // Attached and settled before the table runs, so the mask case measures only the move of a mask
  // already in place.
  auto mask = Layer::make();
  shown->setMask(mask);
  EXPECT_EQ(framesAfterSettling(), 1);

  struct Case {
    const char* change;
    std::function<void()> make;
  };
  // Order matters: showing follows hiding, removal takes the sublayer added just before it, and
  // hiding the window comes last because later changes would go unseen.
  const std::vector<Case> cases = {
      {"a moved layer", [&] { shown->setPosition({40, 40}); }},
      {"two changes of one turn", [&] {
         shown->setBackgroundColor(Color::blueColor());
         shown->setOpacity(0.5);
       }},
      {"a layer hidden", [&] { shown->setHidden(true); }},
      {"a layer shown again", [&] { shown->setHidden(false); }},
      {"a new sublayer", [&] { shown->addSublayer(Layer::make()); }},
      {"a sublayer removed", [&] { shown->sublayers().front()->removeFromSuperlayer(); }},
      {"the mask moved", [&] { mask->setBounds(Rect(0, 0, 20, 20)); }},
      {"new contents", [&] { shown->setContents(Image::placeholder(Size{4, 4})); }},
      {"a window hidden", [&] { window->setHidden(true); }},
  };
  for (const Case& c : cases) {
    // Read afresh for each case, so one wrong count does not fail the cases after it.
    int before = frames;
    // Without the implicit animation each change of a standalone layer would start.
    Transaction::setDisableActions(true);
    c.make();
    EXPECT_EQ(framesAfterSettling(), before + 1) << c.change;
  }
}

TEST_F(FramePacerTest, AnAnimationPresentsAtTheFrameRateUntilItEnds) {
  auto fade = BasicAnimation::make("opacity");
  fade->fromValue = 0.0;
  fade->toValue = 1.0;
  fade->duration = 0.5;
  shown->addAnimation(*fade, "fade");
  ASSERT_TRUE(testing::settleFor(0.5, 0.004));
  // Half a second at 60 frames a second is 30 frames; the bounds allow two either way.
  EXPECT_GE(frames, 28);
  EXPECT_LE(frames, 32) << "no more than one frame an interval";

  ASSERT_TRUE(testing::settleFor(0.1, 0.004));
  int afterEnd = frames;
  EXPECT_LE(afterEnd, 34);
  // Pacing that went on would add about 600 frames in these ten seconds.
  ASSERT_TRUE(testing::settleFor(10, 0.5));
  EXPECT_EQ(frames, afterEnd) << "the end of the animation is the last change";
}

}  // namespace
}  // namespace platform
