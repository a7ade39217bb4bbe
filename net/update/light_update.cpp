/*
 * Runs the update passes: claimPass admits one pass at a time, and runPass hands the context
 * dictionary by reference down through checkUpdate, updatePkg2 and updateOneBranch, each changing
 * its own part before runPass writes it back. mutex_ guards the configuration alone and is held
 * for short copies and text work, not across downloads or delegate calls. The context needs no
 * lock because only the claimed pass touches it. Manifests added while a pass runs wait for the
 * next one, while variables, facts and the delegate are read afresh as the pass goes on.
 */
#include "net/update/light_update.h"

#include <algorithm>
#include <regex>

#include "common/foundation/base64.h"
#include "common/foundation/version_string.h"
#include "net/package_install.h"
#include "net/request/answer_limits.h"
#include "net/update/package_folder.h"
#include "net/update/url_download.h"
#include "platform/codec/zip_reader.h"
#include "platform/device/device.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/leftover_files.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/predicate.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/random.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/net/text_encoding.h"

using platform::Value;

namespace {

// Stands for "nothing installed" and "nothing processed yet". A manifest's version must compare
// greater than this to be walked the first time.
constexpr const char* kNoVersion = "0.0.0.0";
constexpr std::string_view kReferenceOpen = "@@{";
constexpr std::string_view kReferenceClose = "}@@";

Value deviceFacts() {
  platform::Device& device = platform::Device::current();
  return Value::dictionary(
      {{"model", device.modelIdentifier()}, {"systemversion", device.systemVersion()}, {"name", device.name()}});
}

// Read once, when the LightUpdate is constructed, so a language changed later is not seen by
// filters. Only the first preferred language is kept, and it is an empty text when the list has
// none.
Value environmentFacts() {
  const std::vector<std::string> languages = platform::Languages::preferred();
  return Value::dictionary({{"locale", platform::Locale::current().identifier()},
                            {"timezone", platform::TimeZone::local().name()},
                            {"language", languages.empty() ? std::string() : languages.front()}});
}

// Builds the same path as LightUpdate::contextPath(), so the two must change together.
const platform::KeptPlace lightUpdateContextKept([] {
  return platform::Sandbox::current().documentsPath() + "/" + LightUpdate::kContextFileName;
});

// The check time of 1970 makes a manifest without an entry due at its first pass: the time since
// then, well over a billion seconds, exceeds any ordinary interval.
Value newContextEntry() {
  return Value::dictionary({{"lastVersion", kNoVersion}, {"lastCheckTime", platform::Date::fromSince1970(0)}});
}

// The recorded places of a manifest's packages that are still there: one removed since frees its
// room. Anything but a list of texts records nothing.
Value placesStillThere(const Value& recorded) {
  Value places(platform::Array{});
  for (const Value& place : recorded.arrayItems()) {
    bool folder = false;
    // A plain file that now stands at a recorded place does not count, as folder is then false.
    if (place.isText() && platform::files::exists(place.text(), &folder) && folder) places.mutableArray().push_back(place);
  }
  return places;
}

// Compares texts exactly. That works because the recorded places and the folder asked about both
// come resolved out of packageFolder; a path as the manifest spells it would not match.
bool isAmong(const Value& places, const std::string& folder) {
  const platform::Array& items = places.arrayItems();
  return std::any_of(items.begin(), items.end(), [&](const Value& place) { return place.text() == folder; });
}

}  // namespace

// The instance has to be owned by a shared_ptr, because tryStart calls shared_from_this, which
// throws std::bad_weak_ptr on an object that no shared_ptr owns.
LightUpdate& LightUpdate::sharedInstance() {
  return platform::Singleton<LightUpdate>::get("net.LightUpdate", [] { return std::make_shared<LightUpdate>(); });
}

// The "app" dictionary is there from the start with neutral values, so that setAppId and
// setAppVersion can change one key inside it and a filter finds a value even before they run.
LightUpdate::LightUpdate()
    : dictAppInfo_(
          Value::dictionary({{"device", deviceFacts()},
                             {"app", Value::dictionary({{"version", kNoVersion}, {"channel", "0"}, {"appid", "0"}})},
                             {"env", environmentFacts()}})) {
  dictVariable_["$(documents)"] = platform::Sandbox::current().documentsPath();
}

LightUpdate::~LightUpdate() = default;

// --- Configuration -------------------------------------------------------------------------------------

void LightUpdate::setAppId(const std::string& appId) {
  std::lock_guard lock(mutex_);
  dictAppInfo_.mutableDictionary()["app"].set("appid", appId);
}

