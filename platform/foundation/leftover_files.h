#pragma once
// For the launch's clean-up: what a writer of the program leaves behind when a kill cuts it short,
// known by its own name pattern.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform::files {

enum class LeftoverKind { File, Folder };

// Removes the entries right inside the folder that isLeftover accepts by name and kind: regular
// files, and folders whole (nothing a link inside them leads to). A link is never removed nor
// followed, whatever its name. Answers how many entries went.
std::size_t removeLeftovers(const std::string& folder,
                            const std::function<bool(std::string_view name, LeftoverKind kind)>& isLeftover);

}  // namespace platform::files
