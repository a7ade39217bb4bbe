#include "platform/host/web_engine_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Real seconds an engine load may take in the sanitized build on a busy machine.
constexpr double kEngineSeconds = 60;

class EngineLog : public WebViewDelegate {
 public:
  bool shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType type) override {
    events.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
    return refuse.empty() || request.url.rfind(refuse, 0) != 0;
  }
  void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(WebView&) override {
    events.push_back("finish");
    ++finished;
  }
  void didFailLoadWithError(WebView&, const WebError& error) override {
    events.push_back("fail " + std::to_string(error.code));
    failure = error;
    ++failed;
  }
  std::vector<std::string> events;
  std::string refuse;
  int finished = 0;
  int failed = 0;
  WebError failure;
};

class WebEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    WebEngineProcess::install({.program = {}, .proxy = server_.url(""), .idleSeconds = 10});
    window_->makeKeyAndVisible();
    web_ = std::make_shared<WebView>(Rect(0, 0, 320, 400));
    web_->setDelegate(log_);
    window_->addSubview(web_);
  }
  bool waitFor(const std::function<bool()>& condition) { return WebEngineProcess::runUntil(condition, kEngineSeconds); }
  bool loaded(int finishedOrFailed) {
    return waitFor([&] { return log_->finished + log_->failed >= finishedOrFailed; });
  }
  std::string script(const std::string& text) { return web_->stringByEvaluatingJavaScriptFromString(text); }
  std::string bridgePageURL() { return "file://" + Resources::root() + "/webtest/bridge.html"; }
  static void tapAt(Point point) {
    TouchDispatcher::shared().touch(point, TouchPhase::Began);
    TouchDispatcher::shared().touch(point, TouchPhase::Ended);
  }
  static void drag(Point from, Point to) {
    TouchDispatcher::shared().touch(from, TouchPhase::Began);
    for (int step = 1; step <= 4; ++step) {
      TouchDispatcher::shared().touch({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4},
                                      TouchPhase::Moved);
    }
    TouchDispatcher::shared().touch(to, TouchPhase::Ended);
  }

  testing::HttpTestServer server_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<EngineLog> log_ = std::make_shared<EngineLog>();
  std::shared_ptr<WebView> web_;
};

TEST_F(WebEngine, AnHTMLStringRunsItsScriptsAndItsPictureReachesTheView) {
  ASSERT_TRUE(web_->hasEngine());
  web_->loadHTMLString(
      "<html><head><title>电池 Battery</title></head>"
      "<body style='margin:0;background:rgb(0,128,255)'><script>var answer = 6 * 7;</script></body></html>",
      "http://pages.example.test/");
  ASSERT_TRUE(loaded(1));
  EXPECT_EQ(log_->events, (std::vector<std::string>{"should http://pages.example.test/ 5", "start", "finish"}));
  EXPECT_EQ(web_->request().url, "http://pages.example.test/");
  EXPECT_EQ(script("answer"), "42");
  EXPECT_EQ(script("document.title"), "电池 Battery");
  EXPECT_EQ(web_->pageTitle(), "电池 Battery");
  EXPECT_EQ(script("undefined"), "");
  EXPECT_EQ(script("throw new Error('x')"), "");
  Rgba8 pixel = snapshot(*web_).at({160, 200});
  EXPECT_EQ(pixel.red, 0);
  EXPECT_NEAR(pixel.green, 128, 2);
  EXPECT_EQ(pixel.blue, 255);
}

