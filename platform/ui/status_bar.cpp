#include "platform/ui/status_bar.h"

#include "platform/foundation/reset_registry.h"
#include "platform/graphics/graphics_context.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"

namespace platform {

namespace {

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
      return Color::clearColor();
  }
  return Color::clearColor();
}

}  // namespace

StatusBar::StatusBar() : View(Rect(0, 0, 320, kHeight)) { setUserInteractionEnabled(false); }

std::shared_ptr<StatusBar> StatusBar::shared() {
  std::shared_ptr<StatusBar>& bar = held();
  if (!bar) bar = std::make_shared<StatusBar>();
  bar->setHidden(!isShown());
  Rect band(0, 0, Screen::main().bounds().size.width, kHeight);
  if (bar->frame() != band) bar->setFrame(band);
  bar->setNeedsDisplay();
  return bar;
}

bool StatusBar::isShown() { return !Application::shared().isStatusBarHidden(); }

Rect StatusBar::statusBarFrame() {
  if (!isShown()) return Rect(0, 0, 0, 0);
  return Rect(0, 0, Screen::main().bounds().size.width, kHeight);
}

void StatusBar::drawRect(GraphicsContext& context, const Rect& rect) {
  context.setFillColor(bandColor(Application::shared().statusBarStyle()));
  context.fillRect(rect);
}

}  // namespace platform
