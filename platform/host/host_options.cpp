/*
 * Turns the host's argument list into a HostCommandLine, in two stages. The first walks the
 * arguments from left to right, finds each name in a static option table, settles its value and
 * hands it to that row's handler, which checks the text and stores it in the Parser. The second,
 * finish(), runs after the last argument, because rules between options and values derived from
 * two options must not depend on the order they were given in. The first failure ends the run with
 * one line of text, and the gathered options move into the result only when both stages succeed.
 */
#include "platform/host/host_options.h"

#include <cctype>
#include <functional>
#include <set>
#include <string_view>

#include "platform/foundation/number_text.h"
#include "platform/foundation/time_zone.h"
#include "platform/host/scripted_swipes.h"

namespace platform {

namespace {

// Copies into a std::string first, since a string_view cannot simply be joined to a literal with
// "+".
std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// True for empty text, so a caller that needs at least one letter checks the length itself, as
// isLocaleIdentifier does. The ranges are plain ASCII and do not depend on the C locale.
bool isLetters(std::string_view text) {
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// Unlike isLetters, this refuses empty text; that is what turns away an empty subtag.
bool isAlphanumeric(std::string_view text) {
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return !text.empty();
}

// A language of two or three letters, then subtags of letters and digits after "_" or "-".
bool isLocaleIdentifier(std::string_view text) {
  // Without a separator end is npos and substr(0, npos) takes the whole text, so "en" is all
  // language and the loop below does not run.
  std::size_t end = text.find_first_of("_-");
  std::string_view language = text.substr(0, end);
  if (language.size() < 2 || language.size() > 3 || !isLetters(language)) return false;
  // With "zh_Hans_CN", end goes 2, 7, npos and the subtags checked are "Hans" and "CN". With
  // "en_", start is 3, the length of the text; substr allows that and gives an empty subtag, which
  // isAlphanumeric refuses.
  while (end != std::string_view::npos) {
    std::size_t start = end + 1;
    end = text.find_first_of("_-", start);
    if (!isAlphanumeric(text.substr(start, end == std::string_view::npos ? end : end - start))) return false;
  }
  return true;
}

// Requires one or more ASCII letters, digits, "_" or "-". With no "=" among them, the first "=" of
// a NAME=URL pair is sure to be the separator.
bool isServerName(std::string_view name) {
  for (char c : name) {
    bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return !name.empty();
}

// A URL scheme as RFC 3986 writes it: a letter, then letters, digits, "+", "-" or ".".
bool isUrlScheme(std::string_view text) {
  // The cast to unsigned char is needed because std::isalpha and std::isalnum are undefined for
  // negative values, which a plain char can hold for bytes above 127.
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// "weixin,mqq" into its schemes; nothing when one of them is empty or not a scheme.
std::optional<std::vector<std::string>> parseSchemeList(std::string_view list) {
  std::vector<std::string> schemes;
  std::size_t start = 0;
  // Each round checks the piece between start and the next comma, and the round that finds no
  // comma returns. For "weixin,mqq" the pieces start at 0 and 7. A trailing comma leaves start at
  // the end of the list, so the last piece is empty and the whole list is refused, as it is for an
  // empty list.
  while (true) {
    std::size_t comma = list.find(',', start);
    std::string_view scheme = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!isUrlScheme(scheme)) return std::nullopt;
    schemes.emplace_back(scheme);
    if (comma == std::string_view::npos) return schemes;
    start = comma + 1;
  }
}

bool endsWithPng(std::string_view path) {
  // Four characters or fewer cannot hold both a name and the extension, so ".png" alone is
  // refused. The check also keeps path.size() - 4 below from wrapping around.
  if (path.size() <= 4) return false;
  std::string ending(path.substr(path.size() - 4));
  // Lowers only the copied ending, so "screen.PNG" is accepted while the caller keeps the path as
  // it was typed.
  for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return ending == ".png";
}

// Holds the state of one command line while it is read. The option rows are shared by all parsers
// and keep nothing of their own, so a handler gets the parser it writes to as an argument. An
// instance serves one parse() call: seen_ and the flags are not reset, and options_ is moved out
// at the end.
class Parser {
 public:
  HostCommandLine parse(const std::vector<std::string>& arguments);

 private:
  using Apply = std::function<std::optional<std::string>(Parser&, const std::string& value)>;
  // One row of the table. takesValue decides whether parse() looks for a value or refuses one,
  // repeatable exempts the option from the duplicate check, and apply stores the value and returns
  // nothing, or returns the error line.
  struct Option {
    std::string_view name;
    bool takesValue;
    bool repeatable;
    Apply apply;
  };

  static const std::vector<Option>& table();
  static std::vector<Option> environmentOptions();
  static std::vector<Option> displayOptions();
  static Apply path(std::string HostOptions::*field);
  const Option* find(std::string_view name) const;
  // Returns the first contradiction as an error line; otherwise fills in battery, locale and
  // display, which may depend on more than one option.
  std::optional<std::string> finish();

  HostOptions options_;
  // Views of the names in the static table, not of the arguments, so they stay valid as long as
  // the parser does.
  std::set<std::string_view> seen_;
  bool help_ = false;
  // Both display flags are kept, rather than the last one given, so that finish() can see that the
  // two contradict each other.
  bool window_ = false;
  bool headless_ = false;
  // zoom and snapshotAfter have defaults that can also be given explicitly ("--zoom 1", "--after
  // 0"), so their values cannot tell whether the option was there; these two flags can.
  bool zoomGiven_ = false;
  bool afterGiven_ = false;
  // The two battery options wait here, as typed, until finish() joins them, since either may come
  // first.
  std::string batteryKind_;
  std::string sysfsRoot_;
};

// The locale a phone set to the language has until its region is set apart; empty for no language.
std::string localeOfLanguage(const std::string& language) {
  // The four languages match those --language accepts; one added there without a line here would
  // leave the locale empty.
  if (language == "zh-Hans") return "zh_CN";
  if (language == "zh-Hant") return "zh_TW";
  if (language == "ja") return "ja_JP";
  if (language == "en") return "en_US";
  return {};
}

// Gives every malformed value the same form of message, such as --zoom "3": expected 1 or 2. The
// tests compare these texts exactly.
std::optional<std::string> invalid(std::string_view option, const std::string& value, std::string_view expected) {
  return std::string(option) + " " + inQuotes(value) + ": expected " + std::string(expected);
}

// A value that names a file or folder: any text but the empty one, which the caller refuses.
Parser::Apply Parser::path(std::string HostOptions::*field) {
  // The lambda captures only which member to write, and takes the parser when it is called; that
  // lets one static table serve every parser.
  return [field](Parser& parser, const std::string& value) -> std::optional<std::string> {
    parser.options_.*field = value;
    return std::nullopt;
  };
}

// What the application runs on: its home, language and clock, the device, the battery and servers.
std::vector<Parser::Option> Parser::environmentOptions() {
  return {
      {"--help", false, false,
       [](Parser& p, const std::string&) -> std::optional<std::string> {
         // Only sets the flag; parse() looks at it right after this handler returns and stops
         // there.
         p.help_ = true;
         return std::nullopt;
       }},
      {"--home", true, false, path(&HostOptions::home)},
      {"--resources", true, false, path(&HostOptions::resources)},
      {"--language", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         if (v != "zh-Hans" && v != "zh-Hant" && v != "ja" && v != "en") {
           return invalid("--language", v, "zh-Hans, zh-Hant, ja or en");
         }
         p.options_.language = v;
         return std::nullopt;
       }},
      {"--locale", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         // Checks the shape alone, not whether such a locale exists, and keeps the separator as
         // typed, "en-US" or "en_US".
         if (!isLocaleIdentifier(v)) return invalid("--locale", v, "a locale such as en_US or zh_Hans_CN");
         p.options_.locale = v;
         return std::nullopt;
       }},
      {"--time-zone", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         // The lookup serves only as a check here; the name itself is what the options carry on.
         if (!TimeZone::named(v)) return invalid("--time-zone", v, "a time zone such as Asia/Shanghai");
         p.options_.timeZone = v;
         return std::nullopt;
       }},
      {"--device", true, false, path(&HostOptions::device)},
      {"--battery", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         // "scripted:" is 9 characters long, so a size above 9 means that a file name follows it.
         // Whether the file can be read is not looked at here.
         bool scripted = v.starts_with("scripted:") && v.size() > 9;
         if (v != "sysfs" && v != "simulated" && v != "none" && !scripted) {
           return invalid("--battery", v, "sysfs, simulated, scripted:FILE or none");
         }
         p.batteryKind_ = v;
         return std::nullopt;
       }},
      {"--sysfs-root", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         p.sysfsRoot_ = v;
         return std::nullopt;
       }},
      {"--proc-root", true, false, path(&HostOptions::procRoot)},
      {"--installed-schemes", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         std::optional<std::vector<std::string>> schemes = parseSchemeList(v);
         if (!schemes) return invalid("--installed-schemes", v, "URL schemes separated by commas, such as weixin,mqq");
         p.options_.installedSchemes = std::move(schemes);
         return std::nullopt;
       }},
      {"--clock-speed", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         std::optional<double> speed = parseWholeNumber<double>(v);
         // The upper bound also turns away infinity. The message and the usage text spell out
         // 1000, so they have to change together with kMaximumClockSpeed.
         if (!speed || *speed < 1 || *speed > kMaximumClockSpeed) {
           return invalid("--clock-speed", v, "a number from 1 to 1000");
         }
         p.options_.clockSpeed = *speed;
         return std::nullopt;
       }},
      {"--server", true, true,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         std::size_t equals = v.find('=');
         if (equals == std::string::npos || !isServerName(v.substr(0, equals)) || equals + 1 == v.size()) {
           return invalid("--server", v, "NAME=URL");
         }
         p.options_.servers.push_back(v);
         return std::nullopt;
       }},
  };
}