void LightUpdate::setAppVersion(const std::string& appVersion) {
  std::lock_guard lock(mutex_);
  dictAppInfo_.mutableDictionary()["app"].set("version", appVersion);
}

// Sets a whole top-level fact. The keys "device", "app" and "env" are taken by the constructor,
// and setting one of them here replaces that dictionary with everything in it.
void LightUpdate::addInfoKey(const std::string& key, Value object) {
  std::lock_guard lock(mutex_);
  dictAppInfo_.set(key, std::move(object));
}

// The value does two jobs: it is the text put in for the name, and it is a root, below which
// packages may be installed but which none may replace.
void LightUpdate::addVariableKey(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  dictVariable_[name] = value;
}

// Names should differ, since the name is the key of the entry in the context file. With two
// manifests under one name, the check of the first sets the time the second is measured against,
// and both share lastVersion and the installed places.
void LightUpdate::addUrl(const std::string& url, const std::string& name, std::int32_t minInterval) {
  std::lock_guard lock(mutex_);
  arrayCheckList_.push_back({name, url, minInterval});
}

void LightUpdate::setDelegate(std::shared_ptr<LightUpdateDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

// Hands out a shared_ptr copy, so the listener stays alive through its callbacks even if
// setDelegate replaces it meanwhile, and the callbacks run without the lock and may call the
// setters.
std::shared_ptr<LightUpdateDelegate> LightUpdate::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_;
}

Value LightUpdate::facts() const {
  std::lock_guard lock(mutex_);
  return dictAppInfo_;
}

// --- Passes --------------------------------------------------------------------------------------------

// Claiming and timing a pass in one step keeps two starts in the same moment from running two
// passes side by side.
bool LightUpdate::claimPass() {
  const std::uint32_t now = platform::nowSince1970Whole();
  const std::uint32_t last = lastCheckTime_;
  // Zero means no pass has begun since launch. With last at 1000, a start at 1299 is refused and
  // one at 1300 goes on. A clock set back behind last does not block the pass.
  if (last != 0 && now >= last && now - last < kPassIntervalSeconds) return false;
  bool expected = false;
  if (!bChecking_.compare_exchange_strong(expected, true)) return false;
  // This is the time the pass began, not when it ended; a pass that takes longer than the interval
  // is kept alone by bChecking_.
  lastCheckTime_ = now;
  return true;
}

// The claim is made on the caller's thread, so a refused start costs no thread. The captured
// shared_ptr keeps the object alive until the pass ends.
void LightUpdate::tryStart() {
  if (!claimPass()) return;
  platform::detachThread([self = shared_from_this()] { self->runPass(); });
}

void LightUpdate::doCheckUpdate() {
  if (claimPass()) runPass();
}

std::string LightUpdate::contextPath() const {
  return platform::Sandbox::current().documentsPath() + "/" + kContextFileName;
}

// Must be entered with the claim held, and gives it up at its end. An early return added here
// would have to clear bChecking_ too, or no later pass could start.
void LightUpdate::runPass() {
  std::vector<Manifest> manifests;
  {
    std::lock_guard lock(mutex_);
    manifests = arrayCheckList_;
  }
  Value context = platform::readPropertyList(contextPath(), platform::PropertyListRoot::Dictionary);
  // Without a readable context each manifest counts as never checked, and the places its packages
  // filled are no longer known.
  if (context.isNil()) context = Value(platform::Dictionary());
  for (const Manifest& manifest : manifests) checkUpdate(context, manifest.name, manifest.url, manifest.minInterval);
  // The check dates only spare a download; a crash that loses them costs one more check. The
  // places packages filled were flushed as each filled (checkUpdate).
  writeContext(context, platform::files::Durability::Replaceable);
  // Cleared only after the context is written, so the next pass reads what this one recorded.
  bChecking_ = false;
}

void LightUpdate::writeContext(const Value& context, platform::files::Durability durability) const {
  const std::string path = contextPath();
  std::string error;
  if (!platform::writePropertyList(context, path, &error, platform::PropertyListFormat::XML, durability)) {
    platform::log("net", "cannot write " + path + ": " + error);
  }
}

