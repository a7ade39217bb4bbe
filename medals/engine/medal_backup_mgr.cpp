/*
 * Keeps the two backup flags in a property list and runs the exchange of medal backups with the
 * server. checkMergeMedal decides which request is due, send starts it, and the delegate callbacks
 * pass tag and body to the public requestFinished or requestFailed. A restore answer goes through
 * the error number, the signature and the JSON before reduction merges it into the counters and
 * the store. isruning_ keeps it to one request at a time, and isAlreadyMerge makes backups wait
 * until a restore has been completed.
 */
#include "medals/engine/medal_backup_mgr.h"

#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/engine/medal_request_query.h"
#include "medals/engine/medals_mgr.h"
#include "medals/store/remote_medals_mgr.h"
#include "medals/store/ui_medals_mgr.h"
#include "net/config/commom_url.h"
#include "platform/crypto/digest.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "shell/context/cvn_app.h"

using platform::Value;

namespace {

constexpr double kMergeRetrySeconds = 60;
constexpr double kBackupRetrySeconds = 10;
constexpr int kTagBackup = 1;
constexpr int kTagReduction = 2;
constexpr unsigned kBackupTimeoutSeconds = 10;
// The restored message's own form: later versions are another program's.
constexpr int kNewestMergedVersion = 2;

// No earlier attempt means due at once. The comparison is strict: with 60 seconds, an attempt made
// exactly 60 seconds ago is not yet due.
bool isDue(const std::optional<double>& last, double seconds) {
  return !last || platform::nowSince1970() - *last > seconds;
}

}  // namespace

MedalBackupMgr& MedalBackupMgr::sharedSingleton() {
  return platform::Singleton<MedalBackupMgr>::get("medals.MedalBackupMgr");
}

MedalBackupMgr::MedalBackupMgr() {
  Value stored = platform::readPropertyList(filePath(), platform::PropertyListRoot::Dictionary);
  // With no readable dictionary the flags stay empty, and both read as NO.
  if (stored.isDictionary()) medalBackupMgr_ = stored.dictionaryItems();
}

MedalBackupMgr::~MedalBackupMgr() {
  // The request may outlive this object through another holder, so it must not keep a pointer to
  // it.
  if (request_) request_->setDelegate(nullptr);
}

std::string MedalBackupMgr::filePath() const { return platform::Sandbox::current().documentsPath() + "/" + kFileName; }

namespace {
const platform::KeptPlace medalBackupKept([] { return platform::Sandbox::current().documentsPath() + "/" + MedalBackupMgr::kFileName; });
}  // namespace

void MedalBackupMgr::save() const {
  std::string error;
  if (!platform::writePropertyList(Value(medalBackupMgr_), filePath(), &error)) {
    // A failed write is only logged; the flags in memory keep their new values.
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
    // Stamped before sending, so a failed attempt waits out the interval too. The time is held
    // only in memory, so a relaunch may try at once.
    lastCheckMergeMedalDate_ = platform::nowSince1970();
    reduction();
  }
  // Needs isAlreadyMerge, so while the restore is outstanding no backup can overwrite the server's
  // copy with the state of a fresh install.
  if (isNeedBackup() && isAlreadyMerge() && isDue(lastCheckBackupMedalDate_, kBackupRetrySeconds) &&
      isCanBackupAndReduction()) {
    lastCheckBackupMedalDate_ = platform::nowSince1970();
    backup();
  }
}

void MedalBackupMgr::reduction() {
  if (isCanBackupAndReduction() && !isruning_) send(reductionRequest());
}

void MedalBackupMgr::backup() {
  if (isCanBackupAndReduction() && !isruning_) send(backupRequest());
}

void MedalBackupMgr::send(const Request& request) {
  // Set before the request starts, so that reduction() and backup() send nothing more until an
  // answer or a failure clears it.
  isruning_ = true;
  request_ = httpRequestWithASI::createWithRequestType("POST");
  request_->setURL(request.url);
  request_->setTimeOutSeconds(kBackupTimeoutSeconds);
  for (const auto& [field, value] : request.fields) request_->setPostValue(value, field);
  request_->setTag(request.tag);
  request_->setDelegate(this);
  request_->start();
}

void MedalBackupMgr::requestFinished(kHttpRequest& request) {
  // Tag and body are read first, because resetting request_ may destroy the request that the
  // reference points to.
  const int tag = request.tag();
  std::optional<std::string> body = request.responseStringWithUtf8();
  request.setDelegate(nullptr);
  request_.reset();
  requestFinished(tag, body);
}

