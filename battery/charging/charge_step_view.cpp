/*
 * Lays out the stage rings, pipes, names and tip, and turns the charging state into what they
 * show. updateUI reads the state and the stage progress from the shared battery model and hands
 * ring values, the pulsing index and the pipe flags to showStages. A tap on a ring's button is
 * recorded, reported to the delegate and answered with the tip, which a one-shot timer takes away
 * again. Rings count from 1 in onTipButtonPressed, but from 0 in the delegate call and
 * beginTimerForIndex.
 */
#include "battery/charging/charge_step_view.h"

#include <algorithm>

#include "battery/charging/charge_progress_control.h"
#include "battery/charging/charging_statistics.h"
#include "battery/core/battery_charging.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace {

using platform::Rect;

const platform::Color kStepPanelColor = platform::Color::fromRGB255(47, 50, 57);
constexpr double kStepRingSide = 52;
// With 52-point rings these leave the gaps 82 to 134 and 186 to 238, exactly the spans configPipes
// fills; a ring moved here needs its pipes moved too.
constexpr double kStepRingXs[] = {30, 134, 238};
constexpr const char* kStepMasks[] = {"charge_step1_mask.png", "charge_step2_mask.png", "charge_step3_mask.png"};
constexpr const char* kStepNames[] = {"chargeViewStage1", "chargeViewStage2", "chargeViewStage3"};
constexpr const char* kStepTipKeys[][2] = {{"charging_tip_stage1", "charging_tip_stage1_1"},
                                           {"charging_tip_stage2", "charging_tip_stage2_1"},
                                           {"charging_tip_stage3", "charging_tip_stage3_1"}};
constexpr const char* kStepTipEvents[] = {"chargingTipStage1", "chargingTipStage2", "chargingTipStage3"};
constexpr const char* kStepTipActions[] = {"快速充电点击", "连续充电点击", "涓流充电点击"};

double stepTop() { return common::isIphone5orTouch5() ? 30 : 15; }
// Gives 30 + 52 + 20 = 102 on the 4-inch screen and 15 + 52 + 12 = 79 otherwise.
double stepLabelTop() { return stepTop() + kStepRingSide + (common::isIphone5orTouch5() ? 20 : 12); }

// A stage progress raised to 0.1, so that a stage just begun still shows its pulse.
float stepRaisedProgress(float progress) { return static_cast<double>(progress) <= 0.1 ? 0.1f : progress; }

}  // namespace

ChargeStepView::ChargeStepView(const Rect& frame) : platform::View(frame) {
  setBackgroundColor(kStepPanelColor);
  configPipes();
  configProgressControls();
  // Has to follow configProgressControls, because each button is placed inside its ring.
  configTipButtons();
  configLabels();
}

void ChargeStepView::configPipes() {
  // 21.5 is (52 - 9) / 2, which centres the 9-point pipe on the ring's height.
  const double pipeTop = stepTop() + 21.5;
  pipes_[0] = std::make_shared<ChargePipeView>(Rect(82, pipeTop, 52, 9));
  pipes_[1] = std::make_shared<ChargePipeView>(Rect(186, pipeTop, 52, 9));
  for (const auto& pipe : pipes_) addSubview(pipe);
}

void ChargeStepView::configProgressControls() {
  for (int i = 0; i < 3; ++i) {
    progress_[i] = std::make_shared<ChargeProgressControl>(Rect(kStepRingXs[i], stepTop(), kStepRingSide, kStepRingSide),
                                                           kStepMasks[i]);
    addSubview(progress_[i]);
  }
}

void ChargeStepView::configTipButtons() {
  for (int i = 0; i < 3; ++i) {
    // The frame is in the ring's own coordinates and covers it whole; added last, the button lies
    // above the ring's images.
    tipButtons_[i] = std::make_shared<platform::Button>(Rect(0, 0, kStepRingSide, kStepRingSide));
    tipButtons_[i]->addTarget(this, "onTipButtonPressed:", [this, i](platform::Control&) { onTipButtonPressed(i + 1); },
                              platform::ControlEvent::kTouchUpInside);
    progress_[i]->addSubview(tipButtons_[i]);
  }
}

