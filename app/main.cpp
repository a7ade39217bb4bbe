// The application program. Until the application's shell is there, it runs a status program on the
// host: once a second of the clock it prints what the platform reads (the time in the time zone,
// the language, the device model and the battery from its source) and shows the same on the
// screen, so that a window and a snapshot have something to show.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "common/foundation/process_start.h"
#include "platform/device/device.h"
#include "platform/device/device_battery.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphics_context.h"
#include "platform/host/host.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"

namespace {

using namespace platform;

// The status line on the screen, white on black.
class StatusView : public View {
 public:
  explicit StatusView(const Rect& frame) : View(frame) { setBackgroundColor(Color::blackColor()); }

  void setLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    setNeedsDisplay();
  }

  void drawRect(GraphicsContext& context, const Rect& rect) override {
    context.setFillColor(Color::blackColor());
    context.fillRect(rect);
    context.setFillColor(Color::whiteColor());
    Font font = Font::systemFont(15);
    double top = 40;
    for (const std::string& line : lines_) {
      top += context.drawText(line, Point(16, top), font).height + 6;
    }
  }

 private:
  std::vector<std::string> lines_;
};

// The one line a second.
class StatusProgram : public ApplicationDelegate {
 public:
  // Made once the host has applied the options, so that the time zone is the one asked for. The
  // screen is drawn only for a window or a snapshot: drawing takes real milliseconds, each of them
  // a clock second at a thousand times real time.
  explicit StatusProgram(bool showsScreen) : showsScreen_(showsScreen), formatter_("yyyy-MM-dd'T'HH:mm:ssxxx") {
    formatter_.setLocale(Locale("en_US_POSIX"));
    formatter_.setTimeZone(TimeZone::local());
  }

  bool didFinishLaunching(Application&, const Dictionary&) override {
    if (showsScreen_) {
      window_ = std::make_shared<Window>();
      view_ = std::make_shared<StatusView>(window_->bounds());
      window_->setRootView(view_);
      window_->makeKeyAndVisible();
    }
    Device::current().setBatteryMonitoringEnabled(true);
    report();
    timer_.start(1, true, [this](Timer&) { report(); });
    return true;
  }

  void willTerminate(Application&) override {
    timer_.stop();
  }

 private:
  void report() {
    Device& device = Device::current();
    float level = device.batteryLevel();
    std::string time = formatter_.stringFromDate(Date::fromSince1970(nowSince1970()));
    std::string language = Languages::current();
    std::string source = DeviceBattery::shared().sourceName();
    std::string percent = level < 0 ? "unknown" : std::to_string(static_cast<int>(level * 100 + 0.5)) + "%";
    const char* state = batteryStateName(device.batteryState());
    std::printf("%s language=%s device=%s battery=%s level=%s state=%s\n", time.c_str(), language.c_str(),
                device.modelIdentifier().c_str(), source.c_str(), percent.c_str(), state);
    std::fflush(stdout);
    if (!view_) return;
    view_->setLines({time, "language " + language, "device " + device.modelIdentifier(), "battery " + source,
                     "level " + percent, std::string("state ") + state});
  }

  const bool showsScreen_;
  DateFormatter formatter_;
  std::shared_ptr<Window> window_;
  std::shared_ptr<StatusView> view_;
  MemberTimer timer_;
};

}  // namespace

// Font libraries keep their caches, and SDL its session-bus connection, for the life of the process
// by design; in a build with the leak checker, they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libpango\n"
         "leak:libharfbuzz.so\n"
         "leak:libcairo.so\n"
         "leak:libglib-2.0.so\n";
}

int main(int argc, char** argv) {
  RunLoop::main().bindToCurrentThread();
  foundation::startProcess();
  HostCommandLine commandLine = parseHostCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (commandLine.outcome == HostCommandLine::Outcome::Help) {
    std::fputs(hostUsage().c_str(), stdout);
    return 0;
  }
  auto fail = [](const std::string& error) {
    std::fprintf(stderr, "batterycare: %s\n\n%s", error.c_str(), hostUsage().c_str());
    return kHostUsageError;
  };
  if (commandLine.outcome == HostCommandLine::Outcome::Error) return fail(commandLine.error);
  Host host(commandLine.options);
  std::string error;
  if (!host.start(&error)) return fail(error);
  // Every screen is built themed: the skin registry knows the current skin before the first one.
  SkinManager::sharedManager().initialize();
  const HostOptions& options = commandLine.options;
  bool showsScreen = options.display == HostDisplay::Window || !options.snapshotPath.empty();
  Application::shared().setDelegate(std::make_shared<StatusProgram>(showsScreen));
  return host.run();
}
