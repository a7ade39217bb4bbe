#include "platform/host/window_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/scoped_environment_variable.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/host/desktop_window.h"
#include "platform/host/frame_pacer.h"
#include "platform/testing/settle.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr double kIconWidth = 43;
constexpr double kIconHeight = 44;

std::shared_ptr<Image> solidIcon() {
  PixelBuffer pixels = PixelBuffer::make(static_cast<int>(kIconWidth * 2), static_cast<int>(kIconHeight * 2));
  for (std::size_t at = 0; at < pixels.bytes.size(); at += 4) {
    pixels.bytes[at] = 0x20;      // blue
    pixels.bytes[at + 1] = 0x90;  // green
    pixels.bytes[at + 2] = 0xf0;  // red
    pixels.bytes[at + 3] = 0xff;
  }
  return Image::fromPixels(pixels, 2);
}

// A screen of rows with an icon pulsing in one of them (scaled to 0.7 and back over 0.8 s, without
// end), shown in a desktop window through SDL's offscreen video driver, which needs no display;
// the window's frames are paced as the host paces them. The parameter is the window's zoom.
class WindowFramesPulse : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    window->setBackgroundColor(Color::fromRGB(0.19, 0.2, 0.23));
    for (int row = 0; row < 6; ++row) {
      auto title = std::make_shared<Label>(Rect(50, 75 + 60 * row, 150, 30));
      title->setText("Row " + std::to_string(row));
      title->setTextColor(Color::whiteColor());
      window->addSubview(title);
    }
    icon->setImage(solidIcon());
    window->addSubview(icon);
    window->makeKeyAndVisible();
    std::string reason;
    desktop = DesktopWindow::open("pulse", Screen::main().bounds().size, GetParam(), &reason);
    ASSERT_TRUE(desktop) << reason;
    frames = std::make_unique<WindowFrames>(*desktop, GetParam());
    pacer = std::make_unique<FramePacer>(kFrameInterval, [this] { presentFrame(); });
    pacer->requestFrame();
    ASSERT_TRUE(testing::settleFor(kFrameInterval, kFrameInterval));
  }

  void presentFrame() {
    const std::uint64_t before = desktop->presentedPixels();
    if (frames->present()) pixelsByFrame.push_back(desktop->presentedPixels() - before);
  }

  void startPulse() {
    auto pulse = BasicAnimation::make("transform.scale");
    pulse->toValue = 0.7;
    pulse->timingFunction = TimingFunction::easeInEaseOut();
    pulse->autoreverses = true;
    pulse->duration = 0.8;
    pulse->repeatCount = kRepeatForever;
    icon->layer().addAnimation(*pulse, "cycleImage");
  }

  ScopedEnvironmentVariable driver{"SDL_VIDEODRIVER", "dummy"};
  std::shared_ptr<Window> window = std::make_shared<Window>();
  // The row's icon at its place in a row of the home's guidance list, on the second row.
  std::shared_ptr<ImageView> icon = std::make_shared<ImageView>(Rect(3.5, 128, kIconWidth, kIconHeight));
  std::unique_ptr<DesktopWindow> desktop;
  std::unique_ptr<WindowFrames> frames;
  std::unique_ptr<FramePacer> pacer;
  std::vector<std::uint64_t> pixelsByFrame;
};

TEST_P(WindowFramesPulse, EachPulseFramePresentsOnlyTheIconsRectangle) {
  const int zoom = GetParam();
  const Size screen = Screen::main().bounds().size;
  ASSERT_EQ(pixelsByFrame.size(), 1u);
  EXPECT_EQ(pixelsByFrame.front(), static_cast<std::uint64_t>(screen.width * zoom * screen.height * zoom))
      << "the first frame is the whole window";
  pixelsByFrame.clear();

  startPulse();
  ASSERT_TRUE(testing::settleFor(1.6, kFrameInterval));  // one whole pulse, in and out
  // The icon's place on whole window pixels: at a zoom of 1 its half-point edge takes a pixel more.
  const double iconPixels = std::ceil((3.5 + kIconWidth) * zoom) - std::floor(3.5 * zoom);
  const auto mostPerFrame = static_cast<std::uint64_t>(iconPixels * kIconHeight * zoom);
  EXPECT_GE(pixelsByFrame.size(), 60u) << "about 60 frames a second while it moves";
  for (std::size_t frame = 0; frame < pixelsByFrame.size(); ++frame) {
    EXPECT_GT(pixelsByFrame[frame], 0u) << frame;
    EXPECT_LE(pixelsByFrame[frame], mostPerFrame) << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, WindowFramesPulse, ::testing::Values(1, 2));

}  // namespace
}  // namespace platform
