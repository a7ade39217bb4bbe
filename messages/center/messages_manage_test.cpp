/*
 * Drives the message store through its shared instance and checks what it holds, what its file
 * holds and what it logs or announces. Delays pass by settleFor, which lets the coalesced notice
 * and write fall due, while relaunchProcess stands for the next launch, so that the following call
 * of sharedSingleton reads the file afresh. A store file must therefore be in place before a test
 * first asks for the store. The loading tests use a file long enough for the worker, whose list
 * reaches the store only as the main loop runs.
 */
#include "messages/center/messages_manage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "messages/center/messages_test_support.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/relaunch.h"
#include "platform/ui/application.h"

using messages_testing::settleFor;
using messages_testing::CountNoticeCounter;
using messages_testing::storedTypes;
using messages_testing::TypeAndSubType;
using platform::Value;

namespace {

// Carries no "id", "new" or "date": addMessage stamps those, while a message put straight into a
// file stays undated.
Value storeTestMessage(int type, int subType = 0) {
  return Value::dictionary({{"type", Value(type)}, {"subType", Value(subType)}});
}

std::string storeDocument(const char* name) { return platform::Sandbox::current().documentsPath() + "/" + name; }

// Call it before the launch's first sharedSingleton(), since the constructor is what reads the
// file. The directory is made here because no save may have made it yet. A failed ASSERT_TRUE
// returns from this helper only, and the calling test runs on.
void writeStoreFileBytes(const std::string& bytes) {
  platform::files::createDirectories(platform::Sandbox::current().documentsPath());
  ASSERT_TRUE(platform::files::writeFile(MessagesManage::filePath(), bytes));
}

}  // namespace

// The delays count from the first change: while a notice or save is pending, postNotification and
// trySave return early, so the second add at 0.25 s neither postpones nor doubles them.
TEST(MessagesManageSaving, ABurstOfChangesRaisesOneNoticeAtHalfASecondAndOneWriteAtOneSecond) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  CountNoticeCounter notices;
  store.addMessage(storeTestMessage(1, 2));
  settleFor(0.25);
  store.addMessage(storeTestMessage(3));

  // Time since the first add: 0.25 + 0.125 = 0.375 s, no notice; 0.5 s, the notice; 0.75 s, still
  // no file; 1.0 s, the file with both messages.
  settleFor(0.125);
  EXPECT_EQ(notices.count, 0);
  settleFor(0.125);
  EXPECT_EQ(notices.count, 1) << "0.5 s after the first change";
  settleFor(0.25);
  EXPECT_FALSE(platform::files::exists(MessagesManage::filePath()));
  settleFor(0.25);
  ASSERT_TRUE(platform::files::exists(MessagesManage::filePath())) << "1.0 s after the first change";
  EXPECT_EQ(platform::readPropertyList(MessagesManage::filePath()).count(), 2u);

  // Nothing is pending any more: doPostNotification has erased the name from its map and doSave
  // has cleared isSaveing_, which is what lets the delete below schedule a notice and a write
  // again.
  settleFor(5);
  EXPECT_EQ(notices.count, 1);
  store.deleteAllMessage();
  settleFor(1);
  EXPECT_EQ(notices.count, 2) << "a later change starts a new burst";
  // Clearing the list leaves a file with an empty array, not a missing file.
  EXPECT_EQ(platform::readPropertyList(MessagesManage::filePath()).count(), 0u);
}

TEST(MessagesManageSaving, SaveNowOperationsWriteAtOnceAndTheListComesBackAtTheNextLaunch) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.updateNeedFullChargeMsg();
  // No time has passed since the change, so the delayed save cannot have made this file.
  ASSERT_TRUE(platform::files::exists(MessagesManage::filePath()));
  store.updateChargeMsg(true);
  // Lets the delayed save write whatever the charge message has not written itself.
  settleFor(1);
  // Taken before the relaunch, after which the list is a new one read from the file.
  Value newest = store.messages().front();

  platform::testing::relaunchProcess();
  EXPECT_EQ(storedTypes(), (std::vector<TypeAndSubType>{{1, 1}, {2, 0}}));
  EXPECT_EQ(MessagesManage::sharedSingleton().messages().front(), newest) << "id, date and new mark kept";
}

