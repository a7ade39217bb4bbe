#pragma once
// String tables: the ".strings" files under resources/<language>.lproj/ that map keys to the texts
// the user sees, in the phone's text form:
//   /* comment */  // comment
//   "key" = "value";   word_key = "value";   "key";  (the key is its own value)
// with the escapes \" \\ \' \n \t \r and \UXXXX (UTF-16 units, pairs joined). Files are UTF-8, or
// UTF-16 when they start with a byte order mark, as the phone's files often do; bytes that are not
// well-formed UTF-8 read as U+FFFD.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class StringTable {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;

  StringTable() = default;
  // Parses a file's bytes. A damaged file keeps the entries before the damage; errorLine, when
  // given, becomes the 1-based line of the damage, or 0 when the whole file was read.
  static StringTable parse(std::string_view bytes, int* errorLine = nullptr);
  // Reads and parses a file; nothing when it cannot be read. Damage is logged with the file's
  // path and line, and the entries before it are kept.
  static std::optional<StringTable> load(const std::string& path);

  const std::string* find(std::string_view key) const;
  const Entries& entries() const { return entries_; }

 private:
  Entries entries_;
};

// The text for the key in the current language's table. When that table lacks the key the default
// is returned, or the key itself when the default is empty, as on the phone.
std::string localizedString(std::string_view key, std::string_view defaultValue = {},
                            std::string_view table = "Localizable");
// The text only when the current language's table has the key.
std::optional<std::string> localizedStringIfPresent(std::string_view key, std::string_view table = "Localizable");
// Forgets the tables read so far; the next lookup reads them again (after a language change).
void dropLocalizedStringCache();

}  // namespace platform
