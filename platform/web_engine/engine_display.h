#pragma once
// A private X display for the engine when the session has none (a headless run, a test, CI): an
// Xvfb server of the engine's own, at 96 dots an inch, listening on no network port, which ends
// with the engine. With a display already there (DISPLAY or WAYLAND_DISPLAY), nothing is started.

#include <sys/types.h>

#include <string>

namespace web_engine {

class PrivateDisplay {
 public:
  PrivateDisplay() = default;
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Starts the server when needed and sets DISPLAY for GTK; false (and `error`) when none could be
  // had.
  bool ensure(std::string& error);

 private:
  pid_t server_ = -1;
};

}  // namespace web_engine
