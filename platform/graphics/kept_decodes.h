#pragma once
// Pictures decoded from a file's bytes (named resources, the parts of a tiled picture), kept across
// uses in the process when a bound is set. The bytes are the key, compared whole, so a kept picture
// is the very decode those bytes give and can never be stale: a file written anew reads other bytes
// and decodes afresh. Nothing resets it, as nothing it holds can differ from what a fresh process
// would decode.
//
// The program keeps none: it launches once, and its memory at rest is the pictures it shows. A
// process that launches the program again and again (a test program) sets a bound, and each launch
// after the first finds the resources' pictures decoded.

#include <functional>
#include <memory>
#include <string_view>

#include "platform/foundation/value.h"
#include "platform/graphics/image.h"

namespace platform {

// Keeps decodes up to that many bytes of pixels and files in all, the most recently asked first; a
// decode larger than a quarter of it is not kept. 0 (the default) keeps none and lets the kept go.
void keepDecodesUpTo(std::size_t bytes);

// The image `decode` gave for these bytes and this `what` (a part, a scale), when one is kept;
// otherwise what it gives now, kept when it is not null. Each answer is an image of its own over the
// kept pixels, so that a cache that follows whether anyone holds an image is not fooled by this one.
std::shared_ptr<Image> keptDecode(const Data& bytes, std::string_view what,
                                  const std::function<std::shared_ptr<Image>()>& decode);

}  // namespace platform
