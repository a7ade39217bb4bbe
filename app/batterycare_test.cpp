// Runs the built application program as a person or a script would and reads what it prints.
//
// Every run is a launch of the sanitized program, about 4.5 s of processor time, and ctest gives the
// tests of one suite 300 s in one process. At load 40 on 8 cores a run takes about five times its
// processor time, so the tests are grouped in suites of at most about 30 s of processor time each.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <csignal>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/testing/command_output.h"
#include "platform/testing/hostile_inputs.h"
#include "platform/testing/test_environment.h"

namespace {

struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

std::string inSingleQuotes(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The most one run of the program may take, in real seconds. The longest run here, the scripted
// night (11.5 s of real time at the fastest clock), used 22 s of processor time with the sanitizers
// (measured); on 8 cores loaded to 40 a process gets about a fifth of a core, so 110 s, and the bound
// is twice that. A run that overruns it is killed and fails its test.
constexpr double kRunLimitSeconds = 220;

// The launcher, when given, is a command line that starts the program (such as env).
std::string programLine(const std::vector<std::string>& arguments, const std::string& launcher) {
  std::string command = launcher + inSingleQuotes(BC_BATTERYCARE_PROGRAM);
  for (const std::string& argument : arguments) command += " " + inSingleQuotes(argument);
  return command;
}

std::string programCommand(const std::vector<std::string>& arguments, const std::string& launcher) {
  return programLine(arguments, launcher) + " 2>" + inSingleQuotes(platform::testing::homePath() + "/stderr.txt");
}

// The program started with its standard error going to the test's home; nothing (with a failure)
// when it cannot be started.
std::unique_ptr<platform::testing::RunningCommand> startProgram(const std::vector<std::string>& arguments,
                                                                const std::string& launcher = "") {
  std::unique_ptr<platform::testing::RunningCommand> running =
      platform::testing::RunningCommand::start(programCommand(arguments, launcher), kRunLimitSeconds);
  if (!running) ADD_FAILURE() << "the program could not be started";
  return running;
}

// Waits for a started program's end: its status, standard output and standard error. A run still
// going at the bound is killed and fails the test.
Finished finishProgram(platform::testing::RunningCommand& running) {
  Finished finished;
  std::optional<platform::testing::CommandOutput> output = running.finish();
  if (!output) {
    ADD_FAILURE() << "the program was still running after " << kRunLimitSeconds << " s";
    return finished;
  }
  finished.out = std::move(output->out);
  finished.status = output->status;
  finished.err = platform::files::readText(platform::testing::homePath() + "/stderr.txt").value_or("");
  return finished;
}

Finished runProgram(const std::vector<std::string>& arguments, const std::string& launcher = "") {
  std::unique_ptr<platform::testing::RunningCommand> running = startProgram(arguments, launcher);
  return running ? finishProgram(*running) : Finished{};
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// "2023-11-14T22:13:20+09:00": the shape of an ISO 8601 time with the zone's offset.
bool isTimeInTokyo(const std::string& text) {
  const std::string shape = "dddd-dd-ddTdd:dd:dd+09:00";
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    bool fits = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == shape[i];
    if (!fits) return false;
  }
  return true;
}

std::string writeFile(const std::string& name, const std::string& text) {
  std::string path = platform::testing::homePath() + "/" + name;
  EXPECT_TRUE(platform::files::writeFile(path, text));
  return path;
}

// A charge from 20 % to full at 1000 clock seconds a real second, with the screen locked soon after
// plugging in: the program prints each charging stage at its clock time (fast, continuous, trickle,
// complete), the charge-complete banner shown in the background, and leaves the charge in the
// history.
TEST(BatteryCareProgramNight, PrintsTheChargingStagesOfAScriptedNightAndKeepsTheCharge) {
  // Plugged in at 20 % after a minute, a percent each 45 s to full, then an hour on the charger.
  std::string night = "0 0.20 unplugged\n60 0.20 charging\n";
  int at = 60;
  for (int percent = 21; percent <= 100; ++percent) {
    at += 45;
    night += std::to_string(at) + " " + std::to_string(percent / 100.0) + " charging\n";
  }
  night += std::to_string(at + 60) + " 1.00 full\n" + std::to_string(at + 3660) + " 1.00 unplugged\n";
  std::string script = writeFile("night.txt", night);
  std::string home = platform::testing::homePath() + "/home";
  Finished run = runProgram({"--battery", "scripted:" + script, "--clock-speed", "1000", "--duration", "7840",
                             "--lock-at", "120", "--home", home, "--headless", "--language", "ja", "--time-zone", "Asia/Tokyo", "--device",
                             "iPhone3,1"});
  ASSERT_EQ(run.status, 0) << run.err;

  std::vector<int> stages;
  std::vector<std::string> banners;
  std::string lastTime;
  for (const std::string& line : linesOf(run.out)) {
    std::istringstream words(line);
    std::string time, what, kind;
    int stage = -2;
    words >> time >> what;
    if (what == "notification:") banners.push_back(line.substr(line.find(what) + what.size() + 1));
    words >> kind >> stage;
    if (what != "charging" || kind != "state") continue;
    EXPECT_TRUE(isTimeInTokyo(time)) << line;
    EXPECT_GE(time, lastTime) << line;
    lastTime = time;
    stages.push_back(stage);
  }
  EXPECT_EQ(stages, (std::vector<int>{0, 2, 3, 4, 5, 0})) << run.out;
  // The charge-complete alert, in Japanese: the charging tab's own, which takes the place of the
  // background task's.
  EXPECT_EQ(banners, std::vector<std::string>{"充電が完了しました。充電器を外してください。"}) << run.out;
  auto rows = platform::testing::runCommand("sqlite3 '" + home +
                                            "/Documents/history.dat' 'select startlevel, endlevel from history' 2>&1");
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->out, "0.200000002980232|1.0\n") << rows->out;
}

// The one history row of a home's history.dat: end level, unplug level, deleted, end - start.
struct HistoryRow {
  double endLevel = 0;
  double unplugLevel = -1;
  int deleted = -1;
  double seconds = 0;
};

std::optional<HistoryRow> onlyHistoryRow(const std::string& home) {
  auto rows = platform::testing::runCommand(
      "sqlite3 -separator ' ' '" + home +
      "/Documents/history.dat' 'select endlevel, unpluglevel, deleted, endtime - starttime from history' 2>&1");
  if (!rows) return std::nullopt;
  std::istringstream lines(rows->out);
  HistoryRow row;
  std::string extra;
  if (!(lines >> row.endLevel >> row.unplugLevel >> row.deleted >> row.seconds) || (lines >> extra)) {
    ADD_FAILURE() << "not one history row: " << rows->out;
    return std::nullopt;
  }
  return row;
}

// A charge that begins with the screen locked and reaches full in one level step: its record
// follows it to full while the application is away, whether the run goes on to the unplug or ends
// with the charger still in (as a killed run leaves it, with no unplug written); the next launch
// keeps that charge as the run left it, open or closed. Each way is a suite of its own: its two runs
// cost 25 s of processor time.
struct AwayCase {
  const char* duration;
  double unplugLevel;
};

class BatteryCareProgramAway : public ::testing::TestWithParam<AwayCase> {};

TEST_P(BatteryCareProgramAway, AChargeBegunInTheBackgroundIsRecordedToFull) {
  const AwayCase& c = GetParam();
  const std::string script = writeFile("away.txt", "0 0.60 unplugged\n200 0.60 charging\n3300 1.00 full\n5300 1.00 unplugged\n");
  const std::string unplugged = writeFile("unplugged.txt", "0 1.00 unplugged\n");
  const std::string home = platform::testing::homePath() + "/away";
  Finished run = runProgram({"--battery", "scripted:" + script, "--clock-speed", "1000", "--duration", c.duration,
                             "--lock-at", "100", "--home", home, "--headless"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::optional<HistoryRow> row = onlyHistoryRow(home);
  ASSERT_TRUE(row.has_value());
  EXPECT_DOUBLE_EQ(row->endLevel, 1.0);
  EXPECT_DOUBLE_EQ(row->unplugLevel, c.unplugLevel);
  EXPECT_EQ(row->deleted, 0);
  EXPECT_GT(row->seconds, 3000) << "the charge ran from 200 s to full at 3300 s";
  EXPECT_LT(row->seconds, 5200);

  Finished next = runProgram({"--battery", "scripted:" + unplugged, "--clock-speed", "1000", "--duration", "60",
                              "--home", home, "--headless"});
  ASSERT_EQ(next.status, 0) << next.err;
  std::optional<HistoryRow> kept = onlyHistoryRow(home);
  ASSERT_TRUE(kept.has_value());
  EXPECT_DOUBLE_EQ(kept->endLevel, 1.0);
  EXPECT_DOUBLE_EQ(kept->unplugLevel, c.unplugLevel) << "a row an earlier run left open is not touched again";
  EXPECT_EQ(kept->deleted, 0) << "the charge is kept, not a deleted row";
  EXPECT_DOUBLE_EQ(kept->seconds, row->seconds);
}

INSTANTIATE_TEST_SUITE_P(ToTheUnplug, BatteryCareProgramAway, ::testing::Values(AwayCase{"7000", 1.0}));
INSTANTIATE_TEST_SUITE_P(EndedOnTheCharger, BatteryCareProgramAway, ::testing::Values(AwayCase{"4000", 0.0}));

TEST(BatteryCareProgram, AnswersHelpAndBadOptionsWithTheirExitStatus) {
  std::string badScript = writeFile("bad.txt", "0 0.5 unplugged\n10 lots charging\n");
  std::string fifo = platform::testing::homePath() + "/script.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string inOut;
    std::string inErr;
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Window keys: B background/foreground", ""},
      {{"--bogus"}, 2, "", "batterycare: unknown option \"--bogus\"\n\nUsage: batterycare"},
      {{"--clock-speed", "0.5"}, 2, "", "batterycare: --clock-speed \"0.5\": expected a number from 1 to 1000"},
      {{"--battery", "scripted:" + badScript, "--duration", "1"}, 2, "", "line 2"},
      {{"--device", "Nokia3310", "--duration", "1"}, 2, "", "batterycare: --device \"Nokia3310\""},
      // A device that never ends and a FIFO that never gets a writer are refused at once.
      {{"--battery", "scripted:/dev/zero", "--duration", "1"}, 2, "", "/dev/zero cannot be read"},
      {{"--battery", "scripted:" + fifo, "--duration", "1"}, 2, "", fifo + " cannot be read"},
      {{"--clock-speed", "1e8", "--duration", "1"}, 2, "", "--clock-speed \"1e8\": expected a number from 1 to 1000"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--home", platform::testing::homePath() + "/home"});
    Finished run = runProgram(arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments.front();
    EXPECT_NE(run.out.find(c.inOut), std::string::npos) << c.arguments.front() << ": " << run.out;
    EXPECT_NE(run.err.find(c.inErr), std::string::npos) << c.arguments.front() << ": " << run.err;
    if (c.status != 0) {
      EXPECT_EQ(run.out, "") << c.arguments.front();
    }
  }
  const std::string help = runProgram({"--help"}).out;
  const std::size_t page = help.find("--page");
  ASSERT_NE(page, std::string::npos);
  EXPECT_EQ(help.find("--page", page + 1), std::string::npos) << "listed once: " << help;
}

// SIGTERM at the fastest clock is seen in real time: the run ends cleanly (status 0) rather than
// running on to its far duration. It is sent once the program has printed its first charging state,
// which comes after its handlers are in (before them the signal would end it with status 143).
TEST(BatteryCareProgram, SigtermEndsTheRunAtTheFastestClock) {
  std::unique_ptr<platform::testing::RunningCommand> running = startProgram(
      {"--clock-speed", "1000", "--duration", "1e9", "--battery", "simulated", "--home",
       platform::testing::homePath() + "/home", "--headless"});
  ASSERT_TRUE(running);
  std::optional<std::string> first = running->readLine();
  ASSERT_TRUE(first) << "no charging state within " << kRunLimitSeconds << " s";
  EXPECT_NE(first->find("charging state"), std::string::npos) << *first;
  running->signal(SIGTERM);
  Finished run = finishProgram(*running);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("SIGTERM: quitting"), std::string::npos) << run.err;
}

// Hostile user-defaults files are refused from their bytes: the launch goes on, says why, and the
// file is kept.
TEST(BatteryCareProgramLaunch, HostileUserDefaultsAreRefusedAndKept) {
  const std::pair<std::string, std::string> cases[] = {
      {platform::testing::fanOutBinaryPropertyList(24), "would expand to more than"},
      {platform::testing::deepBinaryPropertyList(200000), "nested deeper than"},
      {platform::testing::deepXmlPropertyList(175000), "nested deeper than"},
  };
  for (const auto& [bytes, reason] : cases) {
    std::string home = platform::testing::homePath() + "/home";
    platform::files::remove(home);
    std::string preferences = home + "/Library/Preferences";
    ASSERT_TRUE(platform::files::createDirectories(preferences));
    writeFile("home/Library/Preferences/user-defaults.plist", bytes);
    Finished run = runProgram({"--clock-speed", "1000", "--duration", "2", "--battery", "simulated", "--home", home,
                               "--headless"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    // Kept in place until the defaults are first written, then aside: either way, whole.
    std::string file = preferences + "/user-defaults.plist";
    EXPECT_TRUE(platform::files::readText(file) == bytes || platform::files::readText(file + ".damaged") == bytes)
        << reason;
  }
}

// What the program says of its --page, read as its output comes; the run is then ended by SIGTERM.
// A run ended by its duration would depend on how soon this machine builds the tabs: under load
// the launch alone can outlast a short run's clock.
std::string pageOutcome(const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"--clock-speed", "10", "--duration", "1e9", "--battery", "simulated",
                                        "--home", platform::testing::homePath() + "/home", "--headless"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::unique_ptr<platform::testing::RunningCommand> running =
      platform::testing::RunningCommand::start(programLine(arguments, "") + " 2>&1", kRunLimitSeconds);
  if (!running) {
    ADD_FAILURE() << "the program could not be started";
    return "";
  }
  std::string outcome;
  while (std::optional<std::string> line = running->readLine()) {
    for (const char* opening : {"[app] opened the page ", "[app] no page is named ", "[app] the page "}) {
      if (line->starts_with(opening)) outcome = line->substr(6);
    }
    if (!outcome.empty()) break;
  }
  running->signal(SIGTERM);
  std::optional<platform::testing::CommandOutput> ended = running->finish();
  if (!ended) {
    ADD_FAILURE() << "the program was still running after " << kRunLimitSeconds << " s";
  } else {
    EXPECT_EQ(ended->status, 0) << ended->out;
  }
  return outcome;
}

TEST(BatteryCareProgramLaunch, PageOptionOpensThePageOnceTheTabsExist) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--page", "history"}, "opened the page history"},
      {{"--page", "nosuchpage"}, "no page is named nosuchpage"},
      {{"--language", "en", "--page", "wallpaper"}, "the page wallpaper is not offered in this language"},
  };
  for (const auto& [options, said] : cases) EXPECT_EQ(pageOutcome(options), said);
}

// The window's SDL2 and the network's libcurl are loaded when a window opens or a request goes out:
// a headless picture run with no server set (every request refused before it leaves) maps neither,
// as the loader's own list of the files it loads shows.
TEST(BatteryCareProgram, AHeadlessRunWithoutServersLoadsNeitherTheWindowNorTheNetworkLibrary) {
  const std::string picture = platform::testing::homePath() + "/first.png";
  Finished run = runProgram({"--battery", "simulated", "--home", platform::testing::homePath() + "/home", "--snapshot",
                             picture, "--after", "0"},
                            "env LD_DEBUG=files ");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(platform::files::exists(picture));
  EXPECT_NE(run.err.find("file=libcairo"), std::string::npos) << "the loader's list is missing";
  EXPECT_EQ(run.err.find("libSDL2"), std::string::npos);
  EXPECT_EQ(run.err.find("libcurl"), std::string::npos);
}

// A relative picture path is taken from the folder the program was started in, as a person typing
// it in a shell means it.
TEST(BatteryCareProgram, ARelativeSnapshotPathIsWrittenInTheFolderItWasStartedIn) {
  const std::string folder = platform::testing::homePath() + "/started here";
  ASSERT_TRUE(platform::files::createDirectories(folder));
  Finished run = runProgram({"--battery", "simulated", "--home", platform::testing::homePath() + "/home", "--snapshot",
                             "rel.png", "--after", "0"},
                            "env -C " + inSingleQuotes(folder) + " ");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::optional<std::string> picture = platform::files::readText(folder + "/rel.png");
  ASSERT_TRUE(picture) << run.err;
  EXPECT_EQ(picture->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
