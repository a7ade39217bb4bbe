#pragma once
// The places in the sandbox the program keeps its own data in (a store's file or folder, a cache
// folder), which a downloaded package must neither replace nor hold and the launch's settling of
// swap backups must never move anything onto. Each store registers its place beside its own path
// function when the program loads, so that the list holds every store the program links and no one
// keeps a list by hand. A place that does not exist yet counts too: a package in its place would
// block the store for good.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Who replaces a kept place.
enum class KeptPlaceKind {
  // Nothing but the store that keeps it.
  store,
  // One of the program's own installers, which swaps its downloaded package in at the place or
  // inside it (net/package_install.h): the swap backups that installer leaves are its own.
  packageFolder,
};

// One registered place, until it is destroyed. A store makes one as a static object of the .cpp
// that holds its path function.
class KeptPlace {
 public:
  // `path` answers the place's absolute path; it is asked anew each time, as the home may change.
  // With `suffixes`, the places are the path with each suffix added (a database and its journals).
  explicit KeptPlace(std::function<std::string()> path, std::vector<std::string> suffixes = {""},
                     KeptPlaceKind kind = KeptPlaceKind::store);
  ~KeptPlace();
  KeptPlace(const KeptPlace&) = delete;
  KeptPlace& operator=(const KeptPlace&) = delete;

  // Adds the place's paths as they are now (what keptPlaces() lists).
  void addPathsTo(std::vector<std::string>& paths) const;
  KeptPlaceKind kind() const { return kind_; }

 private:
  std::function<std::string()> path_;
  std::vector<std::string> suffixes_;
  KeptPlaceKind kind_;
};

// The absolute path of every registered place, as it is now.
std::vector<std::string> keptPlaces();

// The kept place `path` (absolute) is, lies in or holds, both resolved through the links of their
// parts that exist, or nothing.
std::optional<std::string> keptPlaceMetBy(const std::string& path);

// The kept place that moving a swap backup back to `path` would harm: as keptPlaceMetBy, except that
// a package folder takes back what is or lies in it, since only its own installer swaps there.
std::optional<std::string> keptPlaceMetByBackupOf(const std::string& path);

}  // namespace platform
