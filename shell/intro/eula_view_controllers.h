#pragma once
// The agreement's text: from the introduction's agreement page (IntroductionEulaViewController,
// presented over the introduction with a bar and a back item) and from the settings page
// (EULAViewController, pushed; Chinese interfaces only). The text is an HTML file among the
// resources, chosen by language; a missing file leaves the page empty. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

// The agreement file's name for the introduction (the whole first preferred language decides) and
// for the settings page (the language's beginning decides; nothing outside Chinese).
std::string introductionEulaFileFor(const std::string& language);
std::string settingsEulaFile();
// The file URL of the agreement file; empty when the file is not among the resources.
std::string eulaFileURL(const std::string& fileName);

// The agreement's text comes and goes over the introduction as a page pushed across the whole
// window: a 0.3 s push, from the right when it comes (linear), from the left when it goes (easing
// in and out), on the layer of the window that shows `view`. Nothing without a window.
inline constexpr const char* kEulaTextTransitionKey = "transition";
void pushEulaTextAcrossWindow(const platform::View& view, bool coming);

class IntroductionEulaViewController : public platform::ViewController {
 public:
  static std::shared_ptr<IntroductionEulaViewController> create();
  const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
  void setWebView(std::shared_ptr<platform::WebView> webView) { webView_ = std::move(webView); }
  void goBack();
  void viewDidLoad() override;

 private:
  void configTopBar();
  void configEulaWebView();

  std::shared_ptr<platform::WebView> webView_;
};

class EULAViewController : public platform::ViewController, public platform::WebViewDelegate {
 public:
  static constexpr int kCoverTag = 2013;

  static std::shared_ptr<EULAViewController> create();
  ~EULAViewController() override;
  const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
  void setWebView(std::shared_ptr<platform::WebView> webView) { webView_ = std::move(webView); }
  void swipeRight();
  void webViewDidFinishLoad(platform::WebView& view) override;
  void viewDidLoad() override;
  unsigned supportedInterfaceOrientations() const override;

 private:
  std::shared_ptr<platform::WebView> webView_;
};
