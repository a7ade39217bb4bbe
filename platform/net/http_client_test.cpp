#include <gtest/gtest.h>

#include "platform/codec/gzip.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/net/accept_language.h"
#include "platform/net/http_queue.h"
#include "platform/net/net_test_support.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace platform::testing {
namespace {

class HttpClientTest : public NetTest {
 protected:
  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override { settle(); }
};

TEST_F(HttpClientTest, GetTellsEveryStepInOrderAndKeepsTheAnswer) {
  server.route("/hello", Reply{.headers = {{"Content-Type", "text/plain"}, {"X-Answer", "42"}}, .body = "hello"});
  RecordingDelegate delegate;
  auto hello = request("/hello?a=1");
  hello->setDelegate(&delegate);
  hello->setTag(7);
  hello->setUserInfo({{"key", Value("value")}});
  int finishedCalls = 0;
  hello->onFinished([&](HttpRequest& finished) { finishedCalls += finished.tag() == 7 ? 1 : 100; });
  hello->onFailed([&](HttpRequest&) { ADD_FAILURE() << "failed"; });
  hello->start();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(delegate.ended);

  EXPECT_EQ(delegate.events, (std::vector<std::string>{"started", "headers 200", "data", "finished 200"}));
  EXPECT_EQ(finishedCalls, 1);
  const HttpResponse& response = hello->response();
  EXPECT_EQ(text(response.body), "hello");
  EXPECT_EQ(response.text(), "hello");
  EXPECT_EQ(response.headers.value("x-answer"), "42");
  EXPECT_TRUE(response.isSuccessStatus());
  EXPECT_EQ(delegate.lastReceived, 5);
  EXPECT_EQ(delegate.lastExpected, 5);
  EXPECT_EQ(hello->userInfo().at("key").text(), "value");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].method, "GET");
  EXPECT_EQ(server.requests()[0].query, "a=1");
}

TEST_F(HttpClientTest, ErrorStatusesFinishRatherThanFail) {
  for (int status : {404, 500}) {
    SCOPED_TRACE(status);
    server.route("/error", Reply{.status = status, .body = "oops"});
    RecordingDelegate delegate;
    auto failing = request("/error");
    failing->setDelegate(&delegate);
    failing->start();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(delegate.ended);
    EXPECT_EQ(delegate.events.back(), "finished " + std::to_string(status));
    EXPECT_FALSE(failing->response().isSuccessStatus());
    EXPECT_EQ(text(failing->response().body), "oops");
  }
}

TEST_F(HttpClientTest, GzipBodyArrivesInflatedWhileChunksStayAsSent) {
  const std::string original(5000, 'z');
  const Data compressed = *codec::gzip(original);
  server.route("/zipped", Reply{.headers = {{"Content-Encoding", "gzip"}}, .body = text(compressed)});
  server.route("/broken", Reply{.headers = {{"Content-Encoding", "gzip"}}, .body = "not gzip at all"});

  RecordingDelegate delegate;
  auto zipped = request("/zipped");
  zipped->setDelegate(&delegate);
  zipped->start();
  RecordingDelegate brokenDelegate;
  auto broken = request("/broken");
  broken->setDelegate(&brokenDelegate);
  broken->start();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(delegate.ended && brokenDelegate.ended);

  EXPECT_EQ(text(zipped->response().body), original);
  EXPECT_EQ(delegate.body, text(compressed));
  EXPECT_EQ(server.requests()[0].header("Accept-Encoding"), "gzip");
  // A body that claims gzip but does not inflate is dropped, not handed over half-read.
  EXPECT_EQ(brokenDelegate.events.back(), "finished 200");
  EXPECT_TRUE(broken->response().body.empty());
}

TEST_F(HttpClientTest, RedirectIsReportedAndFollowedToTheFinalAnswer) {
  server.route("/old", Reply{.status = 302, .headers = {{"Location", "/new"}}, .body = "moved"});
  server.route("/new", Reply{.body = "final"});
  RecordingDelegate delegate;
  auto moved = request("/old");
  moved->setDelegate(&delegate);
  moved->start();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(delegate.ended);

  EXPECT_EQ(delegate.events, (std::vector<std::string>{"started", "redirect " + server.url("/new"), "started",
                                                       "headers 200", "data", "finished 200"}));
  EXPECT_EQ(delegate.body, "final");
  EXPECT_EQ(moved->response().url, server.url("/new"));

  RecordingDelegate limited;
  auto tooFar = request("/old");
  tooFar->options().maxRedirects = 0;
  tooFar->setDelegate(&limited);
  tooFar->start();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(limited.ended);
  EXPECT_EQ(limited.events.back(), "finished 302");
  EXPECT_EQ(tooFar->response().headers.value("Location"), "/new");
}

