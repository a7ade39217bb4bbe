/*
 * Keeps the settings in force as a stack of begun transactions over the turn's own: getters and
 * setters act on the innermost begun one, or on the turn's when none is open.
 */
#include "platform/ui/transaction.h"

#include <vector>

#include "platform/foundation/reset_registry.h"
#include "platform/ui/animation.h"
#include "platform/ui/update_cycle.h"

namespace platform {

namespace {

struct Settings {
  double duration = kDefaultAnimationDuration;
  bool disableActions = false;
};

struct Transactions {
  Settings turn;  // the run-loop turn's own transaction
  std::vector<Settings> begun;
};

Transactions& transactions() {
  static Transactions* state = [] {
    auto* made = new Transactions;
    registerReset("ui.transaction", [made] { *made = Transactions{}; });
    return made;
  }();
  return *state;
}

Settings& current() {
  Transactions& t = transactions();
  return t.begun.empty() ? t.turn : t.begun.back();
}

// The turn's own settings last until the end of the turn.
void turnChanged() {
  // The scheduled pass calls endTurn, which puts the defaults back; a begun transaction's settings
  // go with its commit instead.
  if (transactions().begun.empty()) UpdateCycle::schedule();
}

}  // namespace

// Starts from a copy of the enclosing settings, so a duration set outside holds inside until
// changed.
void Transaction::begin() { transactions().begun.push_back(current()); }

void Transaction::commit() {
  Transactions& t = transactions();
  if (!t.begun.empty()) t.begun.pop_back();
}

double Transaction::animationDuration() { return current().duration; }

void Transaction::setAnimationDuration(double seconds) {
  // Zero and negative durations give the default.
  current().duration = seconds > 0 ? seconds : kDefaultAnimationDuration;
  turnChanged();
}

bool Transaction::disableActions() { return current().disableActions; }

void Transaction::setDisableActions(bool disable) {
  current().disableActions = disable;
  turnChanged();
}

void Transaction::endTurn() { transactions().turn = Settings{}; }

}  // namespace platform
