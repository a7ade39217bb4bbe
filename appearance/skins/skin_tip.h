#pragma once
// One of the skin screens' tips on the application window: the network tip or the download-failure
// tip. Showing fades it in over 0.3 s and starts (or restarts) a 3-second timer; when the timer
// fires the tip fades out. Stopping drops the timer and hides the tip at once. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/member_timer.h"

namespace platform {
class Label;
}

class SkinTip {
 public:
  static constexpr double kShowSeconds = 3;
  static constexpr double kFadeSeconds = 0.3;

  // The widget kit's network tip; text replaces its own words.
  explicit SkinTip(std::optional<std::string> text = std::nullopt);
  ~SkinTip();
  SkinTip(const SkinTip&) = delete;
  SkinTip& operator=(const SkinTip&) = delete;

  // Places the tip on the key window at alpha 0.
  void placeOnWindow();
  void show();
  void stop();

  const std::shared_ptr<platform::Label>& label() const { return label_; }
  bool isTimerRunning() const { return timer_.isRunning(); }

 private:
  std::shared_ptr<platform::Label> label_;
  platform::MemberTimer timer_;
};
