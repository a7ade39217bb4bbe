#pragma once
// The pages of the program's files that a launch touched and an idle run no longer reads. A launch
// runs most of the program's code once (every subsystem's set-up, the first layouts, the first
// files parsed) and the kernel maps each file page it faults in with its neighbours, up to 64 KB at
// a time; all of them stay counted against the process until it exits. Dropping them from its
// page tables loses nothing: they stay in the page cache, and a page read again comes back by a
// minor fault.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct MappedRange {
  std::uintptr_t start = 0;
  std::size_t length = 0;
};

// The mappings of a smaps text (/proc/PID/smaps) whose pages can be dropped: files mapped without
// write access that hold no private copy of a page (relocated data keeps its copies, and dropping
// them would undo the relocation).
std::vector<MappedRange> droppableMappings(std::string_view smaps);

// Drops this process's droppable mappings' pages; the bytes of the ranges advised.
std::size_t dropReadOnlyFilePages();

}  // namespace platform