// How the screen is shown, when the run ends and what it is fed.
std::vector<Parser::Option> Parser::displayOptions() {
  return {
      {"--headless", false, false,
       [](Parser& p, const std::string&) -> std::optional<std::string> {
         p.headless_ = true;
         return std::nullopt;
       }},
      {"--window", false, false,
       [](Parser& p, const std::string&) -> std::optional<std::string> {
         p.window_ = true;
         return std::nullopt;
       }},
      {"--zoom", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         if (v != "1" && v != "2") return invalid("--zoom", v, "1 or 2");
         p.options_.zoom = v == "1" ? 1 : 2;
         p.zoomGiven_ = true;
         return std::nullopt;
       }},
      {"--frame-count", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         p.options_.frameCountFile = v;
         return std::nullopt;
       }},
      {"--film", true, false, path(&HostOptions::filmFolder)},
      {"--snapshot", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         if (!endsWithPng(v)) return invalid("--snapshot", v, "a file name ending in .png");
         p.options_.snapshotPath = v;
         return std::nullopt;
       }},
      {"--after", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         std::optional<double> seconds = parseWholeNumber<double>(v);
         // Zero is allowed here and for --lock-at, where it means the start itself; --duration and
         // --request-timeout need more than zero.
         if (!seconds || *seconds < 0) return invalid("--after", v, "a number of seconds, 0 or more");
         p.options_.snapshotAfter = *seconds;
         p.afterGiven_ = true;
         return std::nullopt;
       }},
      {"--duration", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         std::optional<double> seconds = parseWholeNumber<double>(v);
         // A comparison with NaN is false, so this range test alone would not stop one; the
         // refusal of "nan" rests on parseWholeNumber returning nothing for it.
         if (!seconds || *seconds <= 0) return invalid("--duration", v, "a number of seconds above 0");
         p.options_.duration = *seconds;
         return std::nullopt;
       }},
      {"--request-timeout", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         std::optional<double> seconds = parseWholeNumber<double>(v);
         if (!seconds || *seconds <= 0) return invalid("--request-timeout", v, "a number of seconds above 0");
         p.options_.requestTimeout = *seconds;
         return std::nullopt;
       }},
      {"--lock-at", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         std::optional<double> seconds = parseWholeNumber<double>(v);
         if (!seconds || *seconds < 0) return invalid("--lock-at", v, "a number of seconds, 0 or more");
         p.options_.lockAt = *seconds;
         return std::nullopt;
       }},
      {"--push", true, false, path(&HostOptions::pushFile)},
      {"--push-watch", true, false, path(&HostOptions::pushWatchFile)},
      {"--swipes", true, false,
       [](Parser& p, const std::string& v) -> std::optional<std::string> {
         // Parsed only to find mistakes early; the options keep the text, not the parsed swipes.
         if (!parseSwipes(v)) return invalid("--swipes", v, "directions up, down, left or right, each maybe *N (up*20,left)");
         p.options_.swipes = v;
         return std::nullopt;
       }},
  };
}

