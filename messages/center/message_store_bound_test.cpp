// The message store under long server lists: a list is stored in one pass and written once, the
// file keeps one bound that its reader accepts (the oldest server messages go first, the user's own
// messages stay), and a file that cannot be read whole gives the messages that read.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "messages/center/message_center_helper.h"
#include "messages/center/message_store_file.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "messages/center/push_message_data_source.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/property_list_bounds.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/relaunch.h"
#include "platform/testing/settle.h"

using platform::Value;

namespace {

constexpr const char* kStoreWriteFailure = "cannot write the message store";

// A server item of the push list: titles in `languages` languages, stamped `stamp`.
Value boundPushItem(int stamp, int languages) {
  platform::Dictionary titles{{"default", Value("Title " + std::to_string(stamp))}};
  for (int i = 0; i < languages; ++i) {
    titles["l" + std::to_string(1000 + i)] = Value("Title " + std::to_string(stamp) + " in language " + std::to_string(i));
  }
  return Value::dictionary({{"t.s", Value(stamp)}, {"t", Value(std::move(titles))}, {"s", Value(3)}});
}

platform::Array boundPushList(int first, int count, int languages) {
  platform::Array items;
  for (int stamp = first; stamp < first + count; ++stamp) items.push_back(boundPushItem(stamp, languages));
  return items;
}

// The store as the producers fill it from the feed's list.
void takePushList(const platform::Array& items) {
  MessageCenterHelper::sharedSingleton();
  pushMessageDataSource::sharedSingleton()._doUpdateWithUpdateInfo(items);
}

int countBoundLogLines(const platform::LogCapture& log, const std::string& fragment) {
  int count = 0;
  for (const std::string& line : log.lines()) count += line.find(fragment) != std::string::npos ? 1 : 0;
  return count;
}

int storedOfType(int type) {
  int count = 0;
  for (const Value& message : MessagesManage::sharedSingleton().messages()) count += MessagesItem::type(message) == type;
  return count;
}

void writeBoundStoreBytes(const std::string& bytes) {
  platform::files::createDirectories(platform::Sandbox::current().documentsPath());
  ASSERT_TRUE(platform::files::writeFile(MessagesManage::filePath(), bytes));
}

// The user's own messages: a charge reminder, a weather warning and a new-medals message.
void addOwnMessages() {
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.updateChargeMsg(true);
  store.updateWeatherRainMsg(Value::dictionary({{"city", Value("Oslo")}}));
  store.updateHasNewMedalsMsg({});
}

}  // namespace

// --- One pass, one write ----------------------------------------------------------------------------

TEST(MessageStorePushList, AListIsStoredInOnePassAndWrittenOnce) {
  // Every write fails while a folder stands at the store's name, and says so once a write.
  ASSERT_TRUE(platform::files::createDirectories(MessagesManage::filePath()));
  platform::LogCapture log;
  takePushList(boundPushList(1, 60, 2));
  EXPECT_EQ(storedOfType(MessageType::Push), 60);
  EXPECT_EQ(MessagesItem::title(MessagesManage::sharedSingleton().messages().front()), "Title 60")
      << "the list's last item is the newest message";
  EXPECT_EQ(countBoundLogLines(log, kStoreWriteFailure), 1) << "one write for the whole list";

  ASSERT_TRUE(platform::files::remove(MessagesManage::filePath()));
  takePushList(boundPushList(61, 5, 2));
  ASSERT_TRUE(platform::testing::settle());
  platform::testing::relaunchProcess();
  EXPECT_EQ(storedOfType(MessageType::Push), 65);
}

// A server text the property list cannot hold (JSON's null) must not stop every later write.
TEST(MessageStorePushList, AnItemThePropertyListCannotHoldIsNotStoredAndWritesGoOn) {
  platform::Array items = boundPushList(1, 3, 1);
  items[1].set("t", Value::dictionary({{"en", Value(platform::Null{})}}));
  platform::LogCapture log;
  takePushList(items);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(log.contains(kStoreWriteFailure));
  platform::testing::relaunchProcess();
  EXPECT_EQ(storedOfType(MessageType::Push), 2);
}

// --- The bound ----------------------------------------------------------------------------------------

