#pragma once
// Runs the application: owns the main loop's session from the options to the exit.
//
// start() installs the clock, applies the options (folders, language, locale and zone, device
// profile and screen, battery source, server hosts), sets up what watches the outside (SIGINT and
// SIGTERM, the push watch file, the desktop window) and the timers that end the run (duration,
// snapshot), and asks the application to launch. run() serves the main loop until something asks
// to quit, then terminates the application and saves the user defaults.
//
// The application's life is driven through Application::shared(); set its delegate before start.
// One host at a time. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"
#include "platform/host/host_options.h"

namespace platform {

class AudioDevice;
class DescriptorWatch;
class DesktopWindow;
class FileWatch;
class FrameFilm;
class FramePacer;
class ScaledClock;
class ScriptedSwipes;
class SignalWatch;
class StatusBarItemsWatch;
class Timer;
class WindowFrames;
class WindowInput;
enum class HostAction;

class Host {
 public:
  // The clock to run on; null makes one from the options: the system clock, or a scaled clock when
  // the clock speed is above 1. Tests give a manual clock.
  explicit Host(HostOptions options, std::shared_ptr<Clock> clock = nullptr);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // False, with one line naming the option, when an option's value cannot be used (an unknown
  // device model, an unreadable battery script or push file, a folder that cannot be made).
  // The application is then not launched.
  bool start(std::string* error);

  // Serves the main loop until quit; returns the exit status: 0, or 1 when the snapshot asked
  // for on the command line could not be written.
  int run();
  // Ends run() (at once when it has not begun); the application is terminated on the way out.
  void quit();
  bool isQuitting() const { return quitting_; }

  // Moves the application to the background, or back when it is there.
  void toggleBackground();
  void openFetchWindow();
  // Fires the scheduled local notification due first, now.
  void fireNextNotification();
  // Delivers the push payload, a JSON object, in the file. False, with the reason, when the file
  // cannot be read or holds no JSON object; nothing is delivered then.
  bool deliverPushFile(const std::string& path, std::string* error = nullptr);
  // Writes a PNG of the screen: the shown windows with the status bar, at two pixels a point.
  bool takeSnapshot(const std::string& path, std::string* error = nullptr);

 private:
  bool applyFolders(std::string* error);
  void applyLanguageAndPlace();
  bool applyDevice(std::string* error);
  bool applyBattery(std::string* error);
  void applyServers();
  void applyWebEngine();
  bool openWindow(std::string* error);
  void openAudio();
  void watch();
  void scheduleEnd();
  void launch(std::optional<Dictionary> push);
  void scheduleHeapTrim();
  void watchWindowEvents();
  void handleWindowEvents();
  void showFrame();
  bool openFrameCount(std::string* error);
  bool openFilm(std::string* error);
  void closeFrameCount();
  void countFrames();
  void act(HostAction action);
  void stopTimers();
  void finish();
  // Clock seconds for that many real seconds at the clock's speed.
  double clockSeconds(double realSeconds) const;

  HostOptions options_;
  std::shared_ptr<Clock> clock_;
  std::shared_ptr<ScaledClock> scaledClock_;
  std::unique_ptr<SignalWatch> signals_;
  std::unique_ptr<FileWatch> pushWatch_;
  std::unique_ptr<DesktopWindow> window_;
  std::unique_ptr<WindowInput> input_;
  std::unique_ptr<FramePacer> framePacer_;
  std::unique_ptr<WindowFrames> windowFrames_;
  std::unique_ptr<StatusBarItemsWatch> statusBarWatch_;  // while the window shows the screen
  std::unique_ptr<DescriptorWatch> windowEvents_;
  // --frame-count's file, mapped: each frame's count is a store, not a write.
  int frameCountFile_ = -1;
  std::uint64_t* frameCount_ = nullptr;
  std::unique_ptr<FrameFilm> film_;  // from --film
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<ScriptedSwipes> swipes_;  // from --swipes
  MemberTimer durationTimer_;
  MemberTimer snapshotTimer_;
  MemberTimer lockTimer_;
  MemberTimer eventPollTimer_;  // only when the window's events come on no known descriptor
  MemberTimer paceTimer_;
  WeakSelf weakSelf_{this};
  bool quitting_ = false;
  int exitStatus_ = 0;
};

}  // namespace platform
