#include "platform/ui/update_cycle.h"

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/layer.h"
#include "platform/ui/transaction.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

bool& passScheduled() {
  static bool* scheduled = [] {
    auto* made = new bool(false);
    registerReset("ui.updateCycle", [made] { *made = false; });
    return made;
  }();
  return *scheduled;
}

}  // namespace

void UpdateCycle::schedule() {
  if (passScheduled()) return;
  passScheduled() = true;
  RunLoop::main().post([] { run(); });
}

void UpdateCycle::run() {
  passScheduled() = false;
  Transaction::endTurn();
  // Nothing of an application in the background reaches the screen, so nothing is drawn for it:
  // what was marked waits for the first pass after it comes back (a snapshot still draws what it
  // needs). Animations left running would otherwise redraw whole screens for as long as the
  // application stays in the background.
  const bool drawn = Application::shared().applicationState() != ApplicationState::Background;
  for (const std::shared_ptr<Window>& window : Window::windows()) {
    if (window->isHidden()) continue;
    window->layoutIfNeeded();
    if (drawn) displayTree(window->layer());
  }
}

void UpdateCycle::displayTree(Layer& layer) {
  if (layer.isHidden()) return;
  layer.onScreen_ = true;
  layer.displayIfNeeded();
  if (layer.mask()) displayTree(*layer.mask());
  // A copy: drawing code may change the tree.
  std::vector<std::shared_ptr<Layer>> sublayers = layer.sublayers();
  for (const std::shared_ptr<Layer>& sublayer : sublayers) displayTree(*sublayer);
}

}  // namespace platform