// More values than the property-list reader takes in one list (130 messages of about 2,000): before,
// the next launch refused the file and started empty.
TEST(MessageStoreBound, AStoreOfMoreValuesThanOneListHoldsReadsBackWhole) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  addOwnMessages();
  for (const Value& item : boundPushList(1, 130, 500)) {
    store.addMessage(Value::dictionary({{"type", Value(400)}, {"titles", item["t"]}, {"contents", item["t"]}}));
  }
  platform::RunLoop::main().advanceBy(MessagesManage::kSaveDelaySeconds);
  ASSERT_TRUE(platform::testing::settle());
  const std::vector<Value> before = store.messages();

  platform::testing::relaunchProcess();
  MessagesManage::sharedSingleton();
  ASSERT_TRUE(platform::testing::settle()) << "a long file is read on a worker";
  EXPECT_EQ(MessagesManage::sharedSingleton().messages().size(), 133u);
  EXPECT_TRUE(MessagesManage::sharedSingleton().messages() == before);
}

TEST(MessageStoreBound, PastTheBoundTheOldestServerMessagesGoAndTheUsersOwnStay) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  // 30 server messages of about 1.47 MB of base64 each: 22 fit the file's 32 MiB with the user's
  // own messages, which come among the oldest.
  const Value megabyte(platform::Data(1 << 20, 0x5a));
  std::optional<MessagesManage::ChangeBatch> oneWrite(std::in_place, store);
  for (int i = 0; i < 30; ++i) {
    if (i == 2) addOwnMessages();
    store.addMessage(Value::dictionary({{"type", Value(400)}, {"n", Value(i)}, {"info", megabyte}}));
    store.save();
  }
  oneWrite.reset();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_LE(*platform::files::fileSize(MessagesManage::filePath()), message_store::kMaximumFileBytes);

  platform::testing::relaunchProcess();
  MessagesManage& again = MessagesManage::sharedSingleton();
  ASSERT_TRUE(platform::testing::settle()) << "a long file is read on a worker";
  EXPECT_EQ(storedOfType(MessageType::Charge) + storedOfType(MessageType::WeatherRain) +
                storedOfType(MessageType::NewMedals), 3);
  ASSERT_EQ(storedOfType(MessageType::Push), 22);
  EXPECT_EQ(again.messages().front()["n"], Value(29)) << "the newest stay";
  EXPECT_EQ(again.findMsgsWithType(MessageType::Push, 0).arrayItems().back()["n"], Value(8));
}

// The file's measure: its bytes never below what the writer writes, its values exactly what the
// reader counts (two elements for <plist> and <array>).
TEST(MessageStoreBound, AMessagesMeasureBoundsItsBytesAndCountsItsValuesExactly) {
  Value nested = Value("deep");
  for (int i = 0; i < 20; ++i) nested = Value::array({nested, Value(i)});
  const Value messages[] = {
      Value::dictionary({{"type", Value(400)}}),
      Value::dictionary({{"t&<>\"'", Value("a&b<c>d\"e'f")}, {"empty", Value("")}, {"list", Value(platform::Array{})}}),
      Value::dictionary({{"n", Value(-9223372036854775807LL)}, {"r", Value(-1.2345678901234567e-308)},
                         {"d", Value(platform::Date{-1e9})}, {"b", Value(false)}}),
      Value::dictionary({{"data", Value(platform::Data(1000, 7))}, {"deep", nested}}),
      Value("a message that is no dictionary"),
      Value::dictionary({{"多语言", Value("新的充电小贴士")}}),
  };
  for (const Value& message : messages) {
    SCOPED_TRACE(message.description());
    const message_store::MessageCost cost = message_store::measureMessage(message);
    std::string error;
    const std::optional<std::string> bytes = message_store::fileBytes({message}, &error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_LE(bytes->size(), message_store::fileFrameBytes() + cost.bytes);
    EXPECT_EQ(platform::propertyListBoundsProblem(*bytes, cost.values + 2, 600), "");
    EXPECT_NE(platform::propertyListBoundsProblem(*bytes, cost.values + 1, 600), "");
  }
}

TEST(MessageStoreBound, MessagesTheFileCannotHoldAreDroppedWhateverTheirKind) {
  Value tooDeep = Value(1);
  for (int i = 0; i < message_store::kMaximumMessageHeight; ++i) tooDeep = Value::array({tooDeep});
  Value deepest = Value(1);
  for (int i = 0; i < message_store::kMaximumMessageHeight - 1; ++i) deepest = Value::array({deepest});
  platform::Array messages = {
      Value::dictionary({{"type", Value(1)}, {"info", Value::array({tooDeep})}}),
      Value::dictionary({{"type", Value(1)}, {"info", deepest}}),
      Value::dictionary({{"type", Value(8)}, {"info", Value(platform::Null{})}}),
      Value::dictionary({{"type", Value(16)}, {"date", Value(platform::Date{1e12})}}),
      Value::dictionary({{"type", Value(2)}, {"text", Value(std::string("a\0b", 3))}}),
      Value::dictionary({{"type", Value(3)}}),
  };
  EXPECT_EQ(message_store::keepWithinBound(messages).dropped, 4u);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["info"], deepest);
  std::string error;
  EXPECT_TRUE(message_store::fileBytes(messages, &error)) << error;
}

