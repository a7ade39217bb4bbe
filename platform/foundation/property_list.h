#pragma once
// Property lists in the phone's XML and binary forms, read into values and written from them.
//
// What a property list holds: bools, integers, reals, texts, dates, data, arrays and dictionaries
// with text keys. The null placeholder, nil and objects have no place in one; writing them fails
// with an error text naming where the value sits.
//
// Dates keep microseconds in the binary form and whole seconds in the XML form, and must lie within
// about 68 years of 2001 (the reach of the library underneath); a date outside that fails to write.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/value.h"

namespace platform {

enum class PropertyListFormat { XML, Binary };

// The root a caller expects. Any accepts every kind, scalars included; Dictionary and Array give
// nil for a list whose root is of another kind, as the phone's dictionary and array readers do.
enum class PropertyListRoot { Any, Dictionary, Array };

// Nesting deeper than this is treated as damage when reading and refused when writing.
inline constexpr int kPropertyListMaximumDepth = 512;

// Reading refuses a list that would expand to more values than this. A binary list may refer to one
// object many times, and every reference becomes a copy, so a few hundred bytes can ask for
// billions; the application's own lists hold thousands at most.
inline constexpr std::uint64_t kPropertyListMaximumValues = 250000;

// The largest property list file read.
inline constexpr std::size_t kPropertyListMaximumFileBytes = 32u << 20;

// Reads an XML or binary property list (told apart by its first bytes). Nil when the file is
// missing, unreadable, larger than kPropertyListMaximumFileBytes, damaged, truncated, nested beyond
// kPropertyListMaximumDepth, expanding beyond kPropertyListMaximumValues or of another root kind
// than expected. These are checked on the bytes before anything is built, and a refused file is
// logged with the reason.
Value readPropertyList(const std::string& path, PropertyListRoot expected = PropertyListRoot::Any);
Value readPropertyListData(std::string_view bytes, PropertyListRoot expected = PropertyListRoot::Any);

// The bytes of a property list in the given form; nothing, with the reason in error, when the value
// holds something a property list cannot.
std::optional<std::string> serializePropertyList(const Value& root, PropertyListFormat format,
                                                 std::string* error = nullptr);

// Writes atomically: the bytes go to a temporary file in the same folder that then replaces the
// old file, so a failed write leaves the old file whole. False, with the reason in error, when the
// value cannot be held or the file cannot be written. Caches and markers pass
// files::Durability::Replaceable (see file_manager.h).
bool writePropertyList(const Value& root, const std::string& path, std::string* error = nullptr,
                       PropertyListFormat format = PropertyListFormat::XML,
                       files::Durability durability = files::Durability::Durable);

}  // namespace platform
