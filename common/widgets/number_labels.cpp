#include "common/widgets/number_labels.h"

#include <cmath>

#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/text.h"
#include "platform/services/pasteboard.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_tap.h"
#include "platform/ui/menu_controller.h"

using platform::Value;

namespace {

constexpr const char* kCountStepAction = "setIntegerNumberObject:";
constexpr const char* kSizedCountStepAction = "setIntegerNumberObjectWithFont:";

// How many steps a count takes (none when the step time is not positive) and the increment of
// each, as a float.
struct LabelCountPlan {
  long steps = 0;
  float increment = 0;
};

LabelCountPlan planLabelCount(int from, int to, double total, double step) {
  LabelCountPlan plan;
  if (!(step > 0) || !(total > 0)) return plan;
  plan.steps = static_cast<long>(total / step);
  if (plan.steps > 0) plan.increment = static_cast<float>(to - from) / static_cast<float>(plan.steps);
  return plan;
}

bool countPassedTarget(float value, int from, int to) { return to < from ? value < to : value > to; }

template <class LabelType, class Show>
void scheduleLabelCount(LabelType& label, const char* action, int from, int to, double total, double step, bool floatSum,
                   Show show) {
  std::weak_ptr<platform::View> weak = label.weak_from_this();
  auto schedule = [&](int number, double delay) {
    platform::performAfterDelay(&label, action, Value(number), delay, [weak, number, show] {
      if (auto alive = weak.lock()) show(static_cast<LabelType&>(*alive), number);
    });
  };
  schedule(from, 0);
  LabelCountPlan plan = planLabelCount(from, to, total, step);
  double delay = 0;
  for (long i = 1; i <= plan.steps; ++i) {
    float value = static_cast<float>(from) + plan.increment * static_cast<float>(i);
    if (countPassedTarget(value, from, to)) break;
    delay += step;
    if (floatSum) delay = static_cast<float>(delay);
    schedule(static_cast<int>(value), delay);
  }
  schedule(to, total);
}

}  // namespace

// --- NumberLabel ------------------------------------------------------------------------------------

NumberLabel::~NumberLabel() { platform::cancelPerformRequests(this); }

void NumberLabel::setNumber(int n, bool animated) {
  if (animated) {
    setTextWithAnimation(Value(text()).intValue(), n);
  } else {
    setText(platform::format("%d", {n}));
  }
}

void NumberLabel::setNumber(int n, bool animated, const platform::Font& font) {
  font_ = font;
  if (animated) {
    setTextWithAnimationWithFont(Value(text()).intValue(), n);
  } else {
    setText(platform::format("%d", {n}));
  }
}

void NumberLabel::setTextWithAnimation(int from, int to) { count(from, to, false); }

void NumberLabel::setTextWithAnimationWithFont(int from, int to) { count(from, to, true); }

void NumberLabel::count(int from, int to, bool sized) {
  cancelAnimationing();
  isAnimationing_ = true;
  scheduleLabelCount(*this, sized ? kSizedCountStepAction : kCountStepAction, from, to, animationDuration_,
                minAnimationDuration_, false, [sized](NumberLabel& label, int number) {
                  if (sized) {
                    label.setIntegerNumberObjectWithFont(Value(number));
                  } else {
                    label.setIntegerNumberObject(Value(number));
                  }
                });
}

void NumberLabel::setIntegerNumberObject(const Value& number) {
  if (isAnimationing_) setText(platform::format("%d", {number.intValue()}));
}

void NumberLabel::setIntegerNumberObjectWithFont(const Value& number) {
  if (!isAnimationing_) return;
  std::string text = platform::format("%d", {number.intValue()});
  if (font_) {
    platform::Size size = platform::measureText(text, *font_);
    platform::Rect frame = this->frame();
    setFrame(platform::Rect(frame.origin.x, frame.origin.y, size.width + 3, size.height));
  }
  setText(text);
}

void NumberLabel::cancelAnimationing() {
  isAnimationing_ = false;
  platform::cancelPerformRequests(this);
}

// --- TextScrollingLabel -----------------------------------------------------------------------------

TextScrollingLabel::TextScrollingLabel(const platform::Rect& frame) : Label(frame) {}

TextScrollingLabel::~TextScrollingLabel() { platform::cancelPerformRequests(this); }

std::string TextScrollingLabel::textFor(int number) const {
  if (afterText_) return platform::format("%d%@", {number, *afterText_});
  return platform::format("%d", {number});
}

int TextScrollingLabel::startFromText() const {
  const std::string& shown = text();
  if (!afterText_ || shown.empty()) return Value(shown).intValue();
  if (shown.find(*afterText_) == std::string::npos || shown.size() < 2) return 0;
  std::size_t keep = shown.size() >= afterText_->size() ? shown.size() - afterText_->size() : 0;
  return Value(shown.substr(0, keep)).intValue();
}

void TextScrollingLabel::setNumber(int n, bool animated) {
  if (!animated) {
    setText(textFor(n));
    return;
  }
  setTextWithAnimationWithFrom(startFromText(), n);
}

void TextScrollingLabel::setTextWithAnimationWithFrom(int from, int to) {
  cancelAnimationing();
  isAnimationing_ = true;
  fromInt_ = from;
  toInt_ = to;
  changeInt_ = planLabelCount(from, to, animationDuration_, minAnimationDuration_).increment;
  scheduleLabelCount(*this, kCountStepAction, from, to, animationDuration_, minAnimationDuration_, true,
                [](TextScrollingLabel& label, int number) { label.setIntegerNumberObject(Value(number)); });
}

