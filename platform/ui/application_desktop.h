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

// What a started program answered when it ended: its exit status, or -1 when a signal ended it.
// Called on the thread that waited for it, never on the main thread.
using ExitHandler = std::function<void(int exitStatus)>;

// Starts a program found on PATH with these arguments (argv[0] is the program) and does not wait
// for it; what it prints is dropped. False, with the reason in `error`, when it cannot be started. A thread of its own reaps
// it and hands its end to `onExit`; that thread is no background job, since the program's end
// must not wait for a program that may outlive it (a browser the desktop's opener started). It is
// work in flight ("desktop programs") until `onExit` has returned, so the settle point waits for
// it and `onExit` posts what it has to say before it returns.
bool launch(const std::vector<std::string>& argv, std::string* error = nullptr, ExitHandler onExit = {});

// Replaces how programs are started, so tests see what would run; an empty launcher puts the real
// one back. A replacement starts nothing, so no end is heard. Reset between tests.
using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;
void setLauncher(Launcher launcher);

}  // namespace platform::desktop
