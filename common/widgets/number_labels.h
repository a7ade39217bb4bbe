#pragma once
// Labels that count and a label that offers Copy.
//
// NumberLabel and TextScrollingLabel count an integer from one value to another in timed steps:
// the start value at once, then from + increment·i after i step times (increment = (to − from) /
// (total ÷ step), never past the target), then the target itself after the total time; a count to the
// number it starts from steps through that number alike. Starting a count cancels the steps of the
// one before. TextScrollingLabel shows a fixed text after the number ("120MB"). The steps are
// delayed calls of the main loop that belong to the label: they are cancelled when it goes.
//
// KLabel counts a time of day "HH  MM" from one number of seconds to another in 0.01 s steps, each
// closing 1/(steps left) of the distance, or cycles its text colour through a list (at least three
// colours), blending from each to the next. Each label keeps its own counters, reset at each start.
//
// UICopyLabel is a rich-text label that shows the edit menu on a double tap and copies its plain
// text to the general pasteboard.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/rich_text_label.h"

class NumberLabel : public platform::Label {
 public:
  using Label::Label;
  ~NumberLabel() override;

  // Animated, counts from the present text's integer value; otherwise shows n at once.
  void setNumber(int n, bool animated);
  // The same; the label then keeps the font and sizes itself to each number in it.
  void setNumber(int n, bool animated, const platform::Font& font);
  void setTextWithAnimation(int from, int to);
  void setTextWithAnimationWithFont(int from, int to);
  // A step of a count (nothing once it was cancelled): the number's integer value as the text; the
  // form with the font also sizes the label to that text in the kept font, 3 points wider.
  void setIntegerNumberObject(const platform::Value& number);
  void setIntegerNumberObjectWithFont(const platform::Value& number);
  void cancelAnimationing();

  bool isAnimationing() const { return isAnimationing_; }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  // The time between two steps; 0 counts in one jump to the target.
  double minAnimationDuration() const { return minAnimationDuration_; }
  void setMinAnimationDuration(double seconds) { minAnimationDuration_ = seconds; }

 private:
  void count(int from, int to, bool sized);

  std::optional<platform::Font> font_;
  bool isAnimationing_ = false;
  double animationDuration_ = 0;
  double minAnimationDuration_ = 0;
};

class TextScrollingLabel : public platform::Label {
 public:
  explicit TextScrollingLabel(const platform::Rect& frame = {});
  ~TextScrollingLabel() override;

  // Animated, counts from the number the present text shows before the after text.
  void setNumber(int n, bool animated);
  void setTextWithAnimationWithFrom(int from, int to);
  // A step of a count (nothing once it was cancelled): the number's integer value and the after text.
  void setIntegerNumberObject(const platform::Value& number);
  void cancelAnimationing();

  const std::optional<std::string>& afterText() const { return afterText_; }
  void setAfterText(std::optional<std::string> text) { afterText_ = std::move(text); }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  double minAnimationDuration() const { return minAnimationDuration_; }
  void setMinAnimationDuration(double seconds) { minAnimationDuration_ = seconds; }
  bool isAnimationing() const { return isAnimationing_; }

 private:
  std::string textFor(int number) const;
  int startFromText() const;

  int fromInt_ = 0;
  int toInt_ = 0;
  float changeInt_ = 0;
  bool isAnimationing_ = false;
  std::optional<std::string> afterText_;
  double animationDuration_ = 1.0;
  double minAnimationDuration_ = 0.1;
};

class KLabel : public platform::Label {
 public:
  enum AnimationType : int { kNone = 0, kColorCycle = 1, kTimeCount = 2 };
  static constexpr double kStepInterval = 0.01;

  using Label::Label;
  ~KLabel() override;

  // Hours (two digits below 10 hours) and minutes (two digits), two blanks between them.
  static std::string formateTime(double seconds);

  void changeTimeFrom(double from, double to, double duration);
  void shineWithColorValues(const std::vector<platform::Color>& colors, float duration);
  // The other arguments are not used.
  void shineWithFontSize(float fontSize, const platform::Font& font, const std::vector<platform::Color>& colors,
                         float duration, platform::Point offset);
  void removeAllAnimation();
  // Ends a colour cycle first.
  void setText(std::string text);

  int animationType() const { return animationType_; }

 private:
  void startTimer(void (KLabel::*step)());
  void timeStep();
  void colorStep();

  int animationType_ = kNone;
  std::vector<platform::Color> colors_;
  platform::Color nextColor_;
  unsigned currentIndex_ = 0;
  double perDuration_ = 0;
  double elapsed_ = 0;
  double currentTime_ = 0;
  double toTime_ = 0;
  int timeStepCount_ = 0;
  int timeSteps_ = 0;
  platform::MemberTimer changeTimer_;
};

class UICopyLabel : public platform::RichTextLabel {
 public:
  explicit UICopyLabel(const platform::Rect& frame = {});

  // Call once the label is held by a shared pointer (create does): adds the double tap.
  void attachTapHandler();
  static std::shared_ptr<UICopyLabel> create(const platform::Rect& frame);

  void handleTap();
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(std::string_view action) const { return action == "copy:"; }
  void copy();
};
