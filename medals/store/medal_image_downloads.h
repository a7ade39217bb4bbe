#pragma once
// Starts the image cache's downloads of a medal's pictures that are not cached yet (a look-up each)
// as prefetches: each arriving picture is checked from its header and end and written to disk, not
// decoded, since nothing draws it now. Each address gets its own requester (the owner's address plus the picture's
// position: the cache compares requesters by address and keeps one download each), so the pictures
// of one medal load side by side; asking again for an owner cancels its downloads under way and
// starts them anew. Completion is found by asking the cache again; failed is told once when a
// download fails (no answer, an error status, bytes that are no picture).
//
// Main thread only.

#include <functional>
#include <string>
#include <vector>

void downloadMissingMedalImages(const void* owner, const std::vector<std::string>& urls, std::function<void()> failed);
