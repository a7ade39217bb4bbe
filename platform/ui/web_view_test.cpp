/*
 * Drives a web view with requests, HTML strings, history moves and scripts, and compares the exact
 * order of the delegate calls that follow. A fixture owns the view and a delegate that appends a
 * string per call to a shared event list. Loads are only queued by the call that asks for them and
 * run when the test drains the main run loop, so the list is compared after that drain.
 */
#include "platform/ui/web_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/snapshot.h"

namespace platform {
namespace {

using Events = std::vector<std::string>;

// Writes the load sequence and refuses addresses that begin with the refused prefix.
class LoadLog : public WebViewDelegate {
 public:
  explicit LoadLog(Events& events) : events_(events) {}
  bool shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType type) override {
    // The type is written as its number, so the expectations below also fix the enumerator values:
    // a followed link is 0, a history move 2, a reload 3, and loadRequest and loadHTMLString both
    // give 5.
    events_.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. An empty prefix matches every address, so without the first check the default
    // would refuse every load.
    return refused.empty() || request.url.rfind(refused, 0) != 0;
  }
  void webViewDidStartLoad(WebView& view) override {
    // The loading state is folded into the event, so a flag that changes on the wrong side of the
    // callback shows up as "start idle" here or "finish loading" below.
    events_.push_back(view.isLoading() ? "start" : "start idle");
    if (stopOnStart) view.stopLoading();
  }
  void webViewDidFinishLoad(WebView& view) override {
    events_.push_back(view.isLoading() ? "finish loading" : "finish");
  }
  void didFailLoadWithError(WebView&, const WebError& error) override {
    events_.push_back("fail " + std::to_string(error.code));
  }
  std::string refused;
  bool stopOnStart = false;

 private:
  Events& events_;
};

class Web : public ::testing::Test {
 protected:
  void SetUp() override { web_->setDelegate(log_); }
  void settle() { RunLoop::main().runUntilIdle(); }

  // Declared ahead of the log, which holds a reference to it.
  Events events_;
  std::shared_ptr<LoadLog> log_ = std::make_shared<LoadLog>(events_);
  std::shared_ptr<WebView> web_ = std::make_shared<WebView>(Rect(0, 0, 320, 416));
};

TEST_F(Web, AnHTMLStringLoadsOnLaterTurnsAndAnswersItsTitle) {
  // The title exercises each clean-up step: an upper-case tag, spaces at both ends to trim, an
  // entity to decode, and a newline plus space that must shrink to one space.
  web_->loadHTMLString("<html><head><TITLE> 电池 &amp; Battery\n care </TITLE></head><body/></html>",
                       "http://example.test/");
  // Nothing happens inside the call.
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(web_->request().url, "");
  settle();
  EXPECT_EQ(events_, (Events{"should http://example.test/ 5", "start", "finish"}));
  EXPECT_FALSE(web_->isLoading());
  EXPECT_EQ(web_->request().url, "http://example.test/");
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "电池 & Battery care");
  // Surrounding spaces and the closing semicolon do not keep a script from being recognised.
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString(" document.title; "), "电池 & Battery care");
}

TEST_F(Web, ScriptsAreRecordedAndAnswerWhatThePageStandInKnows) {
  // The answer is registered without a semicolon but asked for with one; the record of scripts
  // still keeps the text as it was passed.
  web_->setScriptAnswer("readMeta()", "{\"adid\":\"7\"}");
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("readMeta();"), "{\"adid\":\"7\"}");
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("callback(1)"), "");
  EXPECT_EQ(web_->stringByEvaluatingJavaScriptFromString("document.title"), "");
  EXPECT_EQ(web_->evaluatedScripts(), (Events{"readMeta();", "callback(1)", "document.title"}));
}

TEST_F(Web, ARefusedNavigationLoadsNothingAndLeavesTheLoadUnderWay) {
  log_->refused = "corvaneinvoke://";
  URLRequest request;
  request.url = "http://example.test/page";
  request.headers["User-Agent"] = "battery";
  request.timeoutInterval = 30;
  web_->loadRequest(request);
  // Asked for before the first load has had a turn. The refusal arrives between that load's
  // "start" and "finish", which shows that a refused address neither cancels the load nor replaces
  // the current request.
  web_->navigateTo("corvaneinvoke://getinfo?callback=cb", WebViewNavigationType::LinkClicked);
  settle();
  EXPECT_EQ(events_, (Events{"should http://example.test/page 5", "start",
                             "should corvaneinvoke://getinfo?callback=cb 0", "finish"}));
  EXPECT_EQ(web_->request().url, "http://example.test/page");
  EXPECT_EQ(web_->request().headers.at("User-Agent"), "battery");
  EXPECT_EQ(web_->request().timeoutInterval, 30);
  EXPECT_FALSE(web_->canGoBack());
}

