#pragma once
// Where a light-update manifest may put a package. A branch's "path" and the folders its filter
// reads ("@@{folder}@@") come from the server; a swap replaces whatever folder the path names and
// removes what it held, so the path must name a folder the manifest's own root holds: strictly
// below the folder its leading variable ("$(documents)", "$(library)", "$(caches)",
// "$(packages)") stands for, never that folder itself nor anything a ".." or a link reaches
// outside it.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace package_folder {

// The leading variable of `path`, matched without regard to case, with the folder it stands for;
// the longest name wins. Nothing when the path starts with no variable.
std::optional<std::pair<std::string, std::string>> leadingRoot(std::string_view path,
                                                               const std::map<std::string, std::string>& variables);

// `path` (its variables already replaced) normalised and its links resolved, when it lies strictly
// below `root`, resolved the same way. Both resolve through their deepest part that exists, as the
// folder may not exist yet. Nothing otherwise.
std::optional<std::string> resolveBelow(const std::string& path, const std::string& root);

}  // namespace package_folder