TEST(MessagesManageSaving, AddStampsIdNewMarkAndDate) {
  // The clock is set in seconds since 1970 and the store stamps seconds since 2001; 978307200 is
  // the distance between the two, so the store's time is 1000.5.
  platform::testing::clock().set(978307200.0 + 1000.5);
  MessagesManage::sharedSingleton().addMessage(storeTestMessage(4));
  Value message = MessagesManage::sharedSingleton().messages().front();
  // The id is the time in whole microseconds: 1000.5 * 1000 * 1000 = 1000500000.
  EXPECT_EQ(message["id"].integerValue(), 1000500000);
  EXPECT_EQ(message["new"], Value(true));
  EXPECT_EQ(message["date"], Value(platform::Date{1000.5}));
}

TEST(MessagesManageFile, TheOlderFileIsDeletedUnread) {
  platform::files::createDirectories(platform::Sandbox::current().documentsPath());
  // The file holds a valid message, so an empty store shows that the constructor removed it
  // without taking its list.
  ASSERT_TRUE(platform::writePropertyList(Value::array({storeTestMessage(5)}), storeDocument(".messagesconfig.plist")));
  EXPECT_TRUE(MessagesManage::sharedSingleton().messages().empty());
  EXPECT_FALSE(platform::files::exists(storeDocument(".messagesconfig.plist")));
}

TEST(MessagesManageFile, ADamagedStoreIsKeptAsideUnderAFreeNameAndTheStoreStartsEmpty) {
  const std::string path = MessagesManage::filePath();
  // Three ways to fail: no property list at all, one that breaks off inside a message, and a
  // well-formed one whose root is a dictionary where the store needs an array.
  const std::string damages[] = {
      "not a property list",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>type</key>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>",
  };
  const std::string keptAs[] = {path + ".damaged", path + ".damaged.1", path + ".damaged.2"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(damages[i]);
    writeStoreFileBytes(damages[i]);
    // Must be in place before the store is made: a file this short is read, moved aside and logged
    // within the constructor.
    platform::LogCapture log;
    MessagesManage& store = MessagesManage::sharedSingleton();
    EXPECT_TRUE(store.messages().empty());
    EXPECT_TRUE(log.contains("kept as " + keptAs[i]));
    // With no message recovered, takeList does not save, so the new file under the store's name
    // comes from this change.
    store.updateNeedFullChargeMsg();
    // Checks the copies of the earlier rounds again too, as a later damaged file must take a free
    // name and not replace one of them.
    for (int kept = 0; kept <= i; ++kept) EXPECT_EQ(platform::files::readText(keptAs[kept]), damages[kept]);
    EXPECT_EQ(platform::readPropertyList(path).count(), 1u) << "a new store file beside the kept ones";
    // Ends the round's store; otherwise the next round would get the same instance, which has read
    // its file already.
    platform::testing::relaunchProcess();
  }
}

TEST(MessagesManageList, FindHonoursItsBoundsAndAgeingKeepsSevenDaysExactly) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  EXPECT_TRUE(store.findMsgWithType(1, 0).isNil()) << "empty list";
  EXPECT_TRUE(store.findMsgsWithType(1, 0).isNil());
  store.addMessage(storeTestMessage(1));
  // Puts a second between the two dates, which the ageing check at the end depends on.
  settleFor(1);
  store.addMessage(storeTestMessage(2));
  EXPECT_EQ(store.findMsgWithType(1, -5)["type"], Value(1)) << "a negative start searches from 0";
  // The list is now type 2 at index 0 and type 1 at index 1, so 2 is the first start past the end.
  EXPECT_TRUE(store.findMsgWithType(1, 2).isNil()) << "start equal to the count";
  EXPECT_EQ(store.findMsgsWithType(2, 0).count(), 1u);
  EXPECT_EQ(store.findMsgsWithType(1, 1).count(), 1u);
  // A start within the list that finds no match gives an empty array; nil is kept for a start at
  // or past the end.
  EXPECT_EQ(store.findMsgsWithType(2, 1).count(), 0u);

  // The limit becomes now - 7 * 86400. Type 2 is dated exactly there and type 1 a second earlier;
  // the comparison is a strict "less than", so only type 1 goes.
  platform::testing::clock().advance(7 * 86400);
  store.deleteMessagesUponDays(7);
  EXPECT_EQ(storedTypes(), (std::vector<TypeAndSubType>{{2, 0}})) << "7 days and 1 s old goes, 7 days old stays";
}

