/*
 * Finds out what runs and what is installed, and unpacks downloaded library packages. Running apps
 * come from the system process table, reduced to one dictionary per name; installed apps come from
 * asking whether a scheme can be opened, and each such question goes through canOpen, where a
 * replacement query may answer. Packages are unpacked in a temporary folder, and only a property
 * list found there is moved to its destination. The replaceable query is the one piece of changing
 * state kept here, under its own mutex.
 */
#include "apps/info/app_info_manager_helper.h"

#include <stdlib.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "net/package_install.h"
#include "platform/codec/zip_reader.h"
#include "platform/crypto/digest.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sandbox.h"
#include "platform/ui/url_opener.h"

namespace {

constexpr double kSecondsPerDay = 86400;

struct HelperCanOpenState {
  std::mutex mutex;
  AppInfoManagerHelper::CanOpenQuery query;

  HelperCanOpenState() {
    // The reset captures this, which stays valid because the state object is allocated once and
    // never deleted.
    platform::registerReset("apps.AppInfoManagerHelper.canOpen", [this] {
      std::lock_guard lock(mutex);
      query = nullptr;
    });
  }
};

HelperCanOpenState& helperCanOpenState() {
  static HelperCanOpenState* state = new HelperCanOpenState;
  return *state;
}

platform::Dictionary processDictionary(const platform::ProcessInfo& process) {
  // Numbers are stored as text, and the start time loses any fraction of a second. Processes whose
  // names are not UTF-8 all get the same substitute name, so getRunningProcesses keeps just one of
  // them.
  return platform::Dictionary{
      {"ProcessID", platform::Value(std::to_string(process.pid))},
      {"ProcessPriority", platform::Value(std::to_string(process.priority))},
      {"ProcessUID", platform::Value(std::to_string(process.uid))},
      {"ProcessName", platform::Value(process.nameIsUtf8() ? process.name : std::string("unkown"))},
      {"ProcessStartTime",
       platform::Value(platform::Date::fromSince1970(static_cast<double>(static_cast<std::int64_t>(process.startTime))))},
  };
}

std::string helperFirstPropertyList(const std::string& folder) {
  for (const std::string& name : platform::files::list(folder)) {
    bool isDirectory = false;
    const std::string path = folder + "/" + name;
    // The length test passes over a file named just ".plist", which is 6 characters long. A folder
    // whose name ends in .plist is passed over too.
    if (name.size() > 6 && name.ends_with(".plist") && platform::files::exists(path, &isDirectory) && !isDirectory) {
      return path;
    }
  }
  return {};
}

}  // namespace

std::optional<platform::Array> AppInfoManagerHelper::getRunningProcesses() {
  std::optional<std::vector<platform::ProcessInfo>> table = platform::SystemReaders::processes();
  if (!table) return std::nullopt;
  platform::Array result;
  std::set<std::string> seen;
  for (auto it = table->rbegin(); it != table->rend(); ++it) {
    platform::Dictionary entry = processDictionary(*it);
    // The walk goes backwards, so the first sighting of a name is its latest row: for A1, B, A2
    // the result is A2, B.
    if (!seen.insert(entry["ProcessName"].text()).second) continue;
    result.emplace_back(std::move(entry));
  }
  return result;
}

std::optional<std::string> AppInfoManagerHelper::isExistApp(std::string_view schemes) {
  if (schemes.empty()) return std::nullopt;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = schemes.find(',', start);
    const std::string_view part = schemes.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // For "weixin,mqq" the first part ends at the comma at 6 and the next starts at 7. If an empty
    // part opens, the answer is an empty string, which is still a found scheme and differs from
    // nothing.
    if (canOpen(std::string(part) + "://")) return std::string(part);
    if (comma == std::string_view::npos) return std::nullopt;
    start = comma + 1;
  }
}

std::optional<std::string> AppInfoManagerHelper::isExistAppUsingLib(const platform::Value& entry) {
  const std::string* url = entry["url"].asText();
  if (!url) return std::nullopt;
  return isExistApp(*url);
}

