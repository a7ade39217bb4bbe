/*
 * Turns one touch into a pull on the shared night screen. The press records where it began, moves
 * shift the screen's frame by the finger's horizontal travel, and the release picks open, peek or
 * slide back from where the screen and the finger ended up.
 */
#include "plans/night/custom_screen_saver_button.h"

#include "appearance/skin/skin_manager.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/total_screen.h"
#include "platform/ui/window.h"

CustomScreenSaverButton::CustomScreenSaverButton(const platform::Rect& frame) : platform::ImageView(frame) {
  imageForNormal_ = UIImage_Skin::imageForName("screen_saver_btn.png");
  setImage(imageForNormal_);
  setContentMode(platform::ContentMode::Center);
}

void CustomScreenSaverButton::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
  if (auto window = ScreenSafeViewController::applicationWindow()) window->setWindowLevel(platform::kWindowLevelStatusBar);
  setImage(UIImage_Skin::imageForName("screen_saver_btn_pressed.png"));
  setHidden(false);
  if (touches.empty()) return;
  const platform::Point p = touches.front()->locationInView(nullptr);
  // A square reaching 10 points each way: a press at (300, 200) covers x 290 to 310. It is taken
  // with the same null view as the release point, so the two compare directly.
  clickRect_ = platform::Rect(p.x - 10, p.y - 10, 20, 20);
}

void CustomScreenSaverButton::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
  TotalScreen& screen = TotalScreen::sharedInstance();
  screen.setHidden(false);
  if (touches.empty()) return;
  const platform::Point now = touches.front()->locationInView(nullptr);
  const platform::Point before = touches.front()->previousLocationInView(nullptr);
  platform::Rect frame = screen.frame();
  const double x = frame.origin.x + (now.x - before.x);
  // A step that would leave the range is dropped whole, not clamped: at x 5, a move of -10 leaves
  // the screen at 5.
  if (x < 0 || x > ScreenSafeViewController::kParkedX) return;
  frame.origin.x = x;
  screen.setScreenFrame(frame);
}

void CustomScreenSaverButton::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
  setImage(imageForNormal_);
  ScreenSafeViewController& controller = ScreenSafeViewController::sharedInstance();
  // Position is tested before the tap, so a screen already at 288 or less opens even if the finger
  // returned to its start.
  if (TotalScreen::sharedInstance().frame().origin.x <= kOpenAtX) {
    controller.showViewOnScreen();
    return;
  }
  const bool tap = !touches.empty() && clickRect_.contains(touches.front()->locationInView(nullptr));
  tap ? controller.shakeView() : controller.hideViewOnScreen();
}
