#pragma once
// The web view. With a web engine installed (web_page_engine.h: the host's engine process), pages
// are real: the engine loads them, runs their scripts and draws them, and taps, drags and typed
// text reach them. Without one (unit tests), the view keeps what it is asked to load, walks the
// phone's load sequence on the run loop, and draws a plain page with the page's title.
//
// With an engine: loads the application asks for go through shouldStartLoadWithRequest as below,
// then to the engine; navigations the page starts itself (links, forms, scripts, back, forward,
// reload) are asked about when the engine meets them, and refused ones never load (the application's
// "corvaneinvoke://" commands among them). didStartLoad, didFinishLoad and didFailLoadWithError
// follow the engine's load; a load overtaken by another fails as cancelled, once. Scripts run in the
// page and answer its value. A failed load leaves the page blank for the delegate's message: the
// engine's error page, which shows the address, is never shown.
//
// Without an engine:
// A load (loadRequest, loadHTMLString, navigateTo, goBack, goForward, reload) asks the delegate
// shouldStartLoadWithRequest on a later turn of the main run loop; a refused load changes
// nothing, not even a load already under way. An accepted one ends the load under way (which
// fails as cancelled), becomes the current page, tells didStartLoad, and on a later turn
// didFinishLoad, or didFailLoadWithError when a file address names no readable file. The page's
// source is the HTML string, or the file's text for "file://" addresses; other addresses load an
// empty page.
//
// Scripts: "document.title" answers the <title> of the page's source; other scripts answer what
// setScriptAnswer registered for them, else an empty text. Every script is recorded.
//
// Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/view.h"
#include "platform/ui/web_page_engine.h"

namespace platform {

class ScrollView;
class WebView;

// The phone's numbering.
enum class URLRequestCachePolicy : int {
  UseProtocolCachePolicy = 0,
  ReloadIgnoringLocalCacheData = 1,
  ReturnCacheDataElseLoad = 2,
  ReturnCacheDataDontLoad = 3,
};

struct URLRequest {
  std::string url;
  std::map<std::string, std::string> headers;
  URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
  double timeoutInterval = 60;
};

// The phone's numbering.
enum class WebViewNavigationType : int {
  LinkClicked = 0,
  FormSubmitted = 1,
  BackForward = 2,
  Reload = 3,
  FormResubmitted = 4,
  Other = 5,
};

struct WebError {
  // The phone's URL error codes: cancelled -999, a file that does not exist -1100.
  static constexpr int kCancelled = -999;
  static constexpr int kFileDoesNotExist = -1100;
  static constexpr int kUnsupportedURL = -1002;
  static constexpr int kCannotConnectToHost = -1004;

  int code = 0;
  std::string description;
};

// Every call is optional.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual bool shouldStartLoadWithRequest(WebView& /*view*/, const URLRequest& /*request*/,
                                          WebViewNavigationType /*type*/) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView& /*view*/) {}
  virtual void webViewDidFinishLoad(WebView& /*view*/) {}
  virtual void didFailLoadWithError(WebView& /*view*/, const WebError& /*error*/) {}
};

class WebView : public View, private WebPageEngineClient {
 public:
  explicit WebView(const Rect& frame = {});
  ~WebView() override;

  // Held weakly: loads finish on later turns, perhaps after the delegate went; once the delegate is
  // gone, nobody is called.
  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // --- Loading ---------------------------------------------------------------------------------------
  void loadRequest(URLRequest request);
  // The page's address is the base URL ("about:blank" when empty).
  void loadHTMLString(std::string html, std::string baseURL);
  // What a tapped link, a submitted form or the application's URL-command bridge does.
  void navigateTo(std::string url, WebViewNavigationType type = WebViewNavigationType::LinkClicked);
  void reload();
  // Ends the load under way (it fails as cancelled) and drops loads not yet asked about.
  void stopLoading();
  void goBack();
  void goForward();
  bool canGoBack() const;
  bool canGoForward() const;
  bool isLoading() const { return loading_; }
  // The current page's request; empty before the first load starts.
  const URLRequest& request() const;
  // The current page's source (with an engine: the HTML string loaded, else empty).
  const std::string& pageSource() const;
  // The <title> of the current page's source (with an engine: the page's document.title).
  std::string pageTitle() const;
  // Whether real pages are shown (an engine was installed when the view was made).
  bool hasEngine() const { return engine_ != nullptr; }

  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
  ScrollView& scrollView() const { return *scrollView_; }

  // --- Scripts -------------------------------------------------------------------------------------------
  std::string stringByEvaluatingJavaScriptFromString(std::string_view script);
  // The page stand-in's answer to a script; tests register what a real page would answer (not used
  // with an engine).
  void setScriptAnswer(std::string script, std::string answer);
  const std::vector<std::string>& evaluatedScripts() const { return evaluatedScripts_; }

 protected:
  void layoutSubviews() override;

 private:
  class PageView;
  struct Page {
    URLRequest request;
    std::optional<std::string> html;  // set for loadHTMLString
    std::string source;               // what was loaded
  };
  // How an accepted navigation moves through the history.
  enum class HistoryMove { Add, Back, Forward, Stay };

  void navigate(Page page, WebViewNavigationType type, HistoryMove move);
  void begin(Page page, WebViewNavigationType type, HistoryMove move);
  void finish(int load);
  void cancelCurrentLoad();
  void beginWithEngine(Page& page);
  std::string engineTitle() const;

  // WebPageEngineClient
  bool engineShouldNavigate(const std::string& url, int navigationType) override;
  void engineLoadStarted(const std::string& url) override;
  void engineLoadCommitted(const std::string& url, bool canGoBack, bool canGoForward) override;
  void engineLoadFinished(const std::string& url) override;
  void engineLoadFailed(const std::string& url, int code) override;
  void enginePicture(std::shared_ptr<const Image> picture) override;

  std::weak_ptr<WebViewDelegate> delegate_;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<PageView> pageView_;
  std::vector<Page> history_;
  std::size_t current_ = 0;  // into history_, when it is not empty
  bool loading_ = false;
  // Counts accepted loads, so that a load that was overtaken or stopped does not finish.
  int load_ = 0;
  // Counts stops, so that loads asked for before a stop are dropped.
  int epoch_ = 0;
  bool scalesPageToFit_ = false;
  std::map<std::string, std::string, std::less<>> scriptAnswers_;
  std::vector<std::string> evaluatedScripts_;

  // With an engine: the engine's page and what it last said.
  std::unique_ptr<WebPageEngine> engine_;
  URLRequest engineRequest_;
  std::string engineSource_;
  bool engineCanGoBack_ = false;
  bool engineCanGoForward_ = false;
  // A load the view started whose start the engine has not reported yet.
  bool engineStartPending_ = false;
  Size engineSize_;
};

}  // namespace platform
