/*
 * Finds the file mappings whose pages this process can give up, and asks the kernel to drop them.
 * The process's smaps text is read whole and walked line by line: a head line opens a mapping, and
 * the detail lines after it can still rule it out. A mapping is therefore judged only when the
 * next head, or the end of the text, is reached.
 */
#include "platform/host/resident_pages.h"

#include <sys/mman.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace platform {

namespace {

struct MappingHead {
  MappedRange range;
  bool droppable = false;
};

// "7f12a000-7f12c000 r-xp 00002000 fe:00 1065296   /usr/lib/libz.so.1": a file's mapping when its
// inode is not 0 and its name is a path.
std::optional<MappingHead> mappingHead(std::string_view line) {
  std::size_t dash = line.find('-');
  std::size_t space = line.find(' ');
  // Detail lines such as "Size:  64 kB" have no dash before their first space, which is how they
  // are told from heads.
  if (dash == std::string_view::npos || space == std::string_view::npos || dash > space) return std::nullopt;
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  if (std::from_chars(line.data(), line.data() + dash, start, 16).ec != std::errc{} ||
      std::from_chars(line.data() + dash + 1, line.data() + space, end, 16).ec != std::errc{} || end <= start) {
    return std::nullopt;
  }
  std::string_view permissions = line.substr(space + 1, 4);
  std::size_t path = line.find('/');
  MappingHead head{{start, end - start}, false};
  // The second letter of "r-xp" is the write permission; a slash in the line means the mapping has
  // a path.
  head.droppable = permissions.size() == 4 && permissions[1] != 'w' && path != std::string_view::npos;
  return head;
}

// "Anonymous:             8 kB": the mapping's private copies of pages.
bool holdsPrivateCopies(std::string_view line) {
  constexpr std::string_view key = "Anonymous:";
  if (!line.starts_with(key)) return false;
  std::size_t digit = line.find_first_of("0123456789");
  // The count has no leading zeros, so a first digit other than 0 means a count above zero.
  return digit != std::string_view::npos && line[digit] != '0';
}

}  // namespace

std::vector<MappedRange> droppableMappings(std::string_view smaps) {
  std::vector<MappedRange> ranges;
  std::optional<MappingHead> current;
  auto close = [&] {
    if (current && current->droppable) ranges.push_back(current->range);
  };
  while (!smaps.empty()) {
    std::size_t end = smaps.find('\n');
    std::string_view line = smaps.substr(0, end);
    smaps.remove_prefix(end == std::string_view::npos ? smaps.size() : end + 1);
    if (std::optional<MappingHead> head = mappingHead(line)) {
      close();
      current = head;
    } else if (current && holdsPrivateCopies(line)) {
      current->droppable = false;
    }
  }
  // The last mapping has no head after it to close it.
  close();
  return ranges;
}

std::size_t dropReadOnlyFilePages() {
  std::ifstream file("/proc/self/smaps");
  std::string smaps((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t dropped = 0;
  for (const MappedRange& range : droppableMappings(smaps)) {
    // Only ranges the kernel accepted are counted; a refused one is passed over. If smaps cannot
    // be read, there are no ranges and the result is 0.
    if (::madvise(reinterpret_cast<void*>(range.start), range.length, MADV_DONTNEED) == 0) dropped += range.length;
  }
  return dropped;
}

}  // namespace platform
