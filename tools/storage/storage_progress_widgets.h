#pragma once
// The storage clean's progress widgets: the free-space figure, the one-line state bar, the
// percentage run while the volume is filled, and the count-down of the cleaned space. Numbers are
// digit pictures of the shared digit layouts; the counting views run their own timers on the main
// loop and report their end once, on a later turn. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/member_timer.h"
#include "platform/graphics/color.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class FreeSpaceView : public platform::View {
 public:
  explicit FreeSpaceView(const platform::Rect& frame) : View(frame) {}
  // Megabytes below 1000 MiB, gigabytes with one decimal from there, with the "can use" caption.
  void updateDisplayingValue(std::uint64_t bytes);
  const std::string& shownText() const { return shownText_; }

 private:
  std::string shownText_;
};

// The state line under the figure: an icon and the state's text, centred together. While the page
// detects, cleans or deletes, the icon alternates its two pictures every 0.2 s.
class DetectingBarView : public platform::View {
 public:
  static constexpr double kIconSide = 20;
  static constexpr double kIconGap = 5;
  static constexpr double kToggleSeconds = 0.2;

  explicit DetectingBarView(const platform::Rect& frame);
  void showDetectingState();
  void showDetectedState();
  void showCleaningState();
  void showDeletingState();
  // The text, laid out, with the icon alternating.
  void showLongAnimatingText(const std::string& text);
  void hideAndStop();
  bool isAnimating() const { return timer_.isRunning(); }
  platform::Label& textLabel() const { return *textLabel_; }
  platform::ImageView& iconView() const { return *iconView_; }

 private:
  void updateLabel(const std::string& text);
  // Starts the alternation unless it runs.
  void fireAnimatingBar();
  void toggleDetectingBarView();
  void releaseTimer() { timer_.stop(); }

  bool barImageFlag_ = false;
  std::shared_ptr<platform::ImageView> iconView_;
  std::shared_ptr<platform::Label> textLabel_;
  platform::MemberTimer timer_;
};

class ScanningPercentageView : public platform::View {
 public:
  explicit ScanningPercentageView(const platform::Rect& frame) : View(frame) {}
  // Counts 0 … percent over the duration (one step every duration ÷ percent); the completion comes
  // once. The percent must be positive.
  void runTo(int percent, double duration, std::function<void(bool)> completion);
  void stop() { timer_.stop(); }
  void resume();
  int countingPercent() const { return countingPercent_; }
  void setCountingPercent(int percent) { countingPercent_ = percent; }
  int expectedPercent() const { return expectedPercent_; }
  void setExpectedPercent(int percent) { expectedPercent_ = percent; }
  double duration() const { return duration_; }
  void setDuration(double seconds) { duration_ = seconds; }
  const std::function<void(bool)>& completion() const { return completion_; }
  void setCompletion(std::function<void(bool)> completion) { completion_ = std::move(completion); }
  const platform::MemberTimer& timer() const { return timer_; }
  bool isComplete() const { return isComplete_; }
  void setIsComplete(bool complete) { isComplete_ = complete; }

 private:
  void startTimer();
  void updateValue();
  void displayPercent(int percent);

  bool isComplete_ = false;
  int countingPercent_ = 0;
  int expectedPercent_ = 0;
  double duration_ = 0;
  std::function<void(bool)> completion_;
  platform::MemberTimer timer_;
};

class SpaceCountDownView : public platform::View {
 public:
  explicit SpaceCountDownView(const platform::Rect& frame) : View(frame) {}
  // The starting figure and its colour (red from 51 MB, orange from 21 MB).
  void updateInitialDisplay(std::uint64_t bytes);
  // Down to 0 in about 3 s, the first beat 1 s later (or one interval, when that is longer); the
  // completion comes 0.5 s after 0.
  void countDownMBFrom(int megabytes, std::function<void(bool)> completion);
  void countDownGBFrom(float gigabytes, std::function<void(bool)> completion);
  // Holds the count where it is, also within the first second.
  void stop() { timer_.stop(); }
  // Counts on from the value reached, the first beat one interval later, without the first second.
  void resume();
  double speed() const { return speed_; }
  void setSpeed(double seconds) { speed_ = seconds; }
  bool showMBFlag() const { return showMBFlag_; }
  void setShowMBFlag(bool megabytes) { showMBFlag_ = megabytes; }
  int countingMB() const { return countingMB_; }
  void setCountingMB(int megabytes) { countingMB_ = megabytes; }
  float countingGB() const { return countingGB_; }
  void setCountingGB(float gigabytes) { countingGB_ = gigabytes; }
  int countDownTime() const { return countDownTime_; }
  void setCountDownTime(int ticks) { countDownTime_ = ticks; }
  const std::optional<platform::Color>& originColor() const { return originColor_; }
  void setOriginColor(std::optional<platform::Color> color) { originColor_ = std::move(color); }
  const std::function<void(bool)>& completion() const { return completion_; }
  void setCompletion(std::function<void(bool)> completion) { completion_ = std::move(completion); }
  const platform::MemberTimer& timer() const { return timer_; }
  const std::string& shownText() const { return shownText_; }
  static std::optional<platform::Color> startingColor(int megabytes);

 private:
  void startTimer(double delay);
  void updateMBValue();
  void updateGBValue();
  // Lays the figure out on the target over what it holds. Answers the digits, which a coloured copy
  // fades.
  std::shared_ptr<platform::View> displayMB(platform::View& target, int megabytes, std::optional<platform::Color> color);
  void displayGB(platform::View& target, float gigabytes);
  void finish();

  bool showMBFlag_ = true;
  int countingMB_ = 0;
  float countingGB_ = 0;
  int countDownTime_ = 0;
  std::optional<platform::Color> originColor_;
  double speed_ = 0;
  std::string shownText_;
  std::function<void(bool)> completion_;
  platform::MemberTimer timer_;
};
