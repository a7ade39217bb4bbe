// A full screen is redrawn whenever a screenshot is taken or the desktop host refreshes, and every
// tap is hit-tested down the tree, so both must stay cheap for screens of a few hundred views.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace {

using namespace platform;

// Stands in for a label: text drawn in drawRect.
class TextView : public View {
 public:
  TextView(const Rect& frame, std::string text) : View(frame), text_(std::move(text)) {
    setBackgroundColor(Color::clearColor());
  }
  void drawRect(GraphicsContext& context, const Rect& rect) override {
    context.setFillColor(Color::whiteColor());
    context.drawText(text_, rect, Font::systemFont(11), {TextAlignment::Left, LineBreakMode::TruncateTail, 1});
  }

 private:
  std::string text_;
};

// An application tile: rounded background, icon, name and badge, placed by layoutSubviews.
class Tile : public View {
 public:
  Tile(const Rect& frame, const std::shared_ptr<Image>& icon, int index) : View(frame) {
    setBackgroundColor(Color::fromRGB255(47, 50, 57));
    layer().setCornerRadius(8);
    icon_->layer().setContents(icon);
    icon_->layer().setCornerRadius(10);
    icon_->setClipsToBounds(true);
    badge_->setBackgroundColor(Color::redColor());
    badge_->layer().setBorderWidth(1);
    badge_->layer().setBorderColor(Color::whiteColor());
    badge_->layer().setCornerRadius(6);
    std::string name = (index % 2 ? "Battery " : "充电 ") + std::to_string(index);
    name_ = std::make_shared<TextView>(Rect{}, name);
    addSubview(icon_);
    addSubview(name_);
    addSubview(badge_);
    addSubview(std::make_shared<View>(Rect{}));
  }
  void layoutSubviews() override {
    Rect b = bounds();
    icon_->setFrame({4, 6, 28, 28});
    name_->setFrame({34, 12, b.width() - 36, 16});
    badge_->setFrame({b.width() - 14, 2, 12, 12});
  }

 private:
  std::shared_ptr<View> icon_ = std::make_shared<View>();
  std::shared_ptr<View> name_;
  std::shared_ptr<View> badge_ = std::make_shared<View>();
};

std::shared_ptr<Image> makeIcon() {
  GraphicsContext context({44, 44}, 2);
  context.setFillColor(Color::fromRGB255(123, 193, 60));
  context.fillEllipse({4, 4, 36, 36});
  context.setFillColor(Color::whiteColor());
  context.fillRect({18, 10, 8, 24});
  return context.makeImage();
}

// 1 window, 1 header with a title, and 40 tiles of 5 views: about 200 views.
std::shared_ptr<Window> makeScreen() {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->setBackgroundColor(Color::fromRGB255(36, 37, 43));
  auto header = std::make_shared<View>(Rect(0, 0, 320, 44));
  header->setBackgroundColor(Color::fromRGB255(20, 20, 24));
  header->addSubview(std::make_shared<TextView>(Rect(110, 14, 200, 16), "Applications 应用推荐"));
  window->addSubview(header);
  std::shared_ptr<Image> icon = makeIcon();
  for (int i = 0; i < 40; ++i) {
    double x = 4 + (i % 4) * 79;
    double y = 50 + (i / 4) * 42.5;
    window->addSubview(std::make_shared<Tile>(Rect(x, y, 75, 40), icon, i));
  }
  window->makeKeyAndVisible();
  return window;
}

int countViews(const View& view) {
  int count = 1;
  for (const auto& subview : view.subviews()) count += countViews(*subview);
  return count;
}

void BM_LayOutAndRenderScreen(benchmark::State& state) {
  std::shared_ptr<Window> window = makeScreen();
  renderView(*window);  // drawn content is cached from here on
  for (auto _ : state) {
    for (const auto& tile : window->subviews()) tile->setNeedsLayout();
    window->layoutIfNeeded();
    benchmark::DoNotOptimize(renderView(*window));
  }
  state.counters["views"] = countViews(*window);
}
BENCHMARK(BM_LayOutAndRenderScreen)->Unit(benchmark::kMillisecond);

