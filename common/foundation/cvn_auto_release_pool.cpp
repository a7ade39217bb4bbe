/*
 * Holds shared pointers in a set behind a recursive lock, and lets them go only after the update
 * of the set is complete.
 */
#include "common/foundation/cvn_auto_release_pool.h"

CvnAutoReleasePool::~CvnAutoReleasePool() { drain(); }

void CvnAutoReleasePool::addObjectToPool(std::shared_ptr<void> object, const std::shared_ptr<void>& replaceObj) {
  std::shared_ptr<void> leaving;  // ends after the lock is given up, outside the set's update
  std::lock_guard guard(lock_);
  if (replaceObj) {
    auto found = set_.find(replaceObj);
    if (found != set_.end()) {
      leaving = *found;
      set_.erase(found);
    }
  }
  if (object) set_.insert(std::move(object));
}

void CvnAutoReleasePool::drain() {
  // Swapping empties the set first, so anything handed in by an ending object stays for a later
  // drain.
  std::set<std::shared_ptr<void>> leaving;
  {
    std::lock_guard guard(lock_);
    leaving.swap(set_);
  }
}

bool CvnAutoReleasePool::contains(const std::shared_ptr<void>& object) const {
  std::lock_guard guard(lock_);
  return set_.contains(object);
}
