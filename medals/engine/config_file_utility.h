#pragma once
// Check-valued medal files: an object tree kept as a keyed archive inside a small property-list
// container {"data": the archive, "c": its check value}, read back only when the check value still
// matches, so that editing the file by hand earns nothing. The same check value signs the medal
// requests to the server.
//
// The check value of some bytes is the lower-case hexadecimal MD5 of the bytes followed by the
// medal salt, which is the value "medalsalt" of the information file "cvnapp.info" (17 ASCII
// characters); a file written with one salt does not read back with another.
//
// Class operations, any thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class ConfigFileUtility {
 public:
  // The archive's key in the container: "data".
  static const char* configKeyData() { return "data"; }

  // The check value as 32 lower-case hexadecimal digits; nothing for no bytes.
  static std::optional<std::string> getDataCheckValue(const std::optional<std::string_view>& bytes);
  // YES when the check value of the bytes is exactly the text (letter case counts).
  static bool checkValueMatches(std::string_view bytes, const platform::Value& checkValue);
  // The container of some bytes: {"data": bytes, "c": their check value}.
  static platform::Value containerOf(std::string_view bytes);
  // The "data" bytes of a container whose check value matches; nothing otherwise.
  static std::optional<std::string> checkedContents(const platform::Value& container);

  // Archives the root, wraps it in its container and writes that atomically; YES only when the file
  // was written.
  static bool saveData(const std::string& path, const platform::Value& root);
  // The root object, or nil when the file is missing, no container, unchecked or undecodable; then
  // problem (when given) says which, for the caller's log line.
  static platform::Value reloadFromFile(const std::string& path, std::string* problem = nullptr);
  // The root object of a checked container's archive, or nil with the problem, as reloadFromFile
  // reads it once the check value matched.
  static platform::Value rootOfArchive(std::string_view archive, std::string* problem = nullptr);

  static std::string medalSalt();
};
