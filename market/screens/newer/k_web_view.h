#pragma once
// The web page that can stand in for the native market when the server chooses a web market. The
// page closes itself with "corvaneinvoke://close" (anything may follow); every other link goes
// through the application's web script bridge, which runs its own commands only for the
// application's own origins and lets ordinary pages load. The newer market's root is the bridge's
// controller: a share is presented over it, a jump takes its stack back to it first. The close listener is held weakly; without
// one a close link is refused and nothing else happens. Main thread.

#include <memory>
#include <string>

#include "platform/ui/web_view.h"

class kWebView;

class kWebViewDelegate {
 public:
  virtual ~kWebViewDelegate() = default;
  virtual void kWebViewWillClose(kWebView& view) = 0;
};

class kWebView final : public platform::WebView, public platform::WebViewDelegate {
 public:
  static constexpr const char* kCloseLink = "corvaneinvoke://close";

  static std::shared_ptr<kWebView> create(const platform::Rect& frame);
  explicit kWebView(const platform::Rect& frame);

  void startLoadWithURL(const std::string& url);
  std::shared_ptr<kWebViewDelegate> webDelegate() const { return webDelegate_.lock(); }
  void setWebDelegate(std::weak_ptr<kWebViewDelegate> delegate) { webDelegate_ = std::move(delegate); }
  // Tells the close listener; always false (the close link is never loaded).
  bool handleWebViewClose();

  bool shouldStartLoadWithRequest(platform::WebView& view, const platform::URLRequest& request,
                                  platform::WebViewNavigationType type) override;

 private:
  std::weak_ptr<kWebViewDelegate> webDelegate_;
};