const std::vector<Parser::Option>& Parser::table() {
  // Built once, at the first call, and constant afterwards. The pointers find() returns and the
  // views in seen_ rely on this vector never changing.
  static const std::vector<Option> options = [] {
    std::vector<Option> all = environmentOptions();
    std::vector<Option> display = displayOptions();
    all.insert(all.end(), display.begin(), display.end());
    return all;
  }();
  return options;
}

// Matches the full name exactly, case included: "--Home" and shortened names are unknown. The
// pointer leads into the static table and is null when nothing matches.
const Parser::Option* Parser::find(std::string_view name) const {
  for (const Option& option : table()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

HostCommandLine Parser::parse(const std::vector<std::string>& arguments) {
  HostCommandLine result;
  // Returns a copy of result with the error set. Since options_ has not been moved yet at any call
  // of fail, a failed result carries default options rather than half-read ones.
  auto fail = [&result](std::string error) {
    result.outcome = HostCommandLine::Outcome::Error;
    result.error = std::move(error);
    return result;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!argument.starts_with("--")) return fail("unexpected argument " + inQuotes(argument));
    std::size_t equals = argument.find('=');
    // For "--home=/tmp/h" equals is 6, so the name is "--home" and the value starts at 7. Without
    // "=" the name is the whole argument.
    std::string_view name = std::string_view(argument).substr(0, equals);
    const Option* option = find(name);
    if (!option) return fail("unknown option " + inQuotes(name));
    // insert() reports false in second when the name is already there. Repeatable options skip the
    // insertion altogether. The check comes before the value is read, so a second "--home" is
    // reported as a duplicate even if its value is missing.
    if (!option->repeatable && !seen_.insert(option->name).second) {
      return fail(std::string(name) + " is given more than once");
    }
    // Stays empty for an option without a value and when the value is missing; the check after
    // these branches tells the two apart. Taking the next argument also advances i, so that the
    // loop does not read it again as an option. A single dash does not stop it: in "--after -1"
    // the "-1" reaches the handler, which refuses it by range.
    std::string value;
    if (!option->takesValue) {
      if (equals != std::string::npos) return fail(std::string(name) + " takes no value");
    } else if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
      // "--home --headless" lacks the folder rather than naming one "--headless".
      value = arguments[++i];
    }
    // Covers "--home=", "--home" as the last argument and "--home" before another option. Handlers
    // and finish() may therefore take an empty string to mean that the option was not given.
    if (option->takesValue && value.empty()) return fail(std::string(name) + " needs a value");
    if (std::optional<std::string> error = option->apply(*this, value)) return fail(std::move(*error));
    // Tested after each option, so an error before --help still wins, while what follows it is not
    // read and finish() does not run.
    if (help_) {
      result.outcome = HostCommandLine::Outcome::Help;
      return result;
    }
  }
  if (std::optional<std::string> error = finish()) return fail(std::move(*error));
  result.options = std::move(options_);
  return result;
}

