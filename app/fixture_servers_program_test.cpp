// The application program against the fixture server it starts with --servers: the launch's
// requests reach it (read from its request log and record file), and under the faults mode a
// scripted charge runs through, the program answers SIGTERM, and nothing it stored is damaged or
// replaced by a faulty answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/property_list.h"
#include "platform/graphics/image.h"
#include "platform/testing/command_output.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/test_environment.h"

namespace {

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::vector<std::string> linesIn(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

struct LoggedRequest {
  std::string server, method, path;
  std::string status;
};

// The request log's lines: "time server method path status bytes [fault=...]".
std::vector<LoggedRequest> requestsIn(const std::string& log) {
  std::vector<LoggedRequest> requests;
  for (const std::string& line : linesIn(log)) {
    std::istringstream words(line);
    std::string time;
    LoggedRequest request;
    words >> time >> request.server >> request.method >> request.path >> request.status;
    request.path = request.path.substr(0, request.path.find('?'));
    requests.push_back(request);
  }
  return requests;
}

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// The most one run of the program may take, in real seconds. The longest run here, the charge
// under faulty answers (two hours of its clock at the fastest speed, 7.5 s of real time), used 29 s
// of processor time with the sanitizers (measured, its test's checks included); on 8 cores loaded
// to 40 a process gets about a fifth of a core, so 145 s, and the bound is half as much again. A run
// that overruns it is killed and fails its test before ctest's 300 s for the suite.
constexpr double kRunLimitSeconds = 220;

// When a run is ended by SIGTERM: a condition on the lines of the program's output, given each
// line as it comes.
struct Stop {
  std::string awaited;  // what the condition waits for, for the failure
  std::function<bool(const std::string& line)> seenEnough;
};

// Once the pattern has been shown on `count` lines.
Stop afterLines(const std::string& pattern, int count) {
  auto shown = std::make_shared<int>(0);
  return {"\"" + pattern + "\" printed " + std::to_string(count) + " times", [=](const std::string& line) {
            if (line.find(pattern) != std::string::npos) ++*shown;
            return *shown >= count;
          }};
}

// Runs the program, with a stop condition until it holds and then SIGTERM. With errorsInOutput its
// standard error comes within its output (the condition sees both; `err` stays empty).
ProgramRun runProgram(const std::vector<std::string>& arguments, const std::optional<Stop>& stop = std::nullopt,
                      bool errorsInOutput = false) {
  const std::string home = platform::testing::homePath();
  std::string command = quoted(BC_BATTERYCARE_PROGRAM);
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command += errorsInOutput ? std::string(" 2>&1") : " 2>" + quoted(home + "/err.txt");
  ProgramRun run;
  std::unique_ptr<platform::testing::RunningCommand> running =
      platform::testing::RunningCommand::start(command, kRunLimitSeconds);
  if (!running) {
    ADD_FAILURE() << "the program could not be started";
    return run;
  }
  std::string seen;
  while (stop) {
    std::optional<std::string> line = running->readLine();
    if (!line) {
      ADD_FAILURE() << "not seen within " << kRunLimitSeconds << " s: " << stop->awaited;
      break;
    }
    seen += *line + "\n";
    if (stop->seenEnough(*line)) break;
  }
  if (stop) running->signal(SIGTERM);
  std::optional<platform::testing::CommandOutput> output = running->finish();
  if (output) {
    run.status = output->status;
    run.out = seen + output->out;
  } else {
    ADD_FAILURE() << "the program was still running after " << kRunLimitSeconds << " s";
    run.out = seen;
  }
  if (!errorsInOutput) run.err = platform::files::readText(home + "/err.txt").value_or("");
  return run;
}

std::vector<platform::Value> recordsIn(const std::string& path) {
  std::vector<platform::Value> records;
  for (const std::string& line : linesIn(platform::files::readText(path).value_or(""))) {
    records.push_back(platform::parseJSON(line));
  }
  return records;
}

// The launch's requests are waited for, not a stretch of the clock: at the fastest clock each
// answer's real time is a thousand times as much clock time, so under load a run of a set duration
// could end before the last of them.
TEST(FixtureServersProgram, TheLaunchRequestsEachReachTheFixtureServer) {
  const std::string home = platform::testing::homePath();
  const std::string log = home + "/requests.log";
  const std::string received = home + "/received.jsonl";
  const std::vector<std::string> expected = {"config GET /corvane/options/t/remoteconfig.php",
                                             "config GET /corvane/options/t/remoteproconfig.php",
                                             "config GET /corvane/options/t/newversion.plist",
                                             "config GET /corvane/options/t/versions.php",
                                             "config GET /corvane/options/t/app.php",
                                             "config GET /corvane/options/t/launchcfg.php",
                                             "config GET /launch/campaign-en@2x.png",
                                             "stat GET /start/",
                                             "stat POST /data/"};
  auto notYetServed = std::make_shared<std::set<std::string>>(expected.begin(), expected.end());
  const Stop everyLaunchRequestServed{"the launch's requests", [notYetServed](const std::string& line) {
                                        const std::string logged = "[fixtures] ";
                                        if (!line.starts_with(logged)) return false;
                                        for (const LoggedRequest& request : requestsIn(line.substr(logged.size()))) {
                                          notYetServed->erase(request.server + " " + request.method + " " + request.path);
                                        }
                                        return notYetServed->empty();
                                      }};
  ProgramRun run = runProgram({"--servers", "fixtures,log=" + log + ",record=" + received, "--clock-speed", "1000",
                               "--duration", "1e9", "--battery", "simulated", "--home", home + "/app", "--headless",
                               "--device", "iPhone5,2"},
                              everyLaunchRequestServed, true);
  ASSERT_EQ(run.status, 0) << run.out;
  std::map<std::string, std::string> statusByPath;
  for (const LoggedRequest& request : requestsIn(platform::files::readText(log).value_or(""))) {
    statusByPath[request.server + " " + request.method + " " + request.path] = request.status;
  }
  for (const std::string& request : expected) {
    EXPECT_EQ(statusByPath[request], "200") << request << "\n" << platform::files::readText(log).value_or("");
  }
  // The statistics upload, decoded by the server from the encrypted, compressed packet.
  std::vector<std::string> uploaded;
  for (const platform::Value& record : recordsIn(received)) {
    if (record["server"].stringValue() != "stat") continue;
    EXPECT_TRUE(record["error"].isNil()) << record["error"].stringValue();
    for (const platform::Value& line : record["lines"].arrayItems()) uploaded.push_back(line.stringValue());
  }
  ASSERT_FALSE(uploaded.empty()) << platform::files::readText(received).value_or("");
  std::string all;
  for (const std::string& line : uploaded) all += line + "\n";
  EXPECT_NE(all.find("actionname=ios_battery_func_enter_times&"), std::string::npos) << all;
  EXPECT_NE(all.find("&page=view.state&"), std::string::npos) << all;
}

// Every file under the folder that does not read back whole (property lists through Python's
// plistlib, SQLite databases through the sqlite3 shell), and every file that holds a faulty
// answer's words; one line each.
std::string damagedOrFaultyFiles(const std::string& folder) {
  const std::string script = R"(
import os, plistlib, subprocess, sys
markers = [b'unexpected', b'maintenance', b'Internal Server Error', b'oversized answer']
for root, _, names in os.walk(sys.argv[1]):
    for name in names:
        path = os.path.join(root, name)
        # SQLite's journal files go when the check below closes the database.
        if name.endswith('-wal') or name.endswith('-shm'): continue
        data = open(path, 'rb').read()
        if data.startswith(b'bplist') or data.startswith(b'<?xml'):
            try: plistlib.loads(data)
            except Exception as error: print('damaged', path, error)
        if data.startswith(b'SQLite format 3'):
            check = subprocess.run(['sqlite3', path, 'PRAGMA integrity_check'], capture_output=True, text=True)
            if check.stdout.strip() != 'ok': print('damaged', path, check.stdout, check.stderr)
        for marker in markers:
            if marker in data: print('faulty', path, marker)
# The stored configurations, when there, hold the good answers.
documents = os.path.join(sys.argv[1], 'Documents')
realtime = os.path.join(documents, 'realtime_remote_cfg.cfg')
if os.path.exists(realtime) and plistlib.load(open(realtime, 'rb')) != {'i.b.c': 0, 'i.b.r': 0, 'i.s.j': 0}:
    print('replaced', realtime)
launch = os.path.join(documents, '.LaunchingCfg')
current = plistlib.load(open(launch, 'rb')).get('c.c') if os.path.exists(launch) else None
if current is not None and (current.get('t') != '2026-01-01 00:00:00' or current.get('k.d') != 3650 or
                            not current['p'][0].endswith('/config/launch/campaign-en@2x.png')):
    print('replaced', launch)
)";
  const std::string scriptPath = platform::testing::homePath() + "/check_stores.py";
  EXPECT_TRUE(platform::files::writeFile(scriptPath, script));
  auto output = platform::testing::runCommand("python3 " + quoted(scriptPath) + " " + quoted(folder) + " 2>&1");
  return output ? output->out : "the check did not run";
}

// A suite of its own: its run alone is half of what ctest allows a suite at load 40 (see above).
// Two simulated hours at the fastest clock with half of all answers faulty: a charge from 20 % to
// full with the screen locked, then unplugged. The program prints every charging stage, quits on
// SIGTERM, and every store it wrote reads back whole, none holding a faulty answer.
TEST(FixtureServersProgramFaults, AChargeUnderHalfFaultyAnswersKeepsEveryStoreWhole) {
  const std::string home = platform::testing::homePath();
  std::string night = "0 0.20 unplugged\n60 0.20 charging\n";
  int at = 60;
  for (int percent = 21; percent <= 100; ++percent) {
    at += 40;
    night += std::to_string(at) + " " + std::to_string(percent / 100.0) + " charging\n";
  }
  night += std::to_string(at + 60) + " 1.00 full\n" + std::to_string(at + 3660) + " 1.00 unplugged\n";
  ASSERT_TRUE(platform::files::writeFile(home + "/night.txt", night));
  const std::string app = home + "/app";
  const std::string log = home + "/requests.log";
  ProgramRun run = runProgram({"--servers", "fixtures,faults=0.5,seed=5,slow=3,log=" + log, "--request-timeout", "1",
                               "--battery", "scripted:" + home + "/night.txt", "--clock-speed", "1000", "--duration",
                               "1e9", "--lock-at", "120", "--home", app, "--headless"},
                              afterLines("charging state 0", 2));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("SIGTERM: quitting"), std::string::npos) << run.err;

