/*
 * Keeps a table from ids to created sound files and turns plays into journal entries and, for
 * created sounds, audio output. SystemSounds itself holds no data: its methods work on one
 * process-wide table guarded by a mutex. That mutex is released before a call is recorded or a
 * file played, so the journal and the output run without it.
 */
#include "platform/services/system_sounds.h"

#include <map>
#include <mutex>

#include "platform/foundation/reset_registry.h"
#include "platform/services/audio_file_info.h"
#include "platform/services/service_journal.h"
#include "platform/services/sound_output.h"

namespace platform {

namespace {

constexpr const char* kSystemSoundsService = "sound";
// Created sounds are numbered above the fixed ids of the vibration and the built-in sounds.
constexpr SystemSoundId kFirstCreatedId = 4097;

struct CreatedSound {
  std::string path;
  double duration = 0;
};

struct SoundTable {
  std::mutex mutex;
  std::map<SystemSoundId, CreatedSound> sounds;
  SystemSoundId nextId = kFirstCreatedId;
};

SoundTable& table() {
  static SoundTable* instance = [] {
    auto* created = new SoundTable;
    registerReset("services.sound", [created] {
      std::lock_guard lock(created->mutex);
      created->sounds.clear();
      created->nextId = kFirstCreatedId;
    });
    return created;
  }();
  return *instance;
}

}  // namespace

SystemSounds& SystemSounds::shared() {
  static SystemSounds sounds;
  // Builds the table, and with it registers its reset, as soon as the object is first asked for.
  table();
  return sounds;
}

std::optional<SystemSoundId> SystemSounds::createSound(const std::string& path, std::string* error) {
  std::string why;
  const std::optional<AudioFileInfo> info = readAudioFileInfo(path, &why);
  if (!info) {
    recordServiceCall(kSystemSoundsService, "createSound", {{"path", path}, {"error", why}});
    if (error) *error = why;
    return std::nullopt;
  }
  SystemSoundId id = 0;
  {
    SoundTable& t = table();
    std::lock_guard lock(t.mutex);
    // Ids are not reused after a disposal: with 4097 and 4098 given out and 4097 disposed, the
    // next is 4099. A reset starts again at 4097.
    id = t.nextId++;
    t.sounds[id] = {path, info->duration};
  }
  recordServiceCall(kSystemSoundsService, "createSound", {{"path", path}, {"id", id}, {"duration", info->duration}});
  return id;
}

void SystemSounds::disposeSound(SystemSoundId id) {
  SoundTable& t = table();
  std::lock_guard lock(t.mutex);
  t.sounds.erase(id);
}

std::optional<std::string> SystemSounds::pathOfSound(SystemSoundId id) const {
  SoundTable& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.sounds.find(id);
  if (it == t.sounds.end()) return std::nullopt;
  return it->second.path;
}

void SystemSounds::play(SystemSoundId id) {
  if (id == kSystemSoundVibrate) {
    recordServiceCall(kSystemSoundsService, "vibrate");
    return;
  }
  Dictionary arguments{{"id", id}};
  std::string path;
  {
    SoundTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.sounds.find(id);
    // An id not in the table, such as a disposed one, is still recorded, with its id alone; path
    // then stays empty and nothing is played.
    if (it != t.sounds.end()) {
      path = it->second.path;
      arguments["path"] = it->second.path;
      arguments["duration"] = it->second.duration;
    }
  }
  recordServiceCall(kSystemSoundsService, "playSystemSound", std::move(arguments));
  if (!path.empty()) SoundOutput::shared().play(path);
}

}  // namespace platform
