// How a picker's wheel follows a finger: it takes the touch once it moves far enough, coasts after
// a quick release and eases onto the nearest row, and only then tells the delegate.

#include <algorithm>
#include <cmath>

#include "platform/ui/animation.h"
#include "platform/ui/animator.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/timing_function.h"

namespace platform {

namespace {

// Below this the finger counts as still when lifted.
constexpr double kWheelCoastingSpeed = 0.05;
// The release speed is measured over the finger's last moments.
constexpr double kWheelSpeedWindow = 0.1;
// Closer than this to its row, in points, a wheel counts as arrived.
constexpr double kWheelRestDistance = 0.5;
constexpr double kWheelSnapDuration = 0.25;

// Beyond the first or last row a wheel follows the finger at half speed.
double wheelRubberBand(double wanted, double low, double high) {
  if (wanted < low) return low + (wanted - low) / 2;
  if (wanted > high) return high + (wanted - high) / 2;
  return wanted;
}

}  // namespace

bool PickerView::isSpinning(int component) const {
  if (component < 0 || component >= numberOfComponents()) return false;
  return (spin_.touch && spin_.component == component) || components_[static_cast<std::size_t>(component)].settling;
}

void PickerView::setPosition(int component, double position) {
  componentState(component).position = position;
  placeRowViews();
  setNeedsDisplay();
}

void PickerView::touchesBegan(const TouchSet& touches, const Event&) {
  if (spin_.touch || touches.empty()) return;  // one finger spins
  const Touch& touch = *touches.front();
  Point point = touch.locationInView(this);
  int component = componentAt(point);
  if (numberOfRowsInComponent(component) == 0) return;
  Component& wheel = componentState(component);
  spin_ = Spin{&touch, component, point.y, wheel.position, false, wheel.settling != nullptr, {}};
  spin_.samples.push_back({touch.timestamp(), point.y});
  // The finger stops a moving wheel where it is.
  wheel.settling.reset();
}

void PickerView::touchesMoved(const TouchSet& touches, const Event&) {
  if (touches.empty() || touches.front().get() != spin_.touch) return;
  const Touch& touch = *touches.front();
  double y = touch.locationInView(this).y;
  std::erase_if(spin_.samples, [&](const Sample& s) { return s.time < touch.timestamp() - 2 * kWheelSpeedWindow; });
  spin_.samples.push_back({touch.timestamp(), y});
  if (std::abs(y - spin_.startY) >= kSpinSlop) spin_.dragging = true;
  if (spin_.dragging) dragTo(y);
}

void PickerView::dragTo(double y) {
  double height = rowSizeForComponent(spin_.component).height;
  double last = numberOfRowsInComponent(spin_.component) - 1;
  setPosition(spin_.component, wheelRubberBand(spin_.startPosition - (y - spin_.startY) / height, 0, last));
}

void PickerView::touchesEnded(const TouchSet& touches, const Event&) {
  if (touches.empty() || touches.front().get() != spin_.touch) return;
  const Touch& touch = *touches.front();
  double y = touch.locationInView(this).y;
  Spin spin = std::move(spin_);
  spin_ = {};
  spin.samples.push_back({touch.timestamp(), y});
  if (spin.dragging) return settle(spin.component, releaseSpeed(spin));
  if (spin.caughtMotion) return settle(spin.component, 0);
  tapAt(spin.component, y);
}

void PickerView::touchesCancelled(const TouchSet& touches, const Event&) {
  if (touches.empty() || touches.front().get() != spin_.touch) return;
  int component = spin_.component;
  spin_ = {};
  settle(component, 0);
}

// A tap moves the wheel one row towards it, however far from the middle it lands.
void PickerView::tapAt(int component, double y) {
  double height = rowSizeForComponent(component).height;
  double fromMiddle = y - bounds().midY();
  if (std::abs(fromMiddle) < height / 2) return;
  int row = selectedRowInComponent(component) + (fromMiddle < 0 ? -1 : 1);
  if (row < 0 || row >= numberOfRowsInComponent(component)) return;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  selectRow(row, component);
  if (std::shared_ptr<PickerViewDelegate> d = delegate()) d->pickerViewDidSelectRow(*this, row, component);
}

double PickerView::releaseSpeed(const Spin& spin) {
  if (spin.samples.size() < 2) return 0;
  const Sample& last = spin.samples.back();
  auto first = std::find_if(spin.samples.begin(), spin.samples.end(),
                            [&](const Sample& s) { return s.time >= last.time - kWheelSpeedWindow; });
  double elapsed = last.time - first->time;
  return elapsed > 0 ? (last.y - first->y) / (elapsed * 1000) : 0;
}

// A coasting wheel slows as a scroll view does: its speed keeps kDecelerationRate of itself each
// millisecond, so it travels speed × rate / (1 − rate) points before it stops; it stops on a row.
void PickerView::settle(int component, double fingerSpeed) {
  Component& wheel = componentState(component);
  double height = rowSizeForComponent(component).height;
  bool coasting = std::abs(fingerSpeed) >= kWheelCoastingSpeed;
  double travel = coasting ? fingerSpeed * kDecelerationRate / (1 - kDecelerationRate) : 0;
  int row = std::clamp(static_cast<int>(std::lround(wheel.position - travel / height)), 0, wheel.rows - 1);
  double distance = std::abs(row - wheel.position) * height;
  if (distance < kWheelRestDistance) return finishSettling(component, row);
  double duration = kWheelSnapDuration;
  if (coasting) duration = std::log(kWheelRestDistance / distance) / std::log(kDecelerationRate) / 1000;
  wheel.settling = std::make_unique<Settling>(Settling{wheel.position, row, mediaTime(), duration, coasting});
  if (settlingTimer_.isRunning()) return;
  std::weak_ptr<View> weak = weak_from_this();
  settlingTimer_.start(Animator::kFrameInterval, true, [weak](Timer&) {
    if (std::shared_ptr<View> self = weak.lock()) static_cast<PickerView&>(*self).stepSettling();
  });
}

void PickerView::stepSettling() {
  double now = mediaTime();
  std::vector<int> arrived;
  for (int component = 0; component < numberOfComponents(); ++component) {
    const std::unique_ptr<Settling>& settling = componentState(component).settling;
    if (!settling) continue;
    double elapsed = now - settling->start;
    if (elapsed >= settling->duration - Animator::kTimeTolerance) {
      arrived.push_back(component);
      continue;
    }
    double p = std::max(0.0, elapsed / settling->duration);
    double left = kWheelRestDistance / (std::abs(settling->to - settling->from) * rowSizeForComponent(component).height);
    double progress = settling->coasting ? (1 - std::pow(left, p)) / (1 - left) : TimingFunction::easeOut().evaluate(p);
    setPosition(component, settling->from + (settling->to - settling->from) * progress);
  }
  // The delegate hears last: it may select, reload or let go of the picker.
  for (int component : arrived) {
    if (component >= numberOfComponents() || !componentState(component).settling) continue;
    finishSettling(component, componentState(component).settling->to);
  }
  if (std::none_of(components_.begin(), components_.end(), [](const Component& c) { return c.settling != nullptr; })) {
    settlingTimer_.stop();
  }
}

void PickerView::finishSettling(int component, int row) {
  Component& wheel = componentState(component);
  wheel.settling.reset();
  bool changed = row != wheel.selected;
  wheel.selected = row;
  setPosition(component, row);
  if (!changed) return;
  if (std::shared_ptr<PickerViewDelegate> d = delegate()) d->pickerViewDidSelectRow(*this, row, component);
}

}  // namespace platform
