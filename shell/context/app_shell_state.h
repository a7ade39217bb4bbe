#pragma once
// The part of the application's state that the shell's handlers below the application delegate
// read: the window, the tab bar controller and whether the launch has finished its main steps. The
// application delegate is this state (it derives from it), so it lives exactly as long as the
// application; a test without an application makes one of its own. Main thread only.

#include <memory>

class CvnTabBarController;

namespace platform {
class Window;
}  // namespace platform

class AppShellState {
 public:
  AppShellState();
  virtual ~AppShellState();
  AppShellState(const AppShellState&) = delete;
  AppShellState& operator=(const AppShellState&) = delete;

  // The state made last that is still there; null before any and after it is gone.
  static AppShellState* current();

  // Null until the launch built the tabs.
  std::shared_ptr<CvnTabBarController> appTabBarController() const { return appTabBarController_; }
  void setAppTabBarController(std::shared_ptr<CvnTabBarController> controller);
  // Null until the launch made the window.
  std::shared_ptr<platform::Window> window() const { return window_; }
  void setWindow(std::shared_ptr<platform::Window> window);
  bool isFinishLaunchingWithOptions() const { return isFinishLaunchingWithOptions_; }
  void setIsFinishLaunchingWithOptions(bool finished) { isFinishLaunchingWithOptions_ = finished; }

 private:
  std::shared_ptr<CvnTabBarController> appTabBarController_;
  std::shared_ptr<platform::Window> window_;
  bool isFinishLaunchingWithOptions_ = false;
};
