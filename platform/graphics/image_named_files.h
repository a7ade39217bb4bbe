#pragma once
// Shared by the graphics sources only: where a named image's files lie among the resources.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct NamedImageFile {
  std::string path;
  double scale = 1;
};

// The resource files that may hold the named image, in the order they are tried: "foo" is
// "foo@2x.png" at scale 2, then "foo.png" at scale 1; a name with its type keeps it.
std::vector<NamedImageFile> namedImageFiles(std::string_view name);

}  // namespace platform
