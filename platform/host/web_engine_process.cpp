/*
 * Starts a separate engine program on demand, talks to it over a socket pair and presents each web
 * view's page as a WebPageEngine. Every page shares one Connection, which process-wide state holds
 * together with the options for the next start. Commands are written straight to the socket.
 * Replies are read into a buffer, split into a queue and handed in turn to the client registered
 * under the page's number. A script call is the exception: it blocks and picks its own answer out
 * of the queue, leaving the rest for later. Loads are counted as work in flight by numbered
 * requests, which are released by the engine's answer, by the page's removal or by the
 * connection's close.
 */
#include "platform/host/web_engine_process.h"

#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/host/descriptor_watch.h"
#include "platform/ui/web_page_engine.h"
#include "platform/web_engine/web_engine_protocol.h"

extern char** environ;

namespace platform {

using web_engine::Kind;
using web_engine::MessageReader;
using web_engine::MessageWriter;

namespace {

// How long a script's value is waited for, in real milliseconds.
constexpr int kWebEngineAnswerMilliseconds = 10000;
constexpr double kWebEnginePictureScale = 2;

// Joins with commas and no spaces: {"zh-Hans", "en"} gives "zh-Hans,en", and an empty list gives
// an empty string.
std::string joinedPreferredLanguages() {
  std::string joined;
  for (const std::string& language : Languages::preferred()) joined += (joined.empty() ? "" : ",") + language;
  return joined;
}

// The options are read only when an engine starts, so changing them leaves a running one as it is.
// Pages share ownership of the connection, so one that was closed or replaced here lives on until
// its last page goes.
struct WebEngineState {
  WebEngineOptions options;
  std::shared_ptr<WebEngineProcess::Connection> connection;
};

// Pages whose load the application waits for: from a command that may start one until the engine
// says the page is at rest, or the page, the connection or the engine goes. One count a request.
WorkInFlight& pagesLoading() {
  static auto* kind = new WorkInFlight("web engine pages loading");
  return *kind;
}

// Ended engines not yet reaped: their thread waits for the process and reaps it.
WorkInFlight& enginesEnding() {
  // Allocated and never deleted, because the detached thread in close() may still call end() while
  // the program's static objects are being destroyed.
  static auto* kind = new WorkInFlight("web engine processes ending");
  return *kind;
}

// The first call also registers the test reset, once. The reset stops the engine before it clears
// the options, and the next page then starts a new engine with whatever options stand by then.
WebEngineState& webEngineState() {
  static WebEngineState state;
  static const bool registered = [] {
    registerReset("host.webEngine", [] {
      WebEngineProcess::stop();
      webEngineState().options = {};
    });
    return true;
  }();
  (void)registered;
  return state;
}

}  // namespace

// One run of the engine process and its socket.
class WebEngineProcess::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(int socket, pid_t process, double idleSeconds)
      : socket_(socket), process_(process), idleSeconds_(idleSeconds) {}
  // Waits for the process if it still runs. After an earlier close() both the socket and the
  // process id are -1, so this does nothing more.
  ~Connection() { close(true); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  static std::shared_ptr<Connection> start(const WebEngineOptions& options);

  bool isOpen() const { return socket_ >= 0; }
  pid_t process() const { return process_; }

  // Registers the client under a new number. The pointer is not owned, so the client must stay
  // alive until removePage(). Stopping the timer first keeps an engine that was waiting out its
  // idle time: with 10 seconds set, a page made after 5 takes over the running process.
  std::uint32_t addPage(WebPageEngineClient& client, Size size) {
    idleTimer_.stop();
    std::uint32_t page = nextPage_++;
    pages_[page] = &client;
    // The interface's languages as they stand when the page is made: tests and the settings change
    // them while the engine runs.
    MessageWriter languages(Kind::SetLanguages, 0);
    // Sent before CreatePage on the same stream, so the engine has the languages by the time it
    // makes the page.
    send(languages.text(joinedPreferredLanguages()));
    MessageWriter create(Kind::CreatePage, page);
    send(create.integer(static_cast<std::int32_t>(size.width)).integer(static_cast<std::int32_t>(size.height)));
    return page;
  }

  // Erasing the client first means that messages still on their way for this page find no entry in
  // handle() and are dropped. Its unanswered rest requests are released here, since a later AtRest
  // for them must not end a count twice. On a closed connection the send does nothing.
  void removePage(std::uint32_t page) {
    pages_.erase(page);
    stopAwaitingRest([page](std::uint32_t awaiting) { return awaiting == page; });
    MessageWriter destroy(Kind::DestroyPage, page);
    send(destroy);
    if (pages_.empty()) scheduleIdleEnd();
  }

  void send(MessageWriter& message) { send(message.take()); }
  // Counts the page as loading until the engine says it is at rest after what was sent so far.
  void awaitRest(std::uint32_t page);
  std::optional<std::string> evaluate(std::uint32_t page, std::string_view script);
  bool waitAndHandle(int milliseconds);
  void setProxy(const std::string& proxy) {
    MessageWriter set(Kind::SetProxy, 0);
    send(set.text(proxy));
  }
  // Closes the socket, which ends the process; `waitForEnd` waits for it, else a thread does.
  void close(bool waitForEnd);

 private:
  void send(const std::string& bytes);
  // Reads what came (waiting up to that long for something) into the queue; false when nothing did.
  bool readInto(int milliseconds);
  void watch();
  void handleQueued();
  void handle(const std::string& body);
  void handleFrame(WebPageEngineClient& client, MessageReader& message);
  void handleDecision(std::uint32_t page, WebPageEngineClient& client, MessageReader& message);
  void scheduleIdleEnd();
  void closedByEngine();
  bool awaitsRest(std::uint32_t page) const;
  void restReached(std::int32_t request);
  void stopAwaitingRest(const std::function<bool(std::uint32_t page)>& which);

  // Owned by this object; -1 once closed, which is what isOpen() tests and what turns later sends
  // into no-ops.
  int socket_;
  // The child to reap, or -1 once close() has taken charge of it, so that it is waited for only
  // once.
  pid_t process_;
  double idleSeconds_;
  std::unique_ptr<DescriptorWatch> watch_;
  // Holds the bytes of a message that has only partly arrived until a later read completes it.
  web_engine::MessageBuffer buffer_;
  // Whole messages not yet handled, oldest first. An empty string is no message but a mark that
  // the connection is over: the engine closed its end, or a message was too large. handle()
  // answers it with closedByEngine().
  std::deque<std::string> queue_;
  std::map<std::uint32_t, WebPageEngineClient*> pages_;
  // AwaitRest requests not answered yet, and their pages; each holds one count of pagesLoading().
  std::map<std::int32_t, std::uint32_t> restAwaited_;
  // Numbers start at 1 and are not reused within a connection, so a late message for a removed
  // page cannot reach a newer one. Messages meant for the whole engine carry 0.
  std::uint32_t nextPage_ = 1;
  // Shared by evaluate() and awaitRest(), so no two requests on a connection have the same number.
  std::int32_t nextRequest_ = 1;
  // True while handleQueued() runs, to keep a client's callback from starting a second pass inside
  // the first.
  bool handling_ = false;
  MemberTimer idleTimer_;

  friend class WebEngineProcess;
};

namespace {

// One web view's page in the engine process.
class ProcessPage : public WebPageEngine {
 public:
  ProcessPage(std::shared_ptr<WebEngineProcess::Connection> connection, WebPageEngineClient& client, Size size)
      : connection_(std::move(connection)), page_(connection_->addPage(client, size)) {}
  ~ProcessPage() override { connection_->removePage(page_); }

