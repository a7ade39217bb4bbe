// Text is measured and drawn for every label on every redraw, so its cost bounds how many labels
// a screen can refresh per frame; a window's frame copies its drawn pixels out as well; a list's
// server pictures are decoded as their cells come on screen; a launch decodes the home scene's part.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/kept_decodes.h"
#include "platform/graphics/text.h"
#include "platform/graphics/tiled_picture.h"

namespace {

const char* const kText = "The battery lasts longer when it is charged in short steps. 充电完成，请拔下充电器。";

void BM_MeasureTextOnOneLine(benchmark::State& state) {
  platform::Font font = platform::Font::named("Arial", 16);
  for (auto _ : state) benchmark::DoNotOptimize(platform::measureText(kText, font));
}
BENCHMARK(BM_MeasureTextOnOneLine);

void BM_MeasureWrappedTextHeight(benchmark::State& state) {
  platform::Font font = platform::Font::systemFont(14);
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::measureText(kText, font, {150, 0}, platform::LineBreakMode::WordWrap));
  }
}
BENCHMARK(BM_MeasureWrappedTextHeight);

void BM_DrawLabelText(benchmark::State& state) {
  platform::GraphicsContext context({320, 44}, 2);
  platform::Font font = platform::Font::boldSystemFont(15);
  platform::TextOptions options{platform::TextAlignment::Center, platform::LineBreakMode::TruncateTail, 1};
  context.setFillColor(platform::Color::whiteColor());
  for (auto _ : state) benchmark::DoNotOptimize(context.drawText(kText, platform::Rect(10, 12, 300, 20), font, options));
}
BENCHMARK(BM_DrawLabelText);

void BM_DrawWrappedParagraph(benchmark::State& state) {
  platform::GraphicsContext context({320, 200}, 2);
  platform::Font font = platform::Font::named("Arial", 14);
  context.setFillColor(platform::Color::blackColor());
  for (auto _ : state) benchmark::DoNotOptimize(context.drawText(kText, platform::Rect(10, 10, 300, 180), font));
}
BENCHMARK(BM_DrawWrappedParagraph);

// A window's frame copies the damaged area's pixels out before they go to the display: the
// charging tab's water, 180 points square at one pixel a point, opaque.
void BM_CopyOutAFramesPixels(benchmark::State& state) {
  platform::GraphicsContext context({180, 180}, 1, true);
  context.setFillColor(platform::Color::fromRGB255(123, 193, 60));
  context.fillRect(platform::Rect(0, 60, 180, 120));
  std::shared_ptr<platform::Image> picture = context.takeImage();
  for (auto _ : state) benchmark::DoNotOptimize(picture->pixels());
}
BENCHMARK(BM_CopyOutAFramesPixels)->Unit(benchmark::kMicrosecond);

// A server picture of 1700 x 1700 pixels (a gradient crossed by a grid) decoded for a wallpaper
// thumbnail of 106 x 189 points at scale 2, and whole as it was before: PNG (0) and JPEG (1), whole
// (0) or at the drawn pixels (1).
void BM_DecodeALargeServerPicture(benchmark::State& state) {
  constexpr double kSide = 1700;
  platform::GraphicsContext context({kSide, kSide}, 1, true);
  for (double y = 0; y < kSide; y += 50) {
    context.setFillColor(platform::Color::fromRGB255(static_cast<int>(y / kSide * 255), 120, 200));
    context.fillRect(platform::Rect(0, y, kSide, 50));
  }
  context.setFillColor(platform::Color::blackColor());
  for (double at = 0; at < kSide; at += 60) {
    context.fillRect(platform::Rect(at, 0, 6, kSide));
    context.fillRect(platform::Rect(0, at, kSide, 6));
  }
  std::shared_ptr<platform::Image> picture = context.takeImage();
  const std::optional<platform::Data> bytes = state.range(0) == 1 ? picture->jpegData(0.8) : picture->pngData();
  const bool atDrawnPixels = state.range(1) == 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(atDrawnPixels ? platform::Image::fromData(*bytes, 1, platform::PixelSides{212, 378})
                                           : platform::Image::fromData(*bytes, 1));
  }
}
BENCHMARK(BM_DecodeALargeServerPicture)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// The home scene's part at rest (640 x 328 pixels of a 640 x 1800 PNG) as each launch asks it: cut
// from the whole decoded anew (0), or found among the kept decodes (1).
void BM_DecodeTheHomeScenesPartAtRest(benchmark::State& state) {
  platform::GraphicsContext context({640, 1800}, 1, true);
  for (double y = 0; y < 1800; y += 30) {
    context.setFillColor(platform::Color::fromRGB255(40, static_cast<int>(y / 1800 * 255), 220));
    context.fillRect(platform::Rect(0, y, 640, 30));
  }
  const std::shared_ptr<const platform::TiledPicture> picture =
      platform::TiledPicture::fromData(context.takeImage()->pngData().value_or(platform::Data{}), 2);
  platform::keepDecodesUpTo(state.range(0) == 1 ? 16u << 20 : 0);
  for (auto _ : state) benchmark::DoNotOptimize(picture->decodePart(platform::Rect(0, 1472, 640, 328)));
  platform::keepDecodesUpTo(0);
}
BENCHMARK(BM_DecodeTheHomeScenesPartAtRest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
