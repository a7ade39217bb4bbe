#include "messages/share/share_module.h"

#include "messages/share/share_logins.h"
#include "platform/services/open_platform.h"

namespace {

void configureOpenPlatforms() {
  using platform::OpenPlatformKind;
  for (OpenPlatformKind kind : {OpenPlatformKind::SinaWeibo, OpenPlatformKind::TencentWeibo, OpenPlatformKind::QQSpace}) {
    platform::OpenPlatform::shared(kind).setAppCredentials(share_settings::appKey(kind), share_settings::appSecret(kind),
                                                           share_settings::redirectAddress(kind));
  }
  ShareLogins::moveStoredLoginsToKeychain();
}

}  // namespace

void installShareModule() { configureOpenPlatforms(); }