TEST(MessagesManageList, AgeingKeepsUndatedEntriesAndEntriesThatAreNoDictionaries) {
  writeStoreFileBytes(
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>stray</string>"
      "<dict><key>type</key><integer>2</integer></dict>"
      "<dict><key>type</key><integer>3</integer><key>date</key><date>2001-01-02T00:00:00Z</date></dict>"
      "</array></plist>");
  MessagesManage& store = MessagesManage::sharedSingleton();
  ASSERT_EQ(store.messages().size(), 3u);
  CountNoticeCounter notices;
  store.deleteMessagesUponDays(7);
  // The string shows up as {0, 0}. It stays because ageing passes over what is no dictionary, and
  // type 2 because it has no date to compare; type 3, dated 2001, goes.
  EXPECT_EQ(storedTypes(), (std::vector<TypeAndSubType>{{0, 0}, {2, 0}}));
  settleFor(0.5);
  // The first notice is already out, so this call has to raise one of its own: listChanged runs
  // whether or not anything was erased.
  store.deleteMessagesUponDays(7);
  settleFor(0.5);
  EXPECT_EQ(notices.count, 2) << "ageing raises the notice also when nothing goes";
}

TEST(MessagesManageList, HiddenMessagesAreStoredButNeitherListedNorCounted) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  // Visibility is worked out each time the messages are listed or counted, not when one is added,
  // so the switches in force at the reading decide.
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<RemoteSwitchConfig>(Value::dictionary({{"i.s.c", Value(false)}, {"i.s.a", Value(true)}})));
  store.addRecommendAppMsg(2);
  store.updatePowerConsumptionMsg({Value("A"), Value("B")});
  store.addPushMessage(Value::dictionary({{"default", Value("jb")}}), Value(), 5, Value(), Value(), Value(), Value(" "));
  store.updateFreeMemoryMsg();
  EXPECT_EQ(store.messages().size(), 4u);
  EXPECT_EQ(store.messageCount(), 1);
  EXPECT_EQ(store.newMessageCount(), 1);
  EXPECT_EQ(MessagesItem::type(store.getMessagesWithTitle().front()), 14);

  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(RemoteSwitchConfig::defaultConfig());
  // The cached count is reset by changes of the list, not by a change of switches; without -1 here
  // newMessageCount would still answer 1. messageCount counts anew at each call and needs no
  // reset.
  store.set_newMessageCount(-1);
  EXPECT_EQ(store.messageCount(), 2) << "the switch shows the power message without a change to the store";
  EXPECT_EQ(store.newMessageCount(), 2);
}

TEST(MessagesManageList, TheNewCountFollowsNewMarksAndIsCached) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.updateNeedFullChargeMsg();
  store.updateFreeMemoryMsg();
  EXPECT_EQ(store.newMessageCount(), 2);
  // A copy, as the message center holds. The stored message is found by equality, so each mark has
  // to change both alike, or the next one would no longer find it.
  Value message = store.messages().front();
  MessagesItem::setMessageIsNew(message, false);
  EXPECT_EQ(store.newMessageCount(), 1);
  EXPECT_FALSE(MessagesItem::getMessageIsNew(store.messages().front())) << "the stored message is marked too";
  MessagesManage::recordMessageReadTimes(message);
  EXPECT_EQ(message["hasRecordReadTimes"], Value(true));
  // recordMessageReadTimes keeps the unmarked value to look for, marks the copy, then puts the
  // marked copy in the place of its equal.
  EXPECT_EQ(store.messages().front(), message) << "the stored message carries both marks";
}

TEST(MessagesManageTypes, ModuleNewsIsDeletedNewestFirstOrAllAtOnce) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  const Value titles = Value::dictionary({{"default", Value("news")}});
  store.addAppModuleHasNewMsg(7, titles, titles, Value());
  // Gives the two messages of module 7 different ids and dates. With the same stamps they would be
  // equal, and the count of newerOfSeven below could not tell them apart.
  settleFor(1);
  store.addAppModuleHasNewMsg(8, titles, titles, Value());
  settleFor(1);
  store.addAppModuleHasNewMsg(7, titles, titles, Value());
  const Value newerOfSeven = store.messages().front();

  store.deleteAppModuleHasNewMsg(7);
  ASSERT_EQ(store.messages().size(), 2u);
  EXPECT_EQ(std::count(store.messages().begin(), store.messages().end(), newerOfSeven), 0);
  // The order was 7, 8, 7, newest first; with the first one gone, module 8 leads and the older 7
  // is last.
  EXPECT_EQ(MessagesItem::moduleid(store.messages().back(), -1), 7) << "the older one of module 7 stays";
  store.deleteAppModuleHasNewMsg(-1);
  EXPECT_TRUE(store.messages().empty());
}

