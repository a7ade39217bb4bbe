#include "shell/base/ui_view_controller_base.h"

#include "platform/ui/navigation_controller.h"

bool UIViewControllerBase::close(const std::any& args) {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation || navigation->topViewController().get() != this) return false;
  if (!_doControllWillCloseWithArgs(args)) return false;
  navigation->popViewControllerAnimated(true);
  return true;
}

bool UIViewControllerBase::_doControllWillCloseWithArgs(const std::any& args) {
  std::shared_ptr<UIViewControllerBaseDelegate> listener = delegate_.lock();
  return !listener || listener->controllerWillCloseWithArgs(*this, args);
}
