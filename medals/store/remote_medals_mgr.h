#pragma once
// The server-defined medals: the list fetched at each launch, kept in the check-valued file
// Documents/".remoteMedals" ({"r.m": the medals still within their window, "v": 1}), judged on every
// medal event during its post, and moved into the owned-medal store as records of id 200 when won.
//
// A medal is judged only while it is valid (its version, its window, its pictures cached); its
// rules run only in the closed predicate evaluator, as the built-in rules do. A won medal leaves the
// list before the list is saved, and the intake refuses medals already listed or held, so each is
// awarded once. A bad list answer changes nothing; a bad item of a good answer is passed over.
//
// The list holds at most kMostListedMedals medals still within their window (an ended one goes at
// the next save): an answer listing more, or one whose new medals would take the list past the
// bound, is refused whole, and a stored list over it is dropped as it loads. A won medal moves into
// the owned-medal store, which keeps it for good: a list whose medals would take those held and
// those listed past kMostOwnedServerMedals is refused whole too. Whether a medal's pictures are
// there is a look-up each; none is decoded to judge it. The pictures are kept with the medal store
// (MedalPictures); a medal one of whose pictures was refused for its size is not listed, and leaves
// the list at the next check.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "medals/store/remote_medal_abstract.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"
#include "shell/delegate/app_control_observer.h"

class MedalAbstract;
class MedalEnvironmentMgr;
class MedalNetworkDelegate;
class MedalUiAbstract;

class RemoteMedalsMgr final : public AppControlObserver {
 public:
  using Medals = std::vector<std::shared_ptr<RemoteMedalAbstract>>;

  static constexpr const char* kFileName = ".remoteMedals";
  static constexpr int kFileVersion = 1;
  // The most medals the list may hold. The server lists a few at a time; each one is two or three
  // downloads and files, and is judged at every medal event, so a list of thousands kept the
  // program downloading, and judging, for many minutes.
  static constexpr std::size_t kMostListedMedals = 64;
  // The most server medals a person may hold and have listed together. Each one held is a tile of
  // the medals page, its picture decoded at every opening, and keeps its pictures' files: a server
  // listing new medals at every launch grew the page to minutes and gigabytes.
  static constexpr std::size_t kMostOwnedServerMedals = 128;

  static RemoteMedalsMgr& sharedSingleton();
  RemoteMedalsMgr();

  // Asks the server for its medal list unless a list request is in flight; YES when one was sent.
  bool downloadNewRemoteMedals();
  // Called by the intake for every medal event, with the live counters.
  void onEventForRemoteMedals(int type, int parameter1, std::int64_t parameter2, const platform::Value& parameter3,
                              platform::Date time, MedalEnvironmentMgr& environment);

  const Medals& allRemoteMedals() const { return aryAllRemoteMedals_; }
  // Drops medals already listed or held, and each server id after its first; appends and saves the
  // rest, if any, unless they would take the list past kMostListedMedals, or the server medals held
  // and listed past kMostOwnedServerMedals. Only medals still within their window count. YES when
  // any was added.
  bool addRemoteMedals(Medals medals);
  bool addRemoteMedal(std::shared_ptr<RemoteMedalAbstract> medal);
  void removeRemoteMedal(const std::shared_ptr<RemoteMedalAbstract>& medal);
  // Removes the medals the owned-medal store holds.
  void removeAlreadyCoincidenceMedal();
  bool saveToFile() const;
  void reloadRemoteMedal();
  platform::Dictionary toSaveDictionary() const;

  static std::shared_ptr<MedalUiAbstract> medalUIAbstractWithRemoteMedalAbstract(const RemoteMedalAbstract& medal);
  // The medal as a built-in definition (id 200, its server id, the same rule items).
  static std::shared_ptr<MedalAbstract> medalAbstractWithRemoteMedalAbstract(const RemoteMedalAbstract& medal);

  // The answer to a list request (type 0) or a rank request (type 3).
  void onRequestReturn(int status, int requestType, const platform::Value& reply);

  // Drops the medals whose pictures were refused, and starts the downloads of the listed medals'
  // pictures; the first check of a launch also removes the pictures of medals gone.
  void checkDownloadRemoteMedalInfo();
  // Hears that a listed medal's pictures arrived.
  void onDownloadRemoteMedalInfo(const std::shared_ptr<RemoteMedalAbstract>& medal);
  // On resume: the first call notes the time; a later one more than 600 s after it refreshes.
  void autoCheckDownloadRemoteMedalInfo();

  void appControlWillSuspend(const void*, const platform::Value&) override {}
  void appControlWillResume(const void* sender, const platform::Value& object) override;
  void appControlDidEnterbackground(const void* sender, const platform::Value& object) override;
  void appControlWillEnterForeground(const void* sender, const platform::Value& object) override;

 private:
  std::string filePath() const;
  bool isHeldOrListed(const RemoteMedalAbstract& medal) const;
  // Why the new medals may not join the list; empty when they may.
  std::string refusalOf(std::size_t fresh) const;
  void intakeListReply(const platform::Value& reply);
  void award(const std::vector<std::shared_ptr<MedalUiAbstract>>& records);
  // A medal whose picture was refused for its size can never be shown: it leaves the list, and
  // with it its place within the bound.
  void dropMedalsWithRefusedPictures();
  // The medal pictures of medals neither held nor listed go (once a launch, at the first check).
  void keepPicturesOfHeldAndListedMedals() const;

  Medals aryAllRemoteMedals_;
  std::optional<double> lastCheckDownloadRemoteMedalInfoDate_;
  bool picturesTrimmed_ = false;
  // The request hub's default receiver.
  std::shared_ptr<MedalNetworkDelegate> hubReceiver_;
  platform::WeakSelf weakSelf_{this};
};
