#include "platform/testing/http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "platform/foundation/ascii.h"

namespace platform::testing {

namespace {

constexpr std::size_t kMaxRequestBytes = 64 * 1024 * 1024;

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string headerIn(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringAsciiCase(key, name)) return value;
  }
  return {};
}

std::string percentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The value of a "key=value" or key="value" parameter inside a header such as Content-Type.
std::string headerParameter(std::string_view header, std::string_view key) {
  std::size_t at = 0;
  while ((at = header.find(';', at)) != std::string_view::npos) {
    std::string_view rest = trim(header.substr(at + 1));
    ++at;
    std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos || !equalsIgnoringAsciiCase(trim(rest.substr(0, equals)), key)) continue;
    std::string_view value = rest.substr(equals + 1);
    if (!value.empty() && value.front() == '"') {
      std::size_t close = value.find('"', 1);
      return std::string(value.substr(1, close == std::string_view::npos ? value.npos : close - 1));
    }
    return std::string(trim(value.substr(0, value.find(';'))));
  }
  return {};
}

HeaderList parseHeaderLines(std::string_view block) {
  HeaderList headers;
  std::size_t start = 0;
  while (start < block.size()) {
    std::size_t end = block.find("\r\n", start);
    if (end == std::string_view::npos) end = block.size();
    std::string_view line = block.substr(start, end - start);
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      headers.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
    }
    start = end + 2;
  }
  return headers;
}

const char* reasonPhrase(int status) {
  static const std::map<int, const char*> phrases = {
      {200, "OK"}, {204, "No Content"}, {206, "Partial Content"}, {301, "Moved Permanently"},
      {302, "Found"}, {303, "See Other"}, {304, "Not Modified"}, {307, "Temporary Redirect"},
      {400, "Bad Request"}, {404, "Not Found"}, {416, "Range Not Satisfiable"}, {500, "Internal Server Error"},
      {503, "Service Unavailable"}};
  auto it = phrases.find(status);
  return it == phrases.end() ? "Status" : it->second;
}

