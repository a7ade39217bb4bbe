#include "platform/host/host.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/device/device.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/log.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/host/audio_device.h"
#include "platform/host/descriptor_watch.h"
#include "platform/host/heap_settings.h"
#include "platform/host/resident_pages.h"
#include "platform/host/desktop_window.h"
#include "platform/host/file_watch.h"
#include "platform/host/frame_film.h"
#include "platform/host/frame_pacer.h"
#include "platform/host/scaled_clock.h"
#include "platform/host/scripted_swipes.h"
#include "platform/host/signal_watch.h"
#include "platform/host/status_bar_items.h"
#include "platform/host/web_engine_process.h"
#include "platform/host/window_frames.h"
#include "platform/host/window_input.h"
#include "platform/net/request_timeout_limit.h"
#include "platform/net/server_hosts.h"
#include "platform/services/chat_app.h"
#include "platform/services/mail_composer.h"
#include "platform/services/sound_output.h"
#include "platform/ui/application.h"
#include "platform/ui/application_desktop.h"
#include "platform/ui/lock_screen.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/update_cycle.h"
#include "platform/ui/url_opener.h"

extern char** environ;

namespace platform {

namespace {

// A push payload is a few kilobytes at most.
constexpr std::size_t kPushFileMaximumBytes = 1u << 20;

constexpr double kFrameInterval = 1.0 / 60;
// Clock seconds from the start to the first of --swipes: the launch has shown the page asked for.
constexpr double kFirstSwipeDelay = 5;
// Clock seconds from the launch to the heap's trim: past the launch's deferred tabs and subsystems.
constexpr double kHeapTrimDelay = 15;
// Real seconds the end gives the work the application's termination leaves on the main loop. Its
// own saves take a turn or two; what still runs after this is a chain that keeps adding work (each
// download's end starting the next: a launch list of 3,000 pictures kept a SIGTERM waiting 28 s).
constexpr int kExitDrainSeconds = 2;

// The run loop sleeps until its next date as if clock seconds were real ones, so under a faster
// clock it would wake `speed` times too late. A pacing timer wakes it often enough that timers
// fire about this many clock seconds late at most, but never more often than the floor in real
// time.
constexpr double kPaceLateness = 0.1;
constexpr double kPaceFloor = 1e-4;
// The most a reading of a faster clock moves past the one before (see ScaledClock): above the
// pace's steps, so that a process that keeps up runs at full speed, and small enough that timers
// a second apart never fall due together.
constexpr double kScaledClockMaxStep = 0.25;

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

bool isFolder(const std::string& path) {
  bool isDirectory = false;
  return files::exists(path, &isDirectory) && isDirectory;
}

// The payload in a push file, or nothing with what is wrong with the file.
std::optional<Dictionary> readPushPayload(const std::string& path, std::string* error) {
  std::optional<std::string> text = files::readText(path, kPushFileMaximumBytes);
  if (!text) {
    if (error) *error = "cannot be read";
    return std::nullopt;
  }
  Value payload = parseJSON(*text);
  if (!payload.isDictionary()) {
    if (error) *error = "holds no JSON object";
    return std::nullopt;
  }
  return payload.dictionaryItems();
}

// A path as the person who started the program meant it: a relative one is taken from the folder
// the program runs in, which it never leaves. The file layer writes only to absolute paths.
std::string fromStartFolder(const std::string& path) {
  std::error_code failure;
  std::filesystem::path absolute = std::filesystem::absolute(path, failure);
  return failure ? path : absolute.lexically_normal().string();
}

// "batterycare-N.png" in the current folder, with the first N not taken.
std::string freeSnapshotName() {
  for (int n = 1;; ++n) {
    std::string name = fromStartFolder("batterycare-" + std::to_string(n) + ".png");
    if (!files::exists(name)) return name;
  }
}

}  // namespace

Host::Host(HostOptions options, std::shared_ptr<Clock> clock)
    : options_(std::move(options)), clock_(std::move(clock)) {
  if (clock_) return;
  if (options_.clockSpeed > 1) {
    scaledClock_ = std::make_shared<ScaledClock>(options_.clockSpeed, kScaledClockMaxStep);
    clock_ = scaledClock_;
  } else {
    clock_ = std::make_shared<SystemClock>();
  }
}

// The signal watch goes last: a signal's deadline covers the whole of the program's end.
Host::~Host() {
  signals_.reset();
  stopTimers();
  StatusBar::setItemsProvider(nullptr);
  if (window_) UrlOpener::shared().setHandsToDesktop(false);
}

void Host::stopTimers() {
  for (MemberTimer* timer : {&durationTimer_, &snapshotTimer_, &lockTimer_, &eventPollTimer_, &paceTimer_}) {
    timer->stop();
  }
}

double Host::clockSeconds(double realSeconds) const {
  return scaledClock_ ? realSeconds * scaledClock_->speed() : realSeconds;
}

bool Host::start(std::string* error) {
  keepLargeBlocksMappedApart(options_.display == HostDisplay::Window ? kWindowLargeBlockBytes : kHeadlessLargeBlockBytes);
  Clock::install(clock_);
  if (!applyFolders(error)) return false;
  applyLanguageAndPlace();
  if (!applyDevice(error) || !applyBattery(error)) return false;
  StatusBar::setItemsProvider(readStatusBarItems);
  applyServers();
  applyWebEngine();
  std::optional<Dictionary> push;
  if (!options_.pushFile.empty()) {
    std::string reason;
    push = readPushPayload(options_.pushFile, &reason);
    if (!push) {
      if (error) *error = "--push " + inQuotes(options_.pushFile) + ": " + reason;
      return false;
    }
  }
  if (options_.display == HostDisplay::Window && !openWindow(error)) return false;
  UpdateCycle::setScreenShown(window_ != nullptr);
  Application::shared().setNotificationSoundPlayer([](const std::string& name) { SoundOutput::shared().playNamed(name); });
  watch();
  scheduleEnd();
  launch(std::move(push));
  scheduleHeapTrim();
  return true;
}

// Web views show real pages through the engine process, started when the first one is made. A
// picture run sends every page's addresses to a loopback port (BATTERYCARE_WEB_PROXY, else one
// that answers nothing), so that nothing leaves the machine.
void Host::applyWebEngine() {
  WebEngineOptions web;
  if (const char* proxy = std::getenv("BATTERYCARE_WEB_PROXY"); proxy && *proxy) {
    web.proxy = proxy;
  } else if (!options_.snapshotPath.empty()) {
    web.proxy = "http://127.0.0.1:9";
  }
  WebEngineProcess::install(std::move(web));
}

bool Host::applyFolders(std::string* error) {
  if (!options_.snapshotPath.empty()) options_.snapshotPath = fromStartFolder(options_.snapshotPath);
  if (!options_.resources.empty()) {
    if (!isFolder(options_.resources)) {
      if (error) *error = "--resources " + inQuotes(options_.resources) + ": not a folder";
      return false;
    }
    Resources::setRoot(options_.resources);
  }
  if (!options_.home.empty()) {
    std::error_code failure;
    std::filesystem::create_directories(options_.home, failure);
    if (!isFolder(options_.home)) {
      if (error) *error = "--home " + inQuotes(options_.home) + ": cannot make the folder";
      return false;
    }
    Sandbox::setHome(std::filesystem::absolute(options_.home, failure).string());
  }
  return true;
}

void Host::applyLanguageAndPlace() {
  if (!options_.language.empty()) Languages::setPreferred({options_.language});
  if (!options_.locale.empty()) Locale::setCurrent(options_.locale);
  if (!options_.timeZone.empty()) {
    if (std::optional<TimeZone> zone = TimeZone::named(options_.timeZone)) TimeZone::setDefault(*zone);
  }
}

bool Host::applyDevice(std::string* error) {
  if (!options_.device.empty()) {
    std::string reason;
    if (!Device::setProfile(options_.device, &reason)) {
      if (error) *error = "--device " + inQuotes(options_.device) + ": " + reason;
      return false;
    }
  }
  // Reading the profile settles the default one, which gives the screen its size and the URL
  // opener its schemes before the application asks either.
  Device::current().profile();
  // The simulated phone has a mail account set up, so the application's mail goes through the
  // composer's sheet; nothing leaves the machine.
  MailComposer::setCanSendMail(true);
  if (options_.installedSchemes) {
    UrlOpener::shared().setInstalledSchemes({options_.installedSchemes->begin(), options_.installedSchemes->end()});
  }
  // The chat app is one of the phone's installed applications: there exactly when one answers its
  // scheme, as the application's own rules and the storage warning find it.
  ChatApp::shared().setInstalled(UrlOpener::shared().installedSchemes().contains(kChatAppScheme));
  if (!options_.procRoot.empty()) {
    if (!isFolder(options_.procRoot)) {
      if (error) *error = "--proc-root " + inQuotes(options_.procRoot) + ": not a folder";
      return false;
    }
    SystemReaders::setProcRoot(options_.procRoot);
  }
  return true;
}

bool Host::applyBattery(std::string* error) {
  const std::string& battery = options_.battery;
  if (battery.empty()) return true;
  if (battery.starts_with("sysfs:") && !isFolder(battery.substr(6))) {
    if (error) *error = "--sysfs-root " + inQuotes(battery.substr(6)) + ": not a folder";
    return false;
  }
  std::string reason;
  std::unique_ptr<BatterySource> source = makeBatterySource(battery, &reason);
  if (!source) {
    if (error) *error = "--battery " + inQuotes(battery) + ": " + reason;
    return false;
  }
  Device::setBatterySource(std::move(source));
  return true;
}

// The environment first, so that the command line wins.
void Host::applyServers() {
  setRequestTimeoutLimit(options_.requestTimeout);
  ServerHosts::shared().applyEnvironment(environ);
  std::vector<std::string> arguments;
  for (const std::string& server : options_.servers) {
    arguments.push_back("--server");
    arguments.push_back(server);
  }
  ServerHosts::shared().applyCommandLine(arguments);
}

bool Host::openWindow(std::string* error) {
  if (!desktop::hasDisplay()) {
    log("host", "no display (DISPLAY or WAYLAND_DISPLAY): running headless");
    return true;
  }
  std::string reason;
  window_ = DesktopWindow::open("Battery Care", Screen::main().bounds().size, options_.zoom, &reason);
  if (!window_) {
    if (error) *error = "--window: " + reason;
    return false;
  }
  input_ = std::make_unique<WindowInput>(options_.zoom, [this](HostAction action) { act(action); });
  Application::shared().setShowsDesktopNotifications(true);
  Application::shared().setShowsNotificationBanners(true);
  UrlOpener::shared().setHandsToDesktop(true);
  openAudio();
  if (!options_.frameCountFile.empty() && !openFrameCount(error)) return false;
  if (!options_.filmFolder.empty() && !openFilm(error)) return false;
  watchWindowEvents();
  windowFrames_ = std::make_unique<WindowFrames>(*window_, options_.zoom);
  framePacer_ = std::make_unique<FramePacer>(clockSeconds(kFrameInterval), [this] { showFrame(); });
  framePacer_->requestFrame();
  statusBarWatch_ = std::make_unique<StatusBarItemsWatch>();
  return true;
}

// The loop sleeps until the display server sends the window something; only where its connection
// is not known are the events asked for at the frame rate.
void Host::watchWindowEvents() {
  int descriptor = window_->eventDescriptor();
  if (descriptor >= 0) {
    windowEvents_ = std::make_unique<DescriptorWatch>(descriptor, [this] { handleWindowEvents(); });
    if (windowEvents_->isWatching()) return;
  }
  log("host", "the window's events are asked for at the frame rate");
  eventPollTimer_.start(clockSeconds(kFrameInterval), true, [this](Timer&) { handleWindowEvents(); });
}

void Host::handleWindowEvents() {
  if (!window_ || window_->handleEvents(*input_)) return;
  quit();
}

// Sounds are heard only in a window run; without a device they keep their time, as headless.
void Host::openAudio() {
  std::string reason;
  audio_ = AudioDevice::open(&reason);
  if (!audio_) {
    logOnce("sound.no-device", "sound", "no audio device (" + reason + "): sounds keep their time but are not heard");
  }
}

void Host::watch() {
  // Signals and the push file are watched on their descriptors in real time, so that they are
  // seen at once at any clock speed.
  signals_ = std::make_unique<SignalWatch>([this](int signal) {
    log("host", std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + ": quitting");
    quit();
  });
  if (!options_.pushWatchFile.empty()) {
    pushWatch_ = std::make_unique<FileWatch>(options_.pushWatchFile, [this] {
      std::string reason;
      if (!deliverPushFile(pushWatch_->path(), &reason)) log("host", reason);
    });
  }
  if (scaledClock_) {
    double pace = std::max(kPaceLateness / scaledClock_->speed(), kPaceFloor);
    paceTimer_.start(pace, true, [](Timer&) {});
  }
}

void Host::scheduleEnd() {
  if (!options_.swipes.empty()) {
    swipes_ = std::make_unique<ScriptedSwipes>(parseSwipes(options_.swipes).value_or(std::vector<SwipeDirection>{}));
    swipes_->start(kFirstSwipeDelay);
  }
  if (options_.lockAt) {
    lockTimer_.start(*options_.lockAt, false, [](Timer&) {
      log("host", "the screen locks");
      LockScreen::lock();
    });
  }
  if (options_.duration) {
    durationTimer_.start(*options_.duration, false, [this](Timer&) {
      log("host", "the duration has passed: quitting");
      quit();
    });
  }
  if (!options_.snapshotPath.empty()) {
    snapshotTimer_.start(options_.snapshotAfter, false, [this](Timer&) {
      std::string reason;
      if (!takeSnapshot(options_.snapshotPath, &reason)) {
        log("host", reason);
        exitStatus_ = 1;
      }
      quit();
    });
  }
}

// A push given at start launches the application, as a person opening it from the push would.
void Host::launch(std::optional<Dictionary> push) {
  Application& application = Application::shared();
  if (push) {
    application.deliverRemoteNotification(std::move(*push));
    return;
  }
  application.launch();
  application.becomeActive();
}

// What the launch freed between blocks it keeps, and the pages of code and files it read once, stay
// with the process until they are let go; once the launch's deferred work of its first seconds has
// run, they are. The tolerance lets this share a wake-up the program makes anyway.
void Host::scheduleHeapTrim() {
  performAfterDelay(weakSelf_.get(), "host.heap-trim", {}, kHeapTrimDelay, kHeapTrimDelay / 2, [] {
    returnFreeHeapPages();
    dropReadOnlyFilePages();
  });
}

int Host::run() {
  ScopedObservation launched;  // the clock's start, for this run only
  if (scaledClock_) {
    // The launch handler's one-time work (fonts, date formats, the window) would take seconds of a
    // fast clock; it runs while the clock still stands, and the clock starts once the application
    // has finished launching, so that work the launch defers to later turns of the loop (which may
    // wait on the clock) finds it running.
    std::shared_ptr<ScaledClock> clock = scaledClock_;
    launched = NotificationCenter::defaultCenter().observe(kApplicationDidFinishLaunchingNotification, nullptr,
                                                           [clock](const Notification&) { clock->start(); });
  }
  RunLoop::main().run();
  launched.reset();
  finish();
  return exitStatus_;
}

void Host::quit() {
  if (quitting_) return;
  quitting_ = true;
  RunLoop::main().stop();
}

void Host::finish() {
  swipes_.reset();
  pushWatch_.reset();
  stopTimers();
  statusBarWatch_.reset();
  framePacer_.reset();
  windowFrames_.reset();
  windowEvents_.reset();
  input_.reset();
  window_.reset();
  // No screen shows what the end's work marks, and a launch cut short can leave whole pages to lay
  // out and draw: drawn, they held a signal's answer up by most of a second.
  UpdateCycle::setScreenShown(false);
  closeFrameCount();
  audio_.reset();
  Application::shared().terminate();
  if (!RunLoop::main().runUntilIdle(kExitDrainSeconds)) {
    log("host", "the main loop still had work " + std::to_string(kExitDrainSeconds) + " s into the end: left undone");
  }
  UserDefaults::standard().synchronize();
}

void Host::toggleBackground() {
  Application& application = Application::shared();
  if (application.applicationState() == ApplicationState::Background) {
    application.enterForeground();
  } else {
    application.enterBackground();
  }
}

void Host::openFetchWindow() { Application::shared().openFetchWindow(); }

void Host::fireNextNotification() { Application::shared().fireNextLocalNotificationNow(); }

bool Host::deliverPushFile(const std::string& path, std::string* error) {
  std::string reason;
  std::optional<Dictionary> payload = readPushPayload(path, &reason);
  if (!payload) {
    if (error) *error = "the push file " + path + " " + reason;
    return false;
  }
  log("host", "push from " + path);
  Application::shared().deliverRemoteNotification(std::move(*payload));
  return true;
}

bool Host::takeSnapshot(const std::string& path, std::string* error) {
  std::string reason;
  if (!renderScreenToPNG(path, &reason)) {
    if (error) *error = "cannot write a picture of the screen to " + path + ": " + reason;
    return false;
  }
  log("host", "snapshot written to " + path);
  return true;
}

// Only the area where the screen changed is drawn again and sent.
void Host::showFrame() {
  if (windowFrames_->present()) {
    countFrames();
    if (film_) film_->record(window_->shownPixels(), nowSince1970());
  }
  // Presenting waits on the display server, which reads what it has sent meanwhile into a queue
  // the descriptor no longer shows: those events are handled on the next turn.
  performAfterDelay(weakSelf_.get(), "host.events", {}, 0, [this] { handleWindowEvents(); });
}

// The count is read by another program while this one runs: the file's page is shared with it, so
// a frame costs a store rather than a write to the file.
bool Host::openFrameCount(std::string* error) {
  frameCountFile_ = ::open(fromStartFolder(options_.frameCountFile).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  void* mapped = MAP_FAILED;
  if (frameCountFile_ >= 0 && ::ftruncate(frameCountFile_, sizeof *frameCount_) == 0) {
    mapped = ::mmap(nullptr, sizeof *frameCount_, PROT_READ | PROT_WRITE, MAP_SHARED, frameCountFile_, 0);
  }
  if (mapped == MAP_FAILED) {
    if (error) *error = "--frame-count " + inQuotes(options_.frameCountFile) + ": " + std::strerror(errno);
    closeFrameCount();
    return false;
  }
  frameCount_ = static_cast<std::uint64_t*>(mapped);
  countFrames();
  return true;
}

bool Host::openFilm(std::string* error) {
  const std::string folder = fromStartFolder(options_.filmFolder);
  if (!files::createDirectories(folder) || !isFolder(folder)) {
    if (error) *error = "--film " + inQuotes(options_.filmFolder) + ": cannot make the folder";
    return false;
  }
  film_ = std::make_unique<FrameFilm>(folder, nowSince1970());
  log("host", "the window's frames are filmed into " + folder);
  return true;
}

void Host::closeFrameCount() {
  if (frameCount_) ::munmap(frameCount_, sizeof *frameCount_);
  frameCount_ = nullptr;
  if (frameCountFile_ >= 0) ::close(frameCountFile_);
  frameCountFile_ = -1;
}

void Host::countFrames() {
  if (frameCount_) *frameCount_ = window_->presentedFrames();
}

void Host::act(HostAction action) {
  switch (action) {
    case HostAction::ToggleBackground:
      toggleBackground();
      break;
    case HostAction::OpenFetchWindow:
      openFetchWindow();
      break;
    case HostAction::FireNextNotification:
      fireNextNotification();
      break;
    case HostAction::Snapshot: {
      std::string reason;
      if (!takeSnapshot(freeSnapshotName(), &reason)) log("host", reason);
      break;
    }
    case HostAction::Quit:
      quit();
      break;
    case HostAction::ToggleLock:
      LockScreen::isLocked() ? LockScreen::unlock() : LockScreen::lock();
      break;
  }
}

}  // namespace platform