TEST_F(HttpClientTest, TimeOutIsRetriedAsAskedThenClassedAsTimeOut) {
  server.route("/slow", Reply{.body = "late", .delaySeconds = 5});
  for (int retries : {0, 1}) {
    SCOPED_TRACE(retries);
    const int hitsBefore = server.hits("/slow");
    RecordingDelegate delegate;
    auto slow = request("/slow");
    slow->options().timeoutSeconds = 0.3;
    slow->options().retriesOnTimeout = retries;
    slow->setDelegate(&delegate);
    slow->start();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(delegate.ended);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"started", "failed 2"}));
    EXPECT_EQ(server.hits("/slow") - hitsBefore, retries + 1);
  }
}

// The time-out is the time without data: a body that keeps coming finishes however long it takes,
// one that stops is cut once the time-out passes without a byte.
TEST_F(HttpClientTest, TheTimeOutCountsOnlyTheTimeWithoutData) {
  server.route("/trickle", Reply{.body = "twelve bytes", .trickle = Trickle{.bytes = 3, .everySeconds = 0.2}});
  server.route("/stops", Reply{.body = "twelve bytes", .trickle = Trickle{.bytes = 6, .everySeconds = 5}});
  struct Case {
    const char* path;
    std::string lastEvent;
    std::string body;
  };
  const Case cases[] = {
      {"/trickle", "finished 200", "twelve bytes"},
      {"/stops", "failed 2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RecordingDelegate delegate;
    auto slow = request(c.path);
    slow->options().timeoutSeconds = 0.5;  // the trickle's body takes 0.8 s in all
    slow->setDelegate(&delegate);
    slow->start();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(delegate.ended);
    EXPECT_EQ(delegate.events.back(), c.lastEvent);
    EXPECT_EQ(text(slow->response().body), c.body);
  }
}

TEST_F(HttpClientTest, FailuresAreClassedAndNeverTold) {
  server.route("/garbage", Reply{.raw = "SSH-2.0-OpenSSH_9.2\r\nnot an answer\r\n\r\n"});
  server.route("/silent", Reply{.raw = ""});
  server.route("/cut", Reply{.body = std::string(1000, 'x'), .closeAfterBodyBytes = 10});
  struct Case {
    std::string url;
    HttpErrorClass expected;
  };
  const Case cases[] = {
      {server.refusingUrl("/"), HttpErrorClass::connectionFailure},
      {ServerHosts::shared().url("api", "/config"), HttpErrorClass::connectionFailure},
      {server.url("/silent"), HttpErrorClass::connectionFailure},
      {server.url("/garbage"), HttpErrorClass::other},
      {server.url("/cut"), HttpErrorClass::other},
      {"ftp://127.0.0.1/file", HttpErrorClass::other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    RecordingDelegate delegate;
    auto failing = HttpRequest::create(c.url);
    failing->setDelegate(&delegate);
    failing->start();
    EXPECT_TRUE(delegate.events.empty()) << "told inside start()";
    ASSERT_TRUE(settle());
    ASSERT_TRUE(delegate.ended);
    EXPECT_EQ(delegate.events.back(), "failed " + std::to_string(static_cast<int>(c.expected)));
    EXPECT_EQ(failing->response().errorClass, c.expected);
    EXPECT_FALSE(failing->response().errorDescription.empty());
  }
  EXPECT_EQ(server.hits("/config"), 0);
}

TEST_F(HttpClientTest, CancelledRequestIsNeverHeardOfAgain) {
  server.route("/slow", Reply{.body = "late", .delaySeconds = 5});
  server.route("/big", Reply{.body = std::string(1 << 20, 'b')});
  server.route("/quick", Reply{.body = "quick"});

  // Cancelling from inside a callback stops the rest of that request's calls.
  struct CancelOnHeaders : RecordingDelegate {
    void requestReceivedResponseHeaders(HttpRequest& request, int status, const HttpHeaders& headers) override {
      RecordingDelegate::requestReceivedResponseHeaders(request, status, headers);
      request.cancel();
    }
  } cancelling;
  HttpQueue queue(1);
  RecordingDelegate silent;
  bool callbackCalled = false;
  auto slow = request("/slow");
  slow->setDelegate(&silent);
  slow->onFailed([&](HttpRequest&) { callbackCalled = true; });
  queue.add(slow);
  slow->cancel();
  auto big = request("/big");
  big->setDelegate(&cancelling);
  big->onFinished([&](HttpRequest&) { callbackCalled = true; });
  queue.add(big);
  RecordingDelegate after;
  auto quick = request("/quick");
  quick->setDelegate(&after);
  queue.add(quick);

  ASSERT_TRUE(settle());
  ASSERT_TRUE(after.ended);
  EXPECT_TRUE(silent.events.empty());
  EXPECT_EQ(cancelling.events, (std::vector<std::string>{"started", "headers 200"}));
  EXPECT_FALSE(callbackCalled);
  EXPECT_EQ(after.events.back(), "finished 200");
  EXPECT_EQ(queue.requestCount(), 0u);
}

TEST_F(HttpClientTest, SynchronousRequestAnswersOnTheCallingThreadWithoutCalls) {
  server.route("/hello", Reply{.body = "hello"});
  RecordingDelegate delegate;
  auto hello = request("/hello");
  hello->setDelegate(&delegate);
  HttpResponse response = hello->sendSynchronously();
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(text(response.body), "hello");

  HttpResponse refused = HttpRequest::create(server.refusingUrl("/"))->sendSynchronously();
  EXPECT_EQ(refused.errorClass, HttpErrorClass::connectionFailure);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(delegate.events.empty());
}

TEST_F(HttpClientTest, AnswersPastTheirSizeLimitFailWithAnError) {
  server.route("/endless", Reply{.generated = fixtures::GeneratedBody{.item = std::string(4096, 'x')}});
  LogCapture log;
  HttpResponse endless = request("/endless?token=feed0123&idfa=AD-1")->sendSynchronously();
  EXPECT_TRUE(endless.failed());
  EXPECT_TRUE(endless.bodyTooLarge);
  EXPECT_NE(endless.errorDescription.find(server.url("/endless") + " is larger than 4194304 bytes"), std::string::npos)
      << endless.errorDescription;
  // The address's query carries the device's token and identifiers: neither the error nor the log has it.
  ASSERT_FALSE(log.lines().empty());
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find("feed0123"), std::string::npos) << line;
    EXPECT_EQ(line.find("AD-1"), std::string::npos) << line;
  }
  EXPECT_EQ(endless.errorDescription.find("feed0123"), std::string::npos);

  server.route("/small", Reply{.body = std::string(1000, 'y')});
  auto limited = request("/small");
  limited->options().maxBodyBytes = 999;
  EXPECT_TRUE(limited->sendSynchronously().failed());
  auto fits = request("/small");
  fits->options().maxBodyBytes = 1000;
  const HttpResponse fitting = fits->sendSynchronously();
  EXPECT_EQ(fitting.body.size(), 1000u);
  EXPECT_FALSE(fitting.bodyTooLarge);

  // A small compressed answer that inflates past the limit is dropped, not inflated whole.
  const Data bomb = *codec::gzip(std::string(4096, 'z'));
  server.route("/bomb", Reply{.headers = {{"Content-Encoding", "gzip"}}, .body = text(bomb)});
  auto inflating = request("/bomb");
  inflating->options().maxBodyBytes = 2048;
  EXPECT_TRUE(inflating->sendSynchronously().body.empty());
}