// The store's own XML writer gives the platform's writer's bytes, so the file reads back as before;
// what the platform's writer refuses it refuses too.
TEST(MessageStoreBound, TheFileIsWhatThePlatformsWriterWritesOrRefuses) {
  auto nested = [](Value value, int levels) {
    for (int i = 0; i < levels; ++i) value = Value::array({value});
    return value;
  };
  const platform::Data bytes = {0, 7, 14, 21, 255, 128, 3, 99, 64, 1};
  platform::Data hundred(100);
  for (std::size_t i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<std::uint8_t>(i * 7);
  const double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  const platform::Array writable = {
      Value::dictionary({{"type", Value(400)},
                         {"titles", Value::dictionary({{"en", Value("a&b<c>d\"e'f\tg\r\nh \xC3\xA9 \xE5\x86\xAC")},
                                                       {"k&<>", Value("")}})},
                         {"new", Value(true)},
                         {"old", Value(false)},
                         {"id", Value(static_cast<std::uint64_t>(787654321123456ull))},
                         {"date", Value(platform::Date{800000000.123456})}}),
      Value::array({Value(-1), Value(std::numeric_limits<std::int64_t>::min()),
                    Value(std::numeric_limits<std::int64_t>::max()), Value(0)}),
      Value::array({Value(0.1), Value(3.0), Value(1e300), Value(-0.0), Value(kNaN), Value(kInf), Value(-kInf),
                    Value(1.0 / 3), Value(-2.5e-300)}),
      Value::array({Value(platform::Date{-800000000.5}), Value(platform::Date{0}), Value(platform::Date{0.9999996}),
                    Value(platform::Date{-0.9999996})}),
      Value::array({Value(platform::Data{}), Value(platform::Data{1}), Value(platform::Data{1, 2}), Value(bytes),
                    nested(Value(hundred), 3), nested(Value(hundred), 10)}),
      Value::dictionary({{"empty", Value::dictionary({})}, {"none", Value::array({})}}),
      Value::array({}),
  };
  EXPECT_EQ(message_store::fileBytes(writable, nullptr),
            platform::serializePropertyList(Value(writable), platform::PropertyListFormat::XML));
  EXPECT_EQ(message_store::fileBytes({}, nullptr),
            platform::serializePropertyList(Value(platform::Array{}), platform::PropertyListFormat::XML));

  const Value refused[] = {Value(),
                           Value(platform::Null{}),
                           Value(std::string("bad \xFF text")),
                           Value(std::string("nul\0inside", 10)),
                           Value(platform::Date{1e12}),
                           nested(Value(1), platform::kPropertyListMaximumDepth + 1)};
  for (const Value& value : refused) {
    SCOPED_TRACE(testing::PrintToString(static_cast<int>(value.kind())));
    const platform::Array list = {Value::dictionary({{"type", Value(400)}, {"info", value}})};
    std::string error;
    EXPECT_FALSE(message_store::fileBytes(list, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::serializePropertyList(Value(list), platform::PropertyListFormat::XML));
  }
}

// --- Reading what can be read -----------------------------------------------------------------------

TEST(MessageStoreReading, AFileThatCannotBeReadWholeGivesTheMessagesThatRead) {
  const std::string one = "<dict><key>type</key><integer>1</integer><key>subType</key><integer>1</integer></dict>";
  const std::string two = "<dict><key>type</key><integer>16</integer><key>count</key><integer>2</integer></dict>";
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
  struct Case {
    std::string bytes;
    std::size_t read;
  };
  const Case cases[] = {
      {head + one + "\n" + two + "\n<dict><key>type</key><integer>8</in", 2},  // cut short
      {head + one + "<dict><key>a</key><wrong/></dict><!-- a note <dict> -->" + two + "</array></plist>", 2},
      {head + one + "<string>stray</string><wrong>x</wrong>" + two + "</array></plist>", 3},
      {head + "<array/><dict><key>type</key><integer>2</integer></dict></plist>", 2},  // no </array>
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].bytes);
    writeBoundStoreBytes(cases[i].bytes);
    platform::LogCapture log;
    MessagesManage& store = MessagesManage::sharedSingleton();
    ASSERT_EQ(store.messages().size(), cases[i].read);
    const std::string aside = MessagesManage::filePath() + ".damaged" + (i == 0 ? "" : "." + std::to_string(i));
    EXPECT_EQ(platform::files::readText(aside), cases[i].bytes) << "kept as it was";
    EXPECT_EQ(countBoundLogLines(log, "kept as " + aside), 1);
    ASSERT_TRUE(platform::testing::settle());
    const std::vector<Value> read = store.messages();
    platform::testing::relaunchProcess();
    EXPECT_TRUE(MessagesManage::sharedSingleton().messages() == read) << "what was read is the store now";
    ASSERT_TRUE(platform::files::remove(MessagesManage::filePath()));
    platform::testing::relaunchProcess();
  }
}

