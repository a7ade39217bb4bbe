#pragma once
// Numbers read out of texts and written as texts: App Store ids, hexadecimal values and byte sizes.
// `NSString(FilePathEx)` is the namespace `NSString_FilePathEx` and `NSString(Bytes)` is
// `NSString_Bytes` (naming as in array_extensions.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NSString_FilePathEx {

// Nothing when the URL does not contain "/id"; otherwise the number after the first "/id" (its
// leading digits, 0 when none) right-aligned in at least nine places. An absent URL gives 0 so written.
std::optional<std::string> getAppIdByUrlString(const std::optional<std::string>& url);
// The text read as a hexadecimal number: blanks, an optional "0x", then hexadecimal digits (a value
// beyond 32 bits stops at the largest); 0 when there are none.
int hexValue(std::string_view text);

}  // namespace NSString_FilePathEx

namespace NSString_Bytes {

// "0B", "<n>B" below 1024, "<n>KB" below 1048576, else "<n>MB", rounded down; "1KB" for a negative size.
std::string stringRepsentationWithBytesSize(std::int64_t size);

}  // namespace NSString_Bytes
