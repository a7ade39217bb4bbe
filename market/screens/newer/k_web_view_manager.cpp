#include "market/screens/newer/k_web_view_manager.h"

#include "common/helpers/common.h"
#include "market/data/hub/medal_network.h"
#include "market/data/newer/function_state_market_data.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

std::shared_ptr<kWebViewManager> kWebViewManager::create(std::weak_ptr<platform::ViewController> controller) {
  auto manager = std::make_shared<kWebViewManager>(std::move(controller));
  std::weak_ptr<kWebViewManager> weak = manager;
  platform::NotificationCenter::defaultCenter().addObserver(
      manager.get(), medal_network::kCheckWhichViewDisplayNotification, nullptr,
      [weak](const platform::Notification& notification) {
        if (auto live = weak.lock()) live->checkWhichViwWillDisplay(notification.userInfo);
      });
  return manager;
}

kWebViewManager::kWebViewManager(std::weak_ptr<platform::ViewController> controller)
    : controller_(std::move(controller)),
      webView_(kWebView::create(platform::Rect(0, 20, 320, common::screenHeight() - 69))) {}

kWebViewManager::~kWebViewManager() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void kWebViewManager::webViewWillAppear() {
  const bool show = WebMarketSwitch::getWebViewDisplayFlag();
  if (show && !webView_->superview()) {
    std::shared_ptr<platform::ViewController> controller = controller_.lock();
    std::shared_ptr<platform::NavigationController> navigation = controller ? controller->navigationController() : nullptr;
    if (!navigation) return;
    webView_->setWebDelegate(weak_from_this());
    // The phone's navigation view covers the screen from its top, and the frame the view is made
    // with, from the status bar's foot to the tab bar's top, is that band of it. This platform lays
    // the navigation view below the status bar and, once its tab shows, above the tab bar: the band
    // is the whole navigation view. The view fills it and stretches with it, also when the tab bar
    // lays it out after it came on screen (the first time the tab shows).
    webView_->setFrame(navigation->view()->bounds());
    navigation->view()->addSubview(webView_);
    webView_->startLoadWithURL(WebMarketSwitch::loadingUrl());
  } else if (!show && webView_->superview()) {
    webViewWillDisappear();
  }
}

void kWebViewManager::webViewWillDisappear() {
  webView_->setWebDelegate({});
  webView_->removeFromSuperview();
}

void kWebViewManager::kWebViewWillClose(kWebView&) { webViewWillDisappear(); }

void kWebViewManager::checkWhichViwWillDisplay(const platform::Dictionary& reply) {
  WebMarketSwitch::checkWhichViewWillDisplay(reply);
}
