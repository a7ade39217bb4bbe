#pragma once
// The installed-apps subsystem at launch. installAppsModule() gives the device tools what they take
// of it: the phone apps list of the memory boost and the storage scan, the blacklist warning of the
// storage clean, and the record cache's stop and start of file writes around a clean. The
// application's launch calls the three jobs below. Main thread.

// Fills the device tools' links.
void installAppsModule();

namespace apps_launch {

// Right after launch: one loader run, on a worker thread, whose lasting result is the cache file.
void startLoaderWithAutoCache();
// 5 s after launch: the URL-scheme library's version check.
void updateUrlSchemeLibrary();
// 10 s after launch: the blacklist's version check (on Wi-Fi).
void checkBlacklistVersion();

}  // namespace apps_launch
