#pragma once
// How the program's heap treats large blocks. glibc maps a block of 128 KB or more by itself and
// unmaps it when it is freed, but after freeing such a block it raises that threshold to the
// block's size, so that later pictures (a screen's part of a picture is a megabyte or more) come
// out of the heap, where what is freed between them stays with the process. The program draws
// pictures all its life, so the threshold is fixed where glibc starts: every large block goes
// back to the system when freed. Measured idle headless on the home tab (release build): the heap
// and anonymous mappings held 16.6 MB without this and 10.2 MB with it.

namespace platform {

// Once, before the application launches; later calls change nothing.
void keepLargeBlocksMappedApart();

}  // namespace platform
