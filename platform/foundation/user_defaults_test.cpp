/*
 * Exercises the settings store from outside: typed reads, the fallback layer, delayed and
 * immediate writes, refused values, damaged files, failed writes, notices and concurrent writers.
 * A typical test changes a store, turns the main run loop or synchronizes, then opens a second
 * UserDefaults on the same path, whose answers must come from the file and not from the first
 * store's memory. Tests that need a damaged file or a blocked folder put it in place before they
 * build their own store. The order of change, run loop turn and check matters, since a scheduled
 * write waits for that turn.
 */
#include "platform/foundation/user_defaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/command_output.h"
#include "platform/testing/hostile_inputs.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

std::string preferencesFile() { return Sandbox::current().preferencesPath() + "/user-defaults.plist"; }

// The marker makes a file that cannot be read differ from an empty one when bytes are compared.
std::string readBytes(const std::string& path) { return files::readText(path).value_or("<missing>"); }

// The store read after every static of the program is gone (see the test below); null elsewhere.
UserDefaults* readAfterTheStatics = nullptr;

// Runs after the program's static destructors, as the never joined network thread may.
__attribute__((destructor)) void readTheStoreAfterTheStatics() {
  // The pointer is null unless the death test's child set it, so other runs pass straight through.
  // _Exit ends the process at once with a code other than 0; calling exit again this late would be
  // undefined.
  if (readAfterTheStatics && readAfterTheStatics->stringForKey("kept") != "yes") std::_Exit(2);
}

