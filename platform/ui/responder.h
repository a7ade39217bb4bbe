#pragma once
// What takes touches and keyboard focus: views, and the controllers that own views. Touches a
// responder does not handle go up the chain (a view's controller, then its superview), as on the
// phone. One responder at a time is the first responder (keyboard focus).

#include <memory>

#include "platform/ui/touch.h"

namespace platform {

class Responder {
 public:
  Responder() = default;
  virtual ~Responder();
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

  // By default each passes the touches to the next responder.
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  // Takes the focus when it can and the present first responder lets it go.
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // The present first responder, or null.
  static Responder* firstResponder();
};

}  // namespace platform
