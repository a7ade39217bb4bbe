#include "medals/engine/medal_backup_mgr.h"

#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/engine/medal_request_query.h"
#include "medals/store/ui_medals_mgr.h"
#include "net/config/commom_url.h"
#include "platform/crypto/digest.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/net/loggable_url.h"
#include "shell/context/cvn_app.h"


using platform::Value;

namespace {

constexpr double kMergeRetrySeconds = 60;
constexpr double kBackupRetrySeconds = 10;
constexpr int kTagBackup = 1;
constexpr int kTagReduction = 2;

bool isDue(const std::optional<double>& last, double seconds) {
  return !last || platform::nowSince1970() - *last > seconds;
}

}  // namespace

MedalBackupMgr& MedalBackupMgr::sharedSingleton() {
  return platform::Singleton<MedalBackupMgr>::get("medals.MedalBackupMgr");
}

MedalBackupMgr::MedalBackupMgr() {
  Value stored = platform::readPropertyList(filePath(), platform::PropertyListRoot::Dictionary);
  if (stored.isDictionary()) medalBackupMgr_ = stored.dictionaryItems();
}

std::string MedalBackupMgr::filePath() const { return platform::Sandbox::current().documentsPath() + "/" + kFileName; }

namespace {
const platform::KeptPlace medalBackupKept([] { return platform::Sandbox::current().documentsPath() + "/" + MedalBackupMgr::kFileName; });
}  // namespace

void MedalBackupMgr::save() const {
  std::string error;
  if (!platform::writePropertyList(Value(medalBackupMgr_), filePath(), &error)) {
    platform::log("medals", "the backup flags could not be written: " + error);
  }
}

bool MedalBackupMgr::isNeedBackup() const { return platform::valueFor(medalBackupMgr_, "isNeedBackup").boolValue(); }

void MedalBackupMgr::setIsNeedBackup(bool need) {
  medalBackupMgr_["isNeedBackup"] = Value(need);
  save();
}

bool MedalBackupMgr::isAlreadyMerge() const { return platform::valueFor(medalBackupMgr_, "isAlreadyMerge").boolValue(); }

void MedalBackupMgr::setIsAlreadyMerge(bool merged) {
  medalBackupMgr_["isAlreadyMerge"] = Value(merged);
  save();
}

void MedalBackupMgr::checkMergeMedal() {
  if (!isAlreadyMerge() && isDue(lastCheckMergeMedalDate_, kMergeRetrySeconds) && isCanBackupAndReduction()) {
    lastCheckMergeMedalDate_ = platform::nowSince1970();
    send(reductionRequest());
  }
  if (isNeedBackup() && isAlreadyMerge() && isDue(lastCheckBackupMedalDate_, kBackupRetrySeconds) &&
      isCanBackupAndReduction()) {
    lastCheckBackupMedalDate_ = platform::nowSince1970();
    send(backupRequest());
  }
}

void MedalBackupMgr::send(const Request& request) {
  // The medal server takes no backups: nothing reaches it while the allow check answers NO.
  platform::log("medals", "a medal backup request to " + platform::loggableUrl(request.url) + " is not sent: backups are off");
}

std::string MedalBackupMgr::uid() { return CvnApp::currentApp().deviceID(); }

std::string MedalBackupMgr::getDataCheckValue(const std::string& uid, const std::string& message) {
  return platform::crypto::md5Hex(std::string_view(uid + message + ConfigFileUtility::medalSalt()));
}

std::string MedalBackupMgr::backupMessage() {
  Value message = Value::dictionary({
      {"v", Value(kMessageVersion)},
      {"e", Value(MedalEnvironmentMgr::sharedSingleton().toDictionary(true))},
      {"m", Value(UiMedalsMgr::sharedSingleton().toSaveDictionary(true))},
  });
  return platform::writeJSON(message).value_or(std::string());
}

MedalBackupMgr::Request MedalBackupMgr::backupRequest() {
  const std::string message = backupMessage();
  return {medalRequestWithQuery(CommomURL::sharedMyURL().get_MedalBackupUrl()),
          {{"u", Value(uid())}, {"msg", Value(message)}, {"c", Value(getDataCheckValue(uid(), message))}},
          kTagBackup};
}

MedalBackupMgr::Request MedalBackupMgr::reductionRequest() {
  return {medalRequestWithQuery(CommomURL::sharedMyURL().get_MedalBackupReductionUrl()),
          {{"u", Value(uid())}, {"c", Value(getDataCheckValue(uid(), ""))}},
          kTagReduction};
}
