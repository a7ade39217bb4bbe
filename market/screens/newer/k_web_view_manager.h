#pragma once
// Lays the market web view over a market root's navigation view while the server's web-market
// decision stands, loading the chosen page (or the market web host's "/app/"), and takes it away
// when the decision falls or the page closes itself. The root makes one manager for itself and
// tells it when it comes on screen. The root is held weakly. Main thread.

#include <memory>

#include "market/screens/newer/k_web_view.h"

namespace platform {
class ViewController;
}

class kWebViewManager final : public kWebViewDelegate, public std::enable_shared_from_this<kWebViewManager> {
 public:
  static std::shared_ptr<kWebViewManager> create(std::weak_ptr<platform::ViewController> controller);
  explicit kWebViewManager(std::weak_ptr<platform::ViewController> controller);
  ~kWebViewManager() override;

  void webViewWillAppear();
  void webViewWillDisappear();
  void kWebViewWillClose(kWebView& view) override;
  // A free-module template reply: the decision is taken and stored; the view follows it when the root
  // next comes on screen (webViewWillAppear), not under the person's eyes.
  void checkWhichViwWillDisplay(const platform::Dictionary& reply);

  kWebView& webView() const { return *webView_; }

 private:
  std::weak_ptr<platform::ViewController> controller_;
  std::shared_ptr<kWebView> webView_;
};