TEST(MessageStoreReading, SoundFilesReadWholeInEitherFormAndStayInPlace) {
  const platform::Array list = {Value::dictionary({{"type", Value(2)}}), Value::dictionary({{"type", Value(14)}})};
  for (platform::PropertyListFormat format : {platform::PropertyListFormat::XML, platform::PropertyListFormat::Binary}) {
    platform::files::createDirectories(platform::Sandbox::current().documentsPath());
    ASSERT_TRUE(platform::writePropertyList(Value(list), MessagesManage::filePath(), nullptr, format));
    platform::LogCapture log;
    EXPECT_TRUE(MessagesManage::sharedSingleton().messages() == list);
    EXPECT_FALSE(log.contains("message store"));
    EXPECT_FALSE(platform::files::exists(MessagesManage::filePath() + ".damaged"));
    platform::testing::relaunchProcess();
  }
}

// --- The writer -----------------------------------------------------------------------------------------

// Lists given while a long write is under way: before, each was queued and written whole in turn (a
// 1,000-item store's changes held the program's end for its writes, each of 13 MB).
TEST(MessageStoreWriter, ListsGivenDuringAWriteGiveOneMoreWriteOfTheNewestAndNoneTwice) {
  std::mutex mutex;
  std::condition_variable gate;
  bool open = false;
  bool failNext = false;
  std::vector<std::size_t> written;  // the size of each list written, in order
  MessageStoreWriter writer([&](const std::string&, const platform::Array& messages, const message_store::GoOn&) {
    std::unique_lock lock(mutex);
    gate.wait(lock, [&open] { return open; });
    written.push_back(messages.size());
    return !std::exchange(failNext, false);
  });
  constexpr std::size_t kLong = MessageStoreWriter::kWriteAtOnceBytes + 1;
  platform::Array messages;
  for (int type = 1; type <= 20; ++type) {
    messages.push_back(Value::dictionary({{"type", Value(type)}}));
    EXPECT_TRUE(writer.write("/store", messages, kLong));
  }
  EXPECT_TRUE(writer.write("/store", messages, kLong)) << "the same list again";
  {
    std::lock_guard lock(mutex);
    open = true;
  }
  gate.notify_all();
  ASSERT_TRUE(platform::testing::settle());
  // Nothing runs on the writer's queue now: the lists given below are written at once, here.
  ASSERT_FALSE(written.empty());
  EXPECT_LE(written.size(), 2u) << "the write under way, then the newest list";
  EXPECT_EQ(written.back(), 20u);

  written.clear();
  EXPECT_TRUE(writer.write("/store", messages, 10)) << "the list written last";
  EXPECT_TRUE(written.empty());
  messages.push_back(Value::dictionary({{"type", Value(21)}}));
  failNext = true;
  EXPECT_FALSE(writer.write("/store", messages, 10));
  EXPECT_TRUE(writer.write("/store", messages, 10)) << "a list whose write failed is tried again";
  EXPECT_EQ(written, (std::vector<std::size_t>{21, 21}));
}

