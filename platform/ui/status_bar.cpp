/*
 * Keeps one status bar view and redraws it when its style or items differ from what was last
 * drawn. Callers reach it through shared(), which creates it on demand, matches its visibility and
 * width to the application and screen, and then compares the provider's current items with the
 * record drawRect left behind. A fade takes visibility over from shared() through fading_ until
 * the completion of the latest fade hands it back.
 */
#include "platform/ui/status_bar.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/reset_registry.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"

namespace platform {

namespace {

constexpr double kStatusBarTextTop = 3;

// The holder is allocated once and not freed; a reset only empties the pointer inside it, so the
// next shared() builds a new bar with no drawing record.
std::shared_ptr<StatusBar>& held() {
  static auto* bar = [] {
    auto* made = new std::shared_ptr<StatusBar>;
    registerReset("ui.statusBar", [made] { made->reset(); });
    return made;
  }();
  return *bar;
}

Color bandColor(StatusBarStyle style) {
  switch (style) {
    case StatusBarStyle::Default:
      return Color::fromWhite(0.9);
    case StatusBarStyle::BlackOpaque:
      return Color::blackColor();
    case StatusBarStyle::LightContent:
      // A clear band leaves whatever lies under the bar visible, with only the text and battery on
      // top.
      return Color::clearColor();
  }
  return Color::clearColor();
}

// A function-local static, so the provider can be installed before a bar exists and is kept when
// the bar is reset.
std::function<StatusBarItems()>& itemsProvider() {
  static std::function<StatusBarItems()> provider;
  return provider;
}

// The battery glyph: an outlined body with a cap, filled to the level, and the level in percent to
// its left; a small bolt inside while plugged in.
void drawBattery(GraphicsContext& context, const StatusBarItems& items, double right, const Color& ink) {
  // With right = 316 the body spans x 286 to 310 and the cap 310 to 312, which leaves 4 points up
  // to right.
  const Rect body(right - 30, 5, 24, 10);
  context.setStrokeColor(ink);
  context.setLineWidth(1);
  context.strokeRect(body);
  context.setFillColor(ink);
  context.fillRect(Rect(body.origin.x + body.size.width, 8, 2, 4));
  // A negative level means unknown: the outline stays empty and no percentage is written.
  if (items.batteryLevel >= 0) {
    double level = std::clamp(items.batteryLevel, 0.0, 1.0);
    // The fill is inset 2 points on both sides, so 20 points are full charge and a level of 0.5
    // fills 10.
    context.fillRect(Rect(body.origin.x + 2, 7, (body.size.width - 4) * level, 6));
    char percent[8];
    // Adding 0.5 before the cast rounds to the nearest percent: 0.876 gives 88.1 and prints 88%.
    // The clamp above keeps the longest text at "100%", five bytes with its terminator.
    std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(level * 100 + 0.5));
    Font font = Font::systemFont(12);
    Size size = measureText(percent, font);
    context.drawText(percent, Point(body.origin.x - 4 - size.width, (kStatusBarTextTop)), font);
  }
  if (items.charging) {
    context.setFillColor(Color::fromRGB(0.35, 0.85, 0.35, 1));
    context.beginPath();
    double x = body.origin.x + body.size.width / 2;
    context.moveTo(Point(x + 1, 3));
    context.lineTo(Point(x - 4, 11));
    context.lineTo(Point(x, 11));
    context.lineTo(Point(x - 1, 17));
    context.lineTo(Point(x + 4, 9));
    context.lineTo(Point(x, 9));
    context.closePath();
    context.fillPath();
  }
}

}  // namespace

void StatusBar::setItemsProvider(std::function<StatusBarItems()> provider) { itemsProvider() = std::move(provider); }

StatusBar::StatusBar() : View(Rect(0, 0, 320, kHeight)) { setUserInteractionEnabled(false); }

