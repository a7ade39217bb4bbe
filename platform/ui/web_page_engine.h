#pragma once
// A web engine behind a WebView. The web view draws and loads nothing itself when it has one: the
// engine loads, runs the page's scripts, draws the page and reports back to its client (the web
// view) on the main loop.
//
// No engine is linked here. Whoever can start one (the host, a test that asks for real pages)
// installs a factory; web views made while none is installed keep the engine-less stand-in
// (recorded loads, answers set by tests). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"

namespace platform {

class Image;

// What the engine tells the web view. Navigation types and error codes are the phone's numbers.
class WebPageEngineClient {
 public:
  virtual ~WebPageEngineClient() = default;
  // Whether a navigation the page started (a link, a form, a script, back, forward, reload, or any
  // subframe) may go on.
  virtual bool engineShouldNavigate(const std::string& url, int navigationType) = 0;
  virtual void engineLoadStarted(const std::string& url) = 0;
  virtual void engineLoadCommitted(const std::string& url, bool canGoBack, bool canGoForward) = 0;
  virtual void engineLoadFinished(const std::string& url) = 0;
  virtual void engineLoadFailed(const std::string& url, int code) = 0;
  // A picture of the page at the screen's scale, as big as the page's size.
  virtual void enginePicture(std::shared_ptr<const Image> picture) = 0;
};

class WebPageEngine {
 public:
  virtual ~WebPageEngine() = default;
  virtual void resize(Size size) = 0;
  // Loads the client already agreed to: the engine does not ask about them again.
  virtual void loadURL(const std::string& url) = 0;
  virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
  virtual void stop() = 0;
  virtual void reload() = 0;
  virtual void goBack() = 0;
  virtual void goForward() = 0;
  // The script's value as text ("" for undefined and null); nothing when it threw or the engine did
  // not answer in time. Waits for the answer.
  virtual std::optional<std::string> evaluate(std::string_view script) = 0;
  // In points of the page's view.
  virtual void tap(Point point) = 0;
  virtual void scrollBy(double dx, double dy) = 0;
  // Typed into the page's focused field; "\b" deletes backwards.
  virtual void insertText(std::string_view text) = 0;
};

using WebPageEngineFactory = std::function<std::unique_ptr<WebPageEngine>(WebPageEngineClient& client, Size size)>;

// Installs (or, with an empty factory, removes) what web views made from now on use. The test
// reset removes it.
void setWebPageEngineFactory(WebPageEngineFactory factory);
bool hasWebPageEngineFactory();

}  // namespace platform
