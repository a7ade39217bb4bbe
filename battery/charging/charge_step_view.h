#pragma once
// The lower panel of the charging tab while the phone charges: the three charging stages (fast to
// 80 %, continuous to 100 %, trickle) as three rings joined by two pipes, with a stage name under
// each. The ring of the running stage fills up and pulses every 2 s; a pipe lights when the ring
// after it is full. Tapping a ring shows that stage's explanation for 3 s (on a 3.5-inch screen in
// place of the stage names).
//
// Main thread only.

#include <array>
#include <memory>
#include <string>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class ChargePipeView;
class ChargeProgressControl;

class ChargeStepViewDelegate {
 public:
  virtual ~ChargeStepViewDelegate() = default;
  virtual void chargeStepPressedAtIndex(int index) = 0;
};

class ChargeStepView final : public platform::View {
 public:
  static constexpr double kTipSeconds = 3.0;

  explicit ChargeStepView(const platform::Rect& frame);

  // Rings, pulses and pipes by the charging state.
  void updateUI();
  void showStepViewFullState();
  // When the application enters the background: the rings show their stored progress (at most
  // full) and stop pulsing.
  void stopAllAnimationAndSetZero();
  // On a 3.5-inch screen hides the stage names unless YES; on a 4-inch screen does nothing.
  void show3Labels(bool show);
  // Ring k (1..3) was tapped.
  void onTipButtonPressed(int ring);
  void beginTimerForIndex(int index);
  void selHideLabel();

  void setDelegate1(std::weak_ptr<ChargeStepViewDelegate> delegate) { delegate1_ = std::move(delegate); }

  ChargeProgressControl& ring(int index) const { return *progress_[index]; }
  ChargePipeView& pipe(int index) const { return *pipes_[index]; }
  platform::Label& stageLabel(int index) const { return *labels_[index]; }
  platform::Label& tipLabel() const { return *lblTip_; }
  platform::Button& tipButton(int index) const { return *tipButtons_[index]; }

 private:
  void configPipes();
  void configProgressControls();
  void configTipButtons();
  void configLabels();
  // Ring values, the index of the ring that pulses (-1: none) and which pipes show.
  void showStages(float ring1, float ring2, float ring3, int pulsing, bool pipe1, bool pipe2);
  static std::string tipText(int index);

  std::array<std::shared_ptr<ChargeProgressControl>, 3> progress_;
  std::array<std::shared_ptr<ChargePipeView>, 2> pipes_;
  std::array<std::shared_ptr<platform::Label>, 3> labels_;
  std::shared_ptr<platform::Label> lblTip_;
  std::array<std::shared_ptr<platform::Button>, 3> tipButtons_;
  platform::MemberTimer timerShowTip_;
  std::weak_ptr<ChargeStepViewDelegate> delegate1_;
};