void MedalBackupMgr::requestFailed(kHttpRequest& request) {
  const int tag = request.tag();
  request.setDelegate(nullptr);
  request_.reset();
  requestFailed(tag);
}

void MedalBackupMgr::requestFailed(int) {
  isruning_ = false;
}

void MedalBackupMgr::requestFinished(int tag, const std::optional<std::string>& body) {
  // Cleared before the checks, so that none of the early returns below leaves the manager blocked.
  isruning_ = false;
  const Value answer = body ? platform::parseJSON(*body) : Value();
  if (!answer.isDictionary()) return;
  // A missing "errno" counts as an error of its own (-100).
  const Value error = answer["errno"];
  if (!error.isNumber() || error.integerValue() != 0) return;
  if (tag == kTagBackup) {
    setIsNeedBackup(false);
    return;
  }
  if (tag != kTagReduction) return;
  const Value restored = answer["data"].isDictionary() ? answer["data"] : Value();
  // Also turns away an answer without "data", since its fields are then nil and not texts. Past
  // this point "msg" is known to be a text, which the dereference below relies on.
  if (!checkIsValid(restored["u"], restored["c"], restored["msg"])) return;
  const std::string& text = *restored["msg"].asText();
  // An empty message is a valid answer: nothing is merged, but the restore still counts as done. A
  // text that fails to parse is refused instead, so the restore stays due.
  const Value message = text.empty() ? Value() : platform::parseJSON(text);
  if (!text.empty() && message.isNil()) return;
  reduction(message);
}

bool MedalBackupMgr::checkIsValid(const Value& uid, const Value& check, const Value& message) {
  if (!uid.isText() || !check.isText() || !message.isText()) return false;
  // The comparison is exact, so a signature in upper-case digits does not match.
  return getDataCheckValue(uid.text(), message.text()) == check.text();
}

bool MedalBackupMgr::reduction(const Value& message) {
  // A nil message, or a "v" that is no number, counts as version 0 and skips the merge.
  const int version = message["v"].isNumber() ? message["v"].intValue() : 0;
  // Refused before anything is touched: version 3 leaves the counters, the medals and both flags
  // as they were.
  if (version > kNewestMergedVersion) return false;
  if (version >= 1) {
    // Counters and a store are made only of dictionaries.
    if (!message["e"].isDictionary() || !message["m"].isDictionary()) return false;
    merge(message["e"], message["m"], version);
  }
  toAlreadyMerge();
  platform::performAfterDelay(weakSelf_.get(), "checkDownloadRemoteMedalInfo", Value(), 0,
                              [] { UiMedalsMgr::sharedSingleton().checkDownloadRemoteMedalInfo(); });
  return true;
}

void MedalBackupMgr::merge(const Value& counters, const Value& medals, int version) {
  MedalEnvironmentMgr::sharedSingleton().reloadEnvironments(counters.dictionaryItems());
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  // Both lists are copied before loadStore puts the restored medals in place, otherwise there
  // would be nothing left to merge back.
  const UiMedalsMgr::Records heldLocal = store.allLocalMedals();
  const UiMedalsMgr::Records heldRemote = store.allRemoteMedals();
  store.loadStore(medals);
  store.mergeMedals(heldLocal);
  store.mergeRemoteMedal(heldRemote);
  RemoteMedalsMgr& listed = RemoteMedalsMgr::sharedSingleton();
  // Runs after the merges, so that both lists drop medals that have only now become owned. Saving
  // comes last, so the files hold the final state.
  listed.removeAlreadyCoincidenceMedal();
  MedalsMgr::sharedSingleton().removeAlreadyCoincidenceMedal();
  listed.saveToFile();
  store.saveToFile();
  // Only a version 2 message asks for the server's medal texts again; version 1 merges without it.
  if (version == kNewestMergedVersion) {
    platform::performAfterDelay(weakSelf_.get(), "updateRemoteMedalInfo", Value(), 0,
                                [] { UiMedalsMgr::sharedSingleton().updateRemoteMedalInfo(); });
  }
}

void MedalBackupMgr::toAlreadyMerge() {
  // Both flags are set directly and saved once, so the file never shows one without the other.
  medalBackupMgr_["isAlreadyMerge"] = Value(true);
  medalBackupMgr_["isNeedBackup"] = Value(true);
  save();
}

std::string MedalBackupMgr::uid() { return CvnApp::currentApp().deviceID(); }

std::string MedalBackupMgr::getDataCheckValue(const std::string& uid, const std::string& message) {
  // The parts are joined without a separator, so their order matters: uid, message, salt.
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
  // Built once, so that the text sent and the text signed are the same.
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
