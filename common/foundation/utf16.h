#pragma once
// Texts are UTF-8 here while the design counts lengths, indexes and characters in 16-bit units, as
// the phone's text class does. These convert between the two, so that Chinese text and text beyond
// the basic plane index as on the phone. Ill-formed UTF-8 reads as U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf16 {

std::u16string fromUtf8(std::string_view text);
// Lone surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);

// Reads UTF-8 as a sequence of UTF-16 units without allocating.
class UnitReader {
 public:
  explicit UnitReader(std::string_view text) : text_(text) {}
  bool atEnd() const { return pendingLow_ == 0 && position_ >= text_.size(); }
  char16_t next();

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  char16_t pendingLow_ = 0;
};

// -1, 0 or 1: the two texts compared unit by unit in UTF-16, a shorter prefix first.
int compareUnits(std::string_view a, std::string_view b);

}  // namespace utf16
