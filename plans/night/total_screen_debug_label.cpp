/*
 * Keeps one prompt label over the night screen, made on first use and faded in and out by alpha
 * alone. Once the first fade-in has added it to the view it stays there, so a fade-out leaves it
 * in place but transparent.
 */
#include "plans/night/total_screen.h"

#include "plans/night/screen_saver_mode.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"

namespace {

constexpr double kDebugLabelFadeSeconds = 0.5;

}  // namespace

platform::Label& TotalScreen::debug() {
  if (!debug_) {
    debug_ = std::make_shared<platform::Label>(platform::Rect(40, 220, 240, 30));
    debug_->setFont(platform::Font::systemFont(16));
    debug_->setTextAlignment(platform::TextAlignment::Center);
    debug_->setBackgroundColor(platform::Color::clearColor());
    debug_->setTextColor(ScreenSaverMode::nightLookColor());
    // Starts transparent, so that the first fade-in runs from 0 to 1 instead of the label popping
    // up at full strength.
    debug_->setAlpha(0);
  }
  return *debug_;
}

void TotalScreen::makeDebugLabelAppera() {
  platform::Label& label = debug();
  // Placed over the clock and lines only when there is something to say, so that it never covers
  // them otherwise.
  if (!label.superview()) addSubview(debug_);
  platform::View::animate(kDebugLabelFadeSeconds, 0, {.curve = platform::AnimationCurve::Linear},
                          [&label] { label.setAlpha(1); });
}

void TotalScreen::makeDebugLabelDisappera() {
  platform::Label& label = debug();
  platform::View::animate(kDebugLabelFadeSeconds, 0, {.curve = platform::AnimationCurve::Linear},
                          [&label] { label.setAlpha(0); });
}