std::shared_ptr<StatusBar> StatusBar::shared() {
  std::shared_ptr<StatusBar>& bar = held();
  if (!bar) bar = std::make_shared<StatusBar>();
  // During a fade out the application's flag may already say hidden; applying it here would cut
  // the fade short.
  if (!bar->fading_) bar->setHidden(!isShown());
  Rect band(0, 0, Screen::main().bounds().size.width, kHeight);
  // The frame is set only when the width has changed, so repeated calls do not touch the geometry.
  if (bar->frame() != band) bar->setFrame(band);
  if (bar->showsOtherThanDrawn()) {
    // Drawn here rather than when a frame reaches the band: a frame draws only where the screen
    // changed, and a band that waited to be drawn was no change, so it kept its old time.
    bar->setNeedsDisplay();
    bar->layer().displayIfNeeded();
  }
  return bar;
}

void StatusBar::fade(bool out) {
  std::shared_ptr<StatusBar> bar = shared();
  // The number identifies this fade, so that its completion can tell whether a later one has
  // started.
  const int fade = ++bar->fadesStarted_;
  bar->fading_ = true;
  // Overrides what shared() has just set from the flag: the band must be visible for either
  // direction to be seen.
  bar->setHidden(false);
  bar->setAlpha(out ? 1 : 0);
  // Weak: the band's own animation must not keep the band alive.
  std::weak_ptr<StatusBar> weak = bar;
  View::animate(
      kFadeDuration,
      [weak, out] {
        if (std::shared_ptr<StatusBar> faded = weak.lock()) faded->setAlpha(out ? 0 : 1);
      },
      [weak, fade](bool) {
        std::shared_ptr<StatusBar> faded = weak.lock();
        // If fade 2 starts before fade 1 completes, the counter is 2 and the completion of fade 1
        // returns here, leaving fading_ and the alpha to fade 2.
        if (!faded || fade != faded->fadesStarted_) return;
        faded->fading_ = false;
        // Opacity is restored even after a fade out, because hiding is done by the hidden flag;
        // left at 0, the band would stay invisible when next shown without a fade.
        faded->setAlpha(1);
        faded->setHidden(!isShown());
      });
}

bool StatusBar::isShown() { return !Application::shared().isStatusBarHidden(); }

Rect StatusBar::statusBarFrame() {
  if (!isShown()) return Rect(0, 0, 0, 0);
  return Rect(0, 0, Screen::main().bounds().size.width, kHeight);
}

// The style is compared first, so a style change answers without calling the provider. With no
// provider the items are an empty optional, which equals the record of a plain drawing.
bool StatusBar::showsOtherThanDrawn() const {
  if (drawnStyle_ != static_cast<int>(Application::shared().statusBarStyle())) return true;
  std::optional<StatusBarItems> items;
  if (itemsProvider()) items = itemsProvider()();
  return items != drawnItems_;
}

void StatusBar::drawRect(GraphicsContext& context, const Rect& rect) {
  StatusBarStyle style = Application::shared().statusBarStyle();
  drawnStyle_ = static_cast<int>(style);
  // Cleared before the early return below, so a band drawn without a provider is recorded as
  // having no items and is not redrawn at the next shared().
  drawnItems_.reset();
  context.setFillColor(bandColor(style));
  context.fillRect(rect);
  if (!itemsProvider()) return;
  StatusBarItems items = itemsProvider()();
  drawnItems_ = items;
  Color ink = style == StatusBarStyle::Default ? Color::blackColor() : Color::whiteColor();
  // Carrier and time get a third of the width apiece, so on a 320-point screen the time is centred
  // between about 107 and 213.
  double width = bounds().size.width;
  context.setFillColor(ink);
  Font font = Font::systemFont(12);
  context.drawText(items.carrier, Rect(6, kStatusBarTextTop, width / 3, kHeight), font,
                   TextOptions{.alignment = TextAlignment::Left, .lineBreak = LineBreakMode::TruncateTail, .numberOfLines = 1});
  context.drawText(items.time, Rect(width / 3, kStatusBarTextTop, width / 3, kHeight), Font::boldSystemFont(12),
                   TextOptions{.alignment = TextAlignment::Center, .numberOfLines = 1});
  drawBattery(context, items, width - 4, ink);
}

}  // namespace platform
