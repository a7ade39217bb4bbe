#pragma once
// The medal backup: a copy of the counters and the owned medals that the medal server would keep
// and give back after a reinstall. The allow check (isCanBackupAndReduction) answers NO, so neither
// the backup nor the restore goes out; what runs is the bookkeeping of the two flags of
// Documents/"medalBackup.cfg" (a property list written atomically at every change):
//   "isNeedBackup"   counters or medals changed since the last backup (set at every award);
//   "isAlreadyMerge" the restore has been done once.
//
// The two requests are form POSTs to the market host with the common query; their fields are
// signed with "c", the MD5 of the device identifier, then the message, then the medal salt.
//
// Main thread only.

#include <optional>
#include <string>

#include "platform/foundation/value.h"

class MedalBackupMgr {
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

  bool isNeedBackup() const;
  void setIsNeedBackup(bool need);
  bool isAlreadyMerge() const;
  void setIsAlreadyMerge(bool merged);
  bool isCanBackupAndReduction() const { return false; }

  // At the end of every counters reset pass: the restore when not yet done, then the backup when
  // due, each only when allowed and not attempted lately.
  void checkMergeMedal();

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

  platform::Dictionary medalBackupMgr_;
  std::optional<double> lastCheckMergeMedalDate_;
  std::optional<double> lastCheckBackupMedalDate_;
};
