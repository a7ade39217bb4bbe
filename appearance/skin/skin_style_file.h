#pragma once
// Reading a skin's "skin.plist": the "skin" table from UI key to style name, and the "styles" table
// from style name to style, with the "color" and "shadowColor" texts turned into SkinColorValue
// objects once, at load, so that a style lookup is two dictionary look-ups. Any thread.

#include <optional>
#include <string>

#include "platform/foundation/value.h"

struct SkinStyleFile {
  platform::Value skin;    // dictionary: UI key to style name
  platform::Value styles;  // dictionary: style name to style dictionary
};

// Nothing when there is no file or it is not a dictionary. A downloaded file is outside input: a
// style that is not a dictionary is skipped, and a colour entry that is not text or has fewer than
// four parts is left out of its style (the screen then uses its own colour); each is logged under
// "skin".
std::optional<SkinStyleFile> readSkinStyleFile(const std::string& path);
