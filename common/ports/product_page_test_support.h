#pragma once
// A store-page presenter for tests that shows nothing and keeps the ids asked for, and the ids a
// server might name an app by: plain decimals within 64 bits, which open the store page, and texts
// a loose reading would turn into another app's id.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ports/product_page_port.h"
#include "platform/foundation/log.h"

class RecordingProductPages final : public ProductPagePort {
 public:
  bool present(std::uint64_t appId, platform::StoreProductPageDelegate*, bool, bool, bool) override {
    presented.push_back(appId);
    return true;
  }
  std::vector<std::uint64_t> presented;
};

// Installs a recorder in the market screens' place.
inline std::shared_ptr<RecordingProductPages> recordProductPages() {
  auto pages = std::make_shared<RecordingProductPages>();
  productPagePort().install(pages);
  return pages;
}

// Each id with the store page it opens, or none.
inline const std::vector<std::pair<std::string, std::optional<std::uint64_t>>>& serverStoreIdCases() {
  static const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases{
      {"42", 42},
      {"18446744073709551615", 18446744073709551615ULL},
      {"99999999999999999999999", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"-7", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"+5", std::nullopt},
      {"1e30", std::nullopt},
      {"0x10", std::nullopt}};
  return cases;
}

// The store pages refused since the capture began.
inline long refusedStorePages(const platform::LogCapture& log) {
  return std::ranges::count_if(log.lines(), [](const std::string& line) {
    return line.find("store page not opened") != std::string::npos;
  });
}
