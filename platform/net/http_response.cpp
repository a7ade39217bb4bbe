/*
 * Keeps header fields as a flat list and searches it front to back ignoring ASCII case, so a
 * repeated name keeps its separate fields until set() or remove() drops them all. Reading text
 * starts from those headers: the first Content-Type value yields the charset, and decodeText()
 * applies it to the body. An empty charset gives way to the response's default.
 */
#include "platform/net/http_response.h"

#include <algorithm>

#include "platform/foundation/ascii.h"
#include "platform/net/text_encoding.h"

namespace platform {

void HttpHeaders::set(std::string name, std::string value) {
  // Comes first because it only borrows the name, which add() then moves away.
  remove(name);
  add(std::move(name), std::move(value));
}

void HttpHeaders::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void HttpHeaders::remove(std::string_view name) {
  std::erase_if(fields_, [name](const Field& field) { return equalsIgnoringAsciiCase(field.first, name); });
}

std::string HttpHeaders::value(std::string_view name) const {
  for (const Field& field : fields_) {
    if (equalsIgnoringAsciiCase(field.first, name)) return field.second;
  }
  return {};
}

bool HttpHeaders::contains(std::string_view name) const {
  return std::any_of(fields_.begin(), fields_.end(),
                     [name](const Field& field) { return equalsIgnoringAsciiCase(field.first, name); });
}

Dictionary HttpHeaders::toDictionary() const {
  Dictionary dictionary;
  for (const Field& field : fields_) dictionary[field.first] = Value(field.second);
  return dictionary;
}

std::string HttpResponse::declaredCharset() const { return charsetOfContentType(headers.value("Content-Type")); }

std::optional<std::string> HttpResponse::text() const {
  std::string charset = declaredCharset();
  return textIn(charset.empty() ? defaultTextEncoding : charset);
}

std::optional<std::string> HttpResponse::textIn(std::string_view charset) const { return decodeText(body, charset); }

}  // namespace platform
