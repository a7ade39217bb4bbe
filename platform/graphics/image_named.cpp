// Images by resource name, their cache, and the placeholder that stands in for a missing one.

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/foundation/ascii.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/graphics/cairo_support.h"
#include "platform/graphics/graphics_context.h"

namespace platform {

namespace {

constexpr std::string_view kTwoX = "@2x";

struct Cache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Image>, std::less<>> images;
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
      cache().images.clear();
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
  auto [base, type] = splitType(name);
  struct Candidate {
    std::string name;
    double scale;
  };
  std::vector<Candidate> candidates;
  if (base.ends_with(kTwoX)) {
    candidates.push_back({base, 2});
  } else {
    candidates.push_back({base + std::string(kTwoX), 2});
    candidates.push_back({base, 1});
  }
  for (const Candidate& candidate : candidates) {
    std::string path = Resources::pathForResource(candidate.name, type);
    if (path.empty()) continue;
    std::optional<Data> bytes = files::readFile(path, kImageFileMaximumBytes);
    if (auto image = bytes ? Image::fromData(*bytes, candidate.scale) : nullptr) return image;
    logOnce("graphics.damaged-image." + path, "graphics", "the image file " + path + " cannot be decoded");
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Image> Image::named(std::string_view name) {
  if (name.empty()) return nullptr;
  registerImageNamedResetOnce();
  {
    std::lock_guard lock(cache().mutex);
    if (auto found = cache().images.find(name); found != cache().images.end()) return found->second;
  }
  std::shared_ptr<Image> image = loadNamed(name);
  if (!image) {
    logOnce("graphics.missing-image." + std::string(name), "graphics",
            "no image named \"" + std::string(name) + "\" among the resources");
    return nullptr;
  }
  std::lock_guard lock(cache().mutex);
  return cache().images.emplace(std::string(name), image).first->second;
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
