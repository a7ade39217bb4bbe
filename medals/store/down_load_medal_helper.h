#pragma once
// The download poller of medal pictures: it starts the downloads of a medal's pictures and checks
// every second whether the medal became valid, then tells its caller. One poller runs at a time,
// with one entry a medal; its 1 s timer runs while it has entries.
//
// An entry also leaves without being told when it can never become valid: a download failed, or
// a server medal's window or version rules it out. The timer stops with the last entry. A medal
// already queued is not queued again: its downloads go on as they are, where starting them again
// would cancel every one still on its way and fetch it anew.
//
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/member_timer.h"

class MedalUiAbstract;
class RemoteMedalAbstract;

class DownLoadMedalHelper {
 public:
  // Told with the medal once it is valid.
  using RecordAction = std::function<void(const std::shared_ptr<MedalUiAbstract>&)>;
  using RemoteAction = std::function<void(const std::shared_ptr<RemoteMedalAbstract>&)>;

  // An owned record that has names but not its pictures; anything else, or one queued, is ignored.
  static void downloadMedal(const std::shared_ptr<MedalUiAbstract>& medal, RecordAction action = {});
  // A server medal that is not valid yet; a valid one, or one queued, is ignored.
  static void downloadMedal(const std::shared_ptr<RemoteMedalAbstract>& medal, RemoteAction action = {});

  // The running poller, null when none runs.
  static DownLoadMedalHelper* current();
  std::size_t entryCount() const { return medalActions_.size(); }

  DownLoadMedalHelper();

 private:
  struct Entry {
    const void* medal = nullptr;  // compared by address only
    std::function<bool()> isValid;
    // A server medal's window closed or its version is too high.
    std::function<bool()> isRuledOut;
    std::function<void()> ready;
    std::shared_ptr<bool> failed = std::make_shared<bool>(false);
  };

  static DownLoadMedalHelper& started();
  static bool isQueued(const void* medal);
  void onTimeCheckMedal();

  std::vector<Entry> medalActions_;
  platform::MemberTimer checkTimer_;
};
