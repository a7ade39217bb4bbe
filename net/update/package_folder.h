#pragma once
// Where a light-update manifest may put a package. A branch's "path" and the folders its filter
// reads ("@@{folder}@@") come from the server; a swap replaces whatever folder the path names and
// removes what it held, so the path must name a folder the manifest's own root holds: strictly
// below the folder its leading variable ("$(documents)", "$(library)", "$(caches)",
// "$(packages)") stands for, never that folder itself nor anything a ".." or a link reaches
// outside it. And of the folders below the root, a package replaces only what is its own: a
// folder that is not there yet, an empty one, an earlier package (it holds "pkgversion") or a
// folder the light update installed before, with or without "pkgversion".

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace package_folder {

// The leading variable of `path`, matched without regard to case, with the folder it stands for;
// the longest name wins. Nothing when the path starts with no variable.
std::optional<std::pair<std::string, std::string>> leadingRoot(std::string_view path,
                                                               const std::map<std::string, std::string>& variables);

// `path` (its variables already replaced) with every ".." collapsed, then its links resolved, when
// it lies strictly below `root`, resolved the same way, and no part of it below the root is a link
// or, but the last, anything other than a folder. Both resolve through their deepest part that
// exists, as the folder may not exist yet. Nothing otherwise. Collapsing first keeps a ".." after
// a missing folder from skipping a link.
std::optional<std::string> resolveBelow(const std::string& path, const std::string& root);

// Why a package may not replace `folder` (resolved by resolveBelow), or nothing when it may: it
// must not be one of `roots` nor hold one, must not be, lie in or hold one of the places the
// program keeps (platform::keptPlaces), no part of it below its root may be named like a swap
// backup (the launch would move that part back under the name it stands for, a kept place
// maybe), and when it exists it must be an empty folder or an earlier package, unless
// `installedBefore` says a package of the same manifest already fills it. `roots` are absolute
// paths, resolved here.
std::optional<std::string> whyNotReplaceable(const std::string& folder, const std::vector<std::string>& roots,
                                             bool installedBefore);

}  // namespace package_folder
