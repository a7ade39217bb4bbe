#pragma once
// The runtime context's private state shared by its source files: the context file's dictionary
// and the values worked out once. Both are read from worker threads, so each keeps its own lock.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"
#include "shell/context/cvn_app.h"

// The context file as read and updated. Nil until loaded and while the file cannot be read; then
// every change is dropped, so nothing reaches the file.
struct CvnApp::Context {
  platform::Value get(std::string_view key) const {
    std::lock_guard lock(mutex);
    return dictionary[key];
  }
  void set(std::string_view key, platform::Value value) {
    std::lock_guard lock(mutex);
    if (!dictionary.isNil()) dictionary.set(key, std::move(value));
  }
  void replace(platform::Value newDictionary) {
    std::lock_guard lock(mutex);
    dictionary = std::move(newDictionary);
  }
  platform::Value snapshot() const {
    std::lock_guard lock(mutex);
    return dictionary;
  }

  mutable std::mutex mutex;
  platform::Value dictionary;
};

// Values computed on first use and kept.
struct CvnApp::Cache {
  std::mutex mutex;
  std::string documentsPath;
  std::string libraryPath;
  std::string cachesPath;
  std::string deviceModel;
  std::optional<std::string> wifiMacAddress;
  std::string deviceID;
  std::map<std::string, std::uint32_t> systemSoundIds;  // sound file path to system sound id
};