TEST_F(Web, BackAndForwardWalkTheHistoryAndANewPageDropsWhatLayAhead) {
  // Three navigations are queued without a drain between them, and each still becomes a history
  // entry, in the order asked.
  for (const char* url : {"http://a.test/", "http://b.test/", "http://c.test/"}) web_->navigateTo(url);
  settle();
  EXPECT_TRUE(web_->canGoBack());
  EXPECT_FALSE(web_->canGoForward());

  events_.clear();
  web_->goBack();
  settle();
  EXPECT_EQ(events_, (Events{"should http://b.test/ 2", "start", "finish"}));
  web_->goBack();
  settle();
  EXPECT_EQ(web_->request().url, "http://a.test/");
  EXPECT_FALSE(web_->canGoBack());
  EXPECT_TRUE(web_->canGoForward());

  web_->goForward();
  settle();
  EXPECT_EQ(web_->request().url, "http://b.test/");
  // The history is a, b, c with b current, so opening d drops c and leaves a, b, d; going back
  // from d therefore reaches b.
  web_->navigateTo("http://d.test/");
  settle();
  EXPECT_FALSE(web_->canGoForward());
  web_->goBack();
  settle();
  EXPECT_EQ(web_->request().url, "http://b.test/");

  events_.clear();
  web_->reload();
  settle();
  EXPECT_EQ(events_, (Events{"should http://b.test/ 3", "start", "finish"}));
}

TEST_F(Web, FilesLoadTheirTextAMissingFileFailsAndStoppingCancels) {
  // The file name holds a real space while the address spells it %20, so the load succeeds only if
  // the path is percent-decoded.
  std::string path = testing::homePath() + "/eula page.html";
  ASSERT_TRUE(files::writeAtomically(path, "<title>Licence</title>"));
  URLRequest file;
  file.url = "file://" + testing::homePath() + "/eula%20page.html";
  web_->loadRequest(file);
  settle();
  EXPECT_EQ(web_->pageTitle(), "Licence");

  events_.clear();
  file.url = "file:///nowhere/missing.html";
  web_->loadRequest(file);
  settle();
  // A missing file is discovered after the load has started, so "start" still comes before the
  // failure.
  EXPECT_EQ(events_, (Events{"should file:///nowhere/missing.html 5", "start", "fail -1100"}));
  EXPECT_FALSE(web_->isLoading());

  events_.clear();
  // Stopping from inside the start callback ends the load with -999 and no "finish". The second
  // navigation is stopped before the run loop turns, so it leaves no event, not even the question
  // to the delegate.
  log_->stopOnStart = true;
  web_->navigateTo("http://slow.test/");
  settle();
  web_->navigateTo("http://dropped.test/");
  web_->stopLoading();
  settle();
  EXPECT_EQ(events_, (Events{"should http://slow.test/ 0", "start", "fail -999"}));
  EXPECT_FALSE(web_->isLoading());
}

TEST_F(Web, ThePageShowsItsTitleAndAddress) {
  web_->setScalesPageToFit(true);
  EXPECT_TRUE(web_->scalesPageToFit());
  EXPECT_EQ(web_->scrollView().frame(), Rect(0, 0, 320, 416));
  web_->loadHTMLString("<title>Help</title>", "http://example.test/help");
  settle();
  Snapshot shot = snapshot(*web_);
  EXPECT_EQ(shot.width(), 640);
  // Dark title text near the top left on white, white far from it.
  bool dark = false;
  // Sampling in half steps along one row finds a letter's stroke wherever it falls, so the test
  // does not depend on exact glyph positions.
  for (double x = 12; x < 60 && !dark; x += 0.5) dark = shot.at({x, 20}).red < 100;
  EXPECT_TRUE(dark);
  EXPECT_EQ(shot.at({300, 400}).red, 255);
}

}  // namespace
}  // namespace platform
