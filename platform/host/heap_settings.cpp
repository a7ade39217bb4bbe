#include "platform/host/heap_settings.h"

#include <malloc.h>

namespace platform {

// Setting the threshold, even to glibc's starting value, stops it from moving.
void keepLargeBlocksMappedApart(std::size_t largeBlockBytes) {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(largeBlockBytes));
}

void returnFreeHeapPages() { malloc_trim(0); }

}  // namespace platform
