#include "platform/ui/update_cycle.h"

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animator.h"
#include "platform/ui/application.h"
#include "platform/ui/layer.h"
#include "platform/ui/transaction.h"
#include "platform/ui/walk_copy.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

struct CycleState {
  bool passScheduled = false;
  bool screenShown = true;
};

CycleState& cycleState() {
  static CycleState* state = [] {
    auto* made = new CycleState;
    registerReset("ui.updateCycle", [made] { *made = CycleState(); });
    return made;
  }();
  return *state;
}

// Registered as the process starts, so that the reset clears the pass after every reset made
// later: those drop applications and windows, whose views ask for a pass as they go, and the run
// loop's reset (registered as early) then drops the pass they posted. Cleared before them, the
// state would hold a pass that never comes, and no later test would lay out or draw.
[[maybe_unused]] const CycleState& cycleStateRegisteredAtStart = cycleState();

}  // namespace

void UpdateCycle::schedule() {
  CycleState& state = cycleState();
  if (state.passScheduled) return;
  state.passScheduled = true;
  RunLoop::main().post([] { run(); });
}

void UpdateCycle::setScreenShown(bool shown) {
  CycleState& state = cycleState();
  const bool nowShown = shown && !state.screenShown;
  state.screenShown = shown;
  if (nowShown) Animator::shared().resumeFrames();
}

bool UpdateCycle::isScreenShown() { return cycleState().screenShown; }

void UpdateCycle::run() {
  cycleState().passScheduled = false;
  Transaction::endTurn();
  // Nothing of an application in the background reaches the screen, so nothing is drawn for it:
  // what was marked waits for the first pass after it comes back (a snapshot still draws what it
  // needs). Animations left running would otherwise redraw whole screens for as long as the
  // application stays in the background. A headless program's layers still count as on screen,
  // so that they animate as they would in a window; they are drawn only by a snapshot, and keep
  // no pixels that nothing looks at.
  const bool background = Application::shared().applicationState() == ApplicationState::Background;
  for (const std::shared_ptr<Window>& window : Window::windows()) {
    if (window->isHidden()) continue;
    window->layoutIfNeeded();
    if (!background) displayTree(window->layer(), cycleState().screenShown);
  }
  // Last, so that the turn's layout and drawing come out of none of its animations either.
  Animator::shared().beginTheTurnsAnimations();
}

void UpdateCycle::displayTree(Layer& layer, bool draw) {
  if (layer.isHidden()) return;
  layer.onScreen_ = true;
  if (draw) layer.displayIfNeeded();
  if (layer.mask()) displayTree(*layer.mask(), draw);
  // A copy: drawing code may change the tree.
  const WalkCopy<Layer> sublayers(layer.sublayers());
  for (const std::shared_ptr<Layer>& sublayer : sublayers.nodes()) displayTree(*sublayer, draw);
}

}  // namespace platform