TEST_F(WebEngine, AResourcePageLoadsItsRelativeStyleAndPictureAndTakesTapsDragsAndText) {
  log_->refuse = "corvaneinvoke://";
  URLRequest request;
  request.url = bridgePageURL();
  web_->loadRequest(request);
  ASSERT_TRUE(loaded(1));
  EXPECT_EQ(log_->events.back(), "finish");
  EXPECT_EQ(script("getComputedStyle(document.body).backgroundColor"), "rgb(255, 236, 200)");
  EXPECT_EQ(script("document.getElementById('picture').naturalWidth > 0"), "true");
  Rgba8 background = snapshot(*web_).at({312, 4});
  EXPECT_EQ(background.red, 255) << "the page's own background, drawn by the engine";
  EXPECT_EQ(background.green, 236);

  // A tap on the link asks before following it; refused, the page stays.
  std::string box = script("JSON.stringify(document.getElementById('command').getBoundingClientRect().top)");
  const double linkY = std::stod(box) + 4;
  tapAt({20, linkY});
  ASSERT_TRUE(waitFor([&] { return log_->events.back().starts_with("should corvaneinvoke://"); }));
  EXPECT_EQ(log_->events.back(), "should corvaneinvoke://predicate?predicate=1%20%3D%3D%201&callback=answered 0");

  // A tap on the field gives the keyboard to the page; typed text lands in the field.
  const double fieldY = std::stod(script("document.getElementById('field').getBoundingClientRect().top")) + 6;
  tapAt({20, fieldY});
  ASSERT_NE(Keyboard::shared().activeInput(), nullptr);
  Keyboard::shared().activeInput()->insertText("电池 ok");
  EXPECT_EQ(script("document.getElementById('field').value"), "电池 ok");

  // A drag upwards scrolls the page, and the picture follows: the heading's blue leaves the top.
  const double headingY =
      std::stod(script("(function(r){return r.top + r.height / 2;})(document.getElementById('state').getBoundingClientRect())"));
  const auto headingShown = [&] {
    Snapshot shot = snapshot(*web_);
    for (double x = 8; x < 120; x += 0.5) {
      if (shot.at({x, headingY}).blue > 140 && shot.at({x, headingY}).red < 80) return true;
    }
    return false;
  };
  EXPECT_TRUE(headingShown());
  drag({160, 350}, {160, 150});
  EXPECT_TRUE(waitFor([&] { return script("window.scrollY") != "0"; }));
  EXPECT_TRUE(waitFor([&] { return !headingShown(); }));
}

TEST_F(WebEngine, FailedLoadsReportTheDelegatesFailureNeverTheAddress) {
  struct Case {
    std::string url;
    int code;
  };
  const Case cases[] = {
      {"file://" + testing::homePath() + "/missing.html", WebError::kFileDoesNotExist},
      {"http://unreachable.example.test/secret?token=1", WebError::kCannotConnectToHost},
  };
  // The proxy refuses, so the page's server cannot be reached.
  WebEngineProcess::stop();
  WebEngineProcess::install({.program = {}, .proxy = server_.refusingUrl(""), .idleSeconds = 10});
  web_ = std::make_shared<WebView>(Rect(0, 0, 320, 400));
  web_->setDelegate(log_);
  int done = 0;
  for (const Case& c : cases) {
    URLRequest request;
    request.url = c.url;
    web_->loadRequest(request);
    ASSERT_TRUE(loaded(++done)) << c.url;
    EXPECT_EQ(log_->failure.code, c.code) << c.url;
    EXPECT_EQ(log_->failure.description.find("example.test"), std::string::npos);
    EXPECT_EQ(log_->failure.description.find("missing"), std::string::npos);
    // No error page: nothing of the address is drawn.
    EXPECT_EQ(script("document.body ? document.body.innerText : ''"), "") << c.url;
  }
  EXPECT_EQ(log_->failed, 2);
}

TEST_F(WebEngine, PagesComeThroughTheProxyAndTheProcessEndsAWhileAfterTheLastView) {
  server_.route("http://shop.example.test/page.html",
                testing::Reply{200, {{"Content-Type", "text/html; charset=utf-8"}}, "<title>Shop</title>hello"});
  URLRequest request;
  request.url = "http://shop.example.test/page.html";
  web_->loadRequest(request);
  ASSERT_TRUE(loaded(1));
  EXPECT_EQ(log_->events.back(), "finish");
  EXPECT_EQ(web_->pageTitle(), "Shop");
  EXPECT_EQ(server_.hits("http://shop.example.test/page.html"), 1) << "the page came from the loopback server";

  const pid_t engine = WebEngineProcess::runningProcess();
  ASSERT_GT(engine, 0);
  web_->removeFromSuperview();
  web_.reset();
  RunLoop::main().advanceBy(5);
  EXPECT_EQ(WebEngineProcess::runningProcess(), engine) << "it stays a while for the next page";
  RunLoop::main().advanceBy(6);
  EXPECT_EQ(WebEngineProcess::runningProcess(), -1);
  EXPECT_TRUE(waitFor([&] { return kill(engine, 0) != 0; })) << "the process is gone and reaped";
}

}  // namespace
}  // namespace platform
