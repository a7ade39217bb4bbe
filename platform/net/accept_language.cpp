#include "platform/net/accept_language.h"

#include <algorithm>

namespace platform {

std::string acceptLanguageHeader(const std::vector<std::string>& preferredLanguages) {
  constexpr int kLeastTenths = 1;
  std::string header;
  int tenths = 10;
  for (const std::string& language : preferredLanguages) {
    if (!header.empty()) header += ", ";
    header += language;
    if (tenths < 10) header += ";q=0." + std::to_string(tenths);
    tenths = std::max(kLeastTenths, tenths - 1);
  }
  return header;
}

}  // namespace platform