TEST_F(HttpClientTest, BodiesAndMethodsArriveAsSent) {
  server.route("/echo", Reply{.body = "ok"});
  struct Case {
    std::string method;
    std::string body;
    std::string sentMethod;
  };
  const Case cases[] = {
      {"GET", "", "GET"},
      {"GET", "raw", "POST"},  // a GET with a body goes out as POST
      {"POST", "", "POST"},
      {"PUT", "put body", "PUT"},
      {"HEAD", "", "HEAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.body);
    auto echo = request("/echo");
    echo->options().method = c.method;
    echo->options().appendBody(c.body);
    HttpResponse response = echo->sendSynchronously();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(text(response.body), c.method == "HEAD" ? "" : "ok");
    EXPECT_EQ(server.lastRequest().method, c.sentMethod);
    EXPECT_EQ(server.lastRequest().body, c.body);
  }
}

TEST_F(HttpClientTest, FormFieldsArriveUrlEncodedInOrder) {
  server.route("/form", Reply{.body = "ok"});
  auto form = request("/form");
  form->options().addFormField("zeta", "1");
  form->options().addFormField("alpha", "a b&c=d/é");
  form->options().addFormField("zeta", "2");
  form->options().addFormField("empty", "");
  ASSERT_EQ(form->sendSynchronously().status, 200);

  const ServedRequest sent = server.lastRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(sent.formFields(), (HeaderList{{"zeta", "1"}, {"alpha", "a b&c=d/é"}, {"zeta", "2"}, {"empty", ""}}));
}

TEST_F(HttpClientTest, MultipartPartsArriveInOrderWithTheirFileNamesAndTypes) {
  server.route("/upload", Reply{.body = "ok"});
  const std::string logPath = homePath() + "/app.log";
  ASSERT_TRUE(files::writeFile(logPath, "line one\nline two\n"));
  const std::string png("\x89PNG\r\n\x1a\n\0binary", 15);

  auto upload = request("/upload");
  upload->options().addFormField("first", "1");
  upload->options().addFile("log_file_key", logPath);
  upload->options().addFileData("picture", Data(png.begin(), png.end()), "shot.png", "image/png");
  upload->options().addFormField("last", "2");
  ASSERT_EQ(upload->sendSynchronously().status, 200);

  std::vector<ServedRequest::Part> parts = server.lastRequest().parts();
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].name, "first");
  EXPECT_EQ(parts[0].content, "1");
  EXPECT_EQ(parts[1].name, "log_file_key");
  EXPECT_EQ(parts[1].fileName, "app.log");
  EXPECT_EQ(parts[1].contentType, "application/octet-stream");
  EXPECT_EQ(parts[1].content, "line one\nline two\n");
  EXPECT_EQ(parts[2].name, "picture");
  EXPECT_EQ(parts[2].fileName, "shot.png");
  EXPECT_EQ(parts[2].contentType, "image/png");
  EXPECT_EQ(parts[2].content, png);
  EXPECT_EQ(parts[3].name, "last");
  EXPECT_EQ(parts[3].content, "2");

  auto missing = request("/upload");
  missing->options().addFile("log_file_key", homePath() + "/absent.log");
  EXPECT_EQ(missing->sendSynchronously().errorClass, HttpErrorClass::other);
}

