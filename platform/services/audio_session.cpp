/*
 * Keeps the session's category and active flag in one mutex-guarded state shared by the whole
 * process, and journals each change. AudioSession itself holds no data; its methods reach the
 * state through state().
 */
#include "platform/services/audio_session.h"

#include <mutex>

#include "platform/foundation/reset_registry.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

struct SessionState {
  std::mutex mutex;
  std::string category;
  bool active = false;
};

SessionState& state() {
  // Created once and never deleted, so the registered reset can keep a plain pointer to it.
  static SessionState* instance = [] {
    auto* created = new SessionState;
    registerReset("services.audio_session", [created] {
      std::lock_guard lock(created->mutex);
      created->category.clear();
      created->active = false;
    });
    return created;
  }();
  return *instance;
}

}  // namespace

AudioSession& AudioSession::shared() {
  static AudioSession session;
  // Makes sure the reset is registered as soon as the session is first used.
  state();
  return session;
}

void AudioSession::setCategory(std::string category) {
  // Recorded before the string is moved from, and outside the lock.
  recordServiceCall("sound", "setCategory", {{"category", category}});
  std::lock_guard lock(state().mutex);
  state().category = std::move(category);
}

std::string AudioSession::category() const {
  std::lock_guard lock(state().mutex);
  return state().category;
}

void AudioSession::setActive(bool active) {
  recordServiceCall("sound", "setActive", {{"active", active}});
  std::lock_guard lock(state().mutex);
  state().active = active;
}

bool AudioSession::isActive() const {
  std::lock_guard lock(state().mutex);
  return state().active;
}

}  // namespace platform
