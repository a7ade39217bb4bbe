#include "platform/host/heap_settings.h"

#include <malloc.h>

namespace platform {

namespace {

// glibc's own starting threshold; setting it, even to the same value, stops it from moving.
constexpr int kLargeBlockBytes = 128 * 1024;

}  // namespace

void keepLargeBlocksMappedApart() { mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes); }

}  // namespace platform
