#include "shell/outside/cvn_share_callbacks.h"

#include <utility>

#include "appearance/skin/skin_manager.h"
#include "common/ports/ports.h"
#include "common/widgets/page_controls.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/singleton.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace {

CvnShareCallbacks::Links& shareCallbackLinks() {
  return platform::Singleton<CvnShareCallbacks::Links>::get("shell.CvnShareCallbacksLinks");
}

}  // namespace

CvnShareCallbacks& CvnShareCallbacks::shared() {
  return platform::Singleton<CvnShareCallbacks>::get("shell.CvnShareCallbacks");
}

void CvnShareCallbacks::link(Links links) { shareCallbackLinks() = std::move(links); }

void CvnShareCallbacks::chatAppRequestsContent(const platform::ChatContentRequest& /*request*/) {
  canJump_ = false;
  isSharing_ = true;
  const Links& links = shareCallbackLinks();
  auto page = links.makeWeixinSharePage ? links.makeWeixinSharePage() : nullptr;
  auto window = links.window ? links.window() : platform::Window::keyWindow();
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

namespace {

std::vector<ports::Item> shareCallbackLinksItems() {
  const auto& links = shareCallbackLinks();
  std::vector<ports::Item> items;
  ports::noteMember(items, "CvnShareCallbacks::Links", "makeWeixinSharePage", links.makeWeixinSharePage);
  ports::noteMember(items, "CvnShareCallbacks::Links", "window", links.window);
  return items;
}

[[maybe_unused]] const bool kShareCallbackLinksDeclared = ports::declare("CvnShareCallbacks::Links", shareCallbackLinksItems);

}  // namespace
