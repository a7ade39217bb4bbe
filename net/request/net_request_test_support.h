#pragma once
// Shared by the network core's tests: a loopback server fixture and a delegate of the request
// wrapper that writes down what it was told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/request/http_request_with_asi.h"
#include "platform/testing/http_test_server.h"

namespace nettest {

// Every call as a short line: "started", "headers", "data" (once for a run of chunks), "finished
// <status>", "failed <error type>".
class RecordingRequestDelegate : public kHttpRequestDelegate {
 public:
  std::vector<std::string> events;
  std::string chunks;
  std::optional<std::string> bodyAtFinish;
  int ended = 0;

  void requestStarted(kHttpRequest&) override { events.push_back("started"); }
  void requestDidReceiveResponseHeaders(kHttpRequest&, const platform::Dictionary&) override {
    events.push_back("headers");
  }
  void requestDidReceiveData(kHttpRequest&, std::span<const std::uint8_t> chunk) override {
    chunks.append(chunk.begin(), chunk.end());
    if (events.empty() || events.back() != "data") events.push_back("data");
  }
  void requestFinished(kHttpRequest& request) override {
    events.push_back("finished " + std::to_string(request.responseStatusCode()));
    bodyAtFinish = request.responseStringWithUtf8();
    ++ended;
  }
  void requestFailed(kHttpRequest& request) override {
    events.push_back("failed " + std::to_string(request.httpRequestErrorType()));
    ++ended;
  }
};

class ServerTest : public ::testing::Test {
 protected:
  platform::testing::HttpTestServer server;
};

}  // namespace nettest