TEST(MessagesManageTypes, ReplaceOperationsKeepOneMessageOfTheirTypeAndDeletesTakeTheNewest) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.updateChargeMsg(false);
  store.updateChargeMsg(true);
  store.addRecommendAppMsg(3);
  // The stored recommendation has subType 3, so asking for 4 deletes nothing.
  store.deleteRecommendAppMsg(4);
  store.needRecommend_JDVersion(Value::dictionary({{"JD_subtypeIndex", Value(5)}}));
  // 5 % 3 gives 2 and -4 % 3 gives -1 in C++, where the remainder takes the sign of the dividend.
  // The second message replaces the first though their subTypes differ.
  store.needRecommend_JDVersion(Value::dictionary({{"JD_subtypeIndex", Value(-4)}}));
  store.updateHasNewVersionInfoMsg(Value(), Value(), Value());
  store.updateHasNewVersionInfoMsg(Value(), Value(), Value());
  EXPECT_EQ(storedTypes(), (std::vector<TypeAndSubType>{{10, 0}, {17, -1}, {11, 3}, {1, 1}}))
      << "17's subType is the signed remainder; 11 stays for another subType";
  store.deleteRecommendAppMsg(-1);
  store.deleteChargeMsg();
  // A payload that is no dictionary adds no message.
  store.updateFreeMemoryMsgWithInfo(Value("no dictionary"));
  EXPECT_EQ(storedTypes(), (std::vector<TypeAndSubType>{{10, 0}, {17, -1}}));
}

namespace {

// A store file too long to be read as the store is made: push messages a minute old, with the
// user's own charge message among them and one message eight days old near the end.
platform::Array writeLongStoreFile() {
  // Read once, so that the dates differ by exactly the offsets given below.
  const double now = platform::nowSince2001();
  platform::Array messages;
  for (int i = 0; i < 1500; ++i) {
    // The index as id makes each message unlike the others, so comparing whole lists also checks
    // their order. The dates fall by a second per index, newest first as the store keeps them.
    Value message = Value::dictionary({{"type", Value(400)}, {"subType", Value(1)}, {"new", Value(true)},
                                       {"id", Value(i)}, {"date", Value(platform::Date{now - 60 - i})},
                                       {"titles", Value::dictionary({{"default", Value(std::string(300, 'm'))}})}});
    // Type 1 is what updateChargeMsg replaces; at index 3 it has to be searched for, not just
    // taken from the front.
    if (i == 3) message = Value::dictionary({{"type", Value(1)}, {"subType", Value(2)}, {"date", Value(platform::Date{now - 60})}});
    // The one message past a seven-day limit: the others are at most 60 + 1499 seconds old.
    if (i == 1400) message.set("date", Value(platform::Date{now - 8 * 86400}));
    messages.push_back(message);
  }
  platform::files::createDirectories(platform::Sandbox::current().documentsPath());
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
  EXPECT_TRUE(message_store::writeFile(MessagesManage::filePath(), messages));
  // Should the limit outgrow this file, the store would read it in the constructor and the loading
  // tests would no longer reach the worker.
  EXPECT_GT(platform::files::fileSize(MessagesManage::filePath()).value_or(0), MessagesManage::kReadAtOnceBytes);
  return messages;
}

}  // namespace

// A long file is read on a worker: until its list is in, the store holds the changes made since
// launch, and nothing writes the file, which would lose every message in it. Once it is in, the
// changes are made again on top of it, in order and as they were (a replace takes the file's
// message of its type, the ageing the file's old message), the asked saves write once, and one
// count notice follows.
TEST(MessagesManageLoading, ChangesBeforeALongFileIsInAreMadeOnItsListAndNothingWritesBefore) {
  const platform::Array inFile = writeLongStoreFile();
  const std::optional<std::string> fileBefore = platform::files::readText(MessagesManage::filePath());
  MessagesManage& store = MessagesManage::sharedSingleton();
  CountNoticeCounter notices;
  // Holds however fast the worker is: its list is handed over by a post to the main loop, which
  // has not run yet.
  EXPECT_TRUE(store.messages().empty()) << "the store is made before its file is read";

  store.updateChargeMsg(true);
  const Value charge = store.messages().front();
  // Removes nothing from the early list, but is kept with its time and meets the eight-day-old
  // message when made again.
  store.deleteMessagesUponDays(7);
  store.updateNeedFullChargeMsg();  // writes at once
  // Only sets saveWhenLoaded_ and returns true, so the result does not mean that the file was
  // written.
  store.save();
  bool stored = false;
  store.whenStored([&stored] { stored = true; });
  EXPECT_EQ(store.messages().size(), 2u);
  EXPECT_TRUE(platform::files::readText(MessagesManage::filePath()) == fileBefore) << "nothing writes before the list is in";
  EXPECT_FALSE(stored);

  ASSERT_TRUE(messages_testing::settle());
  // Newest first: the full-charge message, then the charge message. From the file, index 3 goes to
  // the replace and index 1400 to the ageing, so the size is 2 + 1500 - 2 = 1500.
  platform::Array expected{store.messages().front(), charge};
  for (std::size_t i = 0; i < inFile.size(); ++i) {
    if (i != 3 && i != 1400) expected.push_back(inFile[i]);
  }
  ASSERT_EQ(store.messages().size(), expected.size());
  EXPECT_TRUE(store.messages() == expected) << "the early changes on top of every message of the file";
  // While an early change is made again, now() answers with the time it was first made, which
  // gives the same id and date.
  EXPECT_EQ(store.messages()[1], charge) << "made again as it was made: its id and date kept";
  EXPECT_TRUE(stored);
  EXPECT_TRUE(message_store::readFile(MessagesManage::filePath()).messages == expected);
  settleFor(0.5);
  // The early changes, their second making and takeFile each ask for a notice, but the name stays
  // in postMessageMap_ until it is posted, so they share one.
  EXPECT_EQ(notices.count, 1);
}

