// The server medal list's file at the next launch: a list that cannot be taken back is dropped with
// one log line that says why, so a hostile list is told from a damaged file.

#include <gtest/gtest.h>

#include <string>

#include "medals/engine/config_file_utility.h"
#include "medals/medals_test_support.h"
#include "medals/store/remote_medals_mgr.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/relaunch.h"

using platform::Value;

namespace {

using medals_testing::documentsFile;

constexpr const char* kDroppedListLine = "the server medal list in ";

// A server medal whose three texts come in `languages` languages.
Value hostileServerMedal(int id, int languages) {
  platform::Dictionary texts;
  for (int i = 0; i < languages; ++i) texts["l" + std::to_string(i)] = Value("medal " + std::to_string(id));
  const double now = platform::nowSince1970();
  return Value::dictionary({{"id", Value(id)}, {"rn", Value(texts)}, {"rdp", Value(texts)}, {"rsc", Value(texts)},
                            {"re", Value::array({})}, {"ret", Value(now - 3600)}, {"rit", Value(now + 86400)}});
}

int droppedListLines(const platform::LogCapture& log) {
  int count = 0;
  for (const std::string& line : log.lines()) count += line.find(kDroppedListLine) != std::string::npos ? 1 : 0;
  return count;
}

class RemoteMedalsListFileTest : public medals_testing::MedalsTest {
 protected:
  static RemoteMedalsMgr& remoteList() { return RemoteMedalsMgr::sharedSingleton(); }

  void intakeMedals(int count, int languages) {
    RemoteMedalsMgr::Medals medals;
    for (int id = 1; id <= count; ++id) medals.push_back(std::make_shared<RemoteMedalAbstract>(hostileServerMedal(id, languages)));
    ASSERT_TRUE(remoteList().addRemoteMedals(std::move(medals)));
  }

  // The list file as an earlier version wrote it, which took lists of any length.
  static void storeList(std::size_t count, int languages) {
    platform::Array medals;
    for (std::size_t id = 1; id <= count; ++id) medals.push_back(hostileServerMedal(static_cast<int>(id), languages));
    ASSERT_TRUE(ConfigFileUtility::saveData(
        documentsFile(RemoteMedalsMgr::kFileName),
        Value::dictionary({{"r.m", Value(std::move(medals))}, {"v", RemoteMedalsMgr::kFileVersion}})));
  }

  void relaunchMedals() {
    platform::testing::relaunchProcess();
    MedalsTest::SetUp();
  }
};

}  // namespace

TEST_F(RemoteMedalsListFileTest, AListTooLargeToReadBackIsDroppedWithOneLineThatSaysWhy) {
  storeList(600, 100);
  platform::LogCapture log;
  relaunchMedals();
  EXPECT_TRUE(remoteList().allRemoteMedals().empty());
  EXPECT_EQ(droppedListLines(log), 1);
  EXPECT_TRUE(log.contains("is dropped: its archive is refused: it would expand to more than 250000 values"));
}

TEST_F(RemoteMedalsListFileTest, EveryOtherReasonToDropTheListIsLoggedOnce) {
  struct Case {
    const char* reason;
    void (*damage)(Value& container);
  };
  const Case cases[] = {
      {"its check value does not match", [](Value& container) { container.set("c", Value("0123")); }},
      {"it is no checked container", [](Value& container) { container.set("data", Value("text")); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.reason);
    intakeMedals(2, 1);
    Value container = platform::readPropertyList(documentsFile(RemoteMedalsMgr::kFileName));
    test.damage(container);
    ASSERT_TRUE(platform::writePropertyList(container, documentsFile(RemoteMedalsMgr::kFileName)));
    platform::LogCapture log;
    relaunchMedals();
    EXPECT_TRUE(remoteList().allRemoteMedals().empty());
    EXPECT_EQ(droppedListLines(log), 1);
    EXPECT_TRUE(log.contains(std::string("is dropped: ") + test.reason));
  }
  platform::LogCapture quiet;
  ASSERT_TRUE(platform::files::remove(documentsFile(RemoteMedalsMgr::kFileName)));
  relaunchMedals();
  EXPECT_TRUE(remoteList().allRemoteMedals().empty());
  EXPECT_EQ(droppedListLines(quiet), 0) << "no file is no fault";
}

// An earlier version took lists of any length, and every medal of the list is judged, its pictures
// looked for, at each medal event from the first on. The launch drops such a list as it reads it,
// and the file holds it no more.
TEST_F(RemoteMedalsListFileTest, AStoredListOfThousandsIsDroppedAsItLoads) {
  storeList(4096, 1);
  {
    platform::LogCapture log;
    relaunchMedals();
    EXPECT_TRUE(remoteList().allRemoteMedals().empty());
    EXPECT_EQ(droppedListLines(log), 1);
    EXPECT_TRUE(log.contains("is dropped: it lists 4096 medals, more than 64"));
  }
  EXPECT_EQ(ConfigFileUtility::reloadFromFile(documentsFile(RemoteMedalsMgr::kFileName))["r.m"].count(), 0u)
      << "the file holds an empty list";
  platform::LogCapture quiet;
  relaunchMedals();
  EXPECT_EQ(droppedListLines(quiet), 0);

  storeList(RemoteMedalsMgr::kMostListedMedals, 1);
  relaunchMedals();
  EXPECT_EQ(remoteList().allRemoteMedals().size(), RemoteMedalsMgr::kMostListedMedals) << "a list at the bound stays";
}
