/*
 * Looks up localized texts in key and value files, parsed once and cached. A lookup goes from
 * localizedString() through localizedStringIfPresent() to currentTable(), which finds the table
 * for the current resource root and language or loads it. Loading decodes the bytes to UTF-8 and
 * hands them to Parser, which keeps the entries read before any damage. Cached tables are
 * immutable and shared by pointer, so the mutex guards only the map, and a reader keeps its table
 * even when the cache is dropped.
 */
#include "platform/foundation/string_table.h"

#include <memory>
#include <mutex>

#include "platform/foundation/ascii.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/utf8.h"

namespace platform {

namespace {

// A table of the application's texts is tens of kilobytes.
constexpr std::size_t kStringTableMaximumBytes = 8u << 20;

// The file's text as UTF-8, whichever of UTF-8 and UTF-16 (with a byte order mark) it is in. Bytes
// that are not UTF-8 read as U+FFFD, so that no entry carries them into a text.
std::string decodeFile(std::string_view bytes) {
  bool little = bytes.starts_with("\xFF\xFE");
  bool big = bytes.starts_with("\xFE\xFF");
  if (!little && !big) return replacingIllFormedUtf8(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
  std::string out;
  out.reserve(bytes.size());
  // One converter takes all the units, since a character may span two of them: U+1F600 is D83D
  // followed by DE00.
  Utf16ToUtf8 units;
  // Starts after the two mark bytes; an odd byte at the end is ignored.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    auto first = static_cast<unsigned char>(bytes[i]);
    auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.append(out, little ? (second << 8 | first) : (first << 8 | second));
  }
  units.finish(out);
  return out;
}

// Characters allowed in an unquoted token; others need quotes. A slash is among them, so a//b is
// one token: comments are recognized only between tokens.
bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-' || c == '$' || c == ':' || c == '/' || c == '+';
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Reads entries until the end or the first damage; the line of the damage, or 0.
  int run(StringTable::Entries& entries) {
    for (;;) {
      if (!skipBlanksAndComments()) return errorLine_;
      if (at_ == text_.size()) return 0;
      std::string key;
      std::string value;
      if (!readEntry(key, value)) return errorLine_;
      entries.insert_or_assign(std::move(key), std::move(value));
    }
  }

 private:
  bool fail(int line) {
    errorLine_ = line;
    return false;
  }

  // The caller must have checked that at_ is before the end. Input is consumed only here, which
  // keeps line_ right.
  char next() {
    char c = text_[at_++];
    if (c == '\n') ++line_;
    return c;
  }

  bool skipBlanksAndComments() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        next();
      } else if (text_.substr(at_).starts_with("//")) {
        while (at_ < text_.size() && text_[at_] != '\n') next();
      } else if (text_.substr(at_).starts_with("/*")) {
        int start = line_;
        std::size_t end = text_.find("*/", at_ + 2);
        if (end == std::string_view::npos) return fail(start);
        while (at_ < end + 2) next();
      } else {
        return true;
      }
    }
    return true;
  }

  bool expect(char wanted) {
    if (!skipBlanksAndComments()) return false;
    if (at_ == text_.size() || text_[at_] != wanted) return fail(line_);
    next();
    return true;
  }

  bool readEntry(std::string& key, std::string& value) {
    if (!readToken(key) || !skipBlanksAndComments()) return false;
    // A key directly followed by a semicolon stands for itself as the value.
    if (at_ < text_.size() && text_[at_] == ';') {
      next();
      value = key;
      return true;
    }
    return expect('=') && skipBlanksAndComments() && readToken(value) && expect(';');
  }

  bool readToken(std::string& out) {
    if (at_ == text_.size()) return fail(line_);
    if (text_[at_] == '"') return readQuoted(out);
    while (at_ < text_.size() && isWordCharacter(text_[at_])) out += next();
    // An unquoted token needs at least one character, whereas a quoted one may be empty.
    return out.empty() ? fail(line_) : true;
  }

  // A quoted token may run over several lines; one left open is reported at the line of its
  // opening quote, not at the end of the file.
  bool readQuoted(std::string& out) {
    int start = line_;
    next();
    Utf16ToUtf8 units;
    while (at_ < text_.size()) {
      char c = next();
      if (c == '"') {
        units.finish(out);
        return true;
      }
      if (c != '\\') {
        // Ends any unit sequence before the plain byte, so only adjacent escapes such as
        // \UD83D\UDE00 can form one character.
        units.finish(out);
        out += c;
        continue;
      }
      if (at_ == text_.size()) break;
      char escaped = next();
      if (escaped == 'U' || escaped == 'u') {
        units.append(out, readHexUnit());
        continue;
      }
      units.finish(out);
      out += unescaped(escaped);
    }
    return fail(start);
  }

  // Up to four hex digits after \U.
  char32_t readHexUnit() {
    char32_t unit = 0;
    // Stops early at a character that is no hex digit, which stays in the input: \U41 before a
    // closing quote gives 0x41.
    for (int digits = 0; digits < 4 && at_ < text_.size() && hexDigitValue(text_[at_]) >= 0; ++digits) {
      unit = unit << 4 | static_cast<char32_t>(hexDigitValue(next()));
    }
    return unit;
  }

  static char unescaped(char c) {
    switch (c) {
      case 'n': return '\n';
      case 't': return '\t';
      case 'r': return '\r';
      case 'a': return '\a';
      case 'b': return '\b';
      case 'f': return '\f';
      case 'v': return '\v';
      default: return c;  // \" \\ \' and anything else stand for themselves
    }
  }

  // Only a view: the decoded text must outlive the parser.
  std::string_view text_;
  std::size_t at_ = 0;
  // Counted from 1, which leaves 0 free to mean no damage.
  int line_ = 1;
  int errorLine_ = 0;
};

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const StringTable>, std::less<>> tables;
};

