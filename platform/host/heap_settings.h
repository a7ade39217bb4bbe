#pragma once
// How the program's heap treats large blocks. glibc maps a block of 128 KB or more by itself and
// unmaps it when it is freed, but after freeing such a block it raises that threshold to the
// block's size, so that later pictures (a screen's part of a picture is a megabyte or more) come
// out of the heap, where what is freed between them stays with the process. The program draws
// pictures all its life, so the threshold is fixed: every large block goes back to the system
// when freed. Measured idle headless on the home tab (release build): the heap and anonymous
// mappings held 16.6 MB without this and 10.2 MB with it.
//
// A window run draws frame after frame while something moves, and every frame's layer drawings,
// their resampled pictures and the damaged area are blocks of a few hundred kilobytes (the
// charging tab's water is 0.5 MB at two pixels a point). Mapped apart, each was faulted in page
// by page and unmapped again at every frame, which cost more than drawing them: from the heap the
// charging tab's window took 13 % of a core where mapped blocks took 23 % (release build, Xvfb,
// heavy load). So a window run maps apart only blocks of a megabyte or more (whole pictures, a
// screen at zoom 2).

#include <cstddef>

namespace platform {

// glibc's own starting threshold.
inline constexpr std::size_t kHeadlessLargeBlockBytes = 128 * 1024;
inline constexpr std::size_t kWindowLargeBlockBytes = 1024 * 1024;

// Once, before the application launches: blocks of `largeBlockBytes` or more are mapped apart.
void keepLargeBlocksMappedApart(std::size_t largeBlockBytes);

// glibc gives a free top of the heap back by itself, but never the free pages between blocks still
// held: a launch that decodes, parses and lays out much and keeps little leaves them with the
// process. This gives every free page of every arena back to the system.
void returnFreeHeapPages();

}  // namespace platform
