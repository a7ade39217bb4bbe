/*
 * Checks the command line parser from outside, through parseHostCommandLine and hostUsage alone.
 * Most cases are rows of two tables: accepted arguments with the options they lead to, and refused
 * ones with their exact error line. Accepted options are compared as text, which describe() builds
 * from a HostOptions, so that a row stays one short line and an option set by mistake shows up as
 * extra words. Two smaller tests cover how --help ranks against errors and which fragments the
 * usage text contains.
 */
#include "platform/host/host_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

// The options that differ from the defaults, in one line, so that a case's expectation is short.
std::string describe(const HostOptions& o) {
  // Fields are written in a fixed order, whatever the order of the arguments, so an expectation
  // must follow the order of this function: "--zoom 2 --window" is described as "window zoom=2".
  // Numbers take the stream's default format, which writes 1000 as "1000" and 2.5 as "2.5".
  std::ostringstream text;
  // An empty string is the default of the text options, so it leaves no trace. Each entry ends
  // with a space, the last of which is removed at the end.
  auto field = [&text](const char* name, const std::string& value) {
    if (!value.empty()) text << name << "=" << value << " ";
  };
  field("home", o.home);
  field("resources", o.resources);
  field("language", o.language);
  field("locale", o.locale);
  field("zone", o.timeZone);
  field("device", o.device);
  field("battery", o.battery);
  field("proc", o.procRoot);
  // Each scheme is followed by ";", so the list shows where one ends: two schemes read
  // "weixin;mqq;". An absent list prints nothing at all.
  if (o.installedSchemes) {
    text << "schemes=";
    for (const std::string& scheme : *o.installedSchemes) text << scheme << ";";
    text << " ";
  }
  // Options with a plain default are left out when they equal it, so "--clock-speed 1" and
  // "--after 0" cannot be told from not being given.
  if (o.clockSpeed != 1) text << "speed=" << o.clockSpeed << " ";
  for (const std::string& server : o.servers) text << "server=" << server << " ";
  // The zoom is shown only together with the window, and then even when it is 1; a headless run
  // prints neither.
  if (o.display == HostDisplay::Window) text << "window zoom=" << o.zoom << " ";
  field("frames", o.frameCountFile);
  field("film", o.filmFolder);
  field("snapshot", o.snapshotPath);
  if (o.snapshotAfter != 0) text << "after=" << o.snapshotAfter << " ";
  // duration and lockAt are optional values, so they are shown whenever they are set, zero
  // included: "--lock-at 0" gives "lockAt=0".
  if (o.duration) text << "duration=" << *o.duration << " ";
  if (o.lockAt) text << "lockAt=" << *o.lockAt << " ";
  field("swipes", o.swipes);
  field("push", o.pushFile);
  field("watch", o.pushWatchFile);
  std::string line = text.str();
  // pop_back() on an empty string is undefined, and the line is empty when all the fields shown
  // have their defaults.
  if (!line.empty()) line.pop_back();
  return line;
}

