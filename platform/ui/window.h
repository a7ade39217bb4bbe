#pragma once
// Windows: the roots of the view trees on screen. A window is hidden until it is shown
// (makeKeyAndVisible or setHidden(false)); shown windows are listed by level for drawing and
// hit-testing, and one of them is the key window. A window's frame is in screen points.
//
// The root view: a window shows one root view, filling the screen's application frame. A view
// controller hands its view over through RootViewController, the small interface windows need of
// it.

#include <memory>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

inline constexpr double kWindowLevelNormal = 0;
inline constexpr double kWindowLevelStatusBar = 1000;
inline constexpr double kWindowLevelAlert = 2000;

class RootViewController {
 public:
  virtual ~RootViewController() = default;
  // The controller's view, loaded when asked for the first time.
  virtual std::shared_ptr<View> rootView() = 0;
  // The root view came on screen or left it: its window was shown or hidden, or the controller
  // became or stopped being the root of a shown window. Controllers hang their appearance calls
  // on it.
  virtual void rootViewShownChanged(bool /*shown*/) {}
};

class Window : public View {
 public:
  // The whole screen.
  Window();
  explicit Window(const Rect& frame);
  ~Window() override;

  bool isWindow() const override { return true; }
  void setHidden(bool hidden) override;

  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  static std::shared_ptr<Window> keyWindow();
  // The windows shown at least once and still alive, lowest level first; windows of one level in
  // the order they were first shown.
  static std::vector<std::shared_ptr<Window>> windows();

  double windowLevel() const { return windowLevel_; }
  void setWindowLevel(double level);

  // Replaces the root view (the old one leaves the window) and sizes it to the application frame,
  // growing and shrinking with the window.
  virtual void setRootView(std::shared_ptr<View> view);
  std::shared_ptr<View> rootView() const { return rootView_.lock(); }
  // Keeps the controller and shows its view.
  void setRootViewController(std::shared_ptr<RootViewController> controller);
  const std::shared_ptr<RootViewController>& rootViewController() const { return rootViewController_; }

  // Between this window's coordinates and the screen's.
  Point convertPointToScreen(Point point) const;
  Point convertPointFromScreen(Point point) const;

 private:
  void registerShown();

  double windowLevel_ = kWindowLevelNormal;
  std::weak_ptr<View> rootView_;
  std::shared_ptr<RootViewController> rootViewController_;
};

}  // namespace platform
