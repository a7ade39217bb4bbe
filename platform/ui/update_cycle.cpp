#include "platform/ui/update_cycle.h"

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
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
  for (const std::shared_ptr<Window>& window : Window::windows()) {
    if (window->isHidden()) continue;
    window->layoutIfNeeded();
    displayTree(window->layer());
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