std::string AppInfoManagerHelper::toAppKey(std::string_view name) {
  // One pass from the start, as a text replacement makes it: what two removals leave joined stays.
  const std::string lower = platform::asciiLowercase(name);
  std::string key;
  std::size_t from = 0;
  // The search resumes after each removed piece and never looks back: "a.ap.appp" loses the ".app"
  // at 4 and gives "a.app", which stays.
  for (std::size_t at = lower.find(".app"); at != std::string::npos; at = lower.find(".app", from)) {
    key.append(lower, from, at - from);
    from = at + 4;
  }
  key.append(lower, from);
  return key;
}

bool AppInfoManagerHelper::CvnNilOrEmpty(const platform::Value& value) {
  return value.isNil() || value.isNull() || (value.isText() && value.text().empty());
}

std::string AppInfoManagerHelper::md5(std::string_view text, bool lowerCase) {
  return platform::crypto::md5Hex(text, lowerCase ? platform::HexCase::Lower : platform::HexCase::Upper);
}

double AppInfoManagerHelper::diff(platform::Date a, platform::Date b) { return a.since1970() - b.since1970(); }

// A date in the future gives a negative result, which daysSinceFrom passes on.
double AppInfoManagerHelper::sinceFrom(platform::Date date) { return platform::nowSince1970() - date.since1970(); }

double AppInfoManagerHelper::daysSinceFrom(platform::Date date) { return sinceFrom(date) / kSecondsPerDay; }

double AppInfoManagerHelper::daysSinceFromSecondsSince1970(double seconds) {
  return daysSinceFrom(platform::Date::fromSince1970(seconds));
}

std::string AppInfoManagerHelper::tempName(std::string_view path) { return package_install::tempName(path); }

std::string AppInfoManagerHelper::makePrivateUnpackFolder() {
  const std::string tmp = platform::Sandbox::current().tmpPath();
  // mkdtemp does not make parent folders, so tmp must exist first.
  platform::files::createDirectories(tmp);
  std::string pattern = tmp + "/" + kUnpackFolderStem + "XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
  // afterwards.
  if (!::mkdtemp(pattern.data())) {
    platform::log("apps", "cannot make a folder to unpack into under " + tmp);
    return {};
  }
  return pattern;
}

bool AppInfoManagerHelper::extractPkg(const std::string& zipPath, const std::string& localPath) {
  const std::string workFolder = makePrivateUnpackFolder();
  if (workFolder.empty()) return false;
  platform::codec::UnzipResult unzipped = platform::codec::extractZip(zipPath, workFolder, kPackageUnzipLimits);
  bool installed = false;
  if (!unzipped.ok()) {
    platform::log("apps", "package " + zipPath + " refused: " + unzipped.error);
  } else if (const std::string unpacked = helperFirstPropertyList(workFolder); !unpacked.empty()) {
    installed = package_install::moveIntoPlace(unpacked, localPath, tempName(localPath));
  }
  // The work folder goes on success and failure alike, and only after the list has been moved out
  // of it.
  platform::files::remove(workFolder);
  return installed;
}

std::string AppInfoManagerHelper::getCachePath(std::string_view name) {
  return platform::Sandbox::current().documentsPath() + "/" + std::string(name);
}

namespace {
// The URL-scheme library is swapped in here.
const platform::KeptPlace downloadFolderKept([] { return AppInfoManagerHelper::getCachePath(AppInfoManagerHelper::kDownloadFolderName); },
                                             {""}, platform::KeptPlaceKind::packageFolder);
}  // namespace

std::string AppInfoManagerHelper::GetDownloadDir() {
  const std::string folder = getCachePath(kDownloadFolderName);
  platform::files::createDirectories(folder);
  return folder;
}

platform::Value AppInfoManagerHelper::loadProc_System_Filter_lib() {
  const std::string path = platform::Resources::pathForResource("sysproc_filter_to_show", "plist");
  if (path.empty()) return {};
  return platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
}

bool AppInfoManagerHelper::canOpen(std::string_view url) {
  CanOpenQuery query;
  {
    HelperCanOpenState& state = helperCanOpenState();
    std::lock_guard lock(state.mutex);
    // The query is copied under the lock and called after it is released, so a query that blocks
    // does not stop another thread from replacing it.
    query = state.query;
  }
  return query ? query(url) : platform::UrlOpener::shared().canOpenURL(url);
}

void AppInfoManagerHelper::setCanOpenQuery(CanOpenQuery query) {
  HelperCanOpenState& state = helperCanOpenState();
  std::lock_guard lock(state.mutex);
  state.query = std::move(query);
}