  std::vector<int> stages;
  for (const std::string& line : linesIn(run.out)) {
    std::istringstream words(line);
    std::string time, what, kind;
    int stage = -2;
    words >> time >> what >> kind >> stage;
    if (what == "charging" && kind == "state") stages.push_back(stage);
  }
  EXPECT_EQ(stages, (std::vector<int>{0, 2, 3, 4, 5, 0})) << run.out;

  // The faults were served: the log names several kinds.
  const std::string requests = platform::files::readText(log).value_or("");
  int faulty = 0;
  for (const std::string& line : linesIn(requests)) faulty += line.find(" fault=") != std::string::npos ? 1 : 0;
  EXPECT_GE(faulty, 3) << requests;
  // The background care's charge report went out once the screen locked (with this seed the
  // switches that allow it were answered, and so was the report).
  bool reported = false;
  for (const LoggedRequest& request : requestsIn(requests)) {
    reported = reported || (request.path == "/rpc/ios/active" && request.status == "200");
  }
  EXPECT_TRUE(reported) << requests;

  for (const char* store : {"/Documents/history.dat", "/Documents/cvnapp.context", "/Documents/.messagescfg.plist",
                            "/Documents/v5_cache/ios_battery_user_activity", "/Library/Preferences/user-defaults.plist"}) {
    EXPECT_TRUE(platform::files::exists(app + store)) << store;
  }
  EXPECT_EQ(damagedOrFaultyFiles(app), "");
}

