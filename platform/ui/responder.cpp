/*
 * Passes touches up the responder chain and keeps the one pointer that says who has the keyboard
 * focus. Becoming, resigning and destruction all go through that shared pointer, so at most one
 * responder has the focus at a time.
 */
#include "platform/ui/responder.h"

#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

// The slot is made on first use and never freed, so the registered reset can still write to it
// later.
Responder*& focused() {
  static Responder** current = [] {
    auto** made = new Responder*(nullptr);
    registerReset("ui.firstResponder", [made] { *made = nullptr; });
    return made;
  }();
  return *current;
}

}  // namespace

Responder::~Responder() {
  // The slot does not own the responder, so it is cleared here or it would dangle.
  if (focused() == this) focused() = nullptr;
}

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder() {
  if (focused() == this) return true;
  if (!canBecomeFirstResponder()) return false;
  // The present holder must let go first; if it refuses, the focus stays where it is.
  if (focused() && !focused()->resignFirstResponder()) return false;
  focused() = this;
  return true;
}

bool Responder::resignFirstResponder() {
  // Without the focus there is nothing to give up, which counts as success.
  if (focused() != this) return true;
  if (!canResignFirstResponder()) return false;
  focused() = nullptr;
  return true;
}

bool Responder::isFirstResponder() const { return focused() == this; }

Responder* Responder::firstResponder() { return focused(); }

}  // namespace platform
