/*
 * Publishes the most recently constructed state through a pointer that does not own it; current()
 * gives null when there is none.
 */
#include "shell/context/app_shell_state.h"

#include <utility>

namespace {

AppShellState* gAppShellState = nullptr;

}  // namespace

AppShellState::AppShellState() { gAppShellState = this; }

AppShellState::~AppShellState() {
  // With A made before B, destroying A leaves B current.
  if (gAppShellState == this) gAppShellState = nullptr;
}

AppShellState* AppShellState::current() { return gAppShellState; }

void AppShellState::setAppTabBarController(std::shared_ptr<CvnTabBarController> controller) {
  appTabBarController_ = std::move(controller);
}

void AppShellState::setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }
