/*
 * Keeps a value tree in a property list of two entries, the archived bytes and a check value made
 * from them, and gives the tree back only if the two agree. Saving archives the tree, wraps it
 * with containerOf and writes it; loading goes the other way through checkedContents and
 * rootOfArchive. The check value depends on the salt in the application's info, so a file saved
 * under one salt is refused under another.
 */
#include "medals/engine/config_file_utility.h"

#include "platform/crypto/digest.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/property_list_bounds.h"
#include "shell/context/cvn_app.h"

using platform::Value;

namespace {

constexpr const char* kCheckValueKey = "c";

// Nil, with the reason for the caller's log line.
Value configFileRefused(std::string* problem, std::string why) {
  // A caller that doesn't need the reason passes null. On success the text is left untouched, so
  // the returned value tells whether loading worked.
  if (problem) *problem = std::move(why);
  return Value();
}

}  // namespace

std::string ConfigFileUtility::medalSalt() {
  Value salt = CvnApp::currentApp().infoValue("medalsalt");
  // Without the salt every check value could be recomputed by anyone; say so once.
  if (!salt.isText() || salt.text().empty()) platform::logOnce("medals.salt", "medals", "no \"medalsalt\" in cvnapp.info");
  return salt.stringValue();
}

// No bytes give no check value, but empty bytes do give one, made from the salt alone.
std::optional<std::string> ConfigFileUtility::getDataCheckValue(const std::optional<std::string_view>& bytes) {
  if (!bytes) return std::nullopt;
  std::string salted(*bytes);
  // The salt goes after the bytes. Any change to this order makes the files already saved fail
  // their check.
  salted += medalSalt();
  return platform::crypto::md5Hex(std::string_view(salted));
}

bool ConfigFileUtility::checkValueMatches(std::string_view bytes, const Value& checkValue) {
  // An entry that is missing or is no text fails here before a digest is computed.
  return checkValue.isText() && getDataCheckValue(bytes) == checkValue.text();
}

Value ConfigFileUtility::containerOf(std::string_view bytes) {
  // Reading the optional without a test is fine here, because getDataCheckValue returns nothing
  // only when it is given nothing.
  return Value::dictionary({{configKeyData(), Value(platform::Data(bytes.begin(), bytes.end()))},
                            {kCheckValueKey, Value(*getDataCheckValue(bytes))}});
}

std::optional<std::string> ConfigFileUtility::checkedContents(const Value& container) {
  Value data = container[configKeyData()];
  if (!data.isData()) return std::nullopt;
  std::string bytes(data.data().begin(), data.data().end());
  if (!checkValueMatches(bytes, container[kCheckValueKey])) return std::nullopt;
  return bytes;
}

bool ConfigFileUtility::saveData(const std::string& path, const Value& root) {
  std::string error;
  std::optional<std::string> archive = platform::archivedData(root, &error);
  // Both steps report into the same text, and the write is skipped if archiving fails, so the log
  // line names the step that went wrong.
  if (archive && platform::writePropertyList(containerOf(*archive), path, &error)) return true;
  platform::log("medals", "cannot write " + path + ": " + error);
  return false;
}

Value ConfigFileUtility::reloadFromFile(const std::string& path, std::string* problem) {
  if (!platform::files::exists(path)) return configFileRefused(problem, "there is no file");
  const Value container = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  // Tested here although checkedContents tests it too: that method returns the same empty result
  // for both failures, and the caller should learn which one it was.
  if (!container[configKeyData()].isData()) return configFileRefused(problem, "it is no checked container");
  std::optional<std::string> archive = checkedContents(container);
  if (!archive) return configFileRefused(problem, "its check value does not match");
  // Decoding comes last, so bytes that fail the check never reach the archive reader.
  return rootOfArchive(*archive, problem);
}

Value ConfigFileUtility::rootOfArchive(std::string_view archive, std::string* problem) {
  // An archive is a binary property list: one that would expand past the reader's bounds is
  // refused unread, and the caller is told so rather than finding nothing.
  const std::string bounds = platform::propertyListBoundsProblem(
      archive, platform::kPropertyListMaximumValues, platform::kPropertyListMaximumDepth);
  if (!bounds.empty()) return configFileRefused(problem, "its archive is refused: " + bounds);
  Value root = platform::unarchive(archive);
  // Nil is the sign of failure, so an archive whose root is itself nil is reported as one that
  // doesn't decode.
  return root.isNil() ? configFileRefused(problem, "its archive does not decode") : root;
}
