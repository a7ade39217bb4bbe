#include "platform/foundation/property_list_bounds.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kBinaryMagic = "bplist";
constexpr std::size_t kBinaryHeaderSize = 8;
constexpr std::size_t kBinaryTrailerSize = 32;

std::uint64_t readBigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string tooMany(std::uint64_t maxValues) {
  return "it would expand to more than " + std::to_string(maxValues) + " values";
}

std::string tooDeep(int maxDepth) { return "it is nested deeper than " + std::to_string(maxDepth) + " levels"; }

// The object table of a binary list, read from its trailer, with the references each container
// object holds.
class BinaryTable {
 public:
  // Nothing when the trailer or the offset table does not fit the bytes.
  static std::optional<BinaryTable> open(std::string_view bytes) {
    if (bytes.size() < kBinaryHeaderSize + kBinaryTrailerSize) return std::nullopt;
    BinaryTable table(bytes);
    std::size_t trailer = bytes.size() - kBinaryTrailerSize;
    table.offsetSize_ = static_cast<unsigned char>(bytes[trailer + 6]);
    table.referenceSize_ = static_cast<unsigned char>(bytes[trailer + 7]);
    table.objectCount_ = readBigEndian(bytes, trailer + 8, 8);
    table.topObject_ = readBigEndian(bytes, trailer + 16, 8);
    table.offsetTable_ = readBigEndian(bytes, trailer + 24, 8);
    bool sizesFit = table.offsetSize_ >= 1 && table.offsetSize_ <= 8 && table.referenceSize_ >= 1 &&
                    table.referenceSize_ <= 8;
    if (!sizesFit || table.offsetTable_ < kBinaryHeaderSize || table.offsetTable_ > trailer ||
        table.objectCount_ > (trailer - table.offsetTable_) / table.offsetSize_ ||
        table.topObject_ >= table.objectCount_) {
      return std::nullopt;
    }
    return table;
  }

  std::uint64_t objectCount() const { return objectCount_; }
  std::uint64_t topObject() const { return topObject_; }

  // The objects the object refers to (keys and values alike for a dictionary), appended to out.
  // False when the object or a reference lies outside the table.
  bool references(std::uint64_t object, std::vector<std::uint64_t>& out) const {
    auto at = readBigEndian(bytes_, static_cast<std::size_t>(offsetTable_ + object * offsetSize_), offsetSize_);
    if (at < kBinaryHeaderSize || at >= offsetTable_) return false;
    auto marker = static_cast<unsigned char>(bytes_[at]);
    unsigned kind = marker >> 4;
    // Arrays (0xA), sets (0xC) and dictionaries (0xD) are the only objects that refer to others.
    if (kind != 0xA && kind != 0xC && kind != 0xD) return true;
    std::uint64_t start = at + 1;
    std::uint64_t count = marker & 0xF;
    if (count == 0xF) {
      if (start >= offsetTable_) return false;
      auto countMarker = static_cast<unsigned char>(bytes_[start]);
      std::size_t countSize = std::size_t{1} << (countMarker & 0x3);
      if ((countMarker >> 4) != 0x1 || start + 1 + countSize > offsetTable_) return false;
      count = readBigEndian(bytes_, static_cast<std::size_t>(start + 1), countSize);
      start += 1 + countSize;
    }
    std::uint64_t perEntry = kind == 0xD ? 2 : 1;
    std::uint64_t room = (offsetTable_ - start) / referenceSize_;
    if (count > room / perEntry) return false;
    for (std::uint64_t i = 0; i < count * perEntry; ++i) {
      std::uint64_t target = readBigEndian(bytes_, static_cast<std::size_t>(start + i * referenceSize_), referenceSize_);
      if (target >= objectCount_) return false;
      out.push_back(target);
    }
    return true;
  }

 private:
  explicit BinaryTable(std::string_view bytes) : bytes_(bytes) {}

  std::string_view bytes_;
  std::size_t offsetSize_ = 0;
  std::size_t referenceSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t topObject_ = 0;
  std::uint64_t offsetTable_ = 0;
};

