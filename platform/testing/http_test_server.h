#pragma once
// A small HTTP/1.1 server on the loopback interface for tests that talk to "the server". It listens
// on 127.0.0.1 at a free port, answers each connection on its own thread and closes it after one
// response. Replies can be delayed, cut short, answered with raw bytes or served by a handler, and
// every request it received is kept for the test to inspect.
//
// It speaks HTTP over plain sockets itself so that a test controls every byte on the wire (byte
// ranges, bodies cut short, answers that are not HTTP at all).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::testing {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct ServedRequest {
  struct Part {
    std::string name;
    std::string fileName;  // empty for a plain field
    std::string contentType;
    std::string content;
  };

  std::string method;
  std::string path;   // without the query
  std::string query;  // after "?", undecoded
  HeaderList headers;
  std::string body;

  // The first header of that name (any case), empty when absent.
  std::string header(std::string_view name) const;
  // The fields of a URL-encoded body (or of the query for a GET), decoded, in order.
  HeaderList formFields() const;
  // The parts of a multipart/form-data body, in order; empty for any other body.
  std::vector<Part> parts() const;
};

struct Reply {
  int status = 200;
  HeaderList headers{};  // Content-Length and Connection are added by the server
  std::string body{};
  // Waits this long before answering; the wait ends early when the server stops.
  double delaySeconds = 0;
  // Answers "Range: bytes=N-" with 206 and the rest of the body, or 416 past its end.
  bool honourRange = false;
  // Announces the whole body but closes the connection after this many of its bytes.
  std::optional<std::size_t> closeAfterBodyBytes{};
  // Sends these bytes instead of an HTTP answer, then closes.
  std::optional<std::string> raw{};
};

class HttpTestServer {
 public:
  using Handler = std::function<Reply(const ServedRequest&)>;

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>" followed by the path (which may carry a query).
  std::string url(std::string_view path) const;
  // A loopback URL where a port is held but nothing listens, so connections are refused.
  std::string refusingUrl(std::string_view path) const;

  // Answers every method on that path (the query is ignored). Unknown paths get 404.
  void route(std::string path, Reply reply);
  void route(std::string path, Handler handler);

  // How many requests reached the path so far.
  int hits(std::string_view path) const;
  // Every request received so far, in order of arrival.
  std::vector<ServedRequest> requests() const;
  // The latest request (an empty one before any arrived).
  ServedRequest lastRequest() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::testing
