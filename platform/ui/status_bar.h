#pragma once
// A stand-in for the phone's status bar: a 20-point band across the top of the screen, shown or
// hidden and styled as the application object says (Application::setStatusBarHidden,
// setStatusBarStyle), and drawn over the windows below the status-bar level.
//
// It has none of the phone's private item views (time, battery, signal): its subviews are empty,
// so a search of them for an item finds nothing and callers fall back to their other sources.

#include <memory>

#include "platform/ui/view.h"

namespace platform {

class StatusBar : public View {
 public:
  static constexpr double kHeight = 20;

  // The one status bar, brought up to date with the application's settings and the screen's width.
  static std::shared_ptr<StatusBar> shared();
  static bool isShown();
  // The band in screen points; empty while hidden, as on the phone.
  static Rect statusBarFrame();

  StatusBar();
  void drawRect(GraphicsContext& context, const Rect& rect) override;
};

}  // namespace platform