  void resize(Size size) override {
    MessageWriter message(Kind::ResizePage, page_);
    connection_->send(message.integer(static_cast<std::int32_t>(size.width)).integer(static_cast<std::int32_t>(size.height)));
  }
  void loadURL(const std::string& url) override {
    MessageWriter message(Kind::LoadURL, page_);
    connection_->send(message.text(url));
    // Asked after the load command: the engine reads the stream in order, so its answer covers
    // this load and not only the state before it.
    connection_->awaitRest(page_);
  }
  void loadHTML(const std::string& html, const std::string& baseURL) override {
    MessageWriter message(Kind::LoadHTML, page_);
    connection_->send(message.text(html).text(baseURL));
    connection_->awaitRest(page_);
  }
  void stop() override { loadCommand(Kind::Stop); }
  void reload() override { loadCommand(Kind::Reload); }
  void goBack() override { loadCommand(Kind::GoBack); }
  void goForward() override { loadCommand(Kind::GoForward); }
  std::optional<std::string> evaluate(std::string_view script) override {
    return connection_->evaluate(page_, script);
  }
  void tap(Point point) override {
    MessageWriter message(Kind::Tap, page_);
    connection_->send(message.number(point.x).number(point.y));
  }
  void scrollBy(double dx, double dy) override {
    MessageWriter message(Kind::ScrollBy, page_);
    connection_->send(message.number(dx).number(dy));
  }
  void insertText(std::string_view text) override {
    MessageWriter message(Kind::InsertText, page_);
    connection_->send(message.text(text));
  }