void LightUpdate::checkUpdate(Value& context, const std::string& name, const std::string& url,
                              std::int32_t minInterval) {
  Value entry = context[name].isDictionary() ? context[name] : newContextEntry();
  const double now = platform::nowSince1970();
  // Strictly greater: with an interval of 3600 and a check at 10000, the manifest is not yet due
  // at 13600 but is at 13601.
  if (now - entry["lastCheckTime"].date().since1970() > minInterval) {
    const Value earlierCheck = entry["lastCheckTime"];
    // Set before fetching, so that a failed fetch also waits a full interval.
    entry.set("lastCheckTime", platform::Date::fromSince1970(now));
    std::shared_ptr<LightUpdateDelegate> listener = delegate();
    if (listener) listener->luWillCheckUrl(url, name);
    // A place a package filled is known as its own only through the context file: one the file
    // missed after an end of the program would hold "what is no package" and never update again.
    // The write keeps the earlier check time, so that after an end in mid-pass the branches not yet
    // checked are checked at the next launch rather than a whole interval later.
    updatePkg2(url, entry, [&] {
      // entry is captured by reference, so this copy already has the new place that updatePkg2 set
      // just before the call. Its lastVersion is still the earlier one, so after an end in
      // mid-pass the same manifest is walked again.
      Value kept = entry;
      kept.set("lastCheckTime", earlierCheck);
      context.set(name, kept);
      writeContext(context, platform::files::Durability::Durable);
    });
    if (listener) listener->luDidCheckUrl(url, name);
  }
  context.set(name, entry);
}

// An early return leaves lastVersion as it was, so a manifest that failed to load or was refused
// is looked at again once its interval has passed.
void LightUpdate::updatePkg2(const std::string& url, Value& entry, const std::function<void()>& keepEntry) {
  std::optional<platform::Data> bytes = luUrlDownload::urlToData(url, answer_limits::kServerAnswerBytes);
  if (!bytes || bytes->empty()) return;
  const Value manifest =
      platform::readPropertyListData(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                     platform::PropertyListRoot::Dictionary);
  const Value protocol = manifest["protocolversion"];
  const Value branches = manifest["branchs"];
  const Value version = manifest["version"];
  // The protocol version may come as a number or as a text, but its value must be 2.
  if ((!protocol.isNumber() && !protocol.isText()) || protocol.integerValue() != 2) return;
  if (!branches.isArray() || !version.isText()) return;
  if (CompareVersionStrings(version.text(), entry["lastVersion"].stringValue()) <= 0) return;
  if (branches.count() > kMostBranches) {
    platform::log("net", "light update refused the manifest " + platform::loggableUrl(url) + ": " +
                             std::to_string(branches.count()) + " branches, more than " + std::to_string(kMostBranches));
    return;
  }

  Value installed = placesStillThere(entry["installed"]);
  std::shared_ptr<LightUpdateDelegate> listener = delegate();
  for (const Value& branch : branches.arrayItems()) {
    if (listener) listener->luWillCheckBranch(branch);
    const std::size_t placesBefore = installed.count();
    const bool updated = updateOneBranch(branch, installed);
    // updateOneBranch only ever appends to installed, so a changed count means exactly one new
    // place. A package that replaced its own earlier folder leaves the count alone and needs no
    // flush.
    if (installed.count() != placesBefore) {
      entry.set("installed", installed);
      keepEntry();
    }
    if (listener) listener->luDidCheckBranch(branch, updated);
  }
  // Set even when no branch added a place, so that places found gone by placesStillThere leave the
  // context as well.
  entry.set("installed", installed);
  // A branch that failed is retried only under a newer manifest version.
  entry.set("lastVersion", version);
}

