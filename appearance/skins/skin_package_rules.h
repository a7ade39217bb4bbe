#pragma once
// The rules a downloaded skin list entry is read by: which package suits the device, which data
// format this build offers, which addresses may be fetched, and which folder names the server may
// choose. The list comes from outside: a server value names a folder only when it is a plain name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace skin_rules {

// "_ipad" for the tablet idiom (1), else "_iphone"; "_retina" appended on a high-scale screen.
std::string zipSuffix(int deviceType, bool isRetina);
// The first web address of "skz", in list order, that contains the suffix anywhere; empty without.
std::string choosePackageURL(const platform::Value& packageURLs, std::string_view suffix);
// Only http and https addresses are fetched.
bool isWebAddress(std::string_view url);
// The addresses of "tb", in order; an item that is no text is left out. Whatever their scheme, they
// are read through the HTTP client, which fetches http and https only.
std::vector<std::string> previewURLs(const platform::Value& previews);
// Whether an entry's "sdv" reads as the data format this build understands (1.0).
bool isOfferedDataVersion(const platform::Value& sdv, float dataVersion);
// The package size of "size": a whole number of bytes from 0 up, as a number or as the text of a
// signed integer ("5", "+5"); nothing for anything else (negative, fractional, past what a 64-bit
// count holds, not a number).
std::optional<std::int64_t> packageSize(const platform::Value& size);
// A plain folder name of the skin registry (SkinManager::isPlainFolderName) of at most 64
// characters that does not start with a dot.
bool isPlainName(std::string_view name);
// The name itself when it is plain, else its MD5 in lower-case hexadecimal.
std::string folderNameFor(std::string_view name);
// The cache folder of a list entry: the one it was read back from when that is a plain name, else
// the folder of its id.
std::string cacheFolderFor(std::string_view remoteCacheSkinFolder, std::string_view id);
// The last path component of an address, without query or fragment.
std::string packageFileName(std::string_view url);

}  // namespace skin_rules
