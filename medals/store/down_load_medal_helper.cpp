/*
 * Starts picture downloads for medals and polls until each medal is valid or cannot become so.
 * Both downloadMedal overloads wrap their medal in an Entry of callbacks, so onTimeCheckMedal
 * treats owned records and server medals alike. The poller is created with the first queued medal
 * and destroyed at the end of a check that leaves it empty.
 */
#include "medals/store/down_load_medal_helper.h"

#include <algorithm>

#include "medals/store/medal_ui_abstract.h"
#include "medals/store/remote_medal_abstract.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/log.h"
#include "platform/foundation/singleton.h"

namespace {

constexpr double kCheckInterval = 1.0;

// The running poller, reset between tests with the other singletons.
struct CurrentPoller {
  std::unique_ptr<DownLoadMedalHelper> poller;
};

CurrentPoller& currentPoller() { return platform::Singleton<CurrentPoller>::get("medals.DownLoadMedalHelper"); }

}  // namespace

DownLoadMedalHelper::DownLoadMedalHelper() = default;

DownLoadMedalHelper* DownLoadMedalHelper::current() { return currentPoller().poller.get(); }

DownLoadMedalHelper& DownLoadMedalHelper::started() {
  BC_DCHECK_MAIN_THREAD();
  CurrentPoller& slot = currentPoller();
  if (!slot.poller) {
    slot.poller = std::make_unique<DownLoadMedalHelper>();
    DownLoadMedalHelper* poller = slot.poller.get();
    // The callback can hold a plain pointer because the timer is a member of the poller it calls.
    poller->checkTimer_.start(kCheckInterval, true, [poller](platform::Timer&) { poller->onTimeCheckMedal(); });
  }
  return *slot.poller;
}

// An address is enough to tell medals apart: the entry's callbacks own the medal, so it cannot be
// freed and its address reused while it is queued.
bool DownLoadMedalHelper::isQueued(const void* medal) {
  const DownLoadMedalHelper* poller = current();
  return poller && std::any_of(poller->medalActions_.begin(), poller->medalActions_.end(),
                               [medal](const Entry& entry) { return entry.medal == medal; });
}

void DownLoadMedalHelper::downloadMedal(const std::shared_ptr<MedalUiAbstract>& medal, RecordAction action) {
  if (!medal || medal->isValid() || !medal->isValidNames() || isQueued(medal.get())) return;
  Entry entry;
  entry.medal = medal.get();
  entry.isValid = [medal] { return medal->isValid(); };
  // An owned record has no window or version, so only a failed download drops it.
  entry.isRuledOut = [] { return false; };
  entry.ready = [medal, action] {
    if (action) action(medal);
  };
  // The flag is shared, not part of the entry's own memory, so the failure callback still reaches
  // it after the entry is moved into the list, or after it has left.
  medal->downLoadMedalImage([failed = entry.failed] { *failed = true; });
  started().medalActions_.push_back(std::move(entry));
}

void DownLoadMedalHelper::downloadMedal(const std::shared_ptr<RemoteMedalAbstract>& medal, RemoteAction action) {
  if (!medal || medal->isValid() || isQueued(medal.get())) return;
  Entry entry;
  entry.medal = medal.get();
  entry.isValid = [medal] { return medal->isValid(); };
  // Asked again at each check, since a window can close while the pictures are loading.
  entry.isRuledOut = [medal] { return !medal->isInWindowAndVersion(); };
  entry.ready = [medal, action] {
    if (action) action(medal);
  };
  medal->downLoadRemoteMedalImage([failed = entry.failed] { *failed = true; });
  started().medalActions_.push_back(std::move(entry));
}

void DownLoadMedalHelper::onTimeCheckMedal() {
  std::vector<Entry> ready;
  std::erase_if(medalActions_, [&ready](Entry& entry) {
    // Validity comes first, so a medal that is complete is told even if its failure flag is set.
    if (entry.isValid()) {
      ready.push_back(entry);
      return true;
    }
    if (*entry.failed || entry.isRuledOut()) {
      platform::log("medals", "a medal whose pictures cannot arrive leaves the download poller");
      return true;
    }
    return false;
  });
  const bool finished = medalActions_.empty();
  if (finished) checkTimer_.stop();
  // Runs after the erase has finished and on copies, because an action may call downloadMedal and
  // change the list.
  for (const Entry& entry : ready) entry.ready();
  // The caller may have queued new medals meanwhile; only an empty poller ends.
  if (finished && medalActions_.empty() && current() == this) currentPoller().poller.reset();
}
