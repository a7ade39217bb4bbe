/*
 * Turns the untyped values of a skin list entry into checked ones: a package address, preview
 * addresses, a byte count, folder names. The functions keep no state, and input that does not fit
 * yields an empty result, false or a hashed name. Both folder-name functions rest on isPlainName,
 * so one test decides which server text reaches the disk unchanged.
 */
#include "appearance/skins/skin_package_rules.h"

#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "common/foundation/string_extensions.h"
#include "platform/foundation/number_text.h"

namespace skin_rules {

std::string zipSuffix(int deviceType, bool isRetina) {
  std::string suffix = deviceType == 1 ? "_ipad" : "_iphone";
  if (isRetina) suffix += "_retina";
  return suffix;
}

bool isWebAddress(std::string_view url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

std::string choosePackageURL(const platform::Value& packageURLs, std::string_view suffix) {
  if (!packageURLs.isArray()) return {};
  for (const platform::Value& item : packageURLs.arrayItems()) {
    const std::string* url = item.asText();
    if (url && url->find(suffix) != std::string::npos && isWebAddress(*url)) return *url;
  }
  return {};
}

std::vector<std::string> previewURLs(const platform::Value& previews) {
  std::vector<std::string> urls;
  if (!previews.isArray()) return urls;
  for (const platform::Value& item : previews.arrayItems()) {
    // A skipped item leaves no gap: later addresses move up one index.
    const std::string* url = item.asText();
    if (url) urls.push_back(*url);
  }
  return urls;
}

bool isOfferedDataVersion(const platform::Value& sdv, float dataVersion) {
  return std::fabs(sdv.floatValue() - dataVersion) < 1e-6f;
}

std::optional<std::int64_t> packageSize(const platform::Value& size) {
  if (const std::string* text = size.asText()) {
    // A signed integer's text; a negative one makes no size.
    std::string_view digits = *text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // Only one plus is dropped, so "+5" gives 5 while "++5" and "+-5" give nothing.
    if (digits.starts_with('-') || digits.starts_with('+')) return std::nullopt;
    return platform::parseWholeNumber<std::int64_t>(digits);
  }
  if (!size.isNumber()) return std::nullopt;
  const double bytes = size.doubleValue();
  // 2^63 itself does not fit a 64-bit signed count.
  if (!std::isfinite(bytes) || bytes < 0 || bytes >= 9.2233720368547758e18 || bytes != std::floor(bytes)) {
    return std::nullopt;
  }
  // Converting NaN or an out-of-range double is undefined, so the checks must come first.
  return static_cast<std::int64_t>(bytes);
}

bool isPlainName(std::string_view name) {
  // front() is undefined on an empty view, and the length test lets one through, so
  // isPlainFolderName must refuse it first.
  return SkinManager::isPlainFolderName(name) && name.size() <= 64 && name.front() != '.';
}

std::string folderNameFor(std::string_view name) {
  return isPlainName(name) ? std::string(name) : NSString_CvnExtension::md5(name, true);
}

std::string cacheFolderFor(std::string_view remoteCacheSkinFolder, std::string_view id) {
  return isPlainName(remoteCacheSkinFolder) ? std::string(remoteCacheSkinFolder) : folderNameFor(id);
}

std::string packageFileName(std::string_view url) {
  // Cutting here first keeps a slash in the query from counting: "/zip/blue.zip?from=/a" gives
  // "blue.zip". A path ending in a slash gives an empty name.
  const std::size_t end = url.find_first_of("?#");
  std::string_view path = url.substr(0, end);
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace skin_rules