// Runs each row through the parser and expects an outcome of Run, exit status 0 and the described
// options. The rows mix "--name value" with "--name=value", and include values that themselves
// contain "=" or start with "--".
TEST(HostOptions, ReadsEachOptionInBothForms) {
  struct Case {
    std::vector<std::string> arguments;
    std::string options;
  };
  // An empty expectation means that the arguments leave the described options at their defaults,
  // as "--headless" does. Some rows hold values the parser derives: a locale from the language,
  // and "sysfs:/tmp/power" from --sysfs-root alone or with "--battery sysfs". Others fix the edges
  // of a range, such as a clock speed of 1 and of 1000, or an extension in capitals.
  const std::vector<Case> cases = {
      {{}, ""},
      {{"--home", "/tmp/h"}, "home=/tmp/h"},
      {{"--home=/tmp/h"}, "home=/tmp/h"},
      {{"--home=--odd"}, "home=--odd"},
      {{"--resources", "res"}, "resources=res"},
      // Without --locale the region follows the language; a --locale given, before or after, wins.
      {{"--language", "zh-Hant"}, "language=zh-Hant locale=zh_TW"},
      {{"--language=ja"}, "language=ja locale=ja_JP"},
      {{"--language", "zh-Hans"}, "language=zh-Hans locale=zh_CN"},
      {{"--language", "en"}, "language=en locale=en_US"},
      {{"--language", "zh-Hans", "--locale", "en_US"}, "language=zh-Hans locale=en_US"},
      {{"--locale", "ja_JP", "--language", "en"}, "language=en locale=ja_JP"},
      {{"--locale", "zh_Hans_CN"}, "locale=zh_Hans_CN"},
      {{"--locale", "en-US"}, "locale=en-US"},
      {{"--locale", "en_US_POSIX"}, "locale=en_US_POSIX"},
      {{"--time-zone", "Asia/Shanghai"}, "zone=Asia/Shanghai"},
      {{"--time-zone=GMT+08:00"}, "zone=GMT+08:00"},
      {{"--device", "iPhone3,1"}, "device=iPhone3,1"},
      {{"--battery", "none"}, "battery=none"},
      {{"--proc-root", "/tmp/proc"}, "proc=/tmp/proc"},
      {{"--installed-schemes", "weixin,mqq,qiyi-iphone,com.x+y"}, "schemes=weixin;mqq;qiyi-iphone;com.x+y;"},
      {{"--installed-schemes=weixin"}, "schemes=weixin;"},
      {{"--battery", "simulated"}, "battery=simulated"},
      {{"--battery", "scripted:/tmp/night.txt"}, "battery=scripted:/tmp/night.txt"},
      {{"--battery=scripted:a=b.txt"}, "battery=scripted:a=b.txt"},
      {{"--sysfs-root", "/tmp/power"}, "battery=sysfs:/tmp/power"},
      {{"--sysfs-root", "/tmp/power", "--battery", "sysfs"}, "battery=sysfs:/tmp/power"},
      {{"--clock-speed", "1000"}, "speed=1000"},
      {{"--clock-speed", "2.5"}, "speed=2.5"},
      {{"--clock-speed", "1"}, ""},
      {{"--server", "api=http://127.0.0.1:8080/v1", "--server=Weather=http://w/?a=b"},
       "server=api=http://127.0.0.1:8080/v1 server=Weather=http://w/?a=b"},
      {{"--headless"}, ""},
      {{"--window"}, "window zoom=1"},
      {{"--zoom", "2", "--window"}, "window zoom=2"},
      {{"--window", "--frame-count=/tmp/f"}, "window zoom=1 frames=/tmp/f"},
      {{"--window", "--film", "/tmp/film"}, "window zoom=1 film=/tmp/film"},
      {{"--snapshot", "screen.PNG"}, "snapshot=screen.PNG"},
      {{"--snapshot", "s.png", "--after", "2.5"}, "snapshot=s.png after=2.5"},
      {{"--snapshot", "s.png", "--after", "0", "--headless"}, "snapshot=s.png"},
      {{"--duration", "5"}, "duration=5"},
      {{"--duration", "0.25"}, "duration=0.25"},
      {{"--lock-at", "0"}, "lockAt=0"},
      {{"--swipes", "up*20,left,down,right*2"}, "swipes=up*20,left,down,right*2"},
      {{"--push", "p.json", "--push-watch", "w.json"}, "push=p.json watch=w.json"},
  };
  for (const Case& c : cases) {
    HostCommandLine line = parseHostCommandLine(c.arguments);
    // The row without arguments has no front() to name it by, and calling that on an empty vector
    // is undefined.
    std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
    // ASSERT ends the test at the first row that does not parse, because a failed result holds
    // only default options and comparing them would say nothing. The parser's own message is
    // printed to show why.
    ASSERT_EQ(line.outcome, HostCommandLine::Outcome::Run) << shown << ": " << line.error;
    EXPECT_EQ(line.exitStatus(), 0);
    EXPECT_EQ(describe(line.options), c.options) << shown;
  }
}