// The checks between options, once all are read.
std::optional<std::string> Parser::finish() {
  // The order of the checks decides which message appears when several apply.
  if (window_ && headless_) return "--headless and --window cannot be given together";
  if (window_ && !options_.snapshotPath.empty()) return "--snapshot runs headless and cannot be given with --window";
  if (zoomGiven_ && !window_) return "--zoom needs --window";
  if (!options_.frameCountFile.empty() && !window_) return "--frame-count needs --window";
  if (!options_.filmFolder.empty() && !window_) return "--film needs --window";
  if (afterGiven_ && options_.snapshotPath.empty()) return "--after needs --snapshot";
  // A folder alone implies the sysfs source: "--sysfs-root /tmp/power" gives "sysfs:/tmp/power",
  // with or without "--battery sysfs". Any other battery source contradicts it.
  if (!sysfsRoot_.empty()) {
    if (!batteryKind_.empty() && batteryKind_ != "sysfs") return "--sysfs-root needs --battery sysfs";
    batteryKind_ = "sysfs:" + sysfsRoot_;
  }
  // Still empty when neither battery option was given, which leaves the choice to the device
  // layer.
  options_.battery = batteryKind_;
  // A phone's region follows its language unless it is set apart.
  if (options_.locale.empty()) options_.locale = localeOfLanguage(options_.language);
  // headless_ needs no part in this, since headless is also what a run without either flag gets.
  options_.display = window_ ? HostDisplay::Window : HostDisplay::Headless;
  return std::nullopt;
}

}  // namespace

