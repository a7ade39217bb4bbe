#pragma once
// OpenSSL's process-wide state lives until the process is gone. By default the library frees it
// from an exit handler, while threads that are never joined (the network thread setting up TLS for
// its first transfer, a worker hashing) may still be using it: such a thread then met freed locks
// and crashed, or hung the exit. The first set-up of the library decides, so this runs when the
// program loads, before anything else can set the library up; calling it again does nothing.

namespace platform::crypto {

void keepLibraryUntilExit();

}  // namespace platform::crypto