 private:
  // A command such as Stop may start no load at all. The rest request is sent all the same, and
  // the engine's answer releases the count in either case.
  void loadCommand(Kind kind) {
    MessageWriter message(kind, page_);
    connection_->send(message);
    connection_->awaitRest(page_);
  }

  // Must stay declared before page_: members are initialized in this order, and page_ gets its
  // number by calling addPage() through this pointer.
  std::shared_ptr<WebEngineProcess::Connection> connection_;
  std::uint32_t page_;
};

// The factory given to the web views. It reuses the open connection and otherwise starts an
// engine, so the first page made after the engine ended brings up a new one. When the start fails
// it returns null and stores no connection, so the next view tries again.
std::unique_ptr<WebPageEngine> makeProcessPage(WebPageEngineClient& client, Size size) {
  WebEngineState& state = webEngineState();
  if (!state.connection || !state.connection->isOpen()) {
    state.connection = WebEngineProcess::Connection::start(state.options);
    if (!state.connection) return nullptr;
  }
  return std::make_unique<ProcessPage>(state.connection, client, size);
}

}  // namespace

// --- Starting and ending ---------------------------------------------------------------------------------

std::shared_ptr<WebEngineProcess::Connection> WebEngineProcess::Connection::start(const WebEngineOptions& options) {
  const std::string program = options.program.empty() ? defaultProgram() : options.program;
  int ends[2];
  // Close-on-exec on both ends keeps them out of other programs this process starts. A copy held
  // elsewhere would keep the socket open after close(), and the engine would not see its end.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    log("web", "no socket for the web engine");
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 onto 3 clears close-on-exec there: the engine keeps that end, and only that.
  posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
  // Sent as whole milliseconds, rounded to the nearest: a limit of 1.5 seconds is passed as
  // "1500".
  const auto cpuMilliseconds = static_cast<long long>(std::llround(options.cpuLimitSeconds * 1000));
  std::vector<std::string> arguments{program, "--socket", "3", "--memory-limit", std::to_string(options.memoryLimitMegabytes),
                                     "--cpu-limit-ms", std::to_string(cpuMilliseconds)};
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, which must not be changed or destroyed
  // before posix_spawn has returned. The list ends with a null pointer, as the call requires.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t process = -1;
  // Returns the error number itself and does not report through errno. The engine inherits this
  // program's environment, its display settings included.
  int failed = posix_spawn(&process, program.c_str(), &actions, nullptr, argv.data(), environ);
  // The engine's end is then closed on this side whether or not the start worked. While a copy
  // stayed open here, the engine's exit would not show as the end of the stream.
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (failed != 0) {
    ::close(ends[0]);
    log("web", "the web engine " + program + " could not be started");
    return nullptr;
  }
  auto connection = std::make_shared<Connection>(ends[0], process, options.idleSeconds);
  // Sent before any page can exist on this connection, so no page loads without the proxy.
  if (!options.proxy.empty()) connection->setProxy(options.proxy);
  // Cannot move into the constructor: weak_from_this() gives a usable pointer only once a
  // shared_ptr owns the object.
  connection->watch();
  return connection;
}

void WebEngineProcess::Connection::watch() {
  // The connection owns the watch and the watch owns this callback, so a shared pointer here would
  // make the connection keep itself alive.
  std::weak_ptr<Connection> weak = weak_from_this();
  watch_ = std::make_unique<DescriptorWatch>(socket_, [weak] {
    auto connection = weak.lock();
    if (!connection || !connection->isOpen()) return;
    connection->readInto(0);
    connection->handleQueued();
  });
}

void WebEngineProcess::Connection::close(bool waitForEnd) {
  // The watch goes before the descriptor is closed, because the system may give the same number to
  // the next file or socket opened.
  watch_.reset();
  idleTimer_.stop();
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  // No answer can come any more.
  stopAwaitingRest([](std::uint32_t) { return true; });
  if (process_ <= 0) return;
  pid_t process = process_;
  // Cleared before the wait, so a second close(), such as the destructor's, returns early and does
  // not wait for a process id that may belong to another process by then.
  process_ = -1;
  // The closed socket ends the engine; it takes its display server and WebKit's processes along.
  if (waitForEnd) {
    waitpid(process, nullptr, 0);
  } else {
    // Counted on the calling thread before the other one starts, so there is no moment in which
    // the ending engine goes uncounted. The thread takes only the process id, and the connection
    // may be destroyed while it waits.
    enginesEnding().begin();
    std::thread([process] {
      waitpid(process, nullptr, 0);
      enginesEnding().end();
    }).detach();
  }
}

void WebEngineProcess::Connection::scheduleIdleEnd() {
  std::weak_ptr<Connection> weak = weak_from_this();
  idleTimer_.start(idleSeconds_, false, [weak](Timer&) {
    auto connection = weak.lock();
    WebEngineState& state = webEngineState();
    // Does nothing if a page has come back or another connection has taken this one's place in the
    // shared state.
    if (!connection || !connection->pages_.empty() || state.connection != connection) return;
    // Does not wait for the process, which would hold up the main loop.
    connection->close(false);
    state.connection.reset();
    // The pages' pictures were large; what the heap kept of them goes back to the system with the
    // engine.
    malloc_trim(0);
  });
}

// --- Rest --------------------------------------------------------------------------------------------------

void WebEngineProcess::Connection::awaitRest(std::uint32_t page) {
  // On a closed connection no answer could ever release the count, so none is begun.
  if (!isOpen()) return;
  const std::int32_t request = nextRequest_++;
  restAwaited_[request] = page;
  pagesLoading().begin();
  MessageWriter message(Kind::AwaitRest, page);
  send(message.integer(request));
}

bool WebEngineProcess::Connection::awaitsRest(std::uint32_t page) const {
  return std::ranges::any_of(restAwaited_, [page](const auto& awaited) { return awaited.second == page; });
}

// Ends a count only if the request was still noted. Two loads in a row on one page may hold
// requests 1 and 2: the answer to 1 releases one count, and the page stays busy until 2 is
// answered.
void WebEngineProcess::Connection::restReached(std::int32_t request) {
  if (restAwaited_.erase(request) > 0) pagesLoading().end();
}

void WebEngineProcess::Connection::stopAwaitingRest(const std::function<bool(std::uint32_t page)>& which) {
  std::erase_if(restAwaited_, [&](const auto& awaited) {
    if (!which(awaited.second)) return false;
    pagesLoading().end();
    return true;
  });
}

// Runs when handle() meets the mark for the connection's end. The closed connection stays in the
// shared state, where makeProcessPage() sees that it is not open and replaces it.
void WebEngineProcess::Connection::closedByEngine() {
  log("web", "the web engine ended");
  close(true);
  // Pages still loading fail; the web views ignore the others.
  std::map<std::uint32_t, WebPageEngineClient*> pages = pages_;
  for (auto& [number, client] : pages) {
    if (pages_.contains(number)) client->engineLoadFailed("", -1004);
  }
}

// --- Messages ------------------------------------------------------------------------------------------------

void WebEngineProcess::Connection::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (socket_ >= 0 && sent < bytes.size()) {
    ssize_t wrote = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (wrote > 0) {
      sent += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else {
      // The engine reads whatever we send while it works; a failed send means it is gone.
      return;
    }
  }
}

bool WebEngineProcess::Connection::readInto(int milliseconds) {
  if (socket_ < 0) return false;
  pollfd readable{socket_, POLLIN, 0};
  // Zero is a timeout and a negative result an error, which includes a signal arriving, so the
  // wait may be shorter than asked. A closed far end counts as ready and is found by recv.
  if (poll(&readable, 1, milliseconds) <= 0) return false;
  char chunk[1 << 16];
  bool got = false;
  // Reads until the socket is empty, without blocking. A frame of 640 by 800 pixels is 2,048,000
  // bytes and needs at least 32 rounds of 65,536.
  for (;;) {
    ssize_t read = recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (read > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(read));
      got = true;
      continue;
    }
    if (read < 0 && errno == EINTR) continue;
    if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    queue_.push_back({});  // the engine's end closed: handled in order, after what came before
    break;
  }
  std::string body;
  bool tooLarge = false;
  while (buffer_.next(body, tooLarge)) queue_.push_back(std::move(body));
  if (tooLarge) queue_.push_back({});
  // True also when only part of a message came or when older messages were waiting. A caller that
  // needs a whole message has to look in the queue.
  return got || !queue_.empty();
}

