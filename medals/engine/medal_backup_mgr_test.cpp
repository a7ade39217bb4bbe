#include "medals/engine/medal_backup_mgr.h"

#include <gtest/gtest.h>

#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_data_source.h"
#include "medals/medals_test_support.h"
#include "platform/crypto/digest.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/property_list.h"

using platform::Value;

namespace {

using namespace medals_testing;

class MedalBackupMgrTest : public MedalsTest {};

TEST_F(MedalBackupMgrTest, BackupsStayAtHomeAndOnlyTheFlagChanges) {
  MedalBackupMgr& backup = MedalBackupMgr::sharedSingleton();
  EXPECT_FALSE(backup.isNeedBackup());
  MedalDataSource::sharedSingleton().tryResetEnvironment();
  backup.checkMergeMedal();
  EXPECT_FALSE(platform::files::exists(documentsFile(MedalBackupMgr::kFileName))) << "nothing changes";

  backup.setIsNeedBackup(true);
  Value flags = platform::readPropertyList(documentsFile(MedalBackupMgr::kFileName));
  EXPECT_EQ(flags, Value::dictionary({{"isNeedBackup", true}}));
  backup.setIsAlreadyMerge(true);
  backup.checkMergeMedal();
  EXPECT_TRUE(platform::readPropertyList(documentsFile(MedalBackupMgr::kFileName))["isAlreadyMerge"].boolValue());
}

TEST_F(MedalBackupMgrTest, RequestsAreSignedWithTheSalt) {
  const std::string uid = MedalBackupMgr::uid();
  MedalBackupMgr::Request backup = MedalBackupMgr::backupRequest();
  EXPECT_NE(backup.url.find("/rpc/medal/upload?ver="), std::string::npos);
  EXPECT_NE(backup.url.find("&product=corvane&token="), std::string::npos);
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
  EXPECT_EQ(restore.fields.size(), 2u);
  EXPECT_EQ(restore.fields["c"].stringValue(),
            platform::crypto::md5Hex(std::string_view(uid + ConfigFileUtility::medalSalt())));
  EXPECT_EQ(restore.tag, 2);
  EXPECT_FALSE(ConfigFileUtility::medalSalt().empty());
}

}  // namespace
