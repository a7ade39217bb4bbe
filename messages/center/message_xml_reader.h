#pragma once
// One message of the store's XML file read straight into a value, for the plain layout that
// property-list writers write: elements without attributes, whitespace between them, texts with the
// five named entities. The property-list library's reader took seconds for a store of 1,000
// messages of 300-language titles (22 MB), at the program's launch.
//
// It gives the value the platform's property-list reader gives for the same element, or nothing
// when the element holds anything else (comments, character references, CDATA, carriage returns,
// texts that are not UTF-8, numbers in another spelling, more values or nesting than the store's
// bound): the caller then reads that element with the platform's reader, which takes every form
// and refuses what it must. Stateless; any thread.

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/foundation/value.h"

namespace message_store {

// The message whose element starts the bytes; `end` is then just past its close tag.
std::optional<platform::Value> readPlainMessage(std::string_view bytes, std::size_t& end);

}  // namespace message_store