Cache& cache() {
  static Cache c;
  static std::once_flag registered;
  std::call_once(registered, [] { registerReset("string tables", dropLocalizedStringCache); });
  return c;
}

std::shared_ptr<const StringTable> currentTable(std::string_view table) {
  std::string language = Languages::current();
  std::string root = Resources::root();
  // Root and language are part of the key, so changing either selects another table without
  // dropping the cache.
  std::string key = root + '\n' + language + '\n' + std::string(table);
  Cache& c = cache();
  {
    std::lock_guard lock(c.mutex);
    auto found = c.tables.find(key);
    if (found != c.tables.end()) return found->second;
  }
  // Read outside the lock; two threads reading the same table at once both get a whole table.
  std::string path = Resources::pathForResource(table, "strings", language + ".lproj");
  std::optional<StringTable> loaded = path.empty() ? std::nullopt : StringTable::load(path);
  // A table that cannot be found or read is cached as an empty one, so later lookups do not go
  // back to the disk until the cache is dropped.
  auto shared = std::make_shared<const StringTable>(loaded ? std::move(*loaded) : StringTable());
  std::lock_guard lock(c.mutex);
  // If another thread stored the table meanwhile, its copy is kept and returned, and this one is
  // discarded.
  return c.tables.try_emplace(std::move(key), std::move(shared)).first->second;
}

}  // namespace

StringTable StringTable::parse(std::string_view bytes, int* errorLine) {
  std::string text = decodeFile(bytes);
  StringTable table;
  int line = Parser(text).run(table.entries_);
  if (errorLine) *errorLine = line;
  return table;
}

// Nothing only when the file cannot be read; a damaged file still gives the entries before the
// damage.
std::optional<StringTable> StringTable::load(const std::string& path) {
  std::optional<std::string> bytes = files::readText(path, kStringTableMaximumBytes);
  if (!bytes) return std::nullopt;
  int errorLine = 0;
  StringTable table = parse(*bytes, &errorLine);
  if (errorLine) log("strings", path + ": damaged at line " + std::to_string(errorLine) + ", later entries ignored");
  return table;
}

// The pointer leads into this table and is valid only while the table lives, so
// localizedStringIfPresent() copies the text while holding the table.
const std::string* StringTable::find(std::string_view key) const {
  auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

std::string localizedString(std::string_view key, std::string_view defaultValue, std::string_view table) {
  if (std::optional<std::string> text = localizedStringIfPresent(key, table)) return *text;
  // Reached only when the key has no entry; an entry with an empty text is returned as it is.
  return std::string(defaultValue.empty() ? key : defaultValue);
}

std::optional<std::string> localizedStringIfPresent(std::string_view key, std::string_view table) {
  std::shared_ptr<const StringTable> strings = currentTable(table.empty() ? "Localizable" : table);
  const std::string* text = strings->find(key);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

void dropLocalizedStringCache() {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  c.tables.clear();
}

}  // namespace platform
