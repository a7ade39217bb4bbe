#pragma once
// The small blocks that the collection and text extensions take. An empty function stands for a
// block that was not given; each operation says what it does then.

#include <functional>
#include <string>

#include "platform/foundation/value.h"

// element → YES or NO
using CvnCondition = std::function<bool(const platform::Value&)>;
// element → value, nil for none; also the key and value selectors
using CvnConverter = std::function<platform::Value(const platform::Value&)>;
// (a, b) → -1 when a comes first, 0 when equal, 1 when a comes after b
using CvnComparator = std::function<int(const platform::Value&, const platform::Value&)>;
// (key, value) → value, nil for none
using CvnDictionaryConverter = std::function<platform::Value(const std::string&, const platform::Value&)>;
