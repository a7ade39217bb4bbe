/*
 * Hands out one private OpenSSL context, built on the first call with both providers loaded into
 * it. Later calls return the same pointer, or null again if either provider failed to load.
 */
#include "platform/crypto/legacy_provider.h"

#include <openssl/crypto.h>
#include <openssl/provider.h>

namespace platform::crypto::detail {

namespace {

class LegacyContext {
 public:
  LegacyContext() : context_(OSSL_LIB_CTX_new()) {
    if (!context_) return;
    legacy_ = OSSL_PROVIDER_load(context_, "legacy");
    // Loading a provider by name stops OpenSSL from adding the default one by itself, so it is
    // loaded explicitly too.
    default_ = OSSL_PROVIDER_load(context_, "default");
  }
  ~LegacyContext() {
    if (default_) OSSL_PROVIDER_unload(default_);
    if (legacy_) OSSL_PROVIDER_unload(legacy_);
    if (context_) OSSL_LIB_CTX_free(context_);
  }
  LegacyContext(const LegacyContext&) = delete;
  LegacyContext& operator=(const LegacyContext&) = delete;

  OSSL_LIB_CTX* usable() const { return legacy_ && default_ ? context_ : nullptr; }

 private:
  OSSL_LIB_CTX* context_ = nullptr;
  OSSL_PROVIDER* legacy_ = nullptr;
  OSSL_PROVIDER* default_ = nullptr;
};

}  // namespace

OSSL_LIB_CTX* legacyContext() {
  static LegacyContext context;
  return context.usable();
}

}  // namespace platform::crypto::detail