// The refusals that need no network come first: the types, the folder, the filter and the room for
// a new place. Only then is the package downloaded.
bool LightUpdate::updateOneBranch(const Value& branch, Value& installed) {
  const Value path = branch["path"];
  const Value url = branch["url"];
  const Value filter = branch["filter"];
  if (!path.isText() || !url.isText() || !filter.isText()) return false;

  // This form, with the variables filled in but not resolved, is only what the delegate is told.
  // The installation itself uses installFolder.
  const std::string localPath = parseStringWithVariable(path.text());
  const std::optional<std::string> installFolder = replaceableFolder(path.text(), installed);
  if (!installFolder) return false;
  std::string condition = base64Decode(filter.text());
  std::optional<std::vector<std::pair<std::string, Value>>> packages = selectPkgVariables(condition);
  if (!packages) return false;
  Value facts = this->facts();
  // Each reference becomes a plain name the predicate can look up: "@@{$(documents)/skin}@@" turns
  // into something like "pkg512", under which facts holds that folder's pkgversion dictionary. The
  // loop draws again while the name is taken, be it by another package or by a fact the
  // application added.
  for (auto& [folder, versionInfo] : *packages) {
    std::string name;
    do {
      name = "pkg" + std::to_string(platform::random::arc4randomUniform(1u << 30));
    } while (!facts[name].isNil());
    facts.set(name, versionInfo);
    const std::string reference = std::string(kReferenceOpen) + folder + std::string(kReferenceClose);
    for (std::size_t at = condition.find(reference); at != std::string::npos; at = condition.find(reference, at)) {
      condition.replace(at, reference.size(), name);
      // Goes on behind the inserted name, so that replaced text is not searched again.
      at += name.size();
    }
  }
  std::string error;
  std::shared_ptr<const platform::Predicate> predicate = platform::Predicate::parse(condition, {}, &error);
  if (!predicate) {
    platform::log("net", "light update filter does not parse: " + error);
    return false;
  }
  if (!predicate->evaluate(facts)) return false;
  const bool newPlace = !isAmong(installed, *installFolder);
  // The limit holds back new places only. With eight recorded, a branch for one of those eight
  // still updates, while a ninth folder is refused before its download.
  if (newPlace && installed.count() >= kMostInstalledFolders) {
    platform::log("net", "light update refused the folder \"" + path.text() + "\": the manifest's packages fill " +
                             std::to_string(installed.count()) + " places already, the most it may");
    return false;
  }
  platform::log("net", "light update installs \"" + path.text() + "\" at " + *installFolder);

  const std::string packageFile = tempName(platform::Sandbox::current().tmpPath() + "/lupkg");
  if (!luUrlDownload::urlToFile(url.text(), packageFile, luUrlDownload::kPackageMaximumBytes)) return false;
  std::shared_ptr<LightUpdateDelegate> listener = delegate();
  // The listener hears of a package only once it is downloaded; after a failed download neither
  // this call nor luDidUpdatePackage comes, just luDidCheckBranch with false.
  if (listener) listener->luWillUpdatePackage(localPath, branch);
  const bool updated = extractPkg(packageFile, *installFolder);
  if (listener) listener->luDidUpdatePackage(localPath, branch, updated);
  platform::files::remove(packageFile);
  // Recorded only after success, so a failed package takes up none of the room. The raised count
  // is what makes updatePkg2 flush the context.
  if (updated && newPlace) installed.mutableArray().push_back(Value(*installFolder));
  return updated;
}

std::optional<std::vector<std::pair<std::string, Value>>> LightUpdate::selectPkgVariables(
    std::string_view filter) const {
  std::vector<std::pair<std::string, Value>> packages;
  std::size_t at = 0;
  while (at < filter.size()) {
    const std::size_t open = filter.find(kReferenceOpen, at);
    if (open == std::string_view::npos) break;
    const std::size_t start = open + kReferenceOpen.size();
    const std::size_t close = filter.find(kReferenceClose, start);
    // An opening mark without its closing one ends the search, and the rest of the filter stays as
    // it is for the predicate parser.
    if (close == std::string_view::npos) break;
    const std::string folder(filter.substr(start, close - start));
    const bool known = std::any_of(packages.begin(), packages.end(), [&](const auto& p) { return p.first == folder; });
    if (!known) {
      const std::optional<std::string> packageAt = packageFolder(folder);
      if (!packageAt) return std::nullopt;
      // Kept under the folder text as the filter spells it, because updateOneBranch searches the
      // filter for that same text. The resolved path serves only to read the version.
      packages.emplace_back(folder, getLocalVersion2(*packageAt));
    }
    at = close + kReferenceClose.size();
  }
  return packages;
}

// --- Helpers -------------------------------------------------------------------------------------------

std::string LightUpdate::getLocalVersion(const std::string& folder) {
  return getLocalVersion2(folder)["version"].stringValue();
}

Value LightUpdate::getLocalVersion2(const std::string& folder) {
  Value info = platform::readPropertyList(folder + "/pkgversion", platform::PropertyListRoot::Dictionary);
  if (info.isNil()) info = Value(platform::Dictionary());
  // A folder that is not there thus still has a version, so a filter can compare it like any other
  // and hold for a package not yet installed.
  if (info["version"].isNil()) info.set("version", kNoVersion);
  return info;
}

std::string LightUpdate::parseStringWithVariable(std::string_view text) const {
  std::string result(text);
  std::lock_guard lock(mutex_);
  for (const auto& [name, value] : dictVariable_) {
    // An empty name would be found at every position, and the loop below would not end.
    if (name.empty()) continue;
    const std::string key = platform::asciiLowercase(name);
    std::string folded = platform::asciiLowercase(result);
    // Matches are sought in the lowercased copy and replaced in both texts, which keeps their
    // positions equal. With "$(documents)" as "/d", "$(Documents)/x" becomes "/d/x". The search
    // resumes behind the value, so a value that contains its own name does not loop.
    for (std::size_t at = folded.find(key); at != std::string::npos; at = folded.find(key, at + value.size())) {
      result.replace(at, name.size(), value);
      folded.replace(at, name.size(), value);
    }
  }
  return result;
}