void ChargeStepView::configLabels() {
  const bool chinese = LanguageCheck::isChineseInForeignVersion();
  const double width = chinese ? 72 : 82;
  const double top = stepLabelTop();
  // Each name starts a little left of its ring. The third would reach 2 points past the panel's
  // right edge, so it ends there: its word, left-aligned, is far shorter in every language.
  const double lefts[] = {22, 126, chinese ? 230.0 : 240.0};
  for (int i = 0; i < 3; ++i) {
    // On a 320-point panel the wide third label gets 320 - 240 = 80 instead of 82; the Chinese one
    // ends at 230 + 72 = 302 and keeps its width.
    const double labelWidth = std::min(width, bounds().size.width - lefts[i]);
    labels_[i] = std::make_shared<platform::Label>(Rect(lefts[i], top, labelWidth, 16));
    labels_[i]->setFont(platform::Font::named("Arial", chinese ? 14 : 12));
    labels_[i]->setText(platform::localizedString(kStepNames[i]));
  }
  const bool tall = LanguageCheck::isEnglish() || LanguageCheck::isJanpanese();
  const bool fourInch = common::isIphone5orTouch5();
  // On the 4-inch screen the tip starts below the names' top, at 102 + 20 or 102 + 25. Otherwise
  // it starts above it and overlaps the names, which is why show3Labels hides them there.
  const double tipTop = tall ? (fourInch ? top + 20 : top - 15) : (fourInch ? top + 25 : top - 5);
  lblTip_ = std::make_shared<platform::Label>(Rect(30, tipTop, 270, tall ? 72 : 52));
  lblTip_->setNumberOfLines(0);
  lblTip_->setFont(platform::Font::named("Arial", 14));
  lblTip_->setHidden(true);
  for (const auto& label : {labels_[0], labels_[1], labels_[2], lblTip_}) {
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(platform::Color::whiteColor());
    label->setTextAlignment(platform::TextAlignment::Left);
    addSubview(label);
  }
}

void ChargeStepView::showStages(float ring1, float ring2, float ring3, int pulsing, bool pipe1, bool pipe2) {
  const float values[] = {ring1, ring2, ring3};
  // All values are stored before the loop below, since beginAnimation and stopAnimation decide by
  // the stored progress. The rings that do not pulse are then drawn full or empty at once.
  for (int i = 0; i < 3; ++i) progress_[i]->setProgress(values[i]);
  for (int i = 0; i < 3; ++i) {
    if (i == pulsing) progress_[i]->beginAnimation();
    else progress_[i]->stopAnimation();
  }
  pipes_[0]->setPipeHidden(!pipe1);
  pipes_[1]->setPipeHidden(!pipe2);
}

void ChargeStepView::updateUI() {
  BatteryCharging& charging = BatteryCharging::sharedInstance();
  switch (charging.State()) {
    case ChargingState::Undetermined:
    case ChargingState::PluggedAtFull:
    case ChargingState::Complete:
      showStepViewFullState();
      break;
    case ChargingState::NotCharging:
      // Only the pulses end here; stored values, masks and pipes stay as the previous state left
      // them.
      for (const auto& ring : progress_) ring->stopAnimation();
      break;
    case ChargingState::Fast:
      showStages(charging.getStageProgress(), 0, 0, 0, false, false);
      break;
    case ChargingState::Continuous:
      // At a stage progress of 0.04 the rings get 1, 0.1 and 0, the second one pulses and both
      // pipes stay dark.
      showStages(1, stepRaisedProgress(charging.getStageProgress()), 0, 1, false, false);
      break;
    case ChargingState::Trickle:
      showStages(1, 1, stepRaisedProgress(charging.getStageProgress()), 2, true, false);
      break;
    default:
      break;
  }
}

void ChargeStepView::showStepViewFullState() { showStages(1, 1, 1, -1, true, true); }

void ChargeStepView::stopAllAnimationAndSetZero() {
  for (const auto& ring : progress_) {
    // Despite the method's name nothing is set to zero: the stored value is only capped at 1,
    // before stopAnimation reads it. Pulsing begins again with the next updateUI in a charging
    // state.
    ring->setProgress(std::min(ring->fCurrentProgress(), 1.0f));
    ring->stopAnimation();
  }
}

void ChargeStepView::show3Labels(bool show) {
  if (common::isIphone5orTouch5()) return;
  for (const auto& label : labels_) label->setHidden(!show);
}

std::string ChargeStepView::tipText(int index) {
  return platform::format("%@%@", {platform::Value(platform::localizedString(kStepTipKeys[index][0])),
                                   platform::Value(platform::localizedString(kStepTipKeys[index][1]))});
}

void ChargeStepView::onTipButtonPressed(int ring) {
  // The number indexes the three-entry tables below, so anything outside 1 to 3 is dropped before
  // it is recorded.
  if (ring < 1 || ring > 3) return;
  const int index = ring - 1;
  ChargingStatistics{kStepTipEvents[index], "Operation", kStepTipActions[index], "1", kStepTipEvents[index]}.record();
  // The delegate is held weakly; one that is gone is skipped and the tip still appears.
  if (auto delegate = delegate1_.lock()) delegate->chargeStepPressedAtIndex(index);
  lblTip_->setText(tipText(index));
  lblTip_->setHidden(false);
  beginTimerForIndex(index);
}

void ChargeStepView::beginTimerForIndex(int index) {
  // Stopping the old timer first gives a second tap its full 3 s, instead of having the tip hidden
  // by the first tap's timer.
  timerShowTip_.stop();
  if (index < 0 || index > 2) return;
  lblTip_->setText(tipText(index));
  lblTip_->setHidden(false);
  show3Labels(false);
  timerShowTip_.start(kTipSeconds, false, [this](platform::Timer&) { selHideLabel(); });
}

void ChargeStepView::selHideLabel() {
  lblTip_->setHidden(true);
  show3Labels(true);
}
