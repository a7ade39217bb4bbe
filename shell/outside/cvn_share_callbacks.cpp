#include "shell/outside/cvn_share_callbacks.h"

#include <utility>

#include "appearance/skin/skin_manager.h"
#include "common/widgets/page_controls.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/singleton.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "shell/context/app_shell_state.h"
#include "shell/ports/shell_ports.h"

namespace {

std::shared_ptr<platform::Window> applicationWindow() {
  AppShellState* application = AppShellState::current();
  std::shared_ptr<platform::Window> window = application ? application->window() : nullptr;
  return window ? window : platform::Window::keyWindow();
}

}  // namespace

CvnShareCallbacks& CvnShareCallbacks::shared() {
  return platform::Singleton<CvnShareCallbacks>::get("shell.CvnShareCallbacks");
}

void CvnShareCallbacks::chatAppRequestsContent(const platform::ChatContentRequest& /*request*/) {
  canJump_ = false;
  isSharing_ = true;
  auto page = shareKitPort().get()->makeWeixinSharePage();
  auto window = applicationWindow();
  if (!page || !window) return;
  if (weixinShareNav_) weixinShareNav_->view()->removeFromSuperview();
  weixinShareNav_ = std::make_shared<platform::NavigationController>(std::move(page));
  UINavigationBar_Additions::setImage(weixinShareNav_->navigationBar(),
                                      UIImage_Skin::imageForName("navigationviewbackground.png"));
  weixinShareNav_->view()->setFrame(window->bounds());
  window->addSubview(weixinShareNav_->view());
}

void CvnShareCallbacks::finishSharing() {
  if (weixinShareNav_) {
    weixinShareNav_->view()->removeFromSuperview();
    weixinShareNav_.reset();
  }
  isSharing_ = false;
  canJump_ = true;
}

void CvnShareCallbacks::postWeiboResult(int weiboClass, bool succeeded) {
  platform::NotificationCenter::defaultCenter().post(
      kWeiboNotification, nullptr,
      {{kWeiboClassKey, platform::Value(weiboClass)}, {kWeiboStatusKey, platform::Value(succeeded)}});
}
