#pragma once
// The short-key records every market reply, screen and catalogue row uses: the market app record
// (one app) and the album record (one album or banner entry). Records are value dictionaries; a
// record from a server holds numbers or texts as sent, one the catalogue hands back holds texts
// (storedForm), whether it was read from "apps.dat" or from the write-back cache. Ids are handled as
// texts everywhere in the catalogue, whatever kind they arrived as.
//
// The column lists below are the only names that ever reach SQL: a record's own keys are matched
// against them and never written into a statement.

#include <array>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace market_record {

// The apps table's columns, in table order ("it" and "im" live in the images table).
inline constexpr std::array<std::string_view, 27> kAppColumns{
    "id", "lf", "n",  "in", "g",  "gn", "r",   "p",   "u",  "sc",  "ud",  "s",   "ar", "v",
    "lic", "dic", "d", "pp", "dts", "di", "nn", "ent", "iap", "itm", "e", "f", "ju"};
// The keys of an app record the write-back cache keeps, in its order.
inline constexpr std::array<std::string_view, 29> kAppCacheKeys{
    "id", "lf",  "n",  "in",  "g",  "gn", "r",  "p",  "u",   "sc",  "ud",  "s",   "ar", "v", "lic",
    "dic", "d",  "pp", "dts", "di", "nn", "im", "it", "ent", "iap", "itm", "e",   "f",  "ju"};
// The albums table's columns, which are also the keys the cache keeps of an album record.
inline constexpr std::array<std::string_view, 5> kAlbumColumns{"id", "ti", "ac", "c", "t"};

// The screenshot arrays of an app record and their type numbers in the images table.
inline constexpr std::string_view kSmallScreenshots = "it";
inline constexpr std::string_view kLargeScreenshots = "im";

// An id as the catalogue keys it: the text of a text, the description of a number, empty for
// anything else (a record without a usable id is skipped).
std::string idText(const platform::Value& id);

// A column's value as the catalogue keeps and hands it back: a text as it is, a number or any other
// value as its description, null (the column emptied) as null.
platform::Value storedForm(const platform::Value& value);
// A screenshot list as the catalogue keeps it: the array's non-empty texts in order, or nil when it
// has none (an empty or missing list keeps the stored screenshots).
platform::Value storedScreenshots(const platform::Value& value);

}  // namespace market_record
