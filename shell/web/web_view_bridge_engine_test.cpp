// The web script bridge with real pages: the resource test page commands the application through
// script and gets its answer back through script; the same page from another origin gets nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/resources.h"
#include "platform/host/web_engine_process.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"
#include "shell/web/k_web_view_controller.h"

namespace {

// Real seconds an engine load may take in the sanitized build on a busy machine.
constexpr double kBridgeEngineSeconds = 60;

class WebBridgeEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::WebEngineProcess::install({.program = {}, .proxy = server_.url(""), .idleSeconds = 10});
    window_->makeKeyAndVisible();
  }

  platform::WebView& open(const std::string& url) {
    page_ = std::make_shared<kWebViewController>(url, "Bridge");
    page_->view()->setFrame(platform::Rect(0, 0, 320, 460));
    window_->addSubview(page_->view());
    platform::WebView& web = *page_->theWebView();
    EXPECT_TRUE(web.hasEngine());
    EXPECT_TRUE(platform::testing::settle());
    EXPECT_FALSE(web.isLoading());
    EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.title"), "Bridge");
    return web;
  }
  // For what the page's own script does after a call: nothing counts it.
  static bool waitFor(const std::function<bool()>& condition) {
    return platform::WebEngineProcess::runUntil(condition, kBridgeEngineSeconds);
  }

  platform::testing::HttpTestServer server_;
  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480));
  std::shared_ptr<kWebViewController> page_;
};

TEST_F(WebBridgeEngine, TheResourceTestPageCommandsTheApplicationAndHearsTheAnswer) {
  platform::WebView& web = open("file://" + platform::Resources::root() + "/webtest/bridge.html");
  // The page's script navigates to the command; the bridge answers by calling the page's callback.
  web.stringByEvaluatingJavaScriptFromString("ask()");
  ASSERT_TRUE(waitFor([&] { return web.stringByEvaluatingJavaScriptFromString("document.title") == "answered"; }));
  EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.getElementById('state').textContent"), "answer:1");
  // The command was never loaded: the page is still the test page.
  EXPECT_EQ(web.request().url, "file://" + platform::Resources::root() + "/webtest/bridge.html");
}

TEST_F(WebBridgeEngine, TheSamePageFromAnotherOriginGetsNoCommand) {
  std::string page = platform::files::readText(platform::Resources::root() + "/webtest/bridge.html", 1 << 16).value();
  server_.route("http://elsewhere.example.test/bridge.html",
                platform::testing::Reply{200, {{"Content-Type", "text/html; charset=utf-8"}}, page});
  platform::WebView& web = open("http://elsewhere.example.test/bridge.html");
  platform::LogCapture log;
  web.stringByEvaluatingJavaScriptFromString("ask()");
  ASSERT_TRUE(waitFor([&] { return log.contains("command refused"); }));
  EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.getElementById('state').textContent"), "waiting");
  EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.title"), "Bridge");
}

}  // namespace
