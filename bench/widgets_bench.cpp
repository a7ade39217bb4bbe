// The circular progress ring is redrawn on every frame while its value animates (the charging
// screen's stage ring and the memory screens animate it for up to two seconds), so one frame's
// drawing must stay far below a 60 Hz frame's 16.7 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "common/widgets/orbix_circular_progress_view.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"

namespace {

using platform::Color;

std::shared_ptr<OrbixCircularProgressView> makeBenchRing(bool withImage) {
  auto ring = std::make_shared<OrbixCircularProgressView>(platform::Rect(0, 0, 200, 200));
  ring->layer().setContentsScale(platform::kMainScreenScale);
  ring->setTrackTintColor(Color::fromRGB255(70, 73, 82));
  ring->setProgressTintColor(Color::fromRGB255(123, 193, 60));
  ring->setThicknessRatio(0.2f);
  ring->setRoundedCorners(1);
  if (withImage) {
    platform::GraphicsContext paint({200, 200}, 2, false);
    platform::Gradient gradient =
        platform::Gradient::evenlySpaced({Color::fromRGB255(123, 193, 60), Color::fromRGB255(80, 170, 230)});
    paint.drawLinearGradient(gradient, {0, 0}, {200, 200});
    ring->setProgressTintImage(paint.makeImage());
  }
  // A value that keeps moving for as long as the benchmark runs.
  auto sweep = platform::BasicAnimation::make("progress");
  sweep->fromValue = 0.0;
  sweep->toValue = 1.0;
  sweep->duration = 2.0;
  sweep->repeatCount = platform::kRepeatForever;
  ring->layer().addAnimation(*sweep, OrbixCircularProgressView::kProgressAnimationKey);
  ring->setProgress(0.7f);
  return ring;
}

void drawFrames(benchmark::State& state, bool withImage) {
  std::shared_ptr<OrbixCircularProgressView> ring = makeBenchRing(withImage);
  for (auto _ : state) {
    ring->layer().setNeedsDisplay();
    ring->layer().displayIfNeeded();
    benchmark::DoNotOptimize(ring->layer().contents());
  }
}

void BM_ProgressRingFrame(benchmark::State& state) { drawFrames(state, false); }
BENCHMARK(BM_ProgressRingFrame)->Unit(benchmark::kMicrosecond);

void BM_ProgressRingFrameThroughImage(benchmark::State& state) { drawFrames(state, true); }
BENCHMARK(BM_ProgressRingFrameThroughImage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