// Uses a new Parser for each call, so nothing seen in one command line carries over to the next.
HostCommandLine parseHostCommandLine(const std::vector<std::string>& arguments) {
  return Parser().parse(arguments);
}

std::string hostUsage() {
  // A raw string, printed exactly as laid out here, line breaks and indentation included. It is
  // written by hand and not built from the option table, so a change to an option has to be made
  // in both places. The usage test searches for fragments of it that must stay on one line.
  return R"(Usage: batterycare [options]

  --help                print this help and exit
  --home DIR            the application's home folder
                        (default: $XDG_DATA_HOME/batterycare or ~/.local/share/batterycare)
  --resources DIR       the read-only resources folder
  --language LANG       zh-Hans, zh-Hant, ja or en
  --locale ID           the locale of dates and numbers, such as en_US or zh_CN
                        (default with --language: zh_CN, zh_TW, ja_JP or en_US)
  --time-zone NAME      the time zone, such as Asia/Shanghai or Europe/Paris
  --device MODEL        the device profile, such as iPhone5,2 (4 inch) or iPhone3,1 (3.5 inch)
  --battery SOURCE      sysfs, simulated, scripted:FILE or none
                        (default: sysfs when this machine has a battery, else simulated)
  --sysfs-root DIR      read the sysfs battery from DIR, not /sys/class/power_supply
  --proc-root DIR       read the process table and memory figures from DIR, not /proc
  --installed-schemes LIST
                        the URL schemes of the installed applications, separated by
                        commas, in place of the device profile's
  --clock-speed N       run the clock N times as fast as real time (1 to 1000)
  --server NAME=URL     the base URL of a server host (repeatable; the environment's
                        BATTERYCARE_SERVER_<NAME>=URL is read too, the command line wins)
  --request-timeout S   no HTTP request waits more than S real seconds for its answer
  --headless            run without a window (the default)
  --window              show the screen in a desktop window, when a display is there
  --zoom 1|2            the window's zoom (default 1)
  --frame-count FILE    keep the number of frames the window has presented in FILE
                        (8 bytes, this machine's order), for measuring
  --film DIR            write each frame the window presents to DIR as a picture
                        (film-NUMBER-MILLISECONDS.png, the clock's time since the start)
  --snapshot FILE.png   run headless, write a picture of the screen to FILE.png and quit
  --after SECONDS       clock seconds to run before the snapshot (default 0)
  --duration SECONDS    clock seconds to run before quitting
  --lock-at SECONDS     clock seconds after the start when the screen locks and the
                        application goes to the background; the lock screen shows the
                        time and the notifications that arrive (key L locks and unlocks)
  --swipes LIST         swipe a finger across the screen's middle, one swipe every 1.7
                        clock seconds from 5 s after the start: directions up, down,
                        left or right, each maybe repeated (up*20,left,up*20)
  --push FILE           launch the application with the push payload (JSON) in FILE
  --push-watch FILE     deliver the push payload (JSON) in FILE each time the file changes
  --page NAME           once the tabs exist, open the page of that name (charge, history,
                        chargeplan, setting, ...), read by the application
  --servers fixtures[,faults=SHARE,seed=N,...]
                        answer every server from the project's fixture files, on a
                        loopback server in the program (see docs/fixtures.md); read by
                        the application

Window keys: B background/foreground, F fetch window, L lock/unlock, N fire the next scheduled
notification now, P snapshot (batterycare-N.png in the current folder), Q quit. While text is
being typed, hold Ctrl with them. A notification shown while in the background is a banner;
click it to open. On the lock screen, click a notification to open it or drag the bottom strip
to the right to unlock.
)";
}

}  // namespace platform
