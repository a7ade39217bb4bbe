#pragma once
// The application's life as the application delegate fans it out to the objects of every
// subsystem (battery, charging, history, medals, messages, pages). The delegate sends each
// operation to its registered observers in registration order, on the main thread.
//
// Every operation takes the sender (the delegate, compared only, never dereferenced) and one
// further object that is always nil. Suspend and resume are required; the others have empty bodies
// so that an observer overrides only what it answers.

#include "platform/foundation/value.h"

class AppControlObserver {
 public:
  virtual ~AppControlObserver() = default;

  // The application resigns active.
  virtual void appControlWillSuspend(const void* sender, const platform::Value& object) = 0;
  // The application resumes work after becoming active.
  virtual void appControlWillResume(const void* sender, const platform::Value& object) = 0;
  // The background task ended: from now on the application runs only in fetch windows. Not sent
  // when the application merely enters the background.
  virtual void appControlDidEnterbackground(const void* /*sender*/, const platform::Value& /*object*/) {}
  virtual void appControlWillEnterForeground(const void* /*sender*/, const platform::Value& /*object*/) {}
  // Part of the protocol, never sent.
  virtual void appControlKeepAlive(const void* /*sender*/, const platform::Value& /*object*/) {}
  // A background-fetch window opens.
  virtual void appControlFetch(const void* /*sender*/, const platform::Value& /*object*/) {}
  // That window closes.
  virtual void appControlDidEndFetch(const void* /*sender*/, const platform::Value& /*object*/) {}
};
