#pragma once
// The host's command line. Parsing is strict: an unknown option, a missing or malformed value, an
// option given twice or options that contradict each other stop the program with one line naming
// the option, then the usage, and exit status 2. Each value option takes its value as the next
// argument or after "=" ("--home DIR", "--home=DIR"); a value that starts with "--" can only be
// given the second way.
//
// The parser checks what it can see in the text; what needs the machine (a device model among the
// profiles, a readable battery script, an existing resources folder) is checked when the host
// applies the options, and fails the same way.

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class HostDisplay { Headless, Window };

// The fastest clock the run loop honours: its pacing timer then wakes it every tenth of a
// millisecond, so that timers still fire within a tenth of a clock second. A faster clock would
// only make timers fire late and in bursts.
inline constexpr double kMaximumClockSpeed = 1000;

struct HostOptions {
  std::string home;       // empty: the default application home
  std::string resources;  // empty: the default resources folder
  std::string language;   // empty: from the user defaults or the environment
  std::string locale;
  std::string timeZone;
  std::string device;     // a model identifier; empty: the device layer's default
  // The battery source as the device layer reads it ("sysfs", "sysfs:<folder>", "simulated",
  // "scripted:<file>", "none"); empty: the device layer chooses.
  std::string battery;
  // A folder read as /proc (the process table and memory figures); empty: /proc.
  std::string procRoot;
  // The URL schemes of the applications the phone has installed, in place of the device profile's;
  // nothing: the profile's.
  std::optional<std::vector<std::string>> installedSchemes;
  double clockSpeed = 1;  // clock seconds per real second, 1 to kMaximumClockSpeed
  std::vector<std::string> servers;  // "NAME=URL", in the order given
  // The most real seconds any HTTP request waits, whatever its own time-out; nothing: no cap.
  std::optional<double> requestTimeout;
  HostDisplay display = HostDisplay::Headless;
  int zoom = 1;
  // A file that holds the number of frames the window has presented (8 bytes, in the machine's
  // order, rewritten at each frame), for measuring; empty: none.
  std::string frameCountFile;
  // A folder the window writes each frame it presents to, as a picture (frame_film.h), for
  // watching a moment frame by frame; empty: none.
  std::string filmFolder;
  std::string snapshotPath;  // empty: no snapshot
  double snapshotAfter = 0;
  std::optional<double> duration;
  // Clock seconds after the start when the screen locks (it goes dark and the application goes to
  // the background), for runs without a window.
  std::optional<double> lockAt;
  // Swipes of a finger across the screen, as --swipes writes them ("up*20,left"); empty: none.
  std::string swipes;
  std::string pushFile;
  std::string pushWatchFile;
};

inline constexpr int kHostUsageError = 2;

struct HostCommandLine {
  enum class Outcome { Run, Help, Error };

  Outcome outcome = Outcome::Run;
  HostOptions options;
  std::string error;  // one line, for Error

  // 0 to run or after the help, kHostUsageError for an error.
  int exitStatus() const { return outcome == Outcome::Error ? kHostUsageError : 0; }
};

// The arguments after the program's name.
HostCommandLine parseHostCommandLine(const std::vector<std::string>& arguments);

// The options and the window's keys, as --help prints them.
std::string hostUsage();

}  // namespace platform
