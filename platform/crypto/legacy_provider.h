#pragma once
// Internal to the crypto folder: a library context of its own that has the legacy provider loaded
// beside the default one. Single DES and the ciphers of older PKCS#12 files live only in the legacy
// provider; loading it into a private context keeps those old algorithms out of every other use of
// the library in the process.

#include <openssl/types.h>

namespace platform::crypto::detail {

// Null when the legacy provider cannot be loaded (a library built without it).
OSSL_LIB_CTX* legacyContext();

}  // namespace platform::crypto::detail