// The program ends (SIGTERM's path: the application's end, then the background jobs asked to
// finish) before the long file's list is in: the read is left, nothing is written, and the next
// launch finds every message.
TEST(MessagesManageLoading, AnEndBeforeALongFileIsInLeavesTheFileWhole) {
  const platform::Array inFile = writeLongStoreFile();
  const std::optional<std::string> fileBefore = platform::files::readText(MessagesManage::filePath());
  MessagesManage& store = MessagesManage::sharedSingleton();
  // Lives in memory only: its save waits for the file's list, which does not arrive before the
  // end.
  store.updateNeedFullChargeMsg();
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillTerminateNotification);
  // The read asks between steps whether the jobs are finishing and then gives up, so this wait
  // does not last for the whole file.
  EXPECT_TRUE(platform::background_work::finish(platform::testing::kSettleLimitSeconds));
  // Freeing a store's worth of parsed messages held the end's wait for the jobs by up to half a second.
  const std::optional<std::size_t> left = MessagesManage::messagesLeftForTheExit();
  // Asked before the relaunch, since the reset drops the kept read along with the other
  // singletons.
  ASSERT_TRUE(left.has_value()) << "what the read parsed is left for the exit, not freed by the job";
  EXPECT_LT(*left, inFile.size()) << "the read was left part way";
  platform::testing::relaunchProcess();
  EXPECT_TRUE(platform::files::readText(MessagesManage::filePath()) == fileBefore) << "the file as it was";

  MessagesManage::sharedSingleton();
  ASSERT_TRUE(messages_testing::settle());
  // Exactly the file's messages: the full-charge message made before the end is not among them.
  EXPECT_TRUE(MessagesManage::sharedSingleton().messages() == inFile);
}

// A long file cut short is moved aside once its list is in, as a short one is as the store is made,
// and the store goes on with the messages read and the changes made meanwhile.
TEST(MessagesManageLoading, ALongFileCutShortIsKeptAsideOnceItsListIsIn) {
  const platform::Array inFile = writeLongStoreFile();
  const std::string path = MessagesManage::filePath();
  // Cuts at 409600 bytes, which must stay above kReadAtOnceBytes for the worker to read it.
  const std::string cut = platform::files::readText(path).value_or("").substr(0, 400 * 1024);
  ASSERT_TRUE(platform::files::writeFile(path, cut));
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.updateNeedFullChargeMsg();
  // In time although the store exists already: for a long file the move and its log line come from
  // takeList, which runs on the main loop during settle.
  platform::LogCapture log;
  ASSERT_TRUE(messages_testing::settle());

  EXPECT_TRUE(log.contains("kept as " + path + ".damaged"));
  EXPECT_TRUE(platform::files::readText(path + ".damaged") == cut) << "kept as it was";
  // Written under the store's own name when takeFile's batch ends, with the recovered messages and
  // the early change in one write.
  const platform::Array inStore = message_store::readFile(path).messages;
  // Keeps the comparisons below from passing on a list with next to nothing recovered.
  ASSERT_GT(inStore.size(), 100u);
  EXPECT_TRUE(inStore == store.messages());
  EXPECT_EQ(MessagesItem::type(inStore.front()), MessageType::FullCharge);
  // Past the early message the list is a leading part of the file's. No message there is of the
  // full-charge type, so the replace took none out and the positions match.
  EXPECT_TRUE(std::equal(inStore.begin() + 1, inStore.end(), inFile.begin())) << "the messages read, in order";
}
