/*
 * Checks that property lists survive a round trip in both the XML and the binary form, that the
 * writer refuses values the format cannot hold, and that damaged or oversized input reads as nil.
 * Many cases stay in memory, pairing serializePropertyList with readPropertyListData; the others
 * go through files in the test's home folder, where paths, permissions and log messages matter
 * too. One sample holding many kinds of value feeds the round-trip, damage and file cases.
 * Python's plistlib serves as an independent reader and writer, so a mistake that our own two
 * halves share would still show.
 */
#include "platform/foundation/property_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/testing/command_output.h"
#include "platform/testing/hostile_inputs.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string homeFile(const std::string& name) { return platform::testing::homePath() + "/" + name; }

// A file that cannot be read gives the same empty text as an empty file.
std::string readPlistBytes(const std::string& path) { return files::readText(path).value_or(""); }

// Runs a Python script in the test's home and gives what it printed.
std::string runPython(const std::string& script) {
  // The script stays in the home folder after the run, so a test that compares that folder's exact
  // contents must not also run Python.
  std::string path = homeFile("script.py");
  files::writeFile(path, script);
  // Changing folder first lets the scripts open files by bare name. Sending stderr into the output
  // means a Python traceback turns up in the caller's failed comparison. The single quotes hold
  // only while the home path contains none itself.
  std::string command = "cd '" + platform::testing::homePath() + "' && python3 '" + path + "' 2>&1";
  return testing::runCommand(command).value_or(testing::CommandOutput()).out;
}

// What plistlib reads from a file, as sorted JSON with dates in ISO form and data in hex.
std::string plistlibReading(const std::string& name) {
  // json calls shown only for objects it cannot print itself, here dates and bytes; another
  // unknown type raises and so fails the comparison. Sorted keys make the text independent of the
  // order in the file, and ensure_ascii=False leaves non-Latin text as it is. The name lands
  // inside a Python literal in single quotes, so it must not contain one.
  return runPython(
      "import plistlib, json, datetime\n"
      "def shown(o):\n"
      "    if isinstance(o, datetime.datetime): return o.isoformat()\n"
      "    if isinstance(o, bytes): return 'hex:' + o.hex()\n"
      "    raise TypeError(o)\n"
      "with open('" + name + "', 'rb') as f:\n"
      "    print(json.dumps(plistlib.load(f), sort_keys=True, ensure_ascii=False, default=shown))\n");
}

// The entries sit at the edges of their kinds: both ends of the 64-bit range, empty text, data and
// containers, a fraction with no exact binary form, markup that XML must escape, and an emoji that
// takes two UTF-16 units. The date is a whole second because the XML form drops fractions.
// PlistlibReadsWhatWeWrite spells out these same entries as JSON, so a change here needs one
// there.
Value everyKind() {
  return Value::dictionary({
      {"flag", true},
      {"off", false},
      {"zero", 0},
      {"negative", -5},
      {"largest", INT64_MAX},
      {"smallest", INT64_MIN},
      {"tenth", 0.1},
      {"huge", -2.5e300},
      {"empty text", ""},
      {"text", "安卓 & <x> \xF0\x9F\x98\x80"},
      {"date", Value(Date{721692800})},
      {"bytes", Value(Data{0x00, 0xff, 0x10})},
      {"no bytes", Value(Data{})},
      {"list", Value::array({1, "two", Value::array({}), Value(Dictionary{})})},
      {"nested", Value::dictionary({{"inner", Value::dictionary({{"k", 2.5}})}})},
  });
}

// Walks a and looks up each counterpart in b, so extra entries in b go unnoticed; the callers
// compare with == as well. A scalar has no items and ends the recursion. The ASSERT leaves only
// the current call, which stops the descent below a mismatch while its siblings are still checked.
void expectSameKinds(const Value& a, const Value& b) {
  ASSERT_EQ(a.kind(), b.kind()) << a.description();
  for (const auto& [key, item] : a.dictionaryItems()) expectSameKinds(item, b[key]);
  for (std::size_t i = 0; i < a.arrayItems().size(); ++i) expectSameKinds(a[i], b[i]);
}

TEST(PropertyListTest, EveryKindRoundTripsInBothForms) {
  for (PropertyListFormat format : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
    std::string error;
    std::optional<std::string> bytes = serializePropertyList(everyKind(), format, &error);
    ASSERT_TRUE(bytes.has_value()) << error;
    Value back = readPropertyListData(*bytes);
    EXPECT_EQ(back, everyKind()) << back.description();
    // Checked apart from equality so that a value coming back as another kind, such as true as the
    // number 1, is reported with the place where it differs.
    expectSameKinds(everyKind(), back);
  }
}

