#pragma once
// Handing things to the desktop the application runs on: a link to the desktop's opener, a shown
// notification to its notification service. Programs are started with an argument vector, never
// through a shell, so nothing in a link or a text is ever read as a command.

#include <functional>
#include <string>
#include <vector>

namespace platform::desktop {

// Whether a graphical session is there (DISPLAY or WAYLAND_DISPLAY set).
bool hasDisplay();
// Whether a session message bus is there (DBUS_SESSION_BUS_ADDRESS set).
bool hasSessionBus();

// Starts a program found on PATH with these arguments (argv[0] is the program) and does not wait
// for it. False, with the reason in `error`, when it cannot be started.
bool launch(const std::vector<std::string>& argv, std::string* error = nullptr);

// Replaces how programs are started, so tests see what would run; an empty launcher puts the real
// one back. Reset between tests.
using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;
void setLauncher(Launcher launcher);

}  // namespace platform::desktop