// The program's end during a long write: before, it waited for the whole write (and for a list given
// meanwhile), each over a second for a 1,000-item store, so SIGTERM was answered seconds late.
TEST(MessageStoreWriter, TheProgramsEndLeavesLongWritesAndTheFileStaysWhole) {
  constexpr std::size_t kLong = MessageStoreWriter::kWriteAtEndBytes + 1;
  constexpr double kEndLimitSeconds = 10;  // the program's own wait for its background jobs
  // A write that never ends unless it is abandoned: the end is answered only if the writer gives up.
  MessageStoreWriter endless([](const std::string&, const platform::Array&, const message_store::GoOn& goOn) {
    while (goOn()) platform::pauseWork(kEndLimitSeconds);
    return false;
  });
  EXPECT_TRUE(endless.write("/store", {Value::dictionary({{"type", Value(1)}})}, kLong));
  EXPECT_TRUE(platform::background_work::finish(kEndLimitSeconds)) << "the end waited for the write";

  // The store's own writer, each write held until the end is asked, so that the end comes during it.
  std::mutex mutex;
  std::condition_variable startedChanged;
  int started = 0;
  MessageStoreWriter writer([&](const std::string& path, const platform::Array& messages,
                                const message_store::GoOn& goOn) {
    {
      std::lock_guard lock(mutex);
      ++started;
    }
    startedChanged.notify_all();
    platform::pauseWork(kEndLimitSeconds);
    return message_store::writeFile(path, messages, goOn);
  });
  // The long list is being written (not waiting, where a newer list would take its place).
  auto waitForWrites = [&](int count) {
    std::unique_lock lock(mutex);
    startedChanged.wait(lock, [&] { return started == count; });
  };
  const platform::Array before = {Value::dictionary({{"type", Value(MessageType::Charge)}})};
  const platform::Array longList = boundPushList(1, 3, 1);
  const platform::Array shortList = boundPushList(4, 2, 1);
  const std::string documents = platform::Sandbox::current().documentsPath();
  struct Case {
    const char* what;
    std::vector<platform::Array> given;  // the first given as long, the rest as short during its write
    const platform::Array& kept;
  };
  const Case cases[] = {
      {"a long write alone is left", {longList}, before},
      {"a long write with a short newer list waiting: the newer one is written", {longList, shortList}, shortList},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(platform::files::createDirectories(documents));
    ASSERT_TRUE(message_store::writeFile(MessagesManage::filePath(), before));
    platform::LogCapture log;
    const int startedBefore = started;
    EXPECT_TRUE(writer.write(MessagesManage::filePath(), c.given[0], kLong));
    waitForWrites(startedBefore + 1);
    for (std::size_t i = 1; i < c.given.size(); ++i) EXPECT_TRUE(writer.write(MessagesManage::filePath(), c.given[i], 10));
    EXPECT_TRUE(platform::background_work::finish(kEndLimitSeconds)) << c.what;
    EXPECT_EQ(countBoundLogLines(log, "the program ends: the write of the message store's 3 messages is left"), 1)
        << c.what;
    const message_store::Reading reading = message_store::readFile(MessagesManage::filePath());
    EXPECT_TRUE(reading.whole()) << c.what << ": " << reading.problem;
    EXPECT_TRUE(reading.messages == c.kept) << c.what;
    EXPECT_EQ(platform::files::list(documents).size(), 1u) << c.what << ": no temporary file is left";
  }
}

// Abandoned at any step, the encoding, before the flush or before the rename, the write leaves the
// file as it was, whole, and no temporary file; a write asked to go on at every step is made.
TEST(MessageStoreWriter, AWriteAbandonedAtAnyStepLeavesTheFileWhole) {
  const std::string documents = platform::Sandbox::current().documentsPath();
  ASSERT_TRUE(platform::files::createDirectories(documents));
  const platform::Array before = {Value::dictionary({{"type", Value(MessageType::Charge)}})};
  const platform::Array list = boundPushList(1, 3, 1);
  ASSERT_TRUE(message_store::writeFile(MessagesManage::filePath(), before));
  int steps = 0;  // the steps of a write that went on
  for (int goesOnFor = 0;; ++goesOnFor) {
    int asked = 0;
    const bool written = message_store::writeFile(MessagesManage::filePath(), list, [&] { return asked++ < goesOnFor; });
    const message_store::Reading reading = message_store::readFile(MessagesManage::filePath());
    EXPECT_TRUE(reading.whole()) << goesOnFor << ": " << reading.problem;
    EXPECT_TRUE(reading.messages == (written ? list : before)) << goesOnFor;
    EXPECT_EQ(platform::files::list(documents).size(), 1u) << goesOnFor << ": no temporary file is left";
    if (written) break;
    steps = asked;
  }
  EXPECT_GT(steps, static_cast<int>(list.size())) << "the disk's steps are asked too";
}