bool WebEngineProcess::Connection::waitAndHandle(int milliseconds) {
  // Does not wait when messages are already queued, as evaluate() may have left some.
  bool got = !queue_.empty() || readInto(milliseconds);
  handleQueued();
  return got;
}

// Sends the script and blocks until the answer with its request number comes, the connection ends
// or the time is up. An answer that comes too late is later dropped by handle(), which has no case
// for it.
std::optional<std::string> WebEngineProcess::Connection::evaluate(std::uint32_t page, std::string_view script) {
  const std::int32_t request = nextRequest_++;
  MessageWriter message(Kind::Evaluate, page);
  send(message.integer(request).text(script));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWebEngineAnswerMilliseconds);
  // Messages queued before the request was sent cannot be its answer, so the search starts behind
  // them. It moves on as messages are added, and none is looked at twice.
  std::size_t looked = queue_.size();
  while (isOpen()) {
    for (; looked < queue_.size(); ++looked) {
      // The mark stays in the queue, so closedByEngine() runs from handleQueued() and the clients
      // do not hear of the failure inside this call.
      if (queue_[looked].empty()) return std::nullopt;
      MessageReader reader(queue_[looked]);
      // The order of the tests matters: each integer() takes the next value from the message, so
      // the request number is read only once the kind and page fit. The answered flag and the text
      // follow it.
      if (reader.kind() != Kind::EvaluateResult || reader.page() != page || reader.integer() != request) continue;
      const bool answered = reader.integer() != 0;
      std::string text = reader.text();
      queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(looked));
      // What came meanwhile is handled on the next turn, not inside the caller's script call.
      if (!queue_.empty()) {
        std::weak_ptr<Connection> weak = weak_from_this();
        RunLoop::main().post([weak] {
          if (auto connection = weak.lock()) connection->handleQueued();
        });
      }
      if (!answered) return std::nullopt;
      return text;
    }
    // Worked out anew each round, so other messages do not lengthen the wait: one that arrives
    // after 3 seconds leaves 7000 milliseconds.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    readInto(static_cast<int>(left.count()));
  }
  log("web", "the web engine did not answer a script");
  return std::nullopt;
}

