// batterycare-web-engine: the web engine process. The application starts it when its first web view
// needs an engine and hands it one end of a socket (--socket N) and its processes' bounds on memory
// (--memory-limit MB) and on processor time (--cpu-limit-ms MILLISECONDS); it ends when that socket closes,
// and takes its display server and WebKit's own processes with it.

#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web_engine/engine_channel.h"
#include "platform/web_engine/engine_cpu_bound.h"
#include "platform/web_engine/engine_display.h"
#include "platform/web_engine/engine_memory_bound.h"
#include "platform/web_engine/engine_page.h"
#include "platform/web_engine/web_engine_protocol.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BC_ENGINE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(BC_ENGINE_ASAN)
// In the sanitized test build: what GTK, GLib, fontconfig and WebKit keep for the process's life
// (type registrations, caches, the display connection) is theirs to keep. Only their own frames are
// excused; a leak reached through this program's code is still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n"
         "leak:libX11.so\n";
}
// The tests' output stays free of the suppression counts.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace web_engine {
namespace {

// Set once the application's end of the socket closed (or a signal asks): the engine then ends. A
// flag rather than a main loop's quit, which is lost when it comes before the loop runs.
bool engineEnded = false;

class Engine {
 public:
  Engine(int socket, unsigned memoryMegabytes, double cpuSeconds)
      : memoryBound_(memoryMegabytes),
        cpuBound_(cpuSeconds),
        context_(memoryBound_.newContext()),
        channel_(
            socket, [this](MessageReader& message) { receive(message); }, [] { engineEnded = true; }) {
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    MessageWriter ready(Kind::Ready, 0);
    channel_.send(ready);
  }
  ~Engine() {
    pages_.clear();
    g_object_unref(context_);
  }

 private:
  void receive(MessageReader& message) {
    switch (message.kind()) {
      case Kind::CreatePage: {
        int width = message.integer();
        int height = message.integer();
        if (!message.isBad() && message.page() != 0 && !pages_.contains(message.page())) {
          pages_[message.page()] = std::make_unique<EnginePage>(message.page(), channel_, context_, width, height);
        }
        break;
      }
      case Kind::DestroyPage: pages_.erase(message.page()); break;
      case Kind::SetProxy: setProxy(message.text()); break;
      case Kind::SetLanguages: setLanguages(message.text()); break;
      default:
        if (auto found = pages_.find(message.page()); found != pages_.end()) found->second->receive(message);
        break;
    }
  }

  // Every address, loopback ones included, goes through the proxy: in tests and picture runs that is
  // the simulated servers, so nothing leaves the machine.
  void setProxy(const std::string& proxy) {
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context_);
    if (proxy.empty()) {
      webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
      return;
    }
    const char* none[] = {nullptr};
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.c_str(), none);
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
  }

  // A phone's web view names the interface's languages in every request's Accept-Language, so
  // a server answers a page in the language the program shows.
  void setLanguages(const std::string& joined) {
    std::vector<std::string> languages;
    for (std::size_t start = 0; start <= joined.size();) {
      const std::size_t comma = std::min(joined.find(',', start), joined.size());
      if (comma > start) languages.push_back(joined.substr(start, comma - start));
      start = comma + 1;
    }
    std::vector<const char*> names;
    for (const std::string& language : languages) names.push_back(language.c_str());
    names.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context_, names.data());
  }

  MemoryBound memoryBound_;
  CpuBound cpuBound_;
  WebKitWebContext* context_;
  Channel channel_;
  std::map<std::uint32_t, std::unique_ptr<EnginePage>> pages_;
};

gboolean onTerminate(gpointer) {
  engineEnded = true;
  return G_SOURCE_REMOVE;
}

// Software drawing only, no desktop services: the pictures are the same without them, and the
// engine starts faster and smaller.
void setEngineEnvironment() {
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GTK_A11Y", "none", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  // Pages are drawn at the screen's scale of two pixels a point.
  setenv("GDK_SCALE", "2", 1);
  unsetenv("GDK_DPI_SCALE");
  // Pages say their own language; the engine's processes need only a locale the system has.
  setenv("LC_ALL", "C.UTF-8", 1);
}

// The number after `name`, or -1 when it is not there.
int numberArgument(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  }
  return -1;
}

}  // namespace
}  // namespace web_engine

int main(int argc, char** argv) {
  using namespace web_engine;
  const int socket = numberArgument(argc, argv, "--socket");
  const int memoryMegabytes = numberArgument(argc, argv, "--memory-limit");
  const int cpuMilliseconds = numberArgument(argc, argv, "--cpu-limit-ms");
  if (socket < 0) {
    std::fprintf(stderr, "batterycare-web-engine: started by the application only (--socket N)\n");
    return 2;
  }
  // The application's connection is the engine's alone: WebKit starts its processes, which run what
  // pages' servers send, with every descriptor not closed on exec.
  fcntl(socket, F_SETFD, fcntl(socket, F_GETFD) | FD_CLOEXEC);
  setEngineEnvironment();
  PrivateDisplay display;
  std::string error;
  if (!display.ensure(error)) {
    std::fprintf(stderr, "batterycare-web-engine: %s\n", error.c_str());
    return 1;
  }
  // The engine needs no C library locale of its own, and the session's may not be installed.
  gtk_disable_setlocale();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "batterycare-web-engine: no display for GTK\n");
    return 1;
  }
  g_unix_signal_add(SIGTERM, &onTerminate, nullptr);
  g_unix_signal_add(SIGINT, &onTerminate, nullptr);
  Engine engine(socket, memoryMegabytes > 0 ? static_cast<unsigned>(memoryMegabytes) : kDefaultMemoryLimitMegabytes,
                cpuMilliseconds > 0 ? cpuMilliseconds / 1000.0 : kDefaultCpuLimitSeconds);
  while (!engineEnded) g_main_context_iteration(nullptr, TRUE);
  return 0;
}