// Who waits for a list to be in the file (the push list's stamp) is told once its write is made:
// at once when nothing is left to write, after a queued write, after the next write when one
// failed, and never for a write left at the application's end or the program's. Before, such a
// write ended the program with the list unnoted (the next launch took it a second time).
TEST(MessageStoreWriter, AWaiterIsToldOnlyOnceItsListIsInTheFile) {
  constexpr double kEndLimitSeconds = 10;
  constexpr std::size_t kQueued = MessageStoreWriter::kWriteAtOnceBytes + 1;  // and short enough for the end
  bool fails = false;
  bool heldUntilTheEnd = false;
  std::mutex mutex;
  std::condition_variable gateChanged;
  bool gateOpen = true;
  MessageStoreWriter writer([&](const std::string&, const platform::Array&, const message_store::GoOn& goOn) {
    if (heldUntilTheEnd) platform::pauseWork(kEndLimitSeconds);
    std::unique_lock lock(mutex);
    gateChanged.wait(lock, [&gateOpen] { return gateOpen; });
    return !fails && (!goOn || goOn());
  });
  int told = 0;
  const auto tell = [&told] { ++told; };
  writer.whenWritten(tell);
  EXPECT_EQ(told, 1) << "nothing given: told at once";

  auto list = [](int type) { return platform::Array{Value::dictionary({{"type", Value(type)}})}; };
  // The queued write is held at the disk until the waiter is in, however fast the worker runs.
  const auto setGate = [&](bool open) {
    {
      std::lock_guard lock(mutex);
      gateOpen = open;
    }
    gateChanged.notify_all();
  };
  setGate(false);
  EXPECT_TRUE(writer.write("/store", list(1), kQueued));
  writer.whenWritten(tell);
  EXPECT_EQ(told, 1) << "not before the queued write";
  setGate(true);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(told, 2);

  fails = true;
  EXPECT_FALSE(writer.write("/store", list(2), 10));
  writer.whenWritten(tell);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(told, 2) << "a failed write tells nobody";
  fails = false;
  EXPECT_TRUE(writer.write("/store", list(2), 10));
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(told, 3) << "the next write made tells";

  heldUntilTheEnd = true;
  EXPECT_TRUE(writer.write("/store", list(3), kQueued));
  writer.whenWritten(tell);
  EXPECT_TRUE(platform::background_work::finish(kEndLimitSeconds));
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(told, 3) << "a short write someone waits for is left at the end";

  // The application's end comes before the background jobs are asked to finish.
  heldUntilTheEnd = false;
  setGate(false);
  EXPECT_TRUE(writer.write("/store", list(4), kQueued));
  writer.whenWritten(tell);
  writer.applicationEnds();
  setGate(true);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(told, 3) << "a write someone waits for is left from the application's end on";
}

// The ageing at every activation finds nothing old in a store just read: before, it wrote the whole
// store again after every launch (22 MB for a 1,000-item list, which the program's end then waited
// for).
TEST(MessageStoreWriter, AStoreJustReadIsWrittenAgainOnlyOnceItChanges) {
  // A second name for the file read: the file stays that one (two names) until a write replaces it.
  auto namesOfTheStore = [] {
    struct stat status {};
    return ::stat(MessagesManage::filePath().c_str(), &status) == 0 ? status.st_nlink : 0;
  };
  addOwnMessages();
  platform::RunLoop::main().advanceBy(MessagesManage::kSaveDelaySeconds);
  ASSERT_TRUE(platform::testing::settle());
  platform::testing::relaunchProcess();
  ASSERT_EQ(::link(MessagesManage::filePath().c_str(), (MessagesManage::filePath() + ".read").c_str()), 0);

  MessagesManage::sharedSingleton().deleteMessagesUponDays(7);
  platform::RunLoop::main().advanceBy(MessagesManage::kSaveDelaySeconds);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(namesOfTheStore(), 2u) << "the same list is not written again";

  MessagesManage::sharedSingleton().deleteChargeMsg();
  platform::RunLoop::main().advanceBy(MessagesManage::kSaveDelaySeconds);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(namesOfTheStore(), 1u) << "a changed list is written";
  platform::testing::relaunchProcess();
  EXPECT_EQ(storedOfType(MessageType::Charge), 0);
  EXPECT_EQ(storedOfType(MessageType::WeatherRain), 1);
}
