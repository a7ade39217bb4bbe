#pragma once
// Shared by the net tests: a fixture with a loopback server, and a delegate that writes down what it
// was told.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http_request.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/test_environment.h"

namespace platform::testing {

// A file of that many bytes (sparse: it costs the disk nothing) written `age` seconds before the
// clock's now, which is before any file the test writes: what an earlier run left in a disk cache.
inline void plantFile(const std::string& path, std::uint64_t bytes, double age) {
  ASSERT_TRUE(files::writeFile(path, ""));
  std::filesystem::resize_file(path, bytes);
  const auto written = static_cast<time_t>(clock().now() - age);
  const timespec times[2] = {{written, 0}, {written, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The bytes of the files directly in the folder.
inline std::uint64_t folderFileBytes(const std::string& folder) {
  std::uint64_t total = 0;
  for (const std::string& name : files::list(folder)) total += files::fileSize(folder + "/" + name).value_or(0);
  return total;
}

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
