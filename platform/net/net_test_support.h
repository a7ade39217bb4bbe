#pragma once
// Shared by the net tests: a fixture with a loopback server, and a delegate that writes down what it
// was told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/net/http_request.h"
#include "platform/testing/http_test_server.h"

namespace platform::testing {

// Every call as a short line: "started", "redirect <url>", "headers <status>", "data" (once for a
// run of chunks), "finished <status>", "failed <class>".
class RecordingDelegate : public HttpRequestDelegate {
 public:
  std::vector<std::string> events;
  std::string body;  // the chunks as they arrived
  std::int64_t lastReceived = -1;
  std::int64_t lastExpected = -1;
  bool ended = false;

  void requestStarted(HttpRequest&) override { events.push_back("started"); }
  void requestWillRedirect(HttpRequest&, const std::string& url) override { events.push_back("redirect " + url); }
  void requestReceivedResponseHeaders(HttpRequest&, int status, const HttpHeaders&) override {
    events.push_back("headers " + std::to_string(status));
  }
  void requestReceivedData(HttpRequest&, std::span<const std::uint8_t> chunk, std::int64_t received,
                           std::int64_t expected) override {
    body.append(chunk.begin(), chunk.end());
    lastReceived = received;
    lastExpected = expected;
    if (events.empty() || events.back() != "data") events.push_back("data");
  }
  void requestFinished(HttpRequest& request) override {
    events.push_back("finished " + std::to_string(request.response().status));
    ended = true;
  }
  void requestFailed(HttpRequest& request) override {
    events.push_back("failed " + std::to_string(static_cast<int>(request.response().errorClass)));
    ended = true;
  }
};

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().bindToCurrentThread(); }

  // Spins the main loop until the condition holds; false after ten seconds.
  static bool waitFor(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, 10); }

  static std::string text(const Data& bytes) { return std::string(bytes.begin(), bytes.end()); }

  std::shared_ptr<HttpRequest> request(std::string_view path) { return HttpRequest::create(server.url(path)); }

  HttpTestServer server;
};

}  // namespace platform::testing
