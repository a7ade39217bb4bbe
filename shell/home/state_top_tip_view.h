#pragma once
// The status tip bar: a strip laid over the top of the application's window, under the status bar,
// with a logo, one or two lines of text, an accessory image and an invisible button over the whole
// strip. There is one shared instance, the default tip, and a class-level timer that hides it 8 s
// after the timer starts. The message center's top-tip manager fills, shows and hides it.
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/image_view.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class StateTopTipView : public platform::ImageView {
 public:
  static constexpr double kHideSeconds = 8.0;

  StateTopTipView();
  ~StateTopTipView() override;

  // Made on first use and added to the application delegate's window; every call restarts the
  // timer.
  static std::shared_ptr<StateTopTipView> defaultTip();
  // A running timer is not extended.
  static void startTimer();
  static void invalideTimer();
  static bool isTimerRunning();
  static void releaseDefaultTip();

  // Replaces the previous target's touch-up-inside actions by the new one.
  void setLogoImage(std::shared_ptr<const platform::Image> logo, const std::string& text,
                    std::shared_ptr<const platform::Image> accessImage, const platform::ActionTarget& target,
                    std::string action, platform::ControlAction call);

  platform::ImageView& logoView() const { return *imageView_; }
  platform::Label& label() const { return *label_; }
  platform::ImageView& accessView() const { return *accessView_; }
  platform::Button& button() const { return *button_; }
  // The target whose actions the button carries; not held.
  const void* actionTarget() const { return actionTarget_; }
  bool isCustomed() const { return isCustomed_; }
  void setIsCustomed(bool customed) { isCustomed_ = customed; }
  // Asked to hide the tip when the timer fires; without one the timer hides the tip itself. The
  // top-tip manager sets it and clears it before it goes.
  void setHideDelegate(std::function<void()> hide) { hide_ = std::move(hide); }

 private:
  static void timerRunloop();

  std::shared_ptr<platform::Button> button_;
  bool isCustomed_ = false;
  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<platform::Label> label_;
  std::shared_ptr<platform::ImageView> accessView_;
  const void* actionTarget_ = nullptr;
  std::function<void()> hide_;
};