// Stands in for the charging tab's water: a surface drawn whole again at every frame.
class Surface : public View {
 public:
  using View::View;
  void drawRect(GraphicsContext& context, const Rect& rect) override {
    context.setFillColor(Color::fromRGB255(36, 37, 43));
    context.fillRect(rect);
    context.setFillColor(Color::fromRGB255(123, 193, 60));
    context.beginPath();
    context.moveTo({0, rect.height()});
    context.lineTo({0, rect.height() / 2 + phase_});
    context.curveTo({rect.width() / 3, 0}, {2 * rect.width() / 3, rect.height()}, {rect.width(), rect.height() / 2});
    context.lineTo({rect.width(), rect.height()});
    context.closePath();
    context.fillPath();
    phase_ = phase_ > 10 ? 0 : phase_ + 1;
  }

 private:
  double phase_ = 0;
};

// A layer drawn again at every frame (at the screen's two pixels a point) and resampled for a
// window at one pixel a point, as a frame of the charging tab's water has it.
void BM_LayerDrawnAgainAndResampled(benchmark::State& state) {
  auto surface = std::make_shared<Surface>(Rect(0, 0, 180, 180));
  for (auto _ : state) {
    surface->setNeedsDisplay();
    surface->layer().display();
    benchmark::DoNotOptimize(surface->layer().contentsAtPixelSize(180, 180));
  }
}
BENCHMARK(BM_LayerDrawnAgainAndResampled)->Unit(benchmark::kMicrosecond);

void BM_RenderNewScreenDrawingAllText(benchmark::State& state) {
  for (auto _ : state) {
    std::shared_ptr<Window> window = makeScreen();
    benchmark::DoNotOptimize(renderView(*window));
  }
}
BENCHMARK(BM_RenderNewScreenDrawingAllText)->Unit(benchmark::kMillisecond);

void BM_HitTestTap(benchmark::State& state) {
  std::shared_ptr<Window> window = makeScreen();
  window->layoutIfNeeded();
  for (auto _ : state) benchmark::DoNotOptimize(window->hitTest({300, 470}, nullptr));
}
BENCHMARK(BM_HitTestTap);

// A long list: a thousand subtitle rows handed out from the reuse queue.
class ThousandRows : public TableViewDataSource {
 public:
  int numberOfRowsInSection(TableView&, int) override { return 1000; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    std::shared_ptr<TableViewCell> cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "row");
    cell->textLabel()->setText("应用 App " + std::to_string(path.row));
    cell->detailTextLabel()->setText("耗电 Drain " + std::to_string(path.row % 97) + "%");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
};

// One screen (480 points) of scrolling through a 1000-row table, a frame every 8 points as a
// finger would move it: cells leave for the reuse queue, come back configured and are laid out;
// the screen reached is drawn.
void BM_ScrollTableOneScreen(benchmark::State& state) {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  auto table = std::make_shared<TableView>(window->bounds());
  auto rows = std::make_shared<ThousandRows>();
  window->addSubview(table);
  table->setDataSource(rows);
  table->layoutIfNeeded();
  double top = 0;
  for (auto _ : state) {
    if (top + 480 > table->maximumContentOffset().y) {
      state.PauseTiming();
      top = 0;
      table->setContentOffset({0, 0});
      table->layoutIfNeeded();
      state.ResumeTiming();
    }
    for (double y = 8; y <= 480; y += 8) {
      table->setContentOffset({0, top + y});
      table->layoutIfNeeded();
    }
    benchmark::DoNotOptimize(renderView(*window));
    top += 480;
  }
  state.counters["cells"] = static_cast<double>(table->visibleCells().size());
}
BENCHMARK(BM_ScrollTableOneScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
