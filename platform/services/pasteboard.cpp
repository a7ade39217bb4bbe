/*
 * Keeps one process-wide list of items and a change counter behind one mutex. The single-value
 * setters pass through replace() into setItems(), which swaps the whole list and counts the
 * change. The typed getters go through firstOfType(), which holds the lock only for the scan; they
 * check the kind of the returned value afterwards.
 */
#include "platform/services/pasteboard.h"

#include <mutex>

#include "platform/foundation/reset_registry.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

struct Board {
  mutable std::mutex mutex;
  Array items;
  std::int64_t changeCount = 0;
};

Board& board() {
  // Allocated once and not deleted, so the pointer held by the reset callback stays valid until
  // the process ends.
  static Board* instance = [] {
    auto* created = new Board;
    registerReset("services.pasteboard", [created] {
      std::lock_guard lock(created->mutex);
      created->items.clear();
      created->changeCount = 0;
    });
    return created;
  }();
  return *instance;
}

}  // namespace

Pasteboard& Pasteboard::general() {
  static Pasteboard pasteboard;
  // Creates the state, and so registers its reset, as soon as the pasteboard is first obtained.
  board();
  return pasteboard;
}

Value Pasteboard::firstOfType(const char* type) const {
  Board& b = board();
  std::lock_guard lock(b.mutex);
  for (const Value& item : b.items) {
    // An item without the type tests false and the scan goes on, so text in the second item is
    // still found.
    if (Value value = item[type]) return value;
  }
  return {};
}

// Setting a single value makes it the pasteboard's only item, as copying does on the phone.
void Pasteboard::replace(const char* type, Value value) {
  setItems({Value::dictionary({{type, std::move(value)}})});
}

std::optional<std::string> Pasteboard::string() const {
  const Value value = firstOfType(kPasteboardTypeText);
  if (!value.isText()) return std::nullopt;
  return value.text();
}

void Pasteboard::setString(std::string text) { replace(kPasteboardTypeText, std::move(text)); }

std::optional<Data> Pasteboard::image() const {
  const Value value = firstOfType(kPasteboardTypePNG);
  if (!value.isData()) return std::nullopt;
  return value.data();
}

void Pasteboard::setImage(Data image) { replace(kPasteboardTypePNG, std::move(image)); }

std::optional<std::string> Pasteboard::url() const {
  const Value value = firstOfType(kPasteboardTypeURL);
  if (!value.isText()) return std::nullopt;
  return value.text();
}

void Pasteboard::setURL(std::string url) { replace(kPasteboardTypeURL, std::move(url)); }

Array Pasteboard::items() const {
  Board& b = board();
  std::lock_guard lock(b.mutex);
  return b.items;
}

void Pasteboard::setItems(Array items) {
  // Must come before the move below, which takes the contents of items; it also runs before the
  // lock is held.
  recordServiceCall("pasteboard", "setItems", {{"items", items}});
  Board& b = board();
  std::lock_guard lock(b.mutex);
  b.items = std::move(items);
  // Counts calls, not differences: setting equal items again still adds one.
  ++b.changeCount;
}

std::int64_t Pasteboard::changeCount() const {
  Board& b = board();
  std::lock_guard lock(b.mutex);
  return b.changeCount;
}

}  // namespace platform
