// Images by resource name, their cache, and the placeholder that stands in for a missing one.

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <optional>

#include "platform/foundation/ascii.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/graphics/cairo_support.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image_named_files.h"
#include "platform/graphics/kept_decodes.h"

namespace platform {

namespace {

constexpr std::string_view kTwoX = "@2x";

// A named image stays cached while anything holds it. Besides, the most recently asked of those up
// to half a megabyte of pixels each are kept up to 4 MB in all, so that the icons, buttons and row
// backgrounds of pages that come and go are decoded once, while a launch picture or a background
// that nothing shows any more is let go.
constexpr std::size_t kKeptImageBytes = 512u << 10;
constexpr std::size_t kKeptBytes = 4u << 20;

struct Cache {
  struct Kept;
  struct Entry {
    std::weak_ptr<Image> image;
    std::optional<std::list<Kept>::iterator> kept;
  };
  using Entries = std::map<std::string, Entry, std::less<>>;
  struct Kept {
    Entries::iterator entry;
    std::shared_ptr<Image> image;
    std::size_t bytes = 0;
  };

  std::mutex mutex;
  Entries entries;
  std::list<Kept> kept;  // the most recently asked first
  std::size_t keptBytes = 0;

  std::shared_ptr<Image> find(std::string_view name) {
    auto found = entries.find(name);
    if (found == entries.end()) return nullptr;
    std::shared_ptr<Image> image = found->second.image.lock();
    if (!image) {
      entries.erase(found);
      return nullptr;
    }
    keep(found, image);
    return image;
  }

  std::shared_ptr<Image> add(std::string_view name, std::shared_ptr<Image> image) {
    // Another thread may have loaded it meanwhile: everyone gets the one image.
    if (std::shared_ptr<Image> found = find(name)) return found;
    auto entry = entries.emplace(std::string(name), Entry{image, std::nullopt}).first;
    keep(entry, image);
    return image;
  }

  // Moves the image to the front of the kept, then lets the oldest go past the bound.
  void keep(Entries::iterator entry, const std::shared_ptr<Image>& image) {
    if (entry->second.kept) {
      kept.splice(kept.begin(), kept, *entry->second.kept);
      return;
    }
    const std::size_t bytes = static_cast<std::size_t>(image->pixelWidth()) * image->pixelHeight() * 4;
    if (bytes > kKeptImageBytes) return;
    kept.push_front({entry, image, bytes});
    entry->second.kept = kept.begin();
    keptBytes += bytes;
    while (keptBytes > kKeptBytes) {
      keptBytes -= kept.back().bytes;
      kept.back().entry->second.kept.reset();
      kept.pop_back();
    }
  }

  void clear() {
    kept.clear();
    entries.clear();
    keptBytes = 0;
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

void registerImageNamedResetOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerReset("graphics.named-images", [] {
      std::lock_guard lock(cache().mutex);
      cache().clear();
    });
  });
}

// The name without an image type it may end in, and that type ("png" when it names none).
std::pair<std::string, std::string> splitType(std::string_view name) {
  std::size_t dot = name.find_last_of('.');
  std::size_t slash = name.find_last_of('/');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string type = asciiLowercase(name.substr(dot + 1));
    if (type == "png" || type == "jpg" || type == "jpeg") {
      return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
    }
  }
  return {std::string(name), "png"};
}

std::shared_ptr<Image> loadNamed(std::string_view name) {
  for (const NamedImageFile& file : namedImageFiles(name)) {
    std::optional<Data> bytes = files::readFile(file.path, kImageFileMaximumBytes);
    // Asked again once the cache above has let it go, a resource's bytes decode to the same pixels.
    const auto decode = [&] { return Image::fromData(*bytes, file.scale); };
    if (auto image = bytes ? keptDecode(*bytes, "whole@" + std::to_string(file.scale), decode) : nullptr) return image;
    logOnce("graphics.damaged-image." + file.path, "graphics", "the image file " + file.path + " cannot be decoded");
  }
  return nullptr;
}

}  // namespace

std::vector<NamedImageFile> namedImageFiles(std::string_view name) {
  auto [base, type] = splitType(name);
  std::vector<NamedImageFile> candidates;
  if (base.ends_with(kTwoX)) {
    candidates.push_back({base, 2});
  } else {
    candidates.push_back({base + std::string(kTwoX), 2});
    candidates.push_back({base, 1});
  }
  std::vector<NamedImageFile> found;
  for (NamedImageFile& candidate : candidates) {
    std::string path = Resources::pathForResource(candidate.path, type);
    if (!path.empty()) found.push_back({std::move(path), candidate.scale});
  }
  return found;
}

std::shared_ptr<Image> Image::named(std::string_view name) {
  if (name.empty()) return nullptr;
  registerImageNamedResetOnce();
  // A name may find a picture drawn for the language shown, so the language is part of the key.
  const std::string key = Languages::current() + '/' + std::string(name);
  {
    std::lock_guard lock(cache().mutex);
    if (std::shared_ptr<Image> found = cache().find(key)) return found;
  }
  std::shared_ptr<Image> image = loadNamed(name);
  if (!image) {
    logOnce("graphics.missing-image." + std::string(name), "graphics",
            "no image named \"" + std::string(name) + "\" among the resources");
    return nullptr;
  }
  std::lock_guard lock(cache().mutex);
  return cache().add(key, std::move(image));
}

std::shared_ptr<Image> Image::namedOrPlaceholder(std::string_view name) {
  if (auto image = named(name)) return image;
  return placeholder();
}

std::shared_ptr<Image> Image::placeholder(Size size) {
  GraphicsContext context(size, kMainScreenScale, false);
  // A loud checker that no real artwork looks like, crossed so that it reads as "missing".
  constexpr double kSquare = 8;
  context.setFillColor(Color::blackColor());
  context.fillRect(Rect(0, 0, size.width, size.height));
  context.setFillColor(Color::magentaColor());
  for (double y = 0; y < size.height; y += kSquare) {
    for (double x = ((static_cast<int>(y / kSquare) % 2) * kSquare); x < size.width; x += 2 * kSquare) {
      context.fillRect(Rect(x, y, kSquare, kSquare));
    }
  }
  context.setStrokeColor(Color::whiteColor());
  context.setLineWidth(std::max(1.0, std::min(size.width, size.height) / 16));
  context.strokeLine({0, 0}, {size.width, size.height});
  context.strokeLine({size.width, 0}, {0, size.height});
  std::shared_ptr<Image> drawn = context.makeImage();
  if (!drawn) return nullptr;
  auto internals = std::make_shared<Internals>(drawn->internals());
  internals->placeholder = true;
  return std::make_shared<Image>(std::move(internals));
}

}  // namespace platform
