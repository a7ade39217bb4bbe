#pragma once
// Safe texts of any value, number texts, URL unescaping and the common request query.
//
// Naming: `NSString(MyExtension)` is the namespace `NSString_MyExtension` (naming as in
// array_extensions.h).

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace NSString_MyExtension {

// A text as it is, a number's decimal text, and an empty text for anything else, nil included.
std::string safeString(const platform::Value& object);
std::string valueOfInt(int value);
// "1" or "0".
std::string valueOfBool(bool value);

// The URL followed by the common request query that every request to the maker's servers carries:
//   <url>?ver=<build>&lang=<language>&product=corvane&token=<push token>&channel=<n>&jb=<0|1>
// with "&" in place of "?" when the URL already holds a "?". The build version, language and
// channel come from the runtime context, the token from the user defaults (empty when none was
// stored). Each text value is percent-escaped as a query component, so a value holding "&" or "="
// cannot add parameters. Every call reads all values anew.
std::string appendRequestArgs(std::string_view url);

// Every percent escape replaced by its UTF-8 character ("+" stays "+"); nothing when an escape is
// not two hexadecimal digits or the bytes are not UTF-8.
std::optional<std::string> urlDecode(std::string_view text);

}  // namespace NSString_MyExtension
