#pragma once
// Typed reads and writes of the standard user defaults, with a default that can be saved on first
// read, and a save to disk after every write.
//
// Naming: `NSUserDefaults(CvnExtension)` is the namespace `NSUserDefaults_CvnExtension` (naming as in
// array_extensions.h): for each kind, `<kind>Val(key)` reads, `<kind>Val(key, default, save)` reads
// with a default and `<kind>Val(key, value)` writes. Values are read through their description, so a
// text "42" reads as the int 42 and a date as its year; only dates must be stored as dates.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/value.h"

namespace NSUserDefaults_CvnExtension {

// The stored object or nil.
platform::Value val(std::string_view key);
// The stored object; else the default, written first when `save` is on.
platform::Value val(std::string_view key, const platform::Value& defaultValue, bool save);
void val(std::string_view key, const platform::Value& value);

int intVal(std::string_view key);
int intVal(std::string_view key, int defaultValue, bool save);
void intVal(std::string_view key, int value);

// A leading 1 to 9, Y, y, T or t reads as YES.
bool boolVal(std::string_view key);
bool boolVal(std::string_view key, bool defaultValue, bool save);
void boolVal(std::string_view key, bool value);
// Reads with the default saved when absent, then writes the new value when it differs from what
// was read; answers what was read. (`boolVal:defaultValue:newValue:`)
bool boolValDefaultValueNewValue(std::string_view key, bool defaultValue, bool newValue);

std::int64_t integerVal(std::string_view key);
std::int64_t integerVal(std::string_view key, std::int64_t defaultValue, bool save);
void integerVal(std::string_view key, std::int64_t value);

std::int64_t longlongVal(std::string_view key);
std::int64_t longlongVal(std::string_view key, std::int64_t defaultValue, bool save);
void longlongVal(std::string_view key, std::int64_t value);

double doubleVal(std::string_view key);
double doubleVal(std::string_view key, double defaultValue, bool save);
void doubleVal(std::string_view key, double value);

// Only a stored date counts; any other stored value reads as absent (and is overwritten by a saved
// default).
std::optional<platform::Date> dateVal(std::string_view key);
std::optional<platform::Date> dateVal(std::string_view key, const std::optional<platform::Date>& defaultValue,
                                      bool save);
void dateVal(std::string_view key, const std::optional<platform::Date>& value);

}  // namespace NSUserDefaults_CvnExtension
