#pragma once
// The general pasteboard: what the application copies for the person to paste elsewhere. Holds
// items, each a dictionary from a type to its value; the string, image and URL accessors read and
// write the first item's value of their type. Every change counts up changeCount. Changes are
// recorded (service "pasteboard"). Thread-safe.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

// The types the accessors use; other types may sit in items as well.
inline constexpr const char* kPasteboardTypeText = "public.utf8-plain-text";
inline constexpr const char* kPasteboardTypePNG = "public.png";
inline constexpr const char* kPasteboardTypeURL = "public.url";

class Pasteboard {
 public:
  static Pasteboard& general();

  std::optional<std::string> string() const;
  void setString(std::string text);
  // Encoded image bytes.
  std::optional<Data> image() const;
  void setImage(Data image);
  std::optional<std::string> url() const;
  void setURL(std::string url);

  // Each item a dictionary of type to value.
  Array items() const;
  void setItems(Array items);
  std::int64_t changeCount() const;

  Pasteboard(const Pasteboard&) = delete;
  Pasteboard& operator=(const Pasteboard&) = delete;

 private:
  Pasteboard() = default;
  Value firstOfType(const char* type) const;
  void replace(const char* type, Value value);
};

}  // namespace platform