// The first byte asked for by "Range: bytes=N-" (an end, when given, is ignored: tests resume).
std::optional<std::size_t> rangeStart(const std::string& header) {
  constexpr std::string_view prefix = "bytes=";
  if (header.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const char* digits = header.c_str() + prefix.size();
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return std::nullopt;
  return static_cast<std::size_t>(std::strtoull(digits, nullptr, 10));
}

void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

int bindLoopback(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

std::string ServedRequest::header(std::string_view name) const { return headerIn(headers, name); }

HeaderList ServedRequest::formFields() const {
  HeaderList fields;
  std::string_view encoded = method == "GET" ? std::string_view(query) : std::string_view(body);
  std::size_t start = 0;
  while (start < encoded.size()) {
    std::size_t end = encoded.find('&', start);
    if (end == std::string_view::npos) end = encoded.size();
    std::string_view pair = encoded.substr(start, end - start);
    std::size_t equals = pair.find('=');
    fields.emplace_back(percentDecode(pair.substr(0, equals)),
                        equals == std::string_view::npos ? std::string() : percentDecode(pair.substr(equals + 1)));
    start = end + 1;
  }
  return fields;
}

std::vector<ServedRequest::Part> ServedRequest::parts() const {
  std::vector<Part> parts;
  std::string boundary = headerParameter(header("Content-Type"), "boundary");
  if (boundary.empty()) return parts;
  const std::string delimiter = "--" + boundary;
  std::size_t at = body.find(delimiter);
  while (at != std::string::npos) {
    at += delimiter.size();
    if (body.compare(at, 2, "--") == 0) break;  // the closing delimiter
    std::size_t headersEnd = body.find("\r\n\r\n", at);
    std::size_t next = body.find("\r\n" + delimiter, at);
    if (headersEnd == std::string::npos || next == std::string::npos || headersEnd > next) break;
    HeaderList partHeaders = parseHeaderLines(std::string_view(body).substr(at, headersEnd - at));
    std::string disposition = headerIn(partHeaders, "Content-Disposition");
    parts.push_back(Part{headerParameter(disposition, "name"), headerParameter(disposition, "filename"),
                         headerIn(partHeaders, "Content-Type"), body.substr(headersEnd + 4, next - headersEnd - 4)});
    at = next + 2;
  }
  return parts;
}

struct HttpTestServer::State {
  int listenFd = -1;
  int refusingFd = -1;
  int port = 0;
  int refusingPort = 0;
  int wakePipe[2] = {-1, -1};

  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::map<std::string, Handler, std::less<>> routes;
  std::map<std::string, int, std::less<>> hits;
  std::vector<ServedRequest> requests;
  std::vector<std::thread> connections;
  std::thread acceptor;

  // Waits until the socket can be read; false once the server stops.
  bool waitReadable(int fd) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    int ready = 0;
    do {
      ready = ::poll(fds, 2, -1);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (fds[1].revents & POLLIN) == 0;
  }

  void acceptLoop() {
    while (waitReadable(listenFd)) {
      int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex);
      connections.emplace_back([this, fd] {
        serve(fd);
        ::close(fd);
      });
    }
  }

  std::optional<ServedRequest> readRequest(int fd) const {
    std::string buffer;
    std::size_t headersEnd = std::string::npos;
    std::size_t wanted = std::string::npos;
    char chunk[16384];
    while (buffer.size() < kMaxRequestBytes) {
      if (headersEnd == std::string::npos && (headersEnd = buffer.find("\r\n\r\n")) != std::string::npos) {
        HeaderList headers = parseHeaderLines(std::string_view(buffer).substr(0, headersEnd));
        wanted = headersEnd + 4 + std::strtoull(headerIn(headers, "Content-Length").c_str(), nullptr, 10);
      }
      if (buffer.size() >= wanted) break;
      if (!waitReadable(fd)) return std::nullopt;
      ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
      if (got <= 0) return std::nullopt;
      buffer.append(chunk, static_cast<std::size_t>(got));
    }
    if (headersEnd == std::string::npos) return std::nullopt;
    return parseRequest(buffer, headersEnd);
  }

  static ServedRequest parseRequest(const std::string& buffer, std::size_t headersEnd) {
    ServedRequest request;
    std::size_t lineEnd = buffer.find("\r\n");
    std::string_view line = std::string_view(buffer).substr(0, lineEnd);
    std::size_t space = line.find(' ');
    request.method = std::string(line.substr(0, space));
    std::string_view target = line.substr(space + 1);
    target = target.substr(0, target.find(' '));
    std::size_t question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
    if (lineEnd < headersEnd) {
      request.headers = parseHeaderLines(std::string_view(buffer).substr(lineEnd + 2, headersEnd - lineEnd - 2));
    }
    request.body = buffer.substr(headersEnd + 4);
    return request;
  }

  Reply answerFor(const ServedRequest& request) {
    Handler handler;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      ++hits[request.path];
      auto it = routes.find(request.path);
      if (it != routes.end()) handler = it->second;
    }
    if (!handler) return Reply{.status = 404, .body = "not found"};
    return handler(request);
  }

  void serve(int fd) {
    std::optional<ServedRequest> request = readRequest(fd);
    if (!request) return;
    Reply reply = answerFor(*request);
    if (reply.delaySeconds > 0) {
      std::unique_lock lock(mutex);
      if (stopped.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), [this] { return stopping; })) {
        return;
      }
    }
    if (reply.raw) {
      sendAll(fd, *reply.raw);
      return;
    }
    if (reply.honourRange) applyRange(*request, reply);
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    sendAll(fd, head);
    if (request->method == "HEAD") return;
    std::string_view body = reply.body;
    if (reply.closeAfterBodyBytes) body = body.substr(0, *reply.closeAfterBodyBytes);
    sendAll(fd, body);
  }

  static void applyRange(const ServedRequest& request, Reply& reply) {
    std::optional<std::size_t> start = rangeStart(request.header("Range"));
    if (!start) return;
    const std::size_t total = reply.body.size();
    if (*start >= total) {
      reply.status = 416;
      reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(total));
      reply.body.clear();
      return;
    }
    reply.status = 206;
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(*start) + "-" + std::to_string(total - 1) +
                                                    "/" + std::to_string(total));
    reply.body.erase(0, *start);
  }
};

HttpTestServer::HttpTestServer() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.listenFd = bindLoopback(&s.port);
  s.refusingFd = bindLoopback(&s.refusingPort);
  if (s.listenFd < 0 || s.refusingFd < 0 || ::listen(s.listenFd, 64) != 0 || ::pipe2(s.wakePipe, O_CLOEXEC) != 0) {
    std::perror("HttpTestServer");
    std::abort();
  }
  s.acceptor = std::thread([&s] { s.acceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  State& s = *state_;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  s.stopped.notify_all();
  char wake = 1;
  (void)!::write(s.wakePipe[1], &wake, 1);
  s.acceptor.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(s.mutex);
    connections.swap(s.connections);
  }
  for (std::thread& connection : connections) connection.join();
  for (int fd : {s.listenFd, s.refusingFd, s.wakePipe[0], s.wakePipe[1]}) ::close(fd);
}

int HttpTestServer::port() const { return state_->port; }

std::string HttpTestServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(state_->port) + std::string(path);
}

std::string HttpTestServer::refusingUrl(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(state_->refusingPort) + std::string(path);
}

void HttpTestServer::route(std::string path, Reply reply) {
  route(std::move(path), [reply = std::move(reply)](const ServedRequest&) { return reply; });
}

void HttpTestServer::route(std::string path, Handler handler) {
  std::lock_guard lock(state_->mutex);
  state_->routes[std::move(path)] = std::move(handler);
}

int HttpTestServer::hits(std::string_view path) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->hits.find(path);
  return it == state_->hits.end() ? 0 : it->second;
}

std::vector<ServedRequest> HttpTestServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

ServedRequest HttpTestServer::lastRequest() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests.empty() ? ServedRequest{} : state_->requests.back();
}

}  // namespace platform::testing