// The XML form drops the fraction toward 2001.
TEST(PropertyListTest, DatesKeepMicrosecondsInBinaryAndWholeSecondsInXML) {
  const double cases[] = {700000000.123456, -4.75, 1.5, -1000000.25};
  for (double when : cases) {
    Value list = Value::array({Value(Date{when})});
    Value binary = readPropertyListData(*serializePropertyList(list, PropertyListFormat::Binary));
    // Near 700000000 neighbouring doubles lie about 1.2e-7 apart, so a tolerance of one
    // microsecond leaves room for rounding yet still catches a lost sixth decimal.
    EXPECT_NEAR(binary[0].date().sinceReferenceDate, when, 1e-6) << when;
    Value xml = readPropertyListData(*serializePropertyList(list, PropertyListFormat::XML));
    // std::trunc goes toward zero, so -4.75 must read back as -4, where rounding down would give
    // -5. Whole seconds of this size are exact in a double, which allows an exact comparison.
    EXPECT_EQ(xml[0].date().sinceReferenceDate, std::trunc(when)) << when;
  }
}

TEST(PropertyListTest, WriteRefusesWhatAPropertyListCannotHold) {
  struct Case {
    Value value;
    const char* message;
  };
  Value deep = Value::array({});
  // Each turn wraps the list once more. With the root at level 0, the innermost array ends at
  // level kPropertyListMaximumDepth + 1, one past the limit.
  for (int i = 0; i < kPropertyListMaximumDepth + 1; ++i) deep = Value(Array{deep});
  // The messages are matched as parts of the full error. Where a path is given, it names keys and
  // array indexes from the root, so /list/1 is the second item under the key "list" and / is the
  // root itself. The key with a NUL needs its explicit length of 3, or the literal would end after
  // "a". The bytes ed a0 80 would encode the surrogate U+D800, which UTF-8 does not allow.
  const Case cases[] = {
      {Value::null(), "cannot hold the null placeholder (at /)"},
      {Value::dictionary({{"list", Value::array({1, Value::null()})}}), "null placeholder (at /list/1)"},
      {Value::dictionary({{"o", Value(std::make_shared<ValueObject>())}}), "cannot hold an object (at /o)"},
      {Value(Array{Value()}), "cannot hold nil (at /0)"},
      {Value::dictionary({{"when", Value(Date{3e9})}}), "date lies too far from 2001 (at /when)"},
      {Value::dictionary({{"t", "\xff"}}), "text is not UTF-8 or holds a NUL (at /t)"},
      {Value::dictionary({{std::string("a\0b", 3), 1}}), "key is not UTF-8 or holds a NUL"},
      {Value::array({std::string("\xed\xa0\x80")}), "text is not UTF-8"},
      {deep, "nesting is too deep"},
  };
  for (const Case& c : cases) {
    for (PropertyListFormat format : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
      std::string error;
      // Both forms must refuse with the same message, so a value cannot be saved in one form and
      // rejected in the other.
      EXPECT_FALSE(serializePropertyList(c.value, format, &error).has_value()) << c.message;
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}

// A file may hold texts the writer refuses (ill-formed UTF-8); they read as U+FFFD so that what was
// read can be saved again instead of failing every later save.
TEST(PropertyListTest, IllFormedTextReadsAsReplacementCharactersAndWritesBack) {
  // The byte e2 opens a three-byte sequence, but the "i" after it does not continue it, so that
  // one byte alone becomes U+FFFD and "index" survives. The second entry is well formed and must
  // come through untouched.
  const std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                           "<key>lan\xe2index</key><string>\xe7</string><key>ok</key><string>好</string></dict></plist>";
  const Value read = readPropertyListData(file);
  ASSERT_TRUE(read.isDictionary());
  EXPECT_EQ(read["lan\xef\xbf\xbdindex"].stringValue(), "\xef\xbf\xbd");
  EXPECT_EQ(read["ok"].stringValue(), "好");
  std::string error;
  const std::optional<std::string> written = serializePropertyList(read, PropertyListFormat::XML, &error);
  ASSERT_TRUE(written) << error;
  // Reading the written form again must change nothing more: a replacement character is ordinary
  // text by now.
  EXPECT_EQ(readPropertyListData(*written), read);
}

TEST(PropertyListTest, DamagedInputGivesNil) {
  std::string binary = *serializePropertyList(everyKind(), PropertyListFormat::Binary);
  std::string xml = *serializePropertyList(everyKind(), PropertyListFormat::XML);
  // A binary list ends in a trailer that says where its tables are, so losing even the last byte
  // must make it unreadable. The loop stops before the full length, which would read.
  for (std::size_t length = 0; length < binary.size(); ++length) {
    EXPECT_TRUE(readPropertyListData(std::string_view(binary).substr(0, length)).isNil()) << length;
  }
  // Cut inside the root element; past it the whole list has been read.
  for (std::size_t length : {std::size_t{0}, xml.size() / 4, xml.size() / 2, xml.rfind("</dict>")}) {
    // The last of these lengths ends right before the root's own closing tag, because rfind passes
    // over the closing tags of the nested dictionaries.
    EXPECT_TRUE(readPropertyListData(std::string_view(xml).substr(0, length)).isNil()) << length;
  }
  // The tags are balanced, so only the depth can be the reason for refusing this list.
  std::string deep = "<plist version=\"1.0\">";
  for (int i = 0; i < 100000; ++i) deep += "<array>";
  for (int i = 0; i < 100000; ++i) deep += "</array>";
  deep += "</plist>";
  // A UTF-16 key holding U+0000 (written with U+0001, then patched).
  std::string nulKey = *serializePropertyList(Value::dictionary({{"\xc3\xa9\x01", 1}}), PropertyListFormat::Binary);
  // The writer refuses keys with a NUL, so the bytes are patched afterwards. The é makes the key
  // UTF-16, where U+0001 is stored as 00 01. The replacement has the same length and leaves the
  // offsets in the file valid. The explicit lengths of 4 are needed because the literals contain
  // zero bytes.
  nulKey.replace(nulKey.find(std::string("\x00\xe9\x00\x01", 4)), 4, std::string("\x00\xe9\x00\x00", 4));
  const std::string garbage[] = {
      nulKey,
      "hello",
      "{\"json\": 1}",
      "<plist><dict><key>a</key><foo/></dict></plist>",
      "<plist><array><string>a</array></plist>",
      "<html><body>not found</body></html>",
      "bplist00",
      "bplist00" + std::string(64, 'x'),
      deep,
  };
  for (const std::string& bytes : garbage) {
    EXPECT_TRUE(readPropertyListData(bytes).isNil()) << bytes.substr(0, 40);
  }
}

TEST(PropertyListTest, RandomDamageNeverCrashes) {
  std::string binary = *serializePropertyList(everyKind(), PropertyListFormat::Binary);
  // The seed is fixed and the standard defines the sequence of mt19937, so a round that fails will
  // fail again on the next run.
  std::mt19937 random(12345);
  int readable = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = binary;
    for (int flips = 0; flips < 3; ++flips) {
      // A position can be drawn twice, or a byte replaced by itself, so a round changes at most
      // three bytes and possibly none.
      damaged[random() % damaged.size()] = static_cast<char>(random());
    }
    Value v = readPropertyListData(damaged);
    if (!v.isNil()) ++readable;
  }
  // Some damage lands in texts or data and leaves a readable list; most must be caught.
  EXPECT_LT(readable, 2000);
}

// Lists that would take minutes and gigabytes to expand, or overflow the stack, are refused from
// their bytes alone; lists right at the limits still read.
TEST(PropertyListTest, HostileListsAreRefusedBeforeTheyAreBuilt) {
  struct Case {
    std::string bytes;
    const char* reason;  // empty: the list reads
  };
  // Every array in the fan-out refers twice to the next, so n levels expand to 2^(n+1) - 1 values:
  // 16 gives 131071, below the limit of 250000, while 22 gives 8388607. The depth cases sit on
  // both sides of their limit: with the root at level 0, kPropertyListMaximumDepth + 1 still reads
  // and one more is refused.
  const Case cases[] = {
      {testing::fanOutBinaryPropertyList(22), "expand to more than 250000 values"},
      {testing::fanOutBinaryPropertyList(40), "expand to more than 250000 values"},
      {testing::fanOutBinaryPropertyList(16), ""},
      {testing::deepBinaryPropertyList(200000), "nested deeper than 512 levels"},
      {testing::deepBinaryPropertyList(kPropertyListMaximumDepth + 2), "nested deeper than 512 levels"},
      {testing::deepBinaryPropertyList(kPropertyListMaximumDepth + 1), ""},
      {testing::deepXmlPropertyList(200000), "nested deeper than 512 levels"},
      {testing::deepXmlPropertyList(kPropertyListMaximumDepth + 2), "nested deeper than 512 levels"},
      {testing::deepXmlPropertyList(kPropertyListMaximumDepth + 1), ""},
      {testing::selfHoldingBinaryPropertyList(), "holds itself"},
  };
  std::string path = homeFile("hostile.plist");
  for (const Case& c : cases) {
    ASSERT_TRUE(files::writeFile(path, c.bytes));
    // A new capture for each case keeps a message logged for an earlier one from satisfying the
    // checks below.
    LogCapture capture;
    Value read = readPropertyList(path);
    // An empty reason marks a list that must read. Refused lists are tried both from the file,
    // where the log must name the path and the reason, and straight from memory.
    if (*c.reason) {
      EXPECT_TRUE(read.isNil()) << c.reason;
      EXPECT_TRUE(capture.contains(std::string("refusing ") + path + ": ")) << c.reason;
      EXPECT_TRUE(capture.contains(c.reason)) << c.reason;
      EXPECT_TRUE(readPropertyListData(c.bytes).isNil()) << c.reason;
    } else {
      EXPECT_TRUE(read.isArray()) << c.bytes.size();
    }
  }
  // A fan-out within the limit reads in full: every reference becomes its own copy.
  Value fanned = readPropertyListData(testing::fanOutBinaryPropertyList(3));
  Value leaf = Value::array({});
  // Each turn puts two copies of the previous value into a new array. Three turns give 1 + 2 + 4 +
  // 8 = 15 arrays, the full expansion of the fan-out above.
  for (int level = 0; level < 3; ++level) leaf = Value::array({leaf, leaf});
  EXPECT_EQ(fanned, leaf);
}

TEST(PropertyListTest, ExpectedRootKindIsChecked) {
  std::string array = *serializePropertyList(Value::array({1}), PropertyListFormat::XML);
  std::string dictionary = *serializePropertyList(Value::dictionary({{"a", 1}}), PropertyListFormat::Binary);
  std::string scalar = *serializePropertyList(Value("just text"), PropertyListFormat::XML);
  EXPECT_TRUE(readPropertyListData(array, PropertyListRoot::Array).isArray());
  EXPECT_TRUE(readPropertyListData(array, PropertyListRoot::Dictionary).isNil());
  EXPECT_TRUE(readPropertyListData(dictionary, PropertyListRoot::Dictionary).isDictionary());
  EXPECT_TRUE(readPropertyListData(dictionary, PropertyListRoot::Array).isNil());
  // With no root kind asked for, a bare text is a valid list; asking for a dictionary turns the
  // same bytes into nil.
  EXPECT_EQ(readPropertyListData(scalar), Value("just text"));
  EXPECT_TRUE(readPropertyListData(scalar, PropertyListRoot::Dictionary).isNil());
}

TEST(PropertyListTest, ReadsFilesAndGivesNilForMissingOnes) {
  std::string path = homeFile("list.plist");
  ASSERT_TRUE(writePropertyList(everyKind(), path));
  EXPECT_EQ(readPropertyList(path, PropertyListRoot::Dictionary), everyKind());
  EXPECT_TRUE(readPropertyList(homeFile("missing.plist")).isNil());
  EXPECT_TRUE(readPropertyList(platform::testing::homePath()).isNil());
  // Opening a FIFO for reading normally waits until a writer appears, so a reader that did not
  // guard against it would hang here rather than fail.
  ASSERT_EQ(mkfifo(homeFile("fifo.plist").c_str(), 0600), 0);
  EXPECT_TRUE(readPropertyList(homeFile("fifo.plist")).isNil()) << "a FIFO neither blocks nor reads";
  // This device never reaches an end, so a reader that waits for one would keep growing its
  // buffer.
  EXPECT_TRUE(readPropertyList("/dev/zero").isNil());
}

TEST(PropertyListTest, FailedWriteLeavesTheOldFileWhole) {
  std::string path = homeFile("keep.plist");
  ASSERT_TRUE(writePropertyList(Value::dictionary({{"version", 1}}), path));
  // Taken after the successful write; the later comparisons with these bytes show that the failed
  // writes did not touch the file.
  std::string before = readPlistBytes(path);

  std::string error;
  EXPECT_FALSE(writePropertyList(Value::dictionary({{"bad", Value::null()}}), path, &error));
  EXPECT_NE(error.find("null placeholder"), std::string::npos);
  EXPECT_EQ(readPlistBytes(path), before);

  // A path under a file, and a path that is a folder, cannot be written.
  error.clear();
  // The parent in this path is a regular file, so no file can be created below it.
  EXPECT_FALSE(writePropertyList(Value::array({}), path + "/inner.plist", &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  fs::create_directory(homeFile("folder.plist"));
  error.clear();
  EXPECT_FALSE(writePropertyList(Value::array({}), homeFile("folder.plist"), &error));
  EXPECT_FALSE(error.empty());

  if (geteuid() != 0) {  // the superuser writes into read-only folders anyway
    fs::create_directory(homeFile("locked"));
    ASSERT_TRUE(writePropertyList(Value::array({1}), homeFile("locked/a.plist")));
    // Without write permission on the folder, no file can be created, renamed or removed in it,
    // while the mode of a.plist itself is unchanged. The write must fail and the old list must
    // still read.
    fs::permissions(homeFile("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(writePropertyList(Value::array({2}), homeFile("locked/a.plist")));
    EXPECT_EQ(readPropertyList(homeFile("locked/a.plist")), Value::array({1}));
    // Write permission has to return, or the folder's contents could not be deleted later.
    fs::permissions(homeFile("locked"), fs::perms::owner_all);
  }

  EXPECT_EQ(readPlistBytes(path), before);
  // No temporary file is left behind by the failed writes.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(platform::testing::homePath())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {"folder.plist", "keep.plist"};
  if (geteuid() != 0) expected.insert(expected.begin() + 1, "locked");
  EXPECT_EQ(names, expected);
}

TEST(PropertyListTest, PlistlibReadsWhatWeWrite) {
  // One text serves both forms, with keys in sorted order. The date is 721692800 seconds after the
  // start of 2001, which is 1700000000 in Unix time and so 22:13:20 UTC on 14 November 2023. The
  // closing newline comes from Python's print.
  const std::string expected =
      "{\"bytes\": \"hex:00ff10\", \"date\": \"2023-11-14T22:13:20\", \"empty text\": \"\", \"flag\": true, "
      "\"huge\": -2.5e+300, \"largest\": 9223372036854775807, \"list\": [1, \"two\", [], {}], "
      "\"negative\": -5, \"nested\": {\"inner\": {\"k\": 2.5}}, \"no bytes\": \"hex:\", \"off\": false, "
      "\"smallest\": -9223372036854775808, \"tenth\": 0.1, \"text\": \"安卓 & <x> \xF0\x9F\x98\x80\", "
      "\"zero\": 0}\n";
  ASSERT_TRUE(writePropertyList(everyKind(), homeFile("ours.plist")));
  EXPECT_EQ(plistlibReading("ours.plist"), expected);
  // The null skips the error text to reach the format argument. plistlib tells the two forms apart
  // by their content, not by the file's extension.
  ASSERT_TRUE(writePropertyList(everyKind(), homeFile("ours.bplist"), nullptr, PropertyListFormat::Binary));
  EXPECT_EQ(plistlibReading("ours.bplist"), expected);
}

TEST(PropertyListTest, ReadsWhatPlistlibWrites) {
  std::string printed = runPython(
      "import plistlib, datetime\n"
      "value = {'count': 42, 'negative': -7, 'big': 2**40, 'ratio': 0.25, 'on': True, 'name': '电池',\n"
      "         'when': datetime.datetime(2023, 11, 14, 22, 13, 20), 'raw': b'\\x01\\x02',\n"
      "         'items': [1, 'a', {'deep': [False]}]}\n"
      "for name, fmt in (('py.bplist', plistlib.FMT_BINARY), ('py.plist', plistlib.FMT_XML)):\n"
      "    with open(name, 'wb') as f:\n"
      "        plistlib.dump(value, f, fmt=fmt)\n"
      "print('written')\n");
  // The word is printed last and must be the whole output, so a traceback or a missing Python
  // stops the test here and not at a confusing comparison later.
  ASSERT_EQ(printed, "written\n");
  Value expected = Value::dictionary({
      {"count", 42},
      {"negative", -7},
      {"big", 1099511627776LL},
      {"ratio", 0.25},
      {"on", true},
      {"name", "电池"},
      {"when", Value(Date{721692800})},
      {"raw", Value(Data{1, 2})},
      {"items", Value::array({1, "a", Value::dictionary({{"deep", Value::array({false})}})})},
  });
  // Both files hold the same value, so one expectation covers them. The kinds are compared too, as
  // in the round trip of our own lists.
  for (const char* name : {"py.bplist", "py.plist"}) {
    Value read = readPropertyList(homeFile(name), PropertyListRoot::Dictionary);
    EXPECT_EQ(read, expected) << name << ": " << read.description();
    expectSameKinds(expected, read);
  }
}

}  // namespace
}  // namespace platform