// A new transfer on the network thread looks up the store while the program ends; the store must
// still stand once the statics are gone.
TEST(UserDefaultsTest, TheStandardStoreOutlivesTheProgramsStatics) {
  // The threadsafe style starts the test binary afresh for the child instead of going on from a
  // fork of a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pointer is set in the child alone. exit(0) runs the static destructors and then the check
  // above, so the code stays 0 only if the store still answers "yes".
  EXPECT_EXIT(
      {
        readAfterTheStatics = &UserDefaults::standard();
        readAfterTheStatics->setObject(Value("yes"), "kept");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(UserDefaultsTest, TypedReadsFollowThePhonesRules) {
  // One row gives a stored value and what each typed read must make of it. " -7.5" shows the text
  // rules together: the blank and the sign are skipped, the integer read stops at the point (-7),
  // the number read goes on (-7.5), and the 7 makes it true. Kinds that are neither number nor
  // text read as false, 0 and no text.
  struct Case {
    Value stored;
    bool asBool;
    std::int64_t asInteger;
    double asDouble;
    std::optional<std::string> asString;
  } cases[] = {
      {"YES", true, 0, 0, "YES"},
      {"true", true, 0, 0, "true"},
      {"1", true, 1, 1, "1"},
      {"NO", false, 0, 0, "NO"},
      {"42abc", true, 42, 42, "42abc"},
      {" -7.5", true, -7, -7.5, " -7.5"},
      {"", false, 0, 0, ""},
      {3.7, true, 3, 3.7, "3.7"},
      {0, false, 0, 0, "0"},
      {-12, true, -12, -12, "-12"},
      {true, true, 1, 1, "1"},
      {Value(Date{5}), false, 0, 0, std::nullopt},
      {Value::array({1}), false, 0, 0, std::nullopt},
      {Value::dictionary({{"a", 1}}), false, 0, 0, std::nullopt},
      {Value(Data{1}), false, 0, 0, std::nullopt},
  };
  UserDefaults& defaults = UserDefaults::standard();
  for (const Case& c : cases) {
    // Each row overwrites the same key, so a refused store has to stop the test: the reads below
    // would otherwise see the row before.
    ASSERT_TRUE(defaults.setObject(c.stored, "key"));
    EXPECT_EQ(defaults.boolForKey("key"), c.asBool) << c.stored.description();
    EXPECT_EQ(defaults.integerForKey("key"), c.asInteger) << c.stored.description();
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("key"), c.asDouble) << c.stored.description();
    EXPECT_FLOAT_EQ(defaults.floatForKey("key"), static_cast<float>(c.asDouble)) << c.stored.description();
    EXPECT_EQ(defaults.stringForKey("key"), c.asString) << c.stored.description();
  }
}

TEST(UserDefaultsTest, AbsentIsDistinguishableAndKindsAreChecked) {
  UserDefaults& defaults = UserDefaults::standard();
  EXPECT_TRUE(defaults.objectForKey("missing").isNil());
  EXPECT_FALSE(defaults.stringForKey("missing").has_value());
  // false and 0 are also what a stored false or 0 gives; only the nil object and the empty
  // optional above tell that the key is absent.
  EXPECT_FALSE(defaults.boolForKey("missing"));
  EXPECT_EQ(defaults.integerForKey("missing"), 0);

  defaults.setObject(Value::array({"zh-Hans", "en"}), "AppleLanguages");
  defaults.setObject(Value::dictionary({{"a", 1}}), "settings");
  defaults.setObject(Value(Date{721692800}), "refreshed");
  EXPECT_EQ(defaults.arrayForKey("AppleLanguages"), Value::array({"zh-Hans", "en"}));
  // A value of another kind reads as nil and is not converted.
  EXPECT_TRUE(defaults.arrayForKey("settings").isNil());
  EXPECT_EQ(defaults.dictionaryForKey("settings")["a"], Value(1));
  EXPECT_TRUE(defaults.dictionaryForKey("AppleLanguages").isNil());
  EXPECT_EQ(defaults.dateForKey("refreshed"), Date{721692800});
  EXPECT_FALSE(defaults.dateForKey("settings").has_value());

  // Storing nil takes the same effect as removeObjectForKey, and the reloaded store below shows
  // that the removal reached the file.
  defaults.setObject(Value(), "settings");
  EXPECT_TRUE(defaults.objectForKey("settings").isNil());
  defaults.removeObjectForKey("refreshed");
  EXPECT_TRUE(defaults.objectForKey("refreshed").isNil());
  ASSERT_TRUE(defaults.synchronize());
  // A temporary store on the same path reads the file for itself.
  EXPECT_EQ(UserDefaults(defaults.path()).objectForKey("AppleLanguages"), Value::array({"zh-Hans", "en"}));
  EXPECT_TRUE(UserDefaults(defaults.path()).objectForKey("settings").isNil());
}

TEST(UserDefaultsTest, RegisteredDefaultsAreAFallbackThatIsNeverWritten) {
  UserDefaults& defaults = UserDefaults::standard();
  defaults.registerDefaults({{"volume", 5}, {"theme", "dark"}});
  // Registering again replaces 5 by 7 for "volume" and leaves "theme" registered.
  defaults.registerDefaults({{"volume", 7}});
  EXPECT_EQ(defaults.integerForKey("volume"), 7);
  defaults.setInteger(9, "volume");
  EXPECT_EQ(defaults.integerForKey("volume"), 9);
  // Removing the stored 9 uncovers the registered 7 again; it does not make the key absent.
  defaults.removeObjectForKey("volume");
  EXPECT_EQ(defaults.integerForKey("volume"), 7);
  // A stored value gives synchronize something to write, so the reload below has a file to look
  // into.
  defaults.setBool(true, "written");
  ASSERT_TRUE(defaults.synchronize());

  // The new store has no registrations of its own, so a "theme" or "volume" found here could only
  // have come from the file.
  UserDefaults reloaded(defaults.path());
  EXPECT_TRUE(reloaded.boolForKey("written"));
  EXPECT_TRUE(reloaded.objectForKey("theme").isNil());
  EXPECT_TRUE(reloaded.objectForKey("volume").isNil());
}

TEST(UserDefaultsTest, ChangesAreWrittenOnTheNextTurnAndReadByPlistlib) {
  UserDefaults& defaults = UserDefaults::standard();
  EXPECT_EQ(defaults.path(), preferencesFile());
  defaults.setBool(true, "flag");
  // The lowest 64-bit integer must come through without a detour over double or a lost sign.
  defaults.setInteger(INT64_MIN, "big");
  // 0.5 and 2.25 are exact in binary, so the printed digits do not depend on float or double
  // rounding.
  defaults.setFloat(0.5f, "half");
  defaults.setDouble(2.25, "ratio");
  defaults.setObject("电池", "name");
  defaults.setObject(Value(Date{721692800}), "when");
  defaults.setObject(Value::array({"en"}), "AppleLanguages");
  // Seven changes are pending, yet no file may appear before the run loop turns.
  EXPECT_FALSE(files::exists(preferencesFile()));
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(files::exists(preferencesFile()));

  // Python's plistlib serves as an independent reader of the format. The date is turned into text
  // because json cannot print a datetime; sorted keys and unescaped characters give one fixed line
  // to compare with.
  std::string script = "import plistlib, json\n"
                       "with open('" + preferencesFile() + "', 'rb') as f:\n"
                       "    d = plistlib.load(f)\n"
                       "d['when'] = d['when'].isoformat()\n"
                       "print(json.dumps(d, sort_keys=True, ensure_ascii=False))\n";
  std::string scriptPath = platform::testing::homePath() + "/read.py";
  ASSERT_TRUE(files::writeFile(scriptPath, script));
  // Errors of the script are sent to the same output, so they show up in the failed comparison.
  std::string printed =
      testing::runCommand("python3 '" + scriptPath + "' 2>&1").value_or(testing::CommandOutput()).out;
  // The date was stored as 721692800 seconds from the start of 2001; with the 978307200 seconds
  // from 1970 to 2001 that is 1700000000, or 2023-11-14 22:13:20 UTC.
  EXPECT_EQ(printed,
            "{\"AppleLanguages\": [\"en\"], \"big\": -9223372036854775808, \"flag\": true, \"half\": 0.5, "
            "\"name\": \"电池\", \"ratio\": 2.25, \"when\": \"2023-11-14T22:13:20\"}\n");
}

// A launch sets several keys to what they already hold; the file is then left alone. A value that
// is equal but stored differently (true against 1) is still a change.
TEST(UserDefaultsTest, TheSameValueStoredAgainLeavesTheFileAlone) {
  UserDefaults& defaults = UserDefaults::standard();
  defaults.setInteger(0, "keyCountFocusTap");
  defaults.setObject(Value::dictionary({{"a", Value::array({1, "b"})}}), "nested");
  RunLoop::main().runUntilIdle();
  // With the file gone, any later write shows itself by bringing the file back.
  ASSERT_TRUE(files::remove(preferencesFile()));
  int notices = 0;
  // Declared after the counter, the observation goes away first, so its callback cannot outlive
  // the counter it refers to.
  ScopedObservation observation = NotificationCenter::defaultCenter().observe(
      kUserDefaultsDidChangeNotification, nullptr, [&](const Notification&) { ++notices; });
  defaults.setInteger(0, "keyCountFocusTap");
  defaults.setObject(Value::dictionary({{"a", Value::array({1, "b"})}}), "nested");
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(files::exists(preferencesFile()));
  EXPECT_EQ(notices, 2) << "each store is still announced";
  // false equals 0 under Value's ==, so this change is seen only by a comparison that also looks
  // at the kind.
  defaults.setBool(false, "keyCountFocusTap");
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(files::exists(preferencesFile()));
  Value stored = readPropertyList(preferencesFile(), PropertyListRoot::Dictionary);
  EXPECT_TRUE(stored["keyCountFocusTap"].isBool());
}

TEST(UserDefaultsTest, StoreThatGoesAwayWritesWhatIsPending) {
  std::string path = platform::testing::homePath() + "/short-lived.plist";
  {
    // The inner block ends before the run loop has turned, so the pending value can reach the file
    // only through the destructor.
    UserDefaults shortLived(path);
    shortLived.setObject("pending", "key");
  }
  RunLoop::main().runUntilIdle();  // the write it had scheduled finds nothing to do
  EXPECT_EQ(UserDefaults(path).stringForKey("key"), "pending");
}

TEST(UserDefaultsTest, ValuesAPropertyListCannotHoldAreRefused) {
  UserDefaults& defaults = UserDefaults::standard();
  defaults.setObject("kept", "key");
  // Writes "kept" first, so that there are file bytes to compare after the refusals.
  ASSERT_TRUE(defaults.synchronize());
  std::string before = readBytes(defaults.path());
  LogCapture capture;
  EXPECT_FALSE(defaults.setObject(Value::null(), "key"));
  // One item that does not fit refuses the whole array, the valid 1 included.
  EXPECT_FALSE(defaults.setObject(Value::array({1, std::make_shared<ValueObject>()}), "key"));
  EXPECT_EQ(defaults.objectForKey("key"), Value("kept"));
  EXPECT_EQ(readBytes(defaults.path()), before);
  EXPECT_TRUE(capture.contains("refusing the value for \"key\""));
}

// Each damaged file, hostile ones included, is kept under a name of its own: an older damaged copy
// is never replaced by a newer one.
TEST(UserDefaultsTest, DamagedFileIsKeptUntilTheFirstWriteThenMovedAside) {
  // The third entry is a well-formed property list, but its root is an array where the store needs
  // a dictionary. The last three come from helpers that build very wide or very deep input.
  const std::string damaged[] = {
      "garbage that is no property list",
      serializePropertyList(Value::dictionary({{"a", 1}}), PropertyListFormat::Binary)->substr(0, 20),
      *serializePropertyList(Value::array({1, 2}), PropertyListFormat::XML),
      testing::fanOutBinaryPropertyList(24),
      testing::deepBinaryPropertyList(200000),
      testing::deepXmlPropertyList(175000),
  };
  std::string path = preferencesFile();
  std::vector<std::string> keptAs;
  for (const std::string& bytes : damaged) {
    ASSERT_TRUE(files::writeFile(path, bytes));
    // The capture has to stand before the store is built, as the message comes while the file is
    // loaded.
    LogCapture capture;
    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.objectForKey("a").isNil());
    EXPECT_TRUE(capture.contains("cannot be read; starting empty"));
    // With nothing pending, synchronize succeeds and must not touch the damaged file.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(readBytes(path), bytes);

    defaults.setInteger(3, "fresh");
    // The change is in memory only; the damaged bytes stay in place until the loop turns.
    EXPECT_EQ(readBytes(path), bytes);
    RunLoop::main().runUntilIdle();
    // The list's size before the push gives the suffix: the first round expects ".damaged", the
    // second ".damaged.1", the sixth ".damaged.5".
    keptAs.push_back(path + (keptAs.empty() ? ".damaged" : ".damaged." + std::to_string(keptAs.size())));
    EXPECT_TRUE(capture.contains("is kept as " + keptAs.back()));
    EXPECT_EQ(UserDefaults(path).integerForKey("fresh"), 3);
  }
  // Compared only after the last round, so an older copy overwritten by a later one would be
  // found.
  for (std::size_t i = 0; i < keptAs.size(); ++i) EXPECT_EQ(readBytes(keptAs[i]), damaged[i]) << keptAs[i];
}

TEST(UserDefaultsTest, FailedWriteKeepsTheValueAndSynchronizeRetries) {
  std::string folder = platform::testing::homePath() + "/prefs";
  // A plain file holding the folder's name makes every write below that path fail.
  ASSERT_TRUE(files::writeFile(folder, "a file where the folder should be"));
  UserDefaults defaults(folder + "/user-defaults.plist");
  LogCapture capture;
  defaults.setObject("value", "key");
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(defaults.stringForKey("key"), "value");
  EXPECT_TRUE(capture.contains("cannot write"));
  // The change is still pending, so this tries the write again and reports the failure.
  EXPECT_FALSE(defaults.synchronize());

  ASSERT_TRUE(files::remove(folder));
  ASSERT_TRUE(files::createDirectories(folder));
  // No new change was made; success here means the failed write was remembered.
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_EQ(UserDefaults(defaults.path()).stringForKey("key"), "value");
}

TEST(UserDefaultsTest, ChangesPostANotice) {
  UserDefaults& defaults = UserDefaults::standard();
  std::vector<const void*> senders;
  int observer = 0;
  // The address of a local variable identifies the observer, so that removeObserver can find it.
  NotificationCenter::defaultCenter().addObserver(&observer, kUserDefaultsDidChangeNotification, nullptr,
                                                  [&](const Notification& n) { senders.push_back(n.object); });
  defaults.setBool(true, "a");
  defaults.removeObjectForKey("a");
  // Neither the removal of an absent key nor a refused value changes anything, so just the two
  // calls above may post.
  defaults.removeObjectForKey("never there");
  defaults.setObject(Value::null(), "refused");
  // The callback refers to a local vector and must be taken off before the test returns.
  NotificationCenter::defaultCenter().removeObserver(&observer);
  EXPECT_EQ(senders, (std::vector<const void*>{&defaults, &defaults}));
}

TEST(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  UserDefaults& defaults = UserDefaults::standard();
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    // t is copied because the loop goes on changing it while the thread runs. Each thread has its
    // own 25 keys, for example "k3-24" with 324, so a wrong value means a lost or mixed-up write.
    writers.emplace_back([&defaults, t] {
      for (int i = 0; i < 25; ++i) {
        std::string key = "k" + std::to_string(t) + "-" + std::to_string(i);
        defaults.setInteger(t * 100 + i, key);
        EXPECT_EQ(defaults.integerForKey(key), t * 100 + i);
      }
    });
  }
  // All writers must be done before the loop turns, or the reload could miss late changes.
  for (std::thread& writer : writers) writer.join();
  RunLoop::main().runUntilIdle();
  UserDefaults reloaded(defaults.path());
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 25; ++i) {
      EXPECT_EQ(reloaded.integerForKey("k" + std::to_string(t) + "-" + std::to_string(i)), t * 100 + i);
    }
  }
}

}  // namespace
}  // namespace platform