// Handles messages in order until the queue is empty or the connection closes. A nested call
// returns at once, and the outer loop takes up whatever was added.
void WebEngineProcess::Connection::handleQueued() {
  if (handling_) return;
  handling_ = true;
  // Keeps the connection alive through the loop, since a client's callback may destroy the last
  // page or stop the engine.
  auto self = shared_from_this();
  while (!queue_.empty() && isOpen()) {
    // Taken out of the queue before it is handled, because a callback may run a script, and
    // evaluate() adds to and erases from the queue.
    std::string body = std::move(queue_.front());
    queue_.pop_front();
    handle(body);
  }
  handling_ = false;
}

void WebEngineProcess::Connection::handle(const std::string& body) {
  if (body.empty()) return closedByEngine();
  MessageReader message(body);
  // A page that went stopped awaiting its rest when it went.
  if (message.kind() == Kind::AtRest) return restReached(message.integer());
  auto found = pages_.find(message.page());
  if (found == pages_.end()) return;
  WebPageEngineClient& client = *found->second;
  switch (message.kind()) {
    case Kind::Frame: return handleFrame(client, message);
    case Kind::DecidePolicy: return handleDecision(message.page(), client, message);
    case Kind::LoadStarted:
      // A load the page started itself (a link, a script) is waited for from when it is heard of.
      if (!awaitsRest(message.page())) awaitRest(message.page());
      return client.engineLoadStarted(message.text());
    case Kind::LoadCommitted: {
      // Each value is read in a statement of its own, because C++ does not fix the order in which
      // a call's arguments are evaluated and the reader hands out values in sequence.
      std::string url = message.text();
      bool back = message.integer() != 0;
      return client.engineLoadCommitted(url, back, message.integer() != 0);
    }
    case Kind::LoadFinished: return client.engineLoadFinished(message.text());
    case Kind::LoadFailed: {
      std::string url = message.text();
      return client.engineLoadFailed(url, message.integer());
    }
    default: return;
  }
}

