/*
 * Drives the JSON request client and the market item against a loopback server and checks who
 * receives each answer and in what form. Requests leave through the network manager's sender, and
 * their answers come back through the manager to a recording request, which appends a line to the
 * fixture's event list. Answers arrive after the sending call has returned, so the tests call
 * settle() before they look at the list or the server. The last test does without the manager and
 * follows kHttpNetWorkBase to its delegate's checks.
 */
#include "net/request/km_json_request.h"

#include "net/request/http_network_base.h"
#include "net/request/km_network_manager.h"
#include "net/request/net_request_test_support.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::settle;
using platform::Value;
using platform::testing::Reply;

// A request that writes down how its answer came back.
class RecordingJsonRequest : public KMJsonRequest {
 public:
  RecordingJsonRequest(KMHttpRequest* sender, std::vector<std::string>* events)
      : KMJsonRequest(sender), events_(events) {}
  void handleJsonResponse(const Value& json) override { events_->push_back("json " + json.description()); }
  void handleBadJsonResponse(const platform::Data& body) override {
    events_->push_back("bad " + std::string(body.begin(), body.end()));
  }
  void handleErrorResponse() override { events_->push_back("error"); }

 private:
  // Not owned: the list must outlive the request, which can live on in its own user info after the
  // test has let go of it.
  std::vector<std::string>* events_;
};

class KMJsonRequestTest : public nettest::ServerTest {
 protected:
  // Keeps no reference to the request, which then lives through its user info until it is
  // answered. The body is set for each kind, but trySend does not pass it on for a GET.
  void send(std::string_view path, std::int32_t type = KMJsonRequest::kGet, platform::Dictionary queries = {}) {
    auto request = std::make_shared<RecordingJsonRequest>(&manager.httpRequest(), &events);
    request->setUrl(server.url(path));
    request->setType(type);
    request->appendQueries(queries);
    request->setStringBody("a=1");
    EXPECT_TRUE(request->trySend());
  }

  KMNetworkManager manager{nullptr};
  std::vector<std::string> events;
};

