#pragma once
// The one store of the medals the user holds: built-in medals ("medals", the local list) and
// server-defined ones ("r.m", the remote list), as owned-medal records. It persists them in the
// check-valued file Documents/".medals", merges lists from elsewhere, applies the server's ranks
// and beats, and works out the hints for the next attainable levels.
//
// A ".medals" that does not check (edited, damaged, of another salt) is moved aside before the
// store starts empty, so the next save cannot wipe the medals it held; a file of the older plain
// form is taken once and rewritten in the container form on the next turn of the main loop.
//
// Notices on the default center, without userInfo: "MergeMedals.notification" after a merge of the
// local list, "RemoteMergeMedals.notification" after one of the remote list.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "medals/store/medal_ui_abstract.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"
#include "shell/delegate/app_control_observer.h"

class UiMedalsMgr final : public AppControlObserver {
 public:
  using Records = std::vector<std::shared_ptr<MedalUiAbstract>>;

  static constexpr const char* kFileName = ".medals";
  static constexpr const char* kMergeMedalsNotification = "MergeMedals.notification";
  static constexpr const char* kRemoteMergeMedalsNotification = "RemoteMergeMedals.notification";

  // Made and loaded on first use; it then listens to the application's life.
  static UiMedalsMgr& sharedSingleton();
  UiMedalsMgr();

  const Records& allLocalMedals() const { return local_; }
  const Records& allRemoteMedals() const { return remote_; }
  // The local records and the valid remote ones, newest first: what the screens show.
  Records allHaveMedals() const;
  // The local records and every remote one, newest first.
  Records allHaveMedalsUsingInRank() const;

  bool isAlreadyExistMedal(const MedalUiAbstract& record, bool isRemote = false) const;
  // In the remote list for id 200, else the local list.
  bool isAlreadyCoincidenceMedal(int medalId, int subId) const;
  bool isAlreadyCoincidenceMedal(int medalId, int subId, bool isRemote) const;
  // NO when the local list holds the same medal; neither saves nor notifies.
  bool addNewMedal(std::shared_ptr<MedalUiAbstract> record);
  void addRemoteMedalAbstract(std::shared_ptr<MedalUiAbstract> record);
  // The earlier of two records of one medal stays; medals not held are appended.
  void mergeMedals(const Records& incoming);
  void mergeRemoteMedal(const Records& incoming);

  // Sets rank and beat on the record of exactly that medal; YES when one was found.
  bool setRank(int rank, float beat, int medalId, int subId);
  // Applies the rank items of a rank reply's "data"/"rank"; items that are not well-formed are
  // logged and skipped. Answers how many records changed.
  int applyRankReply(const platform::Value& reply);
  // The sub ids of remote records still without names.
  platform::Array allLoseInfoIds() const;
  // The store as saved: "medals", "r.m" as record dictionaries (stripped of server texts when
  // asked), "v" 2, and any other key the file held.
  platform::Dictionary toSaveDictionary(bool strip) const;

  void reloadMedals();
  // Takes the store a checked file holds ("v" 1 or 2); anything else leaves the store empty and
  // answers NO. Neither saves nor notifies.
  bool loadStore(const platform::Value& store);
  // YES when the file was written.
  bool saveToFile() const;

  // Asks the server for the rank and beat of owned medals that have none yet.
  void synRankAndBeats();
  void onRequestReturn(int status, int requestType, const platform::Value& reply);

  // --- Server medals' texts and pictures ---------------------------------------------------------
  // Each remote record takes the texts of the first incoming record with its sub id; a picture check
  // follows 1 s later.
  void updateRemoteMedalInfoWith(const Records& incoming);
  // Asks the server for the texts of the remote records that have none.
  void updateRemoteMedalInfo();
  // The server's texts arrived: taken over, saved, pictures checked on the next turn.
  void remoteMedalAbstract(const Records& records);
  // Queues the remote records with names but without their pictures on the download poller.
  void checkDownloadRemoteMedalInfo();
  void onDownloadRemoteMedalInfo();
  // On resume: the first call notes the time; a later one more than 600 s after it refreshes.
  void autoCheckDownloadRemoteMedalInfo();

  // The hints for the next days in a row, hours of use and, while a use-time hint remains, the
  // next downloads, boosts and storage cleanings that the switches and the language allow.
  std::vector<std::shared_ptr<NextMedalAbstract>> nextMedals() const;
  // The record of the next level of a level medal (1, 2, 6, 12 or 17); null when there is none.
  std::shared_ptr<MedalUiAbstract> nextMedalWithId(int medalId) const;

  void appControlWillSuspend(const void*, const platform::Value&) override {}
  void appControlWillResume(const void*, const platform::Value&) override { autoCheckDownloadRemoteMedalInfo(); }
  void appControlDidEnterbackground(const void* sender, const platform::Value& object) override;
  void appControlWillEnterForeground(const void* sender, const platform::Value& object) override;

 private:
  std::string filePath() const;
  bool loadLegacyFile(const std::string& path);
  // Calls that answer later hold the store weakly.
  template <class Call>
  auto whileAlive(Call call);
  static Records merged(const Records& current, const Records& incoming);
  static int nextLevelAbove(int medalId, int held);

  Records local_;
  Records remote_;
  // The keys of the file besides the two lists, written back as they came.
  platform::Dictionary otherKeys_;
  std::optional<double> lastCheckDownloadRemoteMedalInfoDate_;
  platform::WeakSelf weakSelf_{this};
};
