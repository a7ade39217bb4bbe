#include "platform/graphics/kept_decodes.h"

#include <list>
#include <mutex>
#include <string>
#include <utility>

#include "platform/graphics/cairo_support.h"

namespace platform {

namespace {

struct KeptDecode {
  std::size_t hash = 0;
  std::string what;
  Data bytes;
  std::shared_ptr<Image> image;
  std::size_t cost = 0;  // its pixels' bytes and the file's
};

struct KeptDecodes {
  std::mutex mutex;
  std::list<KeptDecode> kept;  // the most recently asked first
  std::size_t keptBytes = 0;
  std::size_t bound = 0;

  std::shared_ptr<Image> find(std::size_t hash, const Data& bytes, std::string_view what) {
    for (auto entry = kept.begin(); entry != kept.end(); ++entry) {
      if (entry->hash != hash || entry->what != what || entry->bytes != bytes) continue;
      kept.splice(kept.begin(), kept, entry);
      return entry->image;
    }
    return nullptr;
  }

  void add(std::size_t hash, const Data& bytes, std::string_view what, std::shared_ptr<Image> image) {
    const std::size_t pixelBytes = static_cast<std::size_t>(image->pixelWidth()) * image->pixelHeight() * 4;
    const std::size_t cost = pixelBytes + bytes.size();
    if (cost > bound / 4 || find(hash, bytes, what)) return;
    kept.push_front({hash, std::string(what), bytes, std::move(image), cost});
    keptBytes += cost;
    trim();
  }

  void trim() {
    while (keptBytes > bound) {
      keptBytes -= kept.back().cost;
      kept.pop_back();
    }
  }
};

KeptDecodes& keptDecodes() {
  static KeptDecodes decodes;
  return decodes;
}

// An image of its own over the kept pixels: whoever asked holds it, and tells by it alone whether
// anyone still does.
std::shared_ptr<Image> ownImage(const Image& kept) {
  return std::make_shared<Image>(std::make_shared<const Image::Internals>(kept.internals()));
}

}  // namespace

void keepDecodesUpTo(std::size_t bytes) {
  std::lock_guard lock(keptDecodes().mutex);
  keptDecodes().bound = bytes;
  keptDecodes().trim();
}

std::shared_ptr<Image> keptDecode(const Data& bytes, std::string_view what,
                                  const std::function<std::shared_ptr<Image>()>& decode) {
  const std::size_t hash =
      std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  {
    std::lock_guard lock(keptDecodes().mutex);
    if (std::shared_ptr<Image> found = keptDecodes().find(hash, bytes, what)) return ownImage(*found);
  }
  // Decoded outside the lock: another thread's decode of the same bytes is only work done twice.
  std::shared_ptr<Image> image = decode();
  if (!image) return nullptr;
  std::lock_guard lock(keptDecodes().mutex);
  keptDecodes().add(hash, bytes, what, image);
  return ownImage(*image);
}

}  // namespace platform