void WebEngineProcess::Connection::handleFrame(WebPageEngineClient& client, MessageReader& message) {
  PixelBuffer pixels;
  pixels.width = message.integer();
  pixels.height = message.integer();
  pixels.stride = pixels.width * 4;
  const std::string_view bytes = message.textView();
  // The byte count must match the stated size exactly, at four bytes a pixel: 640 by 800 needs
  // 2,048,000. Any other frame is dropped, and the view keeps the picture it has.
  if (message.isBad() || pixels.width <= 0 || pixels.height <= 0 ||
      bytes.size() != static_cast<std::size_t>(pixels.stride) * static_cast<std::size_t>(pixels.height)) {
    return;
  }
  pixels.bytes.assign(bytes.begin(), bytes.end());
  client.enginePicture(Image::fromPixels(pixels, kWebEnginePictureScale));
}

void WebEngineProcess::Connection::handleDecision(std::uint32_t page, WebPageEngineClient& client,
                                                  MessageReader& message) {
  const std::int32_t decision = message.integer();
  const std::string url = message.text();
  const std::int32_t type = message.integer();
  // A message that cannot be read in full counts as a refusal, and the client is not asked. An
  // answer is sent either way, under the decision number the engine gave.
  const bool use = !message.isBad() && client.engineShouldNavigate(url, type);
  MessageWriter answer(Kind::Decide, page);
  send(answer.integer(decision).integer(use ? 1 : 0));
}

// --- The class's face ---------------------------------------------------------------------------------------

void WebEngineProcess::install(WebEngineOptions options) {
  webEngineState().options = std::move(options);
  setWebPageEngineFactory(&makeProcessPage);
}

std::string WebEngineProcess::defaultProgram() {
  // A variable that is set but empty counts as not set.
  if (const char* named = std::getenv("BATTERYCARE_WEB_ENGINE"); named && *named) return named;
  char self[4096];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    std::string beside(self, static_cast<std::size_t>(length));
    // Keeps everything up to the last slash: "/opt/app/main" becomes "/opt/app/" before the
    // engine's name is added.
    beside = beside.substr(0, beside.rfind('/') + 1) + "batterycare-web-engine";
    if (access(beside.c_str(), X_OK) == 0) return beside;
  }
  // Not checked for existence here; if nothing can be run at that path, start() logs it and
  // returns null.
  return BC_WEB_ENGINE_BUILD_PATH;
}

pid_t WebEngineProcess::runningProcess() {
  const auto& connection = webEngineState().connection;
  return connection && connection->isOpen() ? connection->process() : -1;
}

bool WebEngineProcess::waitForMessages(int milliseconds) {
  // A copy of the pointer, so the connection outlives this call even if a handled message leads to
  // stop().
  auto connection = webEngineState().connection;
  return connection && connection->waitAndHandle(milliseconds);
}

bool WebEngineProcess::runUntil(const std::function<bool()>& condition, double realSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  RunLoop::main().runUntilIdle();
  // The condition is tested before the time, so one that already holds gives true even with zero
  // seconds allowed.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Waits in short steps of at most 20 milliseconds, so that timers and other main loop work run
    // in between.
    waitForMessages(20);
    RunLoop::main().runUntilIdle();
  }
  return true;
}

void WebEngineProcess::stop() {
  // Moved out first, so the shared state holds no connection while close() waits for the process.
  // Pages still open keep the closed connection alive, and their commands do nothing.
  if (auto connection = std::move(webEngineState().connection)) connection->close(true);
}

}  // namespace platform
