/*
 * Tests the backup flags, the two signed requests, and what server answers do to the counters and
 * medals. No network is involved: answers are built as JSON texts and handed straight to
 * requestFinished, and requests are examined as plain values. Restore messages come from
 * restoredMessage and are wrapped and signed by restoreAnswer, so a case can spoil a single layer.
 * Tests that look at saved state read the flag file or simulate a relaunch.
 */
#include "medals/engine/medal_backup_mgr.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_data_source.h"
#include "medals/engine/medals_mgr.h"
#include "medals/medals_test_support.h"
#include "medals/store/ui_medals_mgr.h"
#include "platform/crypto/digest.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/relaunch.h"
#include "platform/testing/test_environment.h"

using platform::Value;

namespace {

using namespace medals_testing;

namespace key = medal_counter;

using Medal = std::pair<int, int>;

Value storedMedal(int id, int sid, double date) { return Value::dictionary({{"id", id}, {"sid", sid}, {"date", date}}); }

// Keeps the order of the records, so the comparisons below check the order as well as the
// contents.
std::vector<Medal> medalsOf(const UiMedalsMgr::Records& records) {
  std::vector<Medal> medals;
  for (const auto& record : records) medals.emplace_back(record->medalId(), record->medalSubId());
  return medals;
}

// A restored message: counters with a record and a day's downloads, and two built-in medals.
Value restoredMessage(int version) {
  // The values are chosen to be recognisable: "dca" 9 serves below as the sign that the counters
  // were taken. Medal (6, 2) has the date 10, to compete with a copy held locally.
  return Value::dictionary({
      {"v", version},
      {"e", Value::dictionary({{"version", 2}, {"ut", 7200.0}, {"dca", 9}, {"dcd", 4}, {"dcdh", 6}})},
      {"m", Value::dictionary({{"v", 2},
                               {"medals", Value::array({storedMedal(6, 2, 10), storedMedal(2, 1, 100)})},
                               {"r.m", Value(platform::Array{})}})},
  });
}

// The medal server's answer to the restore request: the message signed for the device, or with the
// signature given.
std::string restoreAnswer(const std::string& message, std::optional<std::string> signature = std::nullopt) {
  // The message goes in as a text inside the outer JSON, so the signature covers exactly that text
  // and not the parsed object.
  const std::string uid = MedalBackupMgr::uid();
  Value data = Value::dictionary(
      {{"u", Value(uid)}, {"msg", Value(message)},
       {"c", Value(signature.value_or(MedalBackupMgr::getDataCheckValue(uid, message)))}});
  return *platform::writeJSON(Value::dictionary({{"errno", 0}, {"data", data}}));
}

std::string json(const Value& value) { return *platform::writeJSON(value); }

class MedalBackupMgrTest : public MedalsTest {};

TEST_F(MedalBackupMgrTest, BackupsStayAtHomeAndOnlyTheFlagChanges) {
  MedalBackupMgr& backup = MedalBackupMgr::sharedSingleton();
  EXPECT_FALSE(backup.isNeedBackup());
  MedalDataSource::sharedSingleton().tryResetEnvironment();
  backup.checkMergeMedal();
  // Passes that send nothing must not create the flag file either.
  EXPECT_FALSE(platform::files::exists(documentsFile(MedalBackupMgr::kFileName))) << "nothing changes";

  backup.setIsNeedBackup(true);
  Value flags = platform::readPropertyList(documentsFile(MedalBackupMgr::kFileName));
  // Comparing the whole dictionary shows that setting one flag does not write the other.
  EXPECT_EQ(flags, Value::dictionary({{"isNeedBackup", true}}));
  backup.setIsAlreadyMerge(true);
  // Both flags now ask for a backup, so only the allow check holds it back.
  backup.checkMergeMedal();
  EXPECT_TRUE(platform::readPropertyList(documentsFile(MedalBackupMgr::kFileName))["isAlreadyMerge"].boolValue());
}

TEST_F(MedalBackupMgrTest, RequestsAreSignedWithTheSalt) {
  const std::string uid = MedalBackupMgr::uid();
  MedalBackupMgr::Request backup = MedalBackupMgr::backupRequest();
  EXPECT_NE(backup.url.find("/rpc/medal/upload?ver="), std::string::npos);
  EXPECT_NE(backup.url.find("&product=corvane&token="), std::string::npos);
  // Taken from the request itself, so the signature is checked against the text that would be
  // sent.
  const std::string message = backup.fields["msg"].stringValue();
  Value parsed = platform::parseJSON(message);
  EXPECT_EQ(parsed["v"], Value(2));
  EXPECT_TRUE(parsed["e"].isDictionary());
  EXPECT_EQ(parsed["m"]["v"], Value(2));
  EXPECT_EQ(backup.fields["u"], Value(uid));
  EXPECT_EQ(backup.fields["c"].stringValue(),
            platform::crypto::md5Hex(std::string_view(uid + message + ConfigFileUtility::medalSalt())));
  EXPECT_EQ(backup.tag, 1);

  MedalBackupMgr::Request restore = MedalBackupMgr::reductionRequest();
  EXPECT_NE(restore.url.find("/rpc/medal/get?ver="), std::string::npos);
  // Just "u" and "c": a restore request sends no message, and its signature is made over an empty
  // one.
  EXPECT_EQ(restore.fields.size(), 2u);
  EXPECT_EQ(restore.fields["c"].stringValue(),
            platform::crypto::md5Hex(std::string_view(uid + ConfigFileUtility::medalSalt())));
  EXPECT_EQ(restore.tag, 2);
  EXPECT_FALSE(ConfigFileUtility::medalSalt().empty());
}

TEST_F(MedalBackupMgrTest, ARestoreTakesTheCountersAndMergesBackTheMedalsHeldNow) {
  // A fixed clock makes the day counters predictable.
  setClock(2024, 3, 13, 12);
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  ASSERT_TRUE(store.loadStore(Value::dictionary(
      {{"v", 2}, {"medals", Value::array({storedMedal(12, 1, 200), storedMedal(6, 2, 50)})}})));
  ASSERT_EQ(MedalsMgr::sharedSingleton().allMedals().size(), 31u);
  counters().setSeconds(key::useTimes, 100);

  ASSERT_TRUE(MedalBackupMgr::sharedSingleton().reduction(restoredMessage(2)));
  // The restored 7200 replaces the local 100; the two are not added up.
  EXPECT_EQ(counters().seconds(key::useTimes), 7200);
  EXPECT_EQ(counters().count(key::downloadCount_all), 9);
  EXPECT_EQ(counters().count(key::downloadCount_day_heighest), 6);
  // The day's count of 4 from the message does not carry over, while the record of 6 for a day
  // does.
  EXPECT_EQ(counters().count(key::downloadCount_day), 0);
  // Restored medals come first in their own order, then the local one that was missing from them.
  // Medal (6, 2) appears once, with date 10 rather than 50.
  EXPECT_EQ(medalsOf(store.allLocalMedals()), (std::vector<Medal>{{6, 2}, {2, 1}, {12, 1}}));
  EXPECT_EQ(store.allLocalMedals()[0]->medalDate()->since1970(), 10) << "the earlier of one medal stays";
  // Of the restored medals only (2, 1) was not held before, so the list of open medals shrinks by
  // one, from 31 to 30.
  EXPECT_EQ(MedalsMgr::sharedSingleton().allMedals().size(), 30u) << "the restored medal is earned";

  platform::testing::relaunchProcess();
  // The fixture is set up again after the simulated relaunch, and the managers are fetched anew,
  // so the values below come from the files.
  MedalsTest::SetUp();
  EXPECT_EQ(medalsOf(UiMedalsMgr::sharedSingleton().allLocalMedals()), (std::vector<Medal>{{6, 2}, {2, 1}, {12, 1}}))
      << "saved";
  EXPECT_TRUE(MedalBackupMgr::sharedSingleton().isAlreadyMerge());
  EXPECT_TRUE(MedalBackupMgr::sharedSingleton().isNeedBackup()) << "the merged state is backed up next";
}

TEST_F(MedalBackupMgrTest, AnswersChangeTheStateOnlyWhenTheServerVouchesForThem) {
  // A row names the answer's tag and body and the two outcomes. They are separate because a
  // restore can count as done without bringing any counters.
  struct Case {
    const char* row;
    int tag;
    std::optional<std::string> body;
    bool merged;     // the restored counters were taken
    bool restored;   // the restore counts as done
  };
  const std::string good = json(restoredMessage(2));
  const Case cases[] = {
      {"no answer", 2, std::nullopt, false, false},
      {"no JSON", 2, "<html>", false, false},
      {"no errno", 2, R"({"data": {}})", false, false},
      {"an error", 2, R"({"errno": 1, "data": {}})", false, false},
      {"no data", 2, R"({"errno": 0})", false, false},
      {"signature in capitals", 2, restoreAnswer(good, [&] {
         // The right digest in the wrong letter case, which shows that the comparison is exact.
         std::string upper = MedalBackupMgr::getDataCheckValue(MedalBackupMgr::uid(), good);
         for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return upper;
       }()), false, false},
      {"another message signed", 2, restoreAnswer(good, MedalBackupMgr::getDataCheckValue(MedalBackupMgr::uid(), "{}")),
       false, false},
      {"a message that is no JSON", 2, restoreAnswer("{v: 2"), false, false},
      {"a later version", 2, restoreAnswer(json(restoredMessage(3))), false, false},
      {"counters that are no dictionary", 2, restoreAnswer(R"({"v": 2, "e": [], "m": {}})"), false, false},
      {"nothing kept on the server", 2, restoreAnswer(""), false, true},
      {"a message of version 0", 2, restoreAnswer(R"({"v": 0})"), false, true},
      {"a good restore", 2, restoreAnswer(good), true, true},
      {"a backup's answer", 1, R"({"errno": 0})", false, false},
  };
  for (const Case& test : cases) {
    // Every row starts from a clean state, otherwise the flags and counters of an earlier good
    // restore would hide a failure.
    platform::testing::startOver();
    MedalsTest::SetUp();
    MedalBackupMgr& backup = MedalBackupMgr::sharedSingleton();
    backup.requestFinished(test.tag, test.body);
    // A fresh state does not hold 9 downloads, so this equality tells whether the message's
    // counters were taken.
    EXPECT_EQ(counters().count(key::downloadCount_all) == 9, test.merged) << test.row;
    EXPECT_EQ(backup.isAlreadyMerge(), test.restored) << test.row;
    // A completed restore makes a backup due, so both flags follow the same column. The backup row
    // expects NO because its answer only clears a flag that was not set.
    EXPECT_EQ(backup.isNeedBackup(), test.restored) << test.row;
    // Holds for refused answers too: any answer ends the request.
    EXPECT_FALSE(backup.isruning()) << test.row;
  }
}

TEST_F(MedalBackupMgrTest, ABackupThatWentThroughIsNoLongerDue) {
  MedalBackupMgr& backup = MedalBackupMgr::sharedSingleton();
  backup.setIsNeedBackup(true);
  // A server error and a failed request both leave the backup due; only error number 0 clears the
  // flag.
  backup.requestFinished(1, R"({"errno": 3})");
  EXPECT_TRUE(backup.isNeedBackup());
  backup.requestFailed(1);
  EXPECT_TRUE(backup.isNeedBackup());
  backup.requestFinished(1, R"({"errno": 0})");
  EXPECT_FALSE(backup.isNeedBackup());
  // Read from the file, since the cleared flag has to survive a relaunch.
  EXPECT_FALSE(platform::readPropertyList(documentsFile(MedalBackupMgr::kFileName))["isNeedBackup"].boolValue());
}

}  // namespace