TEST_F(HttpClientTest, HeadersAndConnectionChoiceReachTheServer) {
  server.route("/h", Reply{.body = "ok"});
  for (bool persistent : {true, false}) {
    auto plain = request("/h");
    plain->options().persistentConnection = persistent;
    plain->options().headers.set("X-Client", "battery");
    ASSERT_EQ(plain->sendSynchronously().status, 200);
    const ServedRequest sent = server.lastRequest();
    EXPECT_EQ(sent.header("X-Client"), "battery");
    EXPECT_EQ(sent.header("Connection") == "close", !persistent);
    EXPECT_TRUE(sent.header("Expect").empty());
  }
}

// As a phone's HTTP stack does, every request names the user's languages, most wanted first, and
// a request that names its own keeps them.
TEST_F(HttpClientTest, EveryRequestNamesTheUsersLanguages) {
  server.route("/h", Reply{.body = "ok"});
  Languages::setPreferred({"zh-Hant", "en", "ja"});
  ASSERT_EQ(request("/h")->sendSynchronously().status, 200);
  EXPECT_EQ(server.lastRequest().header("Accept-Language"), "zh-Hant, en;q=0.9, ja;q=0.8");
  auto own = request("/h");
  own->options().headers.set("Accept-Language", "fr");
  ASSERT_EQ(own->sendSynchronously().status, 200);
  EXPECT_EQ(server.lastRequest().header("Accept-Language"), "fr");

  const struct Case {
    std::vector<std::string> languages;
    const char* header;
  } cases[] = {
      {{"en"}, "en"},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"},
       "a, b;q=0.9, c;q=0.8, d;q=0.7, e;q=0.6, f;q=0.5, g;q=0.4, h;q=0.3, i;q=0.2, j;q=0.1, k;q=0.1, l;q=0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(acceptLanguageHeader(c.languages), c.header);
}

TEST_F(HttpClientTest, TextIsReadInTheDeclaredCharsetElseTheRequestedOne) {
  const std::string gbk("\xD6\xD0\xCE\xC4", 4);  // 中文
  server.route("/declared", Reply{.headers = {{"Content-Type", "text/plain; charset=GBK"}}, .body = gbk});
  server.route("/undeclared", Reply{.body = gbk});

  auto declared = request("/declared");
  EXPECT_EQ(declared->sendSynchronously().text(), "中文");
  auto undeclared = request("/undeclared");
  EXPECT_EQ(undeclared->sendSynchronously().text(), std::nullopt);  // not UTF-8
  auto asked = request("/undeclared");
  asked->options().textEncoding = "GB2312";
  EXPECT_EQ(asked->sendSynchronously().text(), "中文");
}

}  // namespace
}  // namespace platform::testing
