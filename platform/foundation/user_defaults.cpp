#include "platform/foundation/user_defaults.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"

namespace platform {

namespace {

constexpr const char* kFileName = "user-defaults.plist";
// The whole folder: the settings store writes its temporaries beside its file.
const KeptPlace preferencesKept([] { return Sandbox::current().preferencesPath(); });

struct Standard {
  std::mutex mutex;
  std::unique_ptr<UserDefaults> instance;
};

// Never destroyed: the network thread, which is never joined, reads the store (a new transfer's
// limit looks up the cellular interfaces) while the program's statics go.
Standard& standardStore() {
  static auto* s = new Standard;
  return *s;
}

// What is still unsaved when the program ends is written as its statics go, as the store's own
// destructor did while the store was a static.
struct WritesAtExit {
  ~WritesAtExit() {
    Standard& s = standardStore();
    std::lock_guard lock(s.mutex);
    if (s.instance) s.instance->synchronize();
  }
};
const WritesAtExit kWritesAtExit;

}  // namespace

struct UserDefaults::State {
  mutable std::mutex mutex;
  std::string path;
  Value values = Value(Dictionary{});
  Dictionary registered;
  bool damagedOnDisk = false;
  bool unsaved = false;
  bool writeScheduled = false;

  void load() {
    Value stored = readPropertyList(path, PropertyListRoot::Dictionary);
    if (stored.isDictionary()) {
      values = stored;
    } else if (files::exists(path)) {
      damagedOnDisk = true;
      log("defaults", path + " cannot be read; starting empty and keeping the file until the first write");
    }
  }

  // Called with the lock held; true when a write has to be scheduled.
  bool markUnsaved() {
    unsaved = true;
    return !std::exchange(writeScheduled, true);
  }

  // Called with the lock held. The damaged file is moved aside before anything replaces it.
  bool save() {
    std::string error;
    std::optional<std::string> bytes = serializePropertyList(values, PropertyListFormat::XML, &error);
    if (bytes && damagedOnDisk) {
      std::string kept = files::moveAside(path);
      if (kept.empty()) {
        log("defaults", "cannot move the damaged " + path + " aside; not writing over it");
        unsaved = true;
        return false;
      }
      log("defaults", "the damaged " + path + " is kept as " + kept);
      damagedOnDisk = false;
    }
    unsaved = !bytes || !files::writeAtomically(path, *bytes, &error);
    if (unsaved) log("defaults", "cannot write " + path + ": " + error);
    return !unsaved;
  }
};

UserDefaults& UserDefaults::standard() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    registerReset("user-defaults", [] {
      Standard& s = standardStore();
      std::lock_guard lock(s.mutex);
      s.instance.reset();
    });
  });
  Standard& s = standardStore();
  std::lock_guard lock(s.mutex);
  if (!s.instance) {
    s.instance = std::make_unique<UserDefaults>(Sandbox::current().preferencesPath() + "/" + kFileName);
  }
  return *s.instance;
}

UserDefaults::UserDefaults(std::string path) : state_(std::make_shared<State>()) {
  state_->path = std::move(path);
  state_->load();
}

UserDefaults::~UserDefaults() { synchronize(); }

const std::string& UserDefaults::path() const { return state_->path; }

Value UserDefaults::lookup(std::string_view key) const {
  std::lock_guard lock(state_->mutex);
  Value stored = state_->values[key];
  return stored.isNil() ? valueFor(state_->registered, key) : stored;
}

Value UserDefaults::objectForKey(std::string_view key) const { return lookup(key); }

bool UserDefaults::boolForKey(std::string_view key) const { return lookup(key).boolValue(); }

std::int64_t UserDefaults::integerForKey(std::string_view key) const { return lookup(key).integerValue(); }

float UserDefaults::floatForKey(std::string_view key) const { return lookup(key).floatValue(); }

double UserDefaults::doubleForKey(std::string_view key) const { return lookup(key).doubleValue(); }

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  Value v = lookup(key);
  if (!v.isText() && !v.isNumber()) return std::nullopt;
  return v.stringValue();
}

std::optional<Date> UserDefaults::dateForKey(std::string_view key) const {
  Value v = lookup(key);
  return v.isDate() ? std::optional<Date>(v.date()) : std::nullopt;
}

Value UserDefaults::arrayForKey(std::string_view key) const {
  Value v = lookup(key);
  return v.isArray() ? v : Value();
}

Value UserDefaults::dictionaryForKey(std::string_view key) const {
  Value v = lookup(key);
  return v.isDictionary() ? v : Value();
}

bool UserDefaults::setObject(Value value, std::string_view key) {
  if (value.isNil()) {
    removeObjectForKey(key);
    return true;
  }
  std::string error;
  std::optional<std::string> bytes = serializePropertyList(value, PropertyListFormat::Binary, &error);
  if (!bytes) {
    log("defaults", "refusing the value for \"" + std::string(key) + "\": " + error);
    return false;
  }
  bool schedule = false;
  {
    std::lock_guard lock(state_->mutex);
    // The same value stored again (a launch resets several keys every time) leaves the file as it
    // is: compared by its stored bytes, since true, 1 and 1.0 are equal values but not the same entry.
    Value stored = state_->values[key];
    bool same = !stored.isNil() && serializePropertyList(stored, PropertyListFormat::Binary) == bytes;
    state_->values.set(key, std::move(value));
    if (!same) schedule = state_->markUnsaved();
  }
  changed(schedule);
  return true;
}

void UserDefaults::setBool(bool value, std::string_view key) { setObject(Value(value), key); }

void UserDefaults::setInteger(std::int64_t value, std::string_view key) { setObject(Value(value), key); }

void UserDefaults::setFloat(float value, std::string_view key) { setObject(Value(value), key); }

void UserDefaults::setDouble(double value, std::string_view key) { setObject(Value(value), key); }

void UserDefaults::removeObjectForKey(std::string_view key) {
  bool schedule = false;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->values[key].isNil()) return;
    state_->values.remove(key);
    schedule = state_->markUnsaved();
  }
  changed(schedule);
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  std::lock_guard lock(state_->mutex);
  for (const auto& [key, value] : defaults) state_->registered.insert_or_assign(key, value);
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(state_->mutex);
  return !state_->unsaved || state_->save();
}

// Called outside the lock, so observers may read and write the store. The scheduled write holds the
// state weakly: a store dropped before the turn comes has written its changes already.
void UserDefaults::changed(bool scheduleWrite) {
  if (scheduleWrite) {
    RunLoop::main().post([weak = std::weak_ptr<State>(state_)] {
      std::shared_ptr<State> state = weak.lock();
      if (!state) return;
      std::lock_guard lock(state->mutex);
      state->writeScheduled = false;
      if (state->unsaved) state->save();
    });
  }
  NotificationCenter::defaultCenter().post(kUserDefaultsDidChangeNotification, this);
}

}  // namespace platform