// Compares the whole message, so a change to any wording in the parser, down to the list of
// accepted values, has to be repeated here.
TEST(HostOptions, RefusesBadOptionsWithOneLineNamingThem) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // The rows follow the stages of parsing. First come arguments that are no known option, then
  // missing, unwanted and repeated values, where "--home a --home=b" shows that both forms count
  // as the same option. The rest are malformed values, with contradictions between options among
  // them. Several sit just past a limit: 1000.5 for the clock speed, 0 for the duration, ".png"
  // without a name. "10x", " 5" and "5s" make sure that a number must fill the whole value.
  const std::vector<Case> cases = {
      {{"extra"}, "unexpected argument \"extra\""},
      {{"-h"}, "unexpected argument \"-h\""},
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--bogus=1"}, "unknown option \"--bogus\""},
      {{"--Home", "x"}, "unknown option \"--Home\""},
      {{"--home"}, "--home needs a value"},
      {{"--home="}, "--home needs a value"},
      {{"--home", "--headless"}, "--home needs a value"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--window=1"}, "--window takes no value"},
      {{"--home", "a", "--home=b"}, "--home is given more than once"},
      {{"--duration", "1", "--duration", "1"}, "--duration is given more than once"},
      {{"--language", "fr"}, "--language \"fr\": expected zh-Hans, zh-Hant, ja or en"},
      {{"--language", "zh-hans"}, "--language \"zh-hans\": expected zh-Hans, zh-Hant, ja or en"},
      {{"--locale", "x"}, "--locale \"x\": expected a locale such as en_US or zh_Hans_CN"},
      {{"--locale", "en_"}, "--locale \"en_\": expected a locale such as en_US or zh_Hans_CN"},
      {{"--locale", "en US"}, "--locale \"en US\": expected a locale such as en_US or zh_Hans_CN"},
      {{"--time-zone", "Mars/Olympus"}, "--time-zone \"Mars/Olympus\": expected a time zone such as Asia/Shanghai"},
      {{"--battery", "solar"}, "--battery \"solar\": expected sysfs, simulated, scripted:FILE or none"},
      {{"--battery", "scripted:"}, "--battery \"scripted:\": expected sysfs, simulated, scripted:FILE or none"},
      {{"--battery", "none", "--sysfs-root", "/x"}, "--sysfs-root needs --battery sysfs"},
      {{"--installed-schemes", "weixin,,mqq"}, "--installed-schemes \"weixin,,mqq\": expected URL schemes separated by commas, such as weixin,mqq"},
      {{"--installed-schemes", "weixin,"}, "--installed-schemes \"weixin,\": expected URL schemes separated by commas, such as weixin,mqq"},
      {{"--installed-schemes", "9lives"}, "--installed-schemes \"9lives\": expected URL schemes separated by commas, such as weixin,mqq"},
      {{"--installed-schemes", "we chat"}, "--installed-schemes \"we chat\": expected URL schemes separated by commas, such as weixin,mqq"},
      {{"--clock-speed", "0.5"}, "--clock-speed \"0.5\": expected a number from 1 to 1000"},
      {{"--clock-speed", "fast"}, "--clock-speed \"fast\": expected a number from 1 to 1000"},
      {{"--clock-speed", "10x"}, "--clock-speed \"10x\": expected a number from 1 to 1000"},
      {{"--clock-speed", "inf"}, "--clock-speed \"inf\": expected a number from 1 to 1000"},
      {{"--clock-speed", " 5"}, "--clock-speed \" 5\": expected a number from 1 to 1000"},
      {{"--clock-speed", "1000.5"}, "--clock-speed \"1000.5\": expected a number from 1 to 1000"},
      {{"--clock-speed", "1e8"}, "--clock-speed \"1e8\": expected a number from 1 to 1000"},
      {{"--server", "weather"}, "--server \"weather\": expected NAME=URL"},
      {{"--server", "=http://x"}, "--server \"=http://x\": expected NAME=URL"},
      {{"--server", "api="}, "--server \"api=\": expected NAME=URL"},
      {{"--server", "my api=http://x"}, "--server \"my api=http://x\": expected NAME=URL"},
      {{"--zoom", "3", "--window"}, "--zoom \"3\": expected 1 or 2"},
      {{"--zoom", "2"}, "--zoom needs --window"},
      {{"--frame-count", "f"}, "--frame-count needs --window"},
      {{"--film", "f"}, "--film needs --window"},
      {{"--window", "--headless"}, "--headless and --window cannot be given together"},
      {{"--snapshot", "screen.jpg"}, "--snapshot \"screen.jpg\": expected a file name ending in .png"},
      {{"--snapshot", ".png"}, "--snapshot \".png\": expected a file name ending in .png"},
      {{"--snapshot", "s.png", "--window"}, "--snapshot runs headless and cannot be given with --window"},
      {{"--after", "1"}, "--after needs --snapshot"},
      {{"--snapshot", "s.png", "--after", "-1"}, "--after \"-1\": expected a number of seconds, 0 or more"},
      {{"--duration", "0"}, "--duration \"0\": expected a number of seconds above 0"},
      {{"--duration", "-3"}, "--duration \"-3\": expected a number of seconds above 0"},
      {{"--duration", "nan"}, "--duration \"nan\": expected a number of seconds above 0"},
      {{"--duration", "5s"}, "--duration \"5s\": expected a number of seconds above 0"},
      {{"--lock-at", "-1"}, "--lock-at \"-1\": expected a number of seconds, 0 or more"},
      {{"--swipes", "up,,left"}, "--swipes \"up,,left\": expected directions up, down, left or right, each maybe *N (up*20,left)"},
      {{"--swipes=up*0"}, "--swipes \"up*0\": expected directions up, down, left or right, each maybe *N (up*20,left)"},
      {{"--swipes=up*1001"}, "--swipes \"up*1001\": expected directions up, down, left or right, each maybe *N (up*20,left)"},
      {{"--swipes=sideways*2"}, "--swipes \"sideways*2\": expected directions up, down, left or right, each maybe *N (up*20,left)"},
      {{"--swipes=up*2x"}, "--swipes \"up*2x\": expected directions up, down, left or right, each maybe *N (up*20,left)"},
  };
  for (const Case& c : cases) {
    HostCommandLine line = parseHostCommandLine(c.arguments);
    // EXPECT rather than ASSERT, so that one wrong row does not hide the results of those after
    // it. front() needs no guard here, since every row has at least one argument.
    EXPECT_EQ(line.outcome, HostCommandLine::Outcome::Error) << c.arguments.front();
    EXPECT_EQ(line.error, c.error);
    EXPECT_EQ(line.exitStatus(), kHostUsageError) << c.arguments.front();
  }
}

