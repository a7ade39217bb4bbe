#include "platform/host/web_engine_process.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fixtures/fixture_routes.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/scoped_environment_variable.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Real seconds an engine load may take in the sanitized build on a busy machine.
constexpr double kEngineSeconds = 60;

class EngineLog : public WebViewDelegate {
 public:
  bool shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType type) override {
    events.push_back("should " + request.url + " " + std::to_string(static_cast<int>(type)));
    return refuse.empty() || request.url.rfind(refuse, 0) != 0;
  }
  void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(WebView&) override {
    events.push_back("finish");
    ++finished;
  }
  void didFailLoadWithError(WebView&, const WebError& error) override {
    events.push_back("fail " + std::to_string(error.code));
    failure = error;
    ++failed;
  }
  std::vector<std::string> events;
  std::string refuse;
  int finished = 0;
  int failed = 0;
  WebError failure;
};

// The processes whose parent is `parent` and whose name is `name`.
std::vector<pid_t> childrenNamed(pid_t parent, const std::string& name) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (name) state ppid ...": the name may hold spaces, but not the ") " before the state.
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(") ");
    if (open == std::string::npos || close == std::string::npos) continue;
    char state = 0;
    pid_t ppid = 0;
    std::istringstream(line.substr(close + 2)) >> state >> ppid;
    if (ppid == parent && line.substr(open + 1, close - open - 1) == name) children.push_back(std::stoi(pid));
  }
  return children;
}

// Every process below `root`, WebKit's own and its sandbox's among them.
std::vector<pid_t> descendants(pid_t root) {
  std::vector<pid_t> found{root};
  for (std::size_t next = 0; next < found.size(); ++next) {
    std::ifstream children("/proc/" + std::to_string(found[next]) + "/task/" + std::to_string(found[next]) + "/children");
    for (pid_t child = 0; children >> child;) found.push_back(child);
  }
  found.erase(found.begin());
  return found;
}

// A field of /proc/PID/status in KB ("VmRSS", "VmHWM"), 0 once the process is gone.
long statusKilobytes(pid_t process, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return 0;
}

// The most memory any process this test program has reaped held, in KB: the kernel folds a reaped
// process's own largest reaped child into it, so the engine's web processes count once the engine
// that reaped them is reaped.
long largestReapedKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

