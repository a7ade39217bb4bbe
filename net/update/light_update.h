#pragma once
// Keeps folders of resources up to date without an application update. The runtime context
// registers manifest URLs by name, each with a minimum check interval, defines path variables
// ("$(documents)", "$(caches)"...) and adds facts about itself. At most every 300 s a check pass
// runs on a worker thread: each manifest that is due is fetched, and when its version is newer than
// the one last processed for that name, each branch whose filter holds over the facts and the
// versions of installed packages downloads a zip package and swaps it into place as a folder.
//
// What the server sends is handled as untrusted:
//   - a filter is a predicate of the closed evaluator, which can read facts but call nothing;
//   - a package's folder, and every folder a filter reads, must lie strictly below the root its
//     leading variable names, once normalised and its links resolved (package_folder.h); a branch
//     naming any other is refused and installs nothing;
//   - a package replaces only what is its own: a folder not there yet, an empty one, an earlier
//     package or a place the manifest's packages filled before, never a store of the program's nor
//     another variable's root;
//   - a package is unpacked through the safe zip extractor, so no entry can write outside its
//     folder, and it replaces its folder only once it unpacked whole: a folder is always either the
//     old one or the complete new one;
//   - a manifest or package that comes with an error status is a failed download;
//   - a manifest lists at most kMostBranches branches (a longer one is refused whole), a package
//     unpacks to at most kPackageUnzipLimits, and the places one manifest's packages fill stay at
//     most kMostInstalledFolders across its versions, so what a server sends at every launch does
//     not grow the disk without end.
//
// The per-name state lives in Documents/"lightupdate.context" (written atomically at the end of
// each pass, and flushed as soon as a package fills a new place); the 300 s pass gate is in
// memory only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/zip_reader.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/value.h"
#include "shell/context/light_update_port.h"

class LightUpdate final : public LightUpdatePort, public std::enable_shared_from_this<LightUpdate> {
 public:
  static constexpr std::uint32_t kPassIntervalSeconds = 300;
  static constexpr const char* kContextFileName = "lightupdate.context";
  // The application's manifests list one branch each (the remote options, the live messages); a
  // list of variants, one per channel, language or device, stays far below.
  static constexpr std::size_t kMostBranches = 32;
  // A package is a folder of pictures and lists, no larger unpacked than the download's limit
  // (luUrlDownload::kPackageMaximumBytes), as pictures hardly shrink when packed; the application's
  // own hold two files.
  static constexpr platform::codec::UnzipLimits kPackageUnzipLimits{.maximumTotalSize = std::uint64_t{16} << 20,
                                                                    .maximumEntries = 256};
  // The places one manifest's packages fill, across all its versions; the context file keeps them
  // under the manifest's name ("installed"), and a place that is gone frees its room.
  static constexpr std::size_t kMostInstalledFolders = 8;

  static LightUpdate& sharedInstance();

  // --- What the runtime context configures, on the main thread ----------------------------------
  void setAppId(const std::string& appId) override;
  void setAppVersion(const std::string& appVersion) override;
  void addInfoKey(const std::string& key, platform::Value object) override;
  void addVariableKey(const std::string& name, const std::string& value) override;
  void addUrl(const std::string& url, const std::string& name, std::int32_t minInterval) override;
  void setDelegate(std::shared_ptr<LightUpdateDelegate> delegate) override;
  // Starts a pass on a new worker thread unless one runs or the last began under 300 s ago.
  void tryStart() override;

  // Runs a pass on the calling thread, under the same gate.
  void doCheckUpdate();
  bool isChecking() const { return bChecking_; }

  // --- The steps of a pass -------------------------------------------------------------------------
  // The "version" of the folder's "pkgversion" property list; "0.0.0.0" when there is none.
  static std::string getLocalVersion(const std::string& folder);
  // The whole "pkgversion" dictionary, with "version" "0.0.0.0" when absent.
  static platform::Value getLocalVersion2(const std::string& folder);
  // Every variable name replaced by its value, names matched without regard to case.
  std::string parseStringWithVariable(std::string_view text) const;
  // "<base>_<seconds since 1970>_<process id>_<random number>".
  static std::string tempName(std::string_view base);
  // Standard Base64 decoded and read as UTF-8 up to the first zero byte; empty when it does not
  // decode.
  static std::string base64Decode(std::string_view text);
  // The folder a manifest's path (with variables) names, resolved, when it lies strictly below the
  // root of its leading variable; nothing, logged, for any other.
  std::optional<std::string> packageFolder(std::string_view path) const;
  // The packageFolder a package may replace: one not there yet, an empty one, an earlier package
  // or one of `installed` (the places the manifest's packages fill), never a variable's root, a
  // folder holding one, nor a place the program keeps its data in; nothing, logged with the
  // reason, for any other.
  std::optional<std::string> replaceableFolder(std::string_view path, const platform::Value& installed) const;
  // The package folders a filter names ("@@{folder}@@"), each with its "pkgversion" dictionary,
  // in order of first appearance; nothing when one of them is not below its root.
  std::optional<std::vector<std::pair<std::string, platform::Value>>> selectPkgVariables(std::string_view filter) const;
  // YES when the branch's package was installed. installed holds the places the manifest's packages
  // fill; a place not among them is taken only while they are fewer than kMostInstalledFolders, and
  // then added.
  bool updateOneBranch(const platform::Value& branch, platform::Value& installed);
  // Fetches one manifest and walks its branches when its version is newer than entry's. As soon as
  // a branch's package fills a new place, entry's "installed" holds it and keepEntry runs, before
  // the next branch.
  void updatePkg2(const std::string& url, platform::Value& entry, const std::function<void()>& keepEntry);
  void checkUpdate(platform::Value& context, const std::string& name, const std::string& url, std::int32_t minInterval);
  // What a pass that a kill cut short left in the temporary folder: downloaded packages
  // ("lupkg_<n>_<n>_<n>"), their unpacked folders and the zip reader's staging folders
  // (".lupkg_<n>_<n>_<n>.unzip-XXXXXX"), up to 16 MiB each; with them the folders the other
  // package installers unpack in ("lupkgXXXXXX"). For the launch, before any pass. Answers how
  // many went.
  static std::size_t removeLeftoversOfEarlierRuns(const std::string& temporaryFolder);
  // Unpacks the zip file into a fresh folder and swaps it in at localPath; the old folder stays
  // on any failure.
  static bool extractPkg(const std::string& zipFile, const std::string& localPath);

  LightUpdate();
  ~LightUpdate() override;

 private:
  struct Manifest {
    std::string name;
    std::string url;
    std::int32_t minInterval;
  };

  bool claimPass();
  void runPass();
  std::shared_ptr<LightUpdateDelegate> delegate() const;
  platform::Value facts() const;
  std::string contextPath() const;
  void writeContext(const platform::Value& context, platform::files::Durability durability) const;

  mutable std::mutex mutex_;
  std::map<std::string, std::string> dictVariable_;
  platform::Value dictAppInfo_;
  std::vector<Manifest> arrayCheckList_;
  std::shared_ptr<LightUpdateDelegate> delegate_;
  std::atomic<bool> bChecking_{false};
  std::atomic<std::uint32_t> lastCheckTime_{0};
};
