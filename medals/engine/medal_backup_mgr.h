#pragma once
// The medal backup: a copy of the counters and the owned medals that the medal server would keep
// and give back after a reinstall. The allow check (isCanBackupAndReduction) answers NO, so neither
// the backup nor the restore goes out; what runs is the bookkeeping of the two flags of
// Documents/"medalBackup.cfg" (a property list written atomically at every change):
//   "isNeedBackup"   counters or medals changed since the last backup (set at every award);
//   "isAlreadyMerge" the restore has been done once.
// The rest is whole, so that allowing the requests gives the round trip: the restore is asked for
// until it has been done once, then a backup whenever one is due; one request at a time.
//
// The two requests are form POSTs to the market host with the common query; their fields are
// signed with "c", the MD5 of the device identifier, then the message, then the medal salt. A
// restored message is taken only when its signature holds, and merges with the medals held now.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"

class MedalBackupMgr final : private kHttpRequestDelegate {
 public:
  static constexpr const char* kFileName = "medalBackup.cfg";
  static constexpr int kMessageVersion = 2;

  // A request as it would go out: the address with its query and the form fields.
  struct Request {
    std::string url;
    platform::Dictionary fields;
    int tag = 0;
  };

  static MedalBackupMgr& sharedSingleton();
  MedalBackupMgr();
  ~MedalBackupMgr() override;

  bool isNeedBackup() const;
  void setIsNeedBackup(bool need);
  bool isAlreadyMerge() const;
  void setIsAlreadyMerge(bool merged);
  bool isCanBackupAndReduction() const { return false; }

  // At the end of every counters reset pass: the restore when not yet done, then the backup when
  // due, each only when allowed and not attempted lately.
  void checkMergeMedal();
  // The restore request and the backup, each only when allowed and while no request is under way.
  void reduction();
  void backup();
  bool isruning() const { return isruning_; }

  // The answer to the request of the tag (its body as UTF-8 text; nothing when it is none), and its
  // failure; either ends the request. A backup that went through is no longer due; a restore whose
  // signature holds is merged (reduction). Anything else changes nothing and is told nowhere.
  void requestFinished(int tag, const std::optional<std::string>& body);
  void requestFailed(int tag);
  // Merges a restored message {"v", "e": the counters, "m": the owned medals' save form}: for
  // version 1 or 2 the counters and the store become the restored ones, with the medals held now
  // merged back (the earlier of one medal stays); then, and for a message of version 0 or none, the
  // restore counts as done and a backup as due. A message of a later version changes nothing; one
  // whose "e" or "m" is no dictionary neither, and answers NO.
  bool reduction(const platform::Value& message);
  // The restore is done and the state it left is to be backed up; saved at once.
  void toAlreadyMerge();
  // Whether the check is the signature of (uid, message).
  static bool checkIsValid(const platform::Value& uid, const platform::Value& check, const platform::Value& message);

  // The backup message {"v": 2, "e": counters, "m": owned medals without server texts} as JSON.
  static std::string backupMessage();
  static Request backupRequest();
  static Request reductionRequest();
  // The signature of (u, msg): 32 lower-case hexadecimal digits.
  static std::string getDataCheckValue(const std::string& uid, const std::string& message);
  static std::string uid();

 private:
  std::string filePath() const;
  void save() const;
  void send(const Request& request);
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void merge(const platform::Value& counters, const platform::Value& medals, int version);

  platform::Dictionary medalBackupMgr_;
  bool isruning_ = false;
  std::shared_ptr<httpRequestWithASI> request_;
  std::optional<double> lastCheckMergeMedalDate_;
  std::optional<double> lastCheckBackupMedalDate_;
  platform::WeakSelf weakSelf_{this};
};
