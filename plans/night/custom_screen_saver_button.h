#pragma once
// The open button: the narrow handle at the right edge of the charging tab, hanging off the left
// side of the parked night screen, by which the person pulls the night screen in. Dragging it left
// pulls the night screen along; a release at least 32 points in opens it, a tap (a release within 10
// points of where it began) peeks 50 points of it, anything else slides it back. The night-screen
// view routes its touches to it. Main thread only.

#include <memory>

#include "platform/ui/image_view.h"

class CustomScreenSaverButton : public platform::ImageView {
 public:
  // A release with the night screen's x at or below this opens it.
  static constexpr double kOpenAtX = 288;

  explicit CustomScreenSaverButton(const platform::Rect& frame);

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

 private:
  std::shared_ptr<const platform::Image> imageForNormal_;
  platform::Rect clickRect_;
};
