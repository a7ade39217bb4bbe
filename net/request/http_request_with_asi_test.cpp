#include "net/request/http_request_with_asi.h"

#include "net/request/net_request_test_support.h"
#include "platform/codec/gzip.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::settle;
using nettest::RecordingRequestDelegate;
using platform::testing::Reply;

class HttpRequestWithAsiTest : public nettest::ServerTest {
 protected:
  std::shared_ptr<httpRequestWithASI> started(std::shared_ptr<httpRequestWithASI> request, std::string_view path,
                                              RecordingRequestDelegate& delegate) {
    request->setURL(server.url(path));
    request->setDelegate(&delegate);
    request->start();
    return request;
  }

  static platform::Data bytes(std::string_view text) { return platform::Data(text.begin(), text.end()); }
};

TEST_F(HttpRequestWithAsiTest, FormFieldsOnlyOnFormRequestsAndRawBytesOnBoth) {
  server.route("/echo", Reply{.body = "ok"});
  struct Case {
    std::string name;
    std::function<std::shared_ptr<httpRequestWithASI>()> make;
    int method;
    std::string sentMethod;
    std::string sentBody;
  };
  const Case cases[] = {
      {"form post", [] { return httpRequestWithASI::createWithRequestType("POST"); }, 1, "POST", "a=1%202%263"},
      {"plain get", [] { return httpRequestWithASI::create(); }, 0, "POST", "raw"},
      {"plain set to post",
       [] {
         auto request = httpRequestWithASI::create();
         request->setRequestMethod(1);
         return request;
       },
       1, "POST", "raw"},
      {"put", [] { return httpRequestWithASI::createWithRequestType("PUT"); }, 1, "PUT", "raw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingRequestDelegate delegate;
    auto request = c.make();
    EXPECT_EQ(request->requestMethod(), c.method);
    request->setPostValue("1 2&3", "a");
    if (c.name != "form post") request->addData(bytes("raw"));
    started(request, "/echo", delegate);
    settle();
    ASSERT_TRUE(delegate.ended > 0);
    EXPECT_EQ(server.lastRequest().method, c.sentMethod);
    EXPECT_EQ(server.lastRequest().body, c.sentBody);
    EXPECT_EQ(server.lastRequest().header("Connection"), "close");
  }
}

TEST_F(HttpRequestWithAsiTest, CollectedBodyIsInflatedAndAbsentWhenEmptyOrNotCollected) {
  const std::string original(3000, 'z');
  const platform::Data compressed = *platform::codec::gzip(original);
  server.route("/zipped", Reply{.headers = {{"Content-Encoding", "gzip"}},
                                .body = std::string(compressed.begin(), compressed.end())});
  server.route("/empty", Reply{.body = ""});
  server.route("/plain", Reply{.headers = {{"Content-Type", "text/plain"}}, .body = "caf\xE9"});

  RecordingRequestDelegate zipped, empty, uncollected, latin;
  auto zippedRequest = started(httpRequestWithASI::create(), "/zipped", zipped);
  auto emptyRequest = started(httpRequestWithASI::create(), "/empty", empty);
  auto notCollecting = httpRequestWithASI::create();
  notCollecting->setKeepReceiveData(false);
  started(notCollecting, "/plain", uncollected);
  auto latinRequest = started(httpRequestWithASI::create(), "/plain", latin);
  settle();
  ASSERT_TRUE(zipped.ended && empty.ended && uncollected.ended && latin.ended);

  EXPECT_EQ(zippedRequest->responseData(), bytes(original));
  EXPECT_EQ(zipped.bodyAtFinish, original);

  EXPECT_EQ(empty.events.back(), "finished 200");
  EXPECT_FALSE(emptyRequest->responseData());
  EXPECT_FALSE(emptyRequest->responseStringWithUtf8());

  EXPECT_EQ(uncollected.chunks, "caf\xE9");
  EXPECT_FALSE(notCollecting->responseData());
  EXPECT_FALSE(notCollecting->responseString());

  // Undeclared charset reads as ISO Latin-1; the same bytes are no UTF-8.
  EXPECT_EQ(latinRequest->responseString(), "café");
  EXPECT_FALSE(latinRequest->responseStringWithUtf8());
}

TEST_F(HttpRequestWithAsiTest, RedirectReachesDelegateAsSecondStartWithFinalAnswer) {
  server.route("/old", Reply{.status = 302, .headers = {{"Location", "/new"}}, .body = "moved"});
  server.route("/new", Reply{.body = "final"});
  RecordingRequestDelegate delegate;
  auto request = started(httpRequestWithASI::create(), "/old", delegate);
  settle();
  ASSERT_TRUE(delegate.ended > 0);
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"started", "started", "headers", "data", "finished 200"}));
  EXPECT_EQ(delegate.bodyAtFinish, "final");
  EXPECT_FALSE(request->isRedirected());
}

TEST_F(HttpRequestWithAsiTest, FailuresAreClassedAndCancelNoOtherRequest) {
  server.route("/slowok", Reply{.body = "fine", .delaySeconds = 0.3});
  server.route("/missing", Reply{.status = 404, .body = "<html>not here</html>"});
  RecordingRequestDelegate slow, refused, missing;
  started(httpRequestWithASI::create(), "/slowok", slow);
  auto refusedRequest = httpRequestWithASI::create();
  refusedRequest->setURL(server.refusingUrl("/x"));
  refusedRequest->setDelegate(&refused);
  refusedRequest->start();
  started(httpRequestWithASI::create(), "/missing", missing);
  settle();
  ASSERT_TRUE(slow.ended && refused.ended && missing.ended);
  EXPECT_EQ(refused.events.back(), "failed 1");
  EXPECT_EQ(slow.events.back(), "finished 200");
  // An error page finishes; its status tells the caller.
  EXPECT_EQ(missing.events.back(), "finished 404");
}

// Without a time-out of its own a request has the client's 10 s and is not sent again.
TEST_F(HttpRequestWithAsiTest, TimeOutIsRetriedOnceWhenATimeOutIsSet) {
  server.route("/slow", Reply{.body = "late", .delaySeconds = 5});
  server.route("/slower", Reply{.body = "late", .delaySeconds = 12});
  RecordingRequestDelegate delegate, unset;
  auto request = httpRequestWithASI::create();
  request->setTimeOutSeconds(1);
  started(request, "/slow", delegate);
  started(httpRequestWithASI::create(), "/slower", unset);
  settle();
  ASSERT_TRUE(delegate.ended > 0 && unset.ended > 0);
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"started", "failed 2"}));
  EXPECT_EQ(server.hits("/slow"), 2);
  EXPECT_EQ(unset.events, (std::vector<std::string>{"started", "failed 2"}));
  EXPECT_EQ(server.hits("/slower"), 1);
}

TEST_F(HttpRequestWithAsiTest, StartedWrapperKeepsItselfAliveUntilItsAnswer) {
  server.route("/later", Reply{.body = "done", .delaySeconds = 0.2});
  RecordingRequestDelegate delegate;
  {
    auto request = httpRequestWithASI::create();
    request->setURL(server.url("/later"));
    request->setDelegate(&delegate);
    request->setTag(7);
    request->start();
  }
  settle();
  ASSERT_TRUE(delegate.ended > 0);
  EXPECT_EQ(delegate.events.back(), "finished 200");
  EXPECT_EQ(delegate.bodyAtFinish, "done");
}

}  // namespace