// Depth-first from the top object with a stack of our own (a hostile chain is far deeper than the
// thread's stack), visiting each object once: an object's expanded size and height are kept once
// known, so a list whose references fan out is measured in the time its bytes take to read.
std::string binaryBoundsProblem(std::string_view bytes, std::uint64_t maxValues, int maxDepth) {
  std::optional<BinaryTable> table = BinaryTable::open(bytes);
  if (!table) return "its trailer or offset table is damaged";
  enum class Visit : unsigned char { NotYet, Open, Done };
  struct Frame {
    std::uint64_t object;
    std::size_t firstChild;  // where its references start in `pending`
    std::size_t nextChild;
  };
  auto count = static_cast<std::size_t>(table->objectCount());
  std::vector<Visit> visits(count, Visit::NotYet);
  std::vector<std::uint64_t> values(count, 0);  // how many values the object expands to
  std::vector<int> heights(count, 0);           // how many levels lie below it
  std::vector<std::uint64_t> pending;
  std::vector<Frame> stack;

  auto enter = [&](std::uint64_t object) -> std::string {
    if (stack.size() > static_cast<std::size_t>(maxDepth)) return tooDeep(maxDepth);
    visits[object] = Visit::Open;
    std::size_t first = pending.size();
    if (!table->references(object, pending)) return "an object or a reference lies outside its table";
    stack.push_back({object, first, first});
    return {};
  };
  if (std::string problem = enter(table->topObject()); !problem.empty()) return problem;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.nextChild < pending.size()) {
      std::uint64_t child = pending[frame.nextChild++];
      if (visits[child] == Visit::Open) return "an object holds itself";
      if (visits[child] == Visit::NotYet) {
        if (std::string problem = enter(child); !problem.empty()) return problem;
      }
      continue;
    }
    // Every reference of the frame's object is measured.
    std::uint64_t total = 1;
    int height = 0;
    for (std::size_t i = frame.firstChild; i < pending.size(); ++i) {
      total += values[pending[i]];
      height = std::max(height, heights[pending[i]] + 1);
      if (total > maxValues) return tooMany(maxValues);
    }
    std::uint64_t object = frame.object;
    pending.resize(frame.firstChild);
    stack.pop_back();
    values[object] = total;
    heights[object] = height;
    visits[object] = Visit::Done;
    if (static_cast<std::size_t>(height) + stack.size() > static_cast<std::size_t>(maxDepth)) return tooDeep(maxDepth);
  }
  return {};
}

// The end of the markup that starts at `at` (just past its closing text), or npos.
std::size_t skipPast(std::string_view bytes, std::size_t at, std::string_view closing) {
  std::size_t found = bytes.find(closing, at);
  return found == std::string_view::npos ? found : found + closing.size();
}

// Counts the elements and follows their nesting. The outer <plist> element and the element a
// value is written in each take one level that the value's depth does not count.
std::string xmlBoundsProblem(std::string_view bytes, std::uint64_t maxValues, int maxDepth) {
  constexpr int kUncountedLevels = 2;
  std::uint64_t elements = 0;
  int level = 0;
  std::size_t at = 0;
  while ((at = bytes.find('<', at)) != std::string_view::npos) {
    std::string_view rest = bytes.substr(at);
    if (rest.starts_with("<?")) {
      at = skipPast(bytes, at, "?>");
    } else if (rest.starts_with("<!--")) {
      at = skipPast(bytes, at, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      at = skipPast(bytes, at, "]]>");
    } else if (rest.starts_with("<!") || rest.starts_with("</")) {
      if (rest.starts_with("</")) level = std::max(level - 1, 0);
      at = skipPast(bytes, at, ">");
    } else {
      // A start tag; quoted attribute values may hold '>'.
      std::size_t end = at + 1;
      char quote = 0;
      while (end < bytes.size() && (quote || bytes[end] != '>')) {
        if (quote && bytes[end] == quote) {
          quote = 0;
        } else if (!quote && (bytes[end] == '"' || bytes[end] == '\'')) {
          quote = bytes[end];
        }
        ++end;
      }
      if (end >= bytes.size()) break;
      bool selfClosing = bytes[end - 1] == '/';
      if (++elements > maxValues) return tooMany(maxValues);
      if (level + 1 - kUncountedLevels > maxDepth) return tooDeep(maxDepth);
      if (!selfClosing) ++level;
      at = end + 1;
    }
    if (at == std::string_view::npos) break;
  }
  return {};
}

}  // namespace

std::string propertyListBoundsProblem(std::string_view bytes, std::uint64_t maxValues, int maxDepth) {
  if (bytes.starts_with(kBinaryMagic)) return binaryBoundsProblem(bytes, maxValues, maxDepth);
  return xmlBoundsProblem(bytes, maxValues, maxDepth);
}

}  // namespace platform