TEST_F(KMJsonRequestTest, EachAnswerReachesTheRequestThatAsked) {
  server.route("/json", Reply{.body = R"({"n":1})"});
  server.route("/html", Reply{.body = "<html>hi</html>"});
  server.route("/down", Reply{.status = 503, .body = R"({"n":2})"});
  server.route("/zh", Reply{.body = R"({"t":"天气"})"});
  struct Case {
    std::string name;
    std::string url;
    std::string event;
  };
  // The 503 case carries valid JSON and must still give "error", because the manager looks at the
  // status before it parses.
  const Case cases[] = {
      {"json", server.url("/json"), "json {\n    n = 1;\n}"},
      {"not json", server.url("/html"), "bad <html>hi</html>"},
      {"UTF-8 without a charset", server.url("/zh"), "json " + Value::dictionary({{"t", "天气"}}).description()},
      {"error status with json", server.url("/down"), "error"},
      {"refused", server.refusingUrl("/x"), "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one list; without this the second case would compare two lines with its one
    // expected line.
    events.clear();
    auto request = std::make_shared<RecordingJsonRequest>(&manager.httpRequest(), &events);
    request->setUrl(c.url);
    ASSERT_TRUE(request->trySend());
    request.reset();  // the answer keeps it alive
    settle();
    ASSERT_FALSE(events.empty());
    // Comparing the whole list also catches an answer that is delivered twice or through two
    // operations.
    EXPECT_EQ(events, std::vector<std::string>{c.event});
  }
}

TEST_F(KMJsonRequestTest, QueriesAreEscapedAndKindsChooseTheRequest) {
  server.route("/q", Reply{.body = "{}"});
  // The nil "d" is dropped by appendQuery. The others arrive in key order with & as %26, = as %3D
  // and the space as %20 rather than a plus sign.
  send("/q", KMJsonRequest::kGet, {{"a", "1&2"}, {"b", "x=y"}, {"c", "p q"}, {"d", Value()}});
  settle();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(server.lastRequest().query, "a=1%262&b=x%3Dy&c=p%20q");
  EXPECT_EQ(server.lastRequest().method, "GET");

  send("/q");
  settle();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(server.lastRequest().query, "");

  send("/q", KMJsonRequest::kFormPost, {{"page", 2}});
  settle();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(server.lastRequest().method, "POST");
  // A form POST keeps its queries in the URL; the body holds just the text that send() set.
  EXPECT_EQ(server.lastRequest().query, "page=2");
  EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(server.lastRequest().body, "a=1");

  auto unknown = std::make_shared<RecordingJsonRequest>(&manager.httpRequest(), &events);
  unknown->setUrl(server.url("/q"));
  // 3 is one past kMultipartPost, so trySend takes its default branch and nothing goes out: the
  // hit count below stays at the three requests sent before.
  unknown->setType(3);
  EXPECT_FALSE(unknown->trySend());
  EXPECT_EQ(server.hits("/q"), 3);

  // The sender's other two form posts: a text body, and a body encoded from a dictionary.
  manager.httpRequest().postFormWithStringBody(server.url("/q"), {{"k", "v"}}, "t=1&u=2", {});
  settle();
  EXPECT_EQ(server.lastRequest().query, "k=v");
  EXPECT_EQ(server.lastRequest().body, "t=1&u=2");
  // A dictionary body is escaped like a query, so "a b&c" becomes a%20b%26c. The time-out of 0
  // selects the 20 s default, and the empty user info names no request to hand the answer to.
  manager.httpRequest().postFormWithData(server.url("/q"), {}, {{"x", "a b&c"}, {"y", 3}}, {}, 0);
  settle();
  EXPECT_EQ(server.lastRequest().query, "");
  EXPECT_EQ(server.lastRequest().body, "x=a%20b%26c&y=3");
  EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(server.hits("/q"), 5);
}

// A market item delegate that checks the forms it is given.
class CheckingDelegate : public kHttpNetWorkBaseDelegate {
 public:
  bool checksData = false;
  bool checksJson = false;
  std::vector<std::string> asked;
  Value object;
  // -2 is none of the results the cases expect (0, 1 and -1), so it shows that responseObject has
  // not been called yet.
  int completeType = -2;

  std::optional<bool> checkResponseData(kHttpNetWorkBase&, const platform::Data& body) override {
    // An empty optional means that this delegate does not offer the check, which lets the item
    // turn to the JSON check instead.
    if (!checksData) return std::nullopt;
    asked.push_back("data");
    return !body.empty();
  }
  std::optional<bool> checkResponseJson(kHttpNetWorkBase&, const Value& json) override {
    if (!checksJson) return std::nullopt;
    asked.push_back("json");
    return json["ok"].boolValue();
  }
  void responseObject(kHttpNetWorkBase&, const Value& answer, int type) override {
    object = answer;
    completeType = type;
  }
};

TEST_F(KMJsonRequestTest, MarketItemAsksThePreferredCheckAndHandsOnTheAnswer) {
  server.route("/good", Reply{.body = R"({"ok":true})"});
  server.route("/refused", Reply{.body = R"({"ok":false})"});
  server.route("/error", Reply{.status = 404, .body = R"({"ok":true})"});
  struct Case {
    std::string name;
    std::string url;
    bool checksData, checksJson;
    std::vector<std::string> asked;
    int completeType;
    Value object;
  };
  // The type is 0 when the check accepts, 1 when it refuses and -1 when there was no usable
  // answer, in which case no check is asked. If both checks are offered, just the data check runs
  // and the object is the raw body; with the JSON check alone the object is the parsed value,
  // handed on even when refused.
  const Case cases[] = {
      {"data preferred",
       server.url("/good"),
       true,
       true,
       {"data"},
       0,
       Value(platform::Data{'{', '"', 'o', 'k', '"', ':', 't', 'r', 'u', 'e', '}'})},
      {"json only", server.url("/good"), false, true, {"json"}, 0, Value::dictionary({{"ok", true}})},
      {"json refused", server.url("/refused"), false, true, {"json"}, 1, Value::dictionary({{"ok", false}})},
      {"error page", server.url("/error"), false, true, {}, -1, Value()},
      {"no connection", server.refusingUrl("/x"), true, true, {}, -1, Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckingDelegate delegate;
    delegate.checksData = c.checksData;
    delegate.checksJson = c.checksJson;
    auto item = kHttpNetWorkBase::create();
    item->setDelegate(&delegate);
    item->start(c.url);
    // Dropping the test's reference shows that a started item reaches its answer without its
    // caller holding it. The delegate is a local of this loop pass, so settle() has to bring the
    // answer before the pass ends.
    item.reset();
    settle();
    ASSERT_TRUE(delegate.completeType != -2);
    EXPECT_EQ(delegate.asked, c.asked);
    EXPECT_EQ(delegate.completeType, c.completeType);
    EXPECT_EQ(delegate.object, c.object);
  }
}

}  // namespace