void TextScrollingLabel::setIntegerNumberObject(const Value& number) {
  if (isAnimationing_) setText(textFor(number.intValue()));
}

void TextScrollingLabel::cancelAnimationing() {
  isAnimationing_ = false;
  platform::cancelPerformRequests(this);
}

// --- KLabel -----------------------------------------------------------------------------------------

KLabel::~KLabel() = default;

std::string KLabel::formateTime(double seconds) {
  long whole = static_cast<long>(seconds);
  long hours = whole / 3600;
  long minutes = (whole / 60) % 60;
  std::string hourText = platform::format(whole < 36000 ? "0%d" : "%d", {hours});
  std::string minuteText = platform::format(minutes < 10 ? "0%d" : "%d", {minutes});
  return platform::format("%@  %@", {hourText, minuteText});
}

void KLabel::startTimer(void (KLabel::*step)()) {
  (this->*step)();
  if (animationType_ == kNone) return;
  std::weak_ptr<platform::View> weak = weak_from_this();
  changeTimer_.start(kStepInterval, true, [weak, step](platform::Timer& timer) {
    auto alive = std::static_pointer_cast<KLabel>(weak.lock());
    if (!alive) {
      timer.invalidate();
      return;
    }
    ((*alive).*step)();
  });
}

void KLabel::changeTimeFrom(double from, double to, double duration) {
  removeAllAnimation();
  animationType_ = kTimeCount;
  currentTime_ = from;
  toTime_ = to;
  timeStepCount_ = 0;
  timeSteps_ = duration > 0 ? static_cast<int>(duration / kStepInterval) : 0;
  startTimer(&KLabel::timeStep);
}

void KLabel::timeStep() {
  if (timeStepCount_ < timeSteps_) {
    currentTime_ += (toTime_ - currentTime_) / (timeSteps_ - timeStepCount_);
    Label::setText(formateTime(currentTime_));
    ++timeStepCount_;
  }
  if (timeStepCount_ >= timeSteps_) {
    timeStepCount_ = 0;
    removeAllAnimation();
  }
}

void KLabel::shineWithColorValues(const std::vector<platform::Color>& colors, float duration) {
  removeAllAnimation();
  animationType_ = kColorCycle;
  if (colors.size() < 3 || !(duration > 0)) return;
  colors_ = colors;
  currentIndex_ = 0;
  nextColor_ = colors_[1];
  perDuration_ = duration / static_cast<double>(colors_.size());
  elapsed_ = 0;
  startTimer(&KLabel::colorStep);
}

void KLabel::shineWithFontSize(float, const platform::Font&, const std::vector<platform::Color>& colors,
                               float duration, platform::Point) {
  shineWithColorValues(colors, duration);
}

void KLabel::colorStep() {
  const std::size_t count = colors_.size();
  if (elapsed_ >= perDuration_ - 1e-9) {
    elapsed_ = 0;
    if (currentIndex_ + 2 < count) {
      ++currentIndex_;
      nextColor_ = colors_[currentIndex_ + 1];
    } else {
      setTextColor(nextColor_);
      removeAllAnimation();
    }
    return;
  }
  const platform::Color& from = colors_[currentIndex_];
  double t = elapsed_ / perDuration_;
  setTextColor(platform::Color::fromRGB(from.red + (nextColor_.red - from.red) * t,
                                        from.green + (nextColor_.green - from.green) * t,
                                        from.blue + (nextColor_.blue - from.blue) * t,
                                        from.alpha + (nextColor_.alpha - from.alpha) * t));
  elapsed_ += kStepInterval;
}

void KLabel::removeAllAnimation() {
  changeTimer_.stop();
  if (!colors_.empty()) {
    setTextColor(colors_.back());
    colors_.clear();
  }
  if (animationType_ == kTimeCount) Label::setText(formateTime(toTime_));
  animationType_ = kNone;
  currentIndex_ = 0;
  elapsed_ = 0;
  timeStepCount_ = 0;
  timeSteps_ = 0;
}

void KLabel::setText(std::string text) {
  if (animationType_ == kColorCycle) removeAllAnimation();
  Label::setText(std::move(text));
}

// --- UICopyLabel ------------------------------------------------------------------------------------

UICopyLabel::UICopyLabel(const platform::Rect& frame) : RichTextLabel(frame) {}

std::shared_ptr<UICopyLabel> UICopyLabel::create(const platform::Rect& frame) {
  auto label = std::make_shared<UICopyLabel>(frame);
  label->attachTapHandler();
  return label;
}

void UICopyLabel::attachTapHandler() {
  setUserInteractionEnabled(true);
  auto tap = std::make_shared<platform::TapGestureRecognizer>();
  tap->setNumberOfTapsRequired(2);
  std::weak_ptr<platform::View> weak = weak_from_this();
  tap->addTarget(this, "handleTap:", [weak](platform::GestureRecognizer&) {
    if (auto alive = weak.lock()) std::static_pointer_cast<UICopyLabel>(alive)->handleTap();
  });
  platform::addGestureRecognizer(*this, tap);
}

void UICopyLabel::handleTap() {
  becomeFirstResponder();
  platform::MenuController& menu = platform::MenuController::shared();
  menu.setTargetRect(frame(), superview());
  menu.setMenuVisible(true, true);
}

void UICopyLabel::copy() { platform::Pasteboard::general().setString(text()); }