std::optional<std::string> LightUpdate::packageFolder(std::string_view path) const {
  std::optional<std::pair<std::string, std::string>> root;
  {
    std::lock_guard lock(mutex_);
    // The lock ends with this block because parseStringWithVariable takes mutex_ itself, and
    // locking a std::mutex twice on one thread is not allowed.
    root = package_folder::leadingRoot(path, dictVariable_);
  }
  std::optional<std::string> folder;
  if (root) folder = package_folder::resolveBelow(parseStringWithVariable(path), root->second);
  if (!folder) platform::log("net", "light update refused the folder \"" + std::string(path) + "\": not below its root");
  return folder;
}

std::optional<std::string> LightUpdate::replaceableFolder(std::string_view path, const Value& installed) const {
  std::optional<std::string> folder = packageFolder(path);
  if (!folder) return std::nullopt;
  std::vector<std::string> roots;
  {
    std::lock_guard lock(mutex_);
    // Takes the roots of all variables, not just the one the path begins with, as a folder below
    // one root may be or hold another.
    for (const auto& [name, root] : dictVariable_) roots.push_back(root);
  }
  if (const std::optional<std::string> reason =
          package_folder::whyNotReplaceable(*folder, roots, isAmong(installed, *folder))) {
    platform::log("net", "light update refused the folder \"" + std::string(path) + "\": " + *reason);
    return std::nullopt;
  }
  return folder;
}

std::string LightUpdate::tempName(std::string_view base) { return package_install::tempName(base); }

std::string LightUpdate::base64Decode(std::string_view text) {
  std::optional<platform::Data> bytes = NSData_Base64Support::decodeFromBase64(text);
  if (!bytes) return {};
  // Cuts at the first zero byte before the text is decoded, so bytes behind it cannot make the
  // decoding fail.
  const auto end = std::find(bytes->begin(), bytes->end(), std::uint8_t{0});
  std::optional<std::string> decoded =
      platform::decodeText(std::span<const std::uint8_t>(bytes->begin(), end), "UTF-8");
  return decoded.value_or(std::string());
}

// The patterns must follow the "lupkg" stem used in updateOneBranch and extractPkg. They match
// whole names: "lupkg_1700000000_42_-7" goes, "lupkg_1_2" stays. The names of a running pass match
// too, which is why this belongs before the first one.
std::size_t LightUpdate::removeLeftoversOfEarlierRuns(const std::string& temporaryFolder) {
  // tempName's numbers, as "%d" writes them.
  static const std::regex package(R"(lupkg_-?\d+_-?\d+_-?\d+)");
  static const std::regex staging(R"(\.lupkg_-?\d+_-?\d+_-?\d+\.unzip-[A-Za-z0-9]{6})");
  // The app-info manager and the blacklist unpack into a folder mkdtemp makes of the same stem.
  static const std::regex privateUnpack(R"(lupkg[A-Za-z0-9]{6})");
  const std::size_t removed =
      platform::files::removeLeftovers(temporaryFolder, [](std::string_view name, platform::files::LeftoverKind kind) {
        const std::string text(name);
        // The first pattern covers files and folders alike, since the downloaded zip and the
        // folder it unpacks into are named the same way.
        return std::regex_match(text, package) ||
               (kind == platform::files::LeftoverKind::Folder &&
                (std::regex_match(text, staging) || std::regex_match(text, privateUnpack)));
      });
  if (removed > 0) platform::log("net", "removed " + std::to_string(removed) + " packages that earlier light updates left");
  return removed;
}

bool LightUpdate::extractPkg(const std::string& zipFile, const std::string& localPath) {
  const std::string unpackFolder = tempName(platform::Sandbox::current().tmpPath() + "/lupkg");
  // The backup name is localPath with a suffix, so it lies beside the folder being replaced.
  const std::string backup = tempName(localPath);
  // Removes the unpack folder on both ways out. It holds a reference, so unpackFolder must be
  // declared before it and thereby outlive it.
  struct RemoveUnpackFolder {
    const std::string& folder;
    ~RemoveUnpackFolder() { platform::files::remove(folder); }
  } cleanup{unpackFolder};

  platform::codec::UnzipResult unzipped = platform::codec::extractZip(zipFile, unpackFolder, kPackageUnzipLimits);
  // Nothing at localPath has been touched up to here, so a package that does not unpack leaves the
  // old folder as it was.
  if (!unzipped.ok()) {
    platform::log("net", "package for " + localPath + " refused: " + unzipped.error);
    return false;
  }
  return package_install::moveIntoPlace(unpackFolder, localPath, backup);
}
