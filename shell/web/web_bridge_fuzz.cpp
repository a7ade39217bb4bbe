// Pages send the bridge command URLs and are judged by the URL they were loaded from; both are the
// page's to choose. Whatever the text: a command is named only by the start of its text, its query reads
// without harm, a resource page passes only when its decoded, normalised path lies inside the
// resources, and a store id is digits only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/foundation/percent_escapes.h"
#include "common/foundation/url_query.h"
#include "platform/foundation/resources.h"
#include "platform/testing/fuzz_seeds.h"
#include "shell/web/web_view_utility.h"

namespace {

constexpr const char* kFuzzResources = "/app/resources";

void checkCommand(std::string_view url) {
  const std::optional<std::string_view> name = WebViewUtility::commandName(url);
  if (!name) return;
  const std::string_view rest = url.substr(WebViewUtility::kCommandScheme.size());
  if (!rest.starts_with(*name)) __builtin_trap();
  const std::size_t query = url.find('?');
  if (query != std::string_view::npos) {
    NSDictionary_MMExtension::dictionaryWithURLQuery(platform::Value(std::string(url.substr(query + 1))));
  }
}

void checkResourcePage(std::string_view tail) {
  const std::string url = std::string("file://") + kFuzzResources + "/" + std::string(tail);
  if (!WebViewUtility::isResourcePage(url)) return;
  std::string_view path = std::string_view(url).substr(7);
  path = path.substr(0, path.find_first_of("?#"));
  const std::optional<std::string> decoded = percent_escapes::unescape(path, "UTF-8");
  if (!decoded) __builtin_trap();
  const std::string normal = std::filesystem::path(*decoded).lexically_normal().string();
  if (!normal.starts_with(std::string(kFuzzResources) + "/") || normal.find("/../") != std::string::npos ||
      normal.ends_with("/..")) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      "registerremind?name=r1&body=50%2525%20off&time=1&callback=cb",
      "openx?url=https%3A%2F%2Fpages.example.com",
      "getinfo/?callback=cb",
      "..%2f..%2foutside/x.html",
      "%2e%2e/x.html?a=/../#b",
      "pages/./help.html",
  });
  platform::Resources::setRoot(kFuzzResources);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkCommand(std::string(WebViewUtility::kCommandScheme) + std::string(text));
  checkResourcePage(text);
  if (WebViewUtility::isStoreId(text) && text.find_first_not_of("0123456789") != std::string_view::npos) {
    __builtin_trap();
  }
  WebViewUtility::isScriptIdentifier(text);
  return 0;
}