// The longest run of rows, in one pixel column of the picture, that are clearly blue (as the ad
// page's background is, even under the dimming of an alert).
int longestBlueRun(const platform::Image& picture, int column) {
  const platform::PixelBuffer pixels = picture.pixels();
  int longest = 0;
  int run = 0;
  for (int row = 0; row < pixels.height; ++row) {
    const std::uint8_t* pixel = &pixels.bytes[static_cast<std::size_t>(row * pixels.stride + column * 4)];
    const int blue = pixel[0], green = pixel[1], red = pixel[2];
    run = blue > red + 100 && blue > green + 50 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The home tab's ad strip of one language, on one screen.
struct AdStripCase {
  const char* language;
  const char* device;  // the 3.5-inch iPhone 4 or the 4-inch iPhone 5
  const char* height;
};

class FixtureServersProgramAdStrip : public ::testing::TestWithParam<AdStripCase> {};

// A returning user's home tab, in each language on both screens: the configuration says "the
// maker's web ad", the strip's page is asked of the fixture server (the web engine's proxy in a
// picture run) and loads, and the picture shows the strip: the page's blue, 40 points high. The
// push-message list's items are in the message store as push messages. The picture is taken 50 s
// in: at rest the ad page is asked for 6 s after the launch, while at load 31 the launch's own
// requests went on to 16 s and the ad page was not yet asked for at 25 s. Each run is a suite of
// its own, as each takes those 50 s of real time. The pictures go to
// gallery/home_ad_strip_<height>_<language>.png.
TEST_P(FixtureServersProgramAdStrip, TheHomeTabsAdStripAsksTheFixtureServerForItsPageAndShowsIt) {
  const AdStripCase& screen = GetParam();
  const std::string home = platform::testing::homePath();
  const std::string app = home + "/app";
  ASSERT_TRUE(platform::files::createDirectories(app + "/Library/Preferences"));
  ASSERT_TRUE(platform::writePropertyList(
      platform::Value::dictionary({{"intro_51_foreign_15", true}, {"user_accepted_eula", true}}),
      app + "/Library/Preferences/user-defaults.plist"));
  const std::string log = home + "/requests.log";
  const std::string picture = platform::testing::galleryPicturePath(std::string("home_ad_strip_") + screen.height +
                                                                    "_" + screen.language + ".png");
  ProgramRun run = runProgram({"--servers", "fixtures,log=" + log, "--snapshot", picture, "--after", "50",
                               "--battery", "simulated", "--home", app, "--headless", "--language", screen.language,
                               "--device", screen.device});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("the ad page did not load"), std::string::npos) << run.err;
  std::vector<std::string> adPages;
  for (const LoggedRequest& request : requestsIn(platform::files::readText(log).value_or(""))) {
    if (request.server == "config" && request.path == "/corvane/ad.php") adPages.push_back(request.status);
  }
  EXPECT_EQ(adPages, std::vector<std::string>{"200"}) << platform::files::readText(log).value_or("");
  std::shared_ptr<platform::Image> shown = platform::Image::fromFile(picture);
  ASSERT_TRUE(shown) << run.err;
  // Two pixels a point; the page's left edge, clear of its text and of the close button.
  EXPECT_EQ(longestBlueRun(*shown, 4), 80);
  // The same launch took the push-message list's items into the message store.
  int pushMessages = 0;
  const platform::Value stored = platform::readPropertyList(app + "/Documents/.messagescfg.plist");
  for (const platform::Value& message : stored.arrayItems()) {
    pushMessages += message["type"].integerValue() == 400 ? 1 : 0;
  }
  EXPECT_GT(pushMessages, 0);
}

std::string adStripCaseName(const ::testing::TestParamInfo<AdStripCase>& info) {
  return std::string("height") + info.param.height;
}

INSTANTIATE_TEST_SUITE_P(Chinese480, FixtureServersProgramAdStrip,
                         ::testing::Values(AdStripCase{"zh-Hans", "iPhone3,1", "480"}), adStripCaseName);
INSTANTIATE_TEST_SUITE_P(Chinese568, FixtureServersProgramAdStrip,
                         ::testing::Values(AdStripCase{"zh-Hans", "iPhone5,2", "568"}), adStripCaseName);
INSTANTIATE_TEST_SUITE_P(English480, FixtureServersProgramAdStrip,
                         ::testing::Values(AdStripCase{"en", "iPhone3,1", "480"}), adStripCaseName);
INSTANTIATE_TEST_SUITE_P(English568, FixtureServersProgramAdStrip,
                         ::testing::Values(AdStripCase{"en", "iPhone5,2", "568"}), adStripCaseName);
INSTANTIATE_TEST_SUITE_P(Japanese480, FixtureServersProgramAdStrip,
                         ::testing::Values(AdStripCase{"ja", "iPhone3,1", "480"}), adStripCaseName);
INSTANTIATE_TEST_SUITE_P(Japanese568, FixtureServersProgramAdStrip,
                         ::testing::Values(AdStripCase{"ja", "iPhone5,2", "568"}), adStripCaseName);

}  // namespace