// The processor time, user and system, of the processes `process` has reaped, in seconds (its stat's
// cutime and cstime): an engine's ended WebKit processes, which WebKit reaps as they end.
double cpuSecondsReapedBy(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(stat, line);
  // "pid (name) state ...": fields 16 and 17 are the 14th and 15th after the name.
  std::istringstream fields(line.substr(line.rfind(") ") + 2));
  std::string skipped;
  for (int field = 3; field < 16; ++field) fields >> skipped;
  long user = 0;
  long system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A PNG of width × height pixels of one bit each, all black, as a hostile server sends it: 20000²
// pixels fit in about 50 KB, and an engine that decodes them holds 1.6 GB. Deflated a row at a time,
// so the test holds no more than a row.
std::string blackOneBitPng(int width, int height) {
  const auto bigEndian = [](std::uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                       static_cast<char>(value)};
  };
  const auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(static_cast<std::uint32_t>(crc));
  };
  z_stream stream{};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  std::string row(static_cast<std::size_t>(width + 7) / 8 + 1, '\0');
  std::string deflated;
  char out[1 << 16];
  for (int y = 0; y <= height; ++y) {
    const bool last = y == height;
    stream.next_in = reinterpret_cast<Bytef*>(row.data());
    stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      stream.next_out = reinterpret_cast<Bytef*>(out);
      stream.avail_out = sizeof out;
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      deflated.append(out, sizeof out - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  const std::string header = bigEndian(static_cast<std::uint32_t>(width)) +
                             bigEndian(static_cast<std::uint32_t>(height)) + std::string("\x01\x00\x00\x00\x00", 5);
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", deflated) + chunk("IEND", "");
}

// A proxy that takes connections and never answers: a page asked through it stays loading.
class SilentProxy {
 public:
  SilentProxy() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(socket_, 16) == 0 &&
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~SilentProxy() { ::close(socket_); }
  SilentProxy(const SilentProxy&) = delete;
  SilentProxy& operator=(const SilentProxy&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int socket_;
  int port_ = 0;
};

// Every core kept busy by a thread of the test's own while it stands, as a loaded machine's are.
class BusyCores {
 public:
  BusyCores() {
    for (unsigned core = 0; core < std::max(1u, std::thread::hardware_concurrency()); ++core) {
      threads_.emplace_back([this] {
        while (!ended_.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~BusyCores() {
    ended_ = true;
    for (std::thread& thread : threads_) thread.join();
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::atomic<bool> ended_{false};
  std::vector<std::thread> threads_;
};

class WebEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    WebEngineProcess::install({.program = {}, .proxy = server_.url(""), .idleSeconds = 10});
    window_->makeKeyAndVisible();
    web_ = std::make_shared<WebView>(Rect(0, 0, 320, 400));
    web_->setDelegate(log_);
    window_->addSubview(web_);
  }
  // For a state the page reaches by itself after a tap, a drag or a script: nothing counts it.
  bool waitFor(const std::function<bool()>& condition) { return WebEngineProcess::runUntil(condition, kEngineSeconds); }
  // A new engine with that proxy, and a new view on it.
  void restartWithProxy(const std::string& proxy) {
    WebEngineProcess::stop();
    WebEngineProcess::install({.program = {}, .proxy = proxy, .idleSeconds = 10});
    web_ = std::make_shared<WebView>(Rect(0, 0, 320, 400));
    web_->setDelegate(log_);
  }
  // A new engine with those options, and a new view on it the size of the home's ad strip.
  void restartAsAdStrip(const WebEngineOptions& options) {
    WebEngineProcess::stop();
    WebEngineProcess::install(options);
    web_ = std::make_shared<WebView>(Rect(0, 0, 320, 50));
    web_->setDelegate(log_);
    window_->addSubview(web_);
  }
  void loadURL(const std::string& url) {
    URLRequest request;
    request.url = url;
    web_->loadRequest(request);
  }
  // Loads a hostile page, which fails as a page that cannot be loaded (the engine ended its
  // process); the engine's process.
  pid_t loadFailingPage(const std::string& url) {
    loadURL(url);
    EXPECT_TRUE(testing::settle());
    EXPECT_EQ(log_->events, (std::vector<std::string>{"should " + url + " 5", "start", "fail -1"}));
    return WebEngineProcess::runningProcess();
  }
  // The engine that ended a page's process shows the next page.
  void expectTheNextPageShows(pid_t engine) {
    web_->loadHTMLString("<title>Next</title>", "http://pages.example.test/");
    ASSERT_TRUE(testing::settle());
    EXPECT_EQ(log_->events.back(), "finish");
    EXPECT_EQ(web_->pageTitle(), "Next");
    EXPECT_EQ(WebEngineProcess::runningProcess(), engine);
  }
  std::string script(const std::string& text) { return web_->stringByEvaluatingJavaScriptFromString(text); }
  std::string bridgePageURL() { return "file://" + Resources::root() + "/webtest/bridge.html"; }
  static void tapAt(Point point) {
    TouchDispatcher::shared().touch(point, TouchPhase::Began);
    TouchDispatcher::shared().touch(point, TouchPhase::Ended);
  }
  static void drag(Point from, Point to) {
    TouchDispatcher::shared().touch(from, TouchPhase::Began);
    for (int step = 1; step <= 4; ++step) {
      TouchDispatcher::shared().touch({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4},
                                      TouchPhase::Moved);
    }
    TouchDispatcher::shared().touch(to, TouchPhase::Ended);
  }

  testing::HttpTestServer server_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<EngineLog> log_ = std::make_shared<EngineLog>();
  std::shared_ptr<WebView> web_;
};

TEST_F(WebEngine, AnHTMLStringRunsItsScriptsAndItsPictureReachesTheView) {
  ASSERT_TRUE(web_->hasEngine());
  web_->loadHTMLString(
      "<html><head><title>电池 Battery</title></head>"
      "<body style='margin:0;background:rgb(0,128,255)'><script>var answer = 6 * 7;</script></body></html>",
      "http://pages.example.test/");
  // The settle point waits for the load's end to be handled: no other wait.
  ASSERT_TRUE(testing::settle());
  EXPECT_EQ(log_->events, (std::vector<std::string>{"should http://pages.example.test/ 5", "start", "finish"}));
  EXPECT_EQ(web_->request().url, "http://pages.example.test/");
  EXPECT_EQ(script("answer"), "42");
  EXPECT_EQ(script("document.title"), "电池 Battery");
  EXPECT_EQ(web_->pageTitle(), "电池 Battery");
  EXPECT_EQ(script("undefined"), "");
  EXPECT_EQ(script("throw new Error('x')"), "");
  Rgba8 pixel = snapshot(*web_).at({160, 200});
  EXPECT_EQ(pixel.red, 0);
  EXPECT_NEAR(pixel.green, 128, 2);
  EXPECT_EQ(pixel.blue, 255);
}

TEST_F(WebEngine, AResourcePageLoadsItsRelativeStyleAndPictureAndTakesTapsDragsAndText) {
  log_->refuse = "corvaneinvoke://";
  URLRequest request;
  request.url = bridgePageURL();
  web_->loadRequest(request);
  ASSERT_TRUE(testing::settle());
  EXPECT_EQ(log_->events.back(), "finish");
  EXPECT_EQ(script("getComputedStyle(document.body).backgroundColor"), "rgb(255, 236, 200)");
  EXPECT_EQ(script("document.getElementById('picture').naturalWidth > 0"), "true");
  Rgba8 background = snapshot(*web_).at({312, 4});
  EXPECT_EQ(background.red, 255) << "the page's own background, drawn by the engine";
  EXPECT_EQ(background.green, 236);

  // A tap on the link asks before following it; refused, the page stays.
  std::string box = script("JSON.stringify(document.getElementById('command').getBoundingClientRect().top)");
  const double linkY = std::stod(box) + 4;
  tapAt({20, linkY});
  ASSERT_TRUE(waitFor([&] { return log_->events.back().starts_with("should corvaneinvoke://"); }));
  EXPECT_EQ(log_->events.back(), "should corvaneinvoke://predicate?predicate=1%20%3D%3D%201&callback=answered 0");

  // A tap on the field gives the keyboard to the page; typed text lands in the field.
  const double fieldY = std::stod(script("document.getElementById('field').getBoundingClientRect().top")) + 6;
  tapAt({20, fieldY});
  ASSERT_NE(Keyboard::shared().activeInput(), nullptr);
  Keyboard::shared().activeInput()->insertText("电池 ok");
  EXPECT_EQ(script("document.getElementById('field').value"), "电池 ok");

  // A drag upwards scrolls the page, and the picture follows: the heading's blue leaves the top.
  const double headingY =
      std::stod(script("(function(r){return r.top + r.height / 2;})(document.getElementById('state').getBoundingClientRect())"));
  const auto headingShown = [&] {
    Snapshot shot = snapshot(*web_);
    for (double x = 8; x < 120; x += 0.5) {
      if (shot.at({x, headingY}).blue > 140 && shot.at({x, headingY}).red < 80) return true;
    }
    return false;
  };
  EXPECT_TRUE(headingShown());
  drag({160, 350}, {160, 150});
  EXPECT_TRUE(waitFor([&] { return script("window.scrollY") != "0"; }));
  EXPECT_TRUE(waitFor([&] { return !headingShown(); }));
}

TEST_F(WebEngine, FailedLoadsReportTheDelegatesFailureNeverTheAddress) {
  struct Case {
    std::string url;
    int code;
  };
  const Case cases[] = {
      {"file://" + testing::homePath() + "/missing.html", WebError::kFileDoesNotExist},
      {"http://unreachable.example.test/secret?token=1", WebError::kCannotConnectToHost},
  };
  // The proxy refuses, so the page's server cannot be reached.
  restartWithProxy(server_.refusingUrl(""));
  int done = 0;
  for (const Case& c : cases) {
    loadURL(c.url);
    ASSERT_TRUE(testing::settle()) << c.url;
    ASSERT_EQ(log_->finished + log_->failed, ++done) << c.url;
    EXPECT_EQ(log_->failure.code, c.code) << c.url;
    EXPECT_EQ(log_->failure.description.find("example.test"), std::string::npos);
    EXPECT_EQ(log_->failure.description.find("missing"), std::string::npos);
    // No error page: nothing of the address is drawn.
    EXPECT_EQ(script("document.body ? document.body.innerText : ''"), "") << c.url;
  }
  EXPECT_EQ(log_->failed, 2);
}

TEST_F(WebEngine, PagesComeThroughTheProxyAndTheProcessEndsAWhileAfterTheLastView) {
  server_.route("http://shop.example.test/page.html",
                testing::Reply{200, {{"Content-Type", "text/html; charset=utf-8"}}, "<title>Shop</title>hello"});
  URLRequest request;
  request.url = "http://shop.example.test/page.html";
  web_->loadRequest(request);
  ASSERT_TRUE(testing::settle());
  EXPECT_EQ(log_->events.back(), "finish");
  EXPECT_EQ(web_->pageTitle(), "Shop");
  EXPECT_EQ(server_.hits("http://shop.example.test/page.html"), 1) << "the page came from the loopback server";

  const pid_t engine = WebEngineProcess::runningProcess();
  ASSERT_GT(engine, 0);
  web_->removeFromSuperview();
  web_.reset();
  RunLoop::main().advanceBy(5);
  EXPECT_EQ(WebEngineProcess::runningProcess(), engine) << "it stays a while for the next page";
  RunLoop::main().advanceBy(6);
  EXPECT_EQ(WebEngineProcess::runningProcess(), -1);
  ASSERT_TRUE(testing::settle());
  EXPECT_NE(kill(engine, 0), 0) << "the process is gone and reaped";
}

// The processes under the engine run what pages' servers send: none of them holds the engine's
// connection to the application, through which it could speak for the engine.
TEST_F(WebEngine, NoProcessUnderTheEngineHoldsItsConnectionToTheApplication) {
  web_->loadHTMLString("<title>Up</title>", "http://pages.example.test/");
  ASSERT_TRUE(testing::settle());
  const pid_t engine = WebEngineProcess::runningProcess();
  std::ifstream arguments("/proc/" + std::to_string(engine) + "/cmdline");
  std::string socket;
  for (std::string argument; std::getline(arguments, argument, '\0') && argument != "--socket";) {
  }
  std::getline(arguments, socket, '\0');
  const auto descriptorFile = [](pid_t process, const std::string& descriptor) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(process) + "/fd/" + descriptor, error).string();
  };
  const std::string connection = descriptorFile(engine, socket);
  ASSERT_TRUE(connection.starts_with("socket:")) << socket;
  const std::vector<pid_t> processes = descendants(engine);
  ASSERT_FALSE(childrenNamed(engine, "WebKitWebProces").empty());
  for (pid_t process : processes) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
      EXPECT_NE(descriptorFile(process, entry.path().filename()), connection) << process << " " << entry.path();
    }
  }
}

// Like a phone's web view, a page's requests name the interface's languages, as they stand when the
// page is made, so a server can answer in the language the program shows.
TEST_F(WebEngine, APagesRequestsNameTheInterfacesLanguages) {
  server_.route("http://shop.example.test/page.html",
                testing::Reply{200, {{"Content-Type", "text/html; charset=utf-8"}}, "<title>Shop</title>hello"});
  // The engine's own default names English, so English comes last: each case must change it.
  const std::vector<std::vector<std::string>> preferences = {{"zh-Hans", "en"}, {"ja"}, {"zh-Hant", "ja"}, {"en"}};
  for (const auto& preferred : preferences) {
    Languages::setPreferred(preferred);
    // A new view on the running engine: its page takes the languages of now.
    web_ = std::make_shared<WebView>(Rect(0, 0, 320, 400));
    web_->setDelegate(log_);
    loadURL("http://shop.example.test/page.html");
    ASSERT_TRUE(testing::settle());
    const testing::ServedRequest request = server_.lastRequest();
    EXPECT_EQ(fixtures::requestLanguage(request), preferred.front()) << request.header("Accept-Language");
  }
}

// A store link tapped on a page opens the store, as the phone's web view does, and the page stays:
// the engine, which loads no such address, is never asked to.
TEST_F(WebEngine, AStoreLinkTappedOnAPageOpensTheStoreAndThePageStays) {
  web_->loadHTMLString("<html><body style='margin:0'><a href='itms-apps://apps.example/app/id1001' "
                       "style='display:block;height:400px'>store</a></body></html>",
                       "http://pages.example.test/");
  ASSERT_TRUE(testing::settle());
  log_->events.clear();
  tapAt({160, 200});
  ASSERT_TRUE(waitFor([&] { return !UrlOpener::shared().openedURLs().empty(); }));
  ASSERT_TRUE(testing::settle());
  EXPECT_EQ(UrlOpener::shared().openedURLs(), std::vector<std::string>{"itms-apps://apps.example/app/id1001"});
  EXPECT_EQ(log_->events, std::vector<std::string>{"should itms-apps://apps.example/app/id1001 0"});
  EXPECT_EQ(web_->request().url, "http://pages.example.test/");
  EXPECT_EQ(log_->failed, 0);
}

// Each load the view starts keeps the program from rest until its end was handled: loads of
// addresses and of HTML, moves in the history, a reload; a stop with nothing loading, or a move
// within the page, starts none.
TEST_F(WebEngine, SettlingWaitsForEachLoadsEnd) {
  for (const char* name : {"a", "c"}) {
    server_.route(std::string("http://") + name + ".example.test/page.html",
                  testing::Reply{200, {{"Content-Type", "text/html"}}, std::string("<title>") + name + "</title>"});
  }
  struct Step {
    std::string name;
    std::function<void(WebView&)> act;
    std::string title;  // the page shown once at rest
    int finished;       // the loads finished so far
    // An overtaken load that the engine had already finished before it heard of the next one
    // finishes too: the engine's timing, not the view's, decides which.
    int finishedAtMost = finished;
  };
  const Step steps[] = {
      {"an address", [&](WebView&) { loadURL("http://a.example.test/page.html"); }, "a", 1},
      {"another", [&](WebView&) { loadURL("http://c.example.test/page.html"); }, "c", 2},
      {"back", [](WebView& web) { web.goBack(); }, "a", 3},
      {"forward", [](WebView& web) { web.goForward(); }, "c", 4},
      {"reload", [](WebView& web) { web.reload(); }, "c", 5},
      {"a stop at rest", [](WebView& web) { web.stopLoading(); }, "c", 5},
      {"an HTML string", [](WebView& web) { web.loadHTMLString("<title>h</title>", "http://h.example.test/"); }, "h", 6},
      {"a load overtaken by another",
       [](WebView& web) {
         web.loadHTMLString("<title>b</title>", "http://b.example.test/");
         web.loadHTMLString("<title>d</title>", "http://d.example.test/");
       },
       "d", 7, 8},
  };
  for (const Step& step : steps) {
    step.act(*web_);
    ASSERT_TRUE(testing::settle()) << step.name;
    EXPECT_FALSE(web_->isLoading()) << step.name;
    EXPECT_EQ(log_->events.back(), "finish") << step.name;
    EXPECT_GE(log_->finished, step.finished) << step.name;
    EXPECT_LE(log_->finished, step.finishedAtMost) << step.name;
    EXPECT_EQ(script("document.title"), step.title) << step.name;
  }
  // A move within the document, then back to where it came from: neither loads, and the program
  // rests once the page shows the address moved to.
  script("location.hash = 'part'");
  ASSERT_TRUE(testing::settle());
  web_->goBack();
  ASSERT_TRUE(testing::settle());
  EXPECT_EQ(script("location.hash"), "");
  EXPECT_FALSE(web_->isLoading());
}

TEST_F(WebEngine, ALoadStopsKeepingTheProgramBusyWhenItsPageOrItsEngineGoes) {
  const auto pagesLoading = [] {
    return std::ranges::any_of(WorkInFlight::busy(), [](const std::string& kind) { return kind.starts_with("web engine pages"); });
  };
  // A page asked for through this proxy never comes; without a display the engine starts a server of
  // its own.
  SilentProxy proxy;
  ScopedEnvironmentVariable noDisplay("DISPLAY", nullptr);
  ScopedEnvironmentVariable noWayland("WAYLAND_DISPLAY", nullptr);
  restartWithProxy(proxy.url());

  loadURL("http://slow.example.test/");
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(web_->isLoading());
  EXPECT_TRUE(pagesLoading());
  web_.reset();
  EXPECT_FALSE(pagesLoading()) << "a closed page is waited for no more";

  web_ = std::make_shared<WebView>(Rect(0, 0, 320, 400));
  web_->setDelegate(log_);
  web_->loadHTMLString("<title>Up</title>", "http://up.example.test/");
  ASSERT_TRUE(testing::settle());
  ASSERT_EQ(log_->finished, 1);
  loadURL("http://slow.example.test/");
  RunLoop::main().runUntilIdle();
  const pid_t engine = WebEngineProcess::runningProcess();
  const std::vector<pid_t> servers = childrenNamed(engine, "Xvfb");
  ASSERT_EQ(servers.size(), 1u) << "the engine's own display server";
  const int server = static_cast<int>(syscall(SYS_pidfd_open, servers[0], 0));
  ASSERT_GE(server, 0);
  ASSERT_EQ(kill(engine, SIGKILL), 0);

  // The settle point waits for the engine's end to be heard: the load fails then.
  ASSERT_TRUE(testing::settle());
  EXPECT_EQ(log_->failed, 1);
  EXPECT_EQ(log_->failure.code, WebError::kCannotConnectToHost);
  EXPECT_EQ(WebEngineProcess::runningProcess(), -1);
  // The server is no process of this program's: its end is waited for where the kernel tells it.
  pollfd ended{server, POLLIN, 0};
  EXPECT_EQ(poll(&ended, 1, static_cast<int>(kEngineSeconds * 1000)), 1) << "the display server ended with its engine";
  ::close(server);
}

// A page of a hostile server with one picture of 20000² pixels (50 KB on the wire, 1.6 GB decoded)
// costs the engine that page: the web process drawing it is ended at its bound, the load fails as
// any failed page does, and the engine goes on to the next page.
TEST_F(WebEngine, APagesHugePictureCostsTheEngineThePageAndNotTheMachine) {
  constexpr unsigned kBoundMegabytes = 256;
  restartAsAdStrip({.program = {}, .proxy = server_.url(""), .idleSeconds = 10, .memoryLimitMegabytes = kBoundMegabytes});
  server_.route("http://ads.example.test/huge.png",
                testing::Reply{200, {{"Content-Type", "image/png"}}, blackOneBitPng(20000, 20000)});
  server_.route("http://ads.example.test/strip.html",
                testing::Reply{200, {{"Content-Type", "text/html"}},
                               "<html><body style='margin:0'><img src='huge.png' width='320'></body></html>"});
  const pid_t engine = loadFailingPage("http://ads.example.test/strip.html");
  ASSERT_GT(engine, 0) << "the engine itself stays";
  for (pid_t process : descendants(engine)) {
    EXPECT_LT(statusKilobytes(process, "VmRSS"), long{kBoundMegabytes} * 1024) << process;
  }
  expectTheNextPageShows(engine);

  // The engine measures its processes ten times a second: one may pass the bound by what it decodes
  // in that time, never by the picture's 1.6 GB.
  WebEngineProcess::stop();
  EXPECT_LT(largestReapedKilobytes(), long{kBoundMegabytes} * 2 * 1024);
}

// A page of a hostile server whose script never ends costs the engine that page and about the bound
// of processor time: the web process running it is ended once it has used the bound, the load fails
// as any failed page does, and the engine goes on to the next page. Before, the engine's processes
// kept a core busy for as long as the page stood.
TEST_F(WebEngine, APageWhoseScriptNeverEndsCostsTheEngineThePageAndAFewSeconds) {
  constexpr double kBoundSeconds = 1;
  restartAsAdStrip({.program = {}, .proxy = server_.url(""), .idleSeconds = 10, .cpuLimitSeconds = kBoundSeconds});
  server_.route("http://ads.example.test/busy.html",
                testing::Reply{200, {{"Content-Type", "text/html"}}, "<html><body><script>while(true){}</script></body></html>"});
  const pid_t engine = loadFailingPage("http://ads.example.test/busy.html");
  ASSERT_GT(engine, 0) << "the engine itself stays";
  expectTheNextPageShows(engine);
  // The ended process used the bound, what it used before the engine first looked at it (its start,
  // before WebKit heard its id, and up to a look's worth of its page: under a second) and what it ran
  // until the engine's next look.
  const double ended = cpuSecondsReapedBy(engine);
  EXPECT_GE(ended, kBoundSeconds);
  EXPECT_LT(ended, kBoundSeconds + 2);
}

// A loaded machine is no hostile page: an ordinary page loaded, with the engine's start, while every
// core is busy waits for a core far longer than its process uses one, and shows.
TEST_F(WebEngine, APageLoadedWhileEveryCoreIsBusyShows) {
  const BusyCores busy;
  restartAsAdStrip({.program = {}, .proxy = server_.url(""), .idleSeconds = 10, .cpuLimitSeconds = 1});
  server_.route("http://ads.example.test/strip.html",
                testing::Reply{200, {{"Content-Type", "text/html"}},
                               "<html><head><title>Strip</title></head><body style='margin:0;background:rgb(0,128,255)'>"
                               "<div id='cells'></div><script>for (var i = 0; i < 200; ++i) "
                               "document.getElementById('cells').appendChild(document.createElement('p')).textContent = "
                               "'Battery ' + i;</script></body></html>"});
  loadURL("http://ads.example.test/strip.html");
  ASSERT_TRUE(testing::settle());
  EXPECT_EQ(log_->events, (std::vector<std::string>{"should http://ads.example.test/strip.html 5", "start", "finish"}));
  EXPECT_EQ(script("document.querySelectorAll('p').length"), "200") << "the page's process still answers";
  const Rgba8 background = snapshot(*web_).at({160, 2});
  EXPECT_EQ(background.red, 0) << "the page's own background, not a failed page's blank";
  EXPECT_EQ(background.blue, 255);
}

// WebKit has no run-time type information, and it runs the standard library's template code that
// the engine program holds (shared_ptr's release): a vptr check compiled into the program stops the
// engine when WebKit lets go of its script context, a while after a script or at exit.
TEST(WebEngineProgram, HoldsNoVptrCheck) {
  std::ifstream program(WebEngineProcess::defaultProgram(), std::ios::binary);
  ASSERT_TRUE(program);
  const std::string bytes((std::istreambuf_iterator<char>(program)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("__ubsan_handle_dynamic_type_cache_miss"), std::string::npos);
}

}  // namespace
}  // namespace platform
