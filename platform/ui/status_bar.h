#pragma once
// A stand-in for the phone's status bar: a 20-point band across the top of the screen, shown or
// hidden and styled as the application object says (Application::setStatusBarHidden,
// setStatusBarStyle), and drawn over the windows below the status-bar level.
//
// It draws what the phone's does: the carrier (or "No SIM" without one) on the left, the time in the
// middle and the battery on the right with its charging mark. The items come from a provider that
// the host installs (the device's battery, carrier and locale live above this layer); without one
// the band is plain. It has none of the phone's private item views: its subviews are empty, so a
// search of them for an item finds nothing and callers fall back to their other sources.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view.h"

namespace platform {

struct StatusBarItems {
  std::string carrier;  // the carrier, else "No SIM"
  std::string time;     // as the locale shows it, 12- or 24-hour
  double batteryLevel = -1;  // 0..1, or -1 when unknown
  bool charging = false;     // plugged in (charging or full)
  friend bool operator==(const StatusBarItems&, const StatusBarItems&) = default;
};

class StatusBar : public View {
 public:
  static constexpr double kHeight = 20;
  static constexpr double kFadeDuration = 0.3;

  // Read at each drawing; null leaves the band plain. Main thread.
  static void setItemsProvider(std::function<StatusBarItems()> provider);

  // The one status bar, brought up to date with the application's settings and the screen's width.
  // When what it shows (the items, the style) differs from its last drawing it is drawn again at
  // once, which the screen hears as a change of the band (so a window's next frame shows it);
  // otherwise nothing is drawn.
  static std::shared_ptr<StatusBar> shared();
  static bool isShown();
  // The band in screen points; empty while hidden, as on the phone.
  static Rect statusBarFrame();

  // Fades the band out or in after the application's flag changed (Application::setStatusBarHidden
  // with a fade); a fade out keeps the band drawn until it ends. A later fade takes over.
  static void fade(bool out);

  StatusBar();
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  bool showsOtherThanDrawn() const;

  std::optional<StatusBarItems> drawnItems_;  // as last drawn; none before the first drawing
  int drawnStyle_ = -1;
  int fadesStarted_ = 0;
  bool fading_ = false;
};

}  // namespace platform
