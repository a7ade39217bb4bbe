#include "platform/crypto/library_lifetime.h"

#include <openssl/crypto.h>

namespace platform::crypto {

void keepLibraryUntilExit() {
  static const bool setUp = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
  (void)setUp;
}

namespace {

// At load: before any other code of the program sets the library up.
[[maybe_unused]] const bool kKeptUntilExit = (keepLibraryUntilExit(), true);

}  // namespace

}  // namespace platform::crypto