// The parser stops at whichever comes first from the left, --help or a mistake, and this test
// fixes both orders.
TEST(HostOptions, HelpWinsOverWhatFollowsButNotOverAnEarlierError) {
  EXPECT_EQ(parseHostCommandLine({"--help"}).outcome, HostCommandLine::Outcome::Help);
  // "--bogus" would be an error if it were read; the Help outcome shows that reading ended at
  // --help, after the valid --duration.
  EXPECT_EQ(parseHostCommandLine({"--duration", "5", "--help", "--bogus"}).outcome, HostCommandLine::Outcome::Help);
  EXPECT_EQ(parseHostCommandLine({"--help"}).exitStatus(), 0);
  // The same two options the other way round: the unknown one is reached first and its error
  // stands. Asking for help later does not soften it.
  HostCommandLine late = parseHostCommandLine({"--bogus", "--help"});
  EXPECT_EQ(late.outcome, HostCommandLine::Outcome::Error);
  EXPECT_EQ(late.error, "unknown option \"--bogus\"");
}

// Looks for fragments of the help text rather than the whole of it, so the descriptions can be
// reworded freely as long as the option names, their placeholders and the key list stay.
TEST(HostOptions, UsageListsEveryOptionAndTheWindowKeys) {
  std::string usage = hostUsage();
  // A fragment must lie within one line of the usage text to be found. That is why the key list
  // stops at "N fire the next scheduled", where the text breaks the line, and goes on with
  // separate fragments for P and Q.
  for (const char* option :
       {"--help", "--home DIR", "--resources DIR", "--language", "--locale ID", "--time-zone NAME", "--device MODEL",
        "--battery SOURCE", "--sysfs-root DIR", "--proc-root DIR", "--installed-schemes LIST", "--clock-speed N", "--server NAME=URL", "--headless", "--window",
        "--zoom 1|2", "--frame-count FILE", "--film DIR", "--snapshot FILE.png", "--after SECONDS", "--duration SECONDS", "--lock-at SECONDS", "--swipes LIST", "--push FILE",
        "--push-watch FILE", "B background/foreground, F fetch window, L lock/unlock, N fire the next scheduled",
        "P snapshot", "Q quit"}) {
    // find() returns npos when the fragment is absent; the fragment is printed so that a failure
    // names what is missing.
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace platform
