#include "platform/net/image_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/crypto/digest.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/disk_trim.h"
#include "platform/ui/application.h"

namespace platform {

namespace {

constexpr double kDownloadTimeoutSeconds = 30;
constexpr std::int64_t kBytesPerPixel = 4;
constexpr std::int64_t kPictureMaximumPixels = ImageCache::kPictureMaximumBytes / kBytesPerPixel;

std::string_view textOf(const Data& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A header that does not read is left to the decoder to refuse.
bool overPixelLimit(std::string_view bytes) {
  std::optional<PixelSides> sides = Image::headerSides(bytes);
  if (!sides || sides->width <= kPictureMaximumPixels / sides->height) return false;
  log("net", "refusing a picture of " + std::to_string(sides->width) + " x " + std::to_string(sides->height) +
                 " pixels: a picture may take " + std::to_string(ImageCache::kPictureMaximumBytes) + " bytes decoded");
  return true;
}

std::size_t decodedBytes(const Image& image) {
  return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * kBytesPerPixel;
}

// The picture's own sides, of which the decoded image may be a shrunk copy.
PixelSides wholeSides(std::string_view bytes, const Image& decoded) {
  return Image::headerSides(bytes).value_or(PixelSides{decoded.pixelWidth(), decoded.pixelHeight()});
}

// Whether a copy of a picture of those sides is large enough for a view drawing `drawn` pixels.
bool covers(const Image& image, PixelSides whole, PixelSides drawn) {
  const PixelSides needed = Image::sidesToDraw(whole, drawn);
  return image.pixelWidth() >= needed.width && image.pixelHeight() >= needed.height;
}

}  // namespace

ImageCache& ImageCache::shared() {
  // Never destroyed: downloads still under way at exit call back into it.
  static ImageCache* cache = [] {
    auto* created = new ImageCache();
    registerReset("net.ImageCache", [created] { created->reset(); });
    return created;
  }();
  return *cache;
}

std::shared_ptr<Image> ImageCache::decodeWithinLimit(std::string_view bytes, double scale) {
  return overPixelLimit(bytes) ? nullptr : Image::fromData(bytes, scale);
}

std::shared_ptr<Image> ImageCache::decodeWithinLimit(const Data& bytes, double scale) {
  return decodeWithinLimit(textOf(bytes), scale);
}

std::shared_ptr<Image> ImageCache::decodeWithinLimit(std::string_view bytes, double scale, PixelSides drawn) {
  return overPixelLimit(bytes) ? nullptr : Image::fromData(bytes, scale, drawn);
}

std::shared_ptr<Image> ImageCache::decodeWithinLimit(const Data& bytes, double scale, PixelSides drawn) {
  return decodeWithinLimit(textOf(bytes), scale, drawn);
}

bool ImageCache::declaresTooManyPixels(std::string_view bytes) { return overPixelLimit(bytes); }

PixelSides ImageCache::pixelsDrawn(Size points, double scale) {
  // A hair under a whole pixel is taken for it: 57.5 points at scale 2 are 115 pixels, not 116.
  auto pixels = [scale](double side) { return static_cast<std::int64_t>(std::ceil(std::max(0.0, side * scale) - 1e-6)); };
  return PixelSides{pixels(points.width), pixels(points.height)};
}

void ImageCache::reset() {
  queue_.cancelAll();
  pending_.clear();
  inFlight_.clear();
  decodes_ = SharedWork<Decoded>(kDecodeWorkers);
  clearMemory();
  refusedForSize_.clear();
  refusedOrder_.clear();
  // A walk under way still comes back, to be ignored: its counts are of the run before.
  diskCount_.reset();
  trimsUnderWay_ = 0;
  ++resets_;
  memoryEnabled_ = true;
  memoryWarnings_.reset();
}

void ImageCache::load(const std::string& url, const void* requester, Finished finished, Failed failed) {
  load(url, PixelSides{}, requester, std::move(finished), std::move(failed));
}

std::uint64_t ImageCache::startPending(const void* requester, const std::optional<std::string>& rejoining) {
  withdraw(requester, rejoining);
  const std::uint64_t token = ++nextToken_;
  pending_[requester] = Pending{token, {}};
  return token;
}

void ImageCache::load(const std::string& url, PixelSides drawn, const void* requester, Finished finished,
                      Failed failed) {
  std::shared_ptr<Image> image = fromMemory(url, drawn);
  const bool refused = !image && refusedForSize_.contains(url);
  const std::uint64_t token = startPending(requester, image || refused ? std::nullopt : std::optional(url));
  if (image) {
    return answerLater(requester, token, [image, finished = std::move(finished)] {
      if (finished) finished(image);
    });
  }
  if (refused) {
    return answerLater(requester, token, [failed = std::move(failed)] {
      if (failed) failed(ImageLoadFailure::tooLarge);
    });
  }
  fetch(url, Waiter{requester, token, drawn, std::move(finished), std::move(failed), false, {}});
}

void ImageCache::loadCached(const std::string& url, PixelSides drawn, const void* requester, Finished finished,
                            Failed failed) {
  std::shared_ptr<Image> image = fromMemory(url, drawn);
  const bool held = image || hasFileOnDisk(url) || inFlight_.contains(url);
  const std::uint64_t token = startPending(requester, image || !held ? std::nullopt : std::optional(url));
  if (image || !held) {
    return answerLater(requester, token, [image, finished = std::move(finished), failed = std::move(failed)] {
      if (image && finished) finished(image);
      if (!image && failed) failed(ImageLoadFailure::downloadFailed);
    });
  }
  fetch(url, Waiter{requester, token, drawn, std::move(finished), std::move(failed), false, {}, true});
}

void ImageCache::loadFitted(const std::string& url, PixelSides box, const void* requester, Finished finished) {
  std::optional<PixelSides> whole;
  if (auto it = memory_.find(url); it != memory_.end()) {
    whole = it->second.whole;
  } else if (auto held = handedOut_.find(url); held != handedOut_.end() && !held->second.image.expired()) {
    whole = held->second.whole;
  }
  std::shared_ptr<Image> image = whole ? fromMemory(url, Image::sidesToFit(*whole, box)) : nullptr;
  const bool held = image || hasFileOnDisk(url) || inFlight_.contains(url);
  const std::uint64_t token = startPending(requester, image || !held ? std::nullopt : std::optional(url));
  if (image || !held) {
    return answerLater(requester, token, [image, finished = std::move(finished)] {
      if (image && finished) finished(image);
    });
  }
  Waiter waiter{requester, token, box, std::move(finished), {}, false, {}, true};
  waiter.fitted = true;
  fetch(url, std::move(waiter));
}

// The medals and the launch pictures fetch lists of pictures that nothing draws yet. Decoding each
// download on the main thread to hand it to no one held that thread busy for the whole of a list of
// 128 pictures of 1700 x 1700, and a SIGTERM meanwhile waited out the signal watch's grace.
void ImageCache::prefetch(const std::string& url, const void* requester, Kept kept, Failed failed) {
  const bool held = hasCachedImage(url);
  const bool refused = !held && refusedForSize_.contains(url);
  const std::uint64_t token = startPending(requester, held || refused ? std::nullopt : std::optional(url));
  if (held) {
    return answerLater(requester, token, [kept = std::move(kept)] {
      if (kept) kept();
    });
  }
  if (refused) {
    return answerLater(requester, token, [failed = std::move(failed)] {
      if (failed) failed(ImageLoadFailure::tooLarge);
    });
  }
  fetch(url, Waiter{requester, token, {}, {}, std::move(failed), true, std::move(kept)});
}

void ImageCache::answerLater(const void* requester, std::uint64_t token, std::function<void()> answer) {
  RunLoop::main().post([this, requester, token, answer = std::move(answer)] {
    if (takePending(requester, token)) answer();
  });
}

void ImageCache::fetch(const std::string& url, Waiter waiter) {
  pending_[waiter.requester].downloading = url;
  auto [flight, first] = inFlight_.try_emplace(url);
  flight->second.waiters.push_back(std::move(waiter));
  // A list of thousands of entries naming the same picture asked for it thousands of times at once.
  if (first) startFlight(url);
}

// A picture on disk is decoded from its file, from the next turn, so that every view asking for it
// in this one is served by the one decode at the largest size they ask for. A keeper never starts a
// flight for a file on disk (prefetch answers it as held).
void ImageCache::startFlight(const std::string& url) {
  InFlight& flight = inFlight_.at(url);
  if (largestDrawn(flight.waiters) && hasFileOnDisk(url)) {
    flight.decoding = true;
    // The cache is never destroyed; a reset meanwhile leaves no flight, or a later one that this
    // decode then serves.
    return RunLoop::main().post([this, url] {
      auto waiting = inFlight_.find(url);
      if (waiting == inFlight_.end() || waiting->second.body || decodes_.isAsked(url)) return;
      const std::vector<Waiter>& waiters = waiting->second.waiters;
      const std::optional<PixelSides> drawn = largestDrawn(waiters);
      if (!drawn) {  // no one left who draws it: a keeper is told the file is there
        std::vector<Waiter> keepers = std::move(waiting->second.waiters);
        inFlight_.erase(waiting);
        return answer(keepers, nullptr, true, ImageLoadFailure::downloadFailed);
      }
      const bool fitted = std::ranges::all_of(waiters, [](const Waiter& waiter) { return waiter.fitted; });
      decode(url, nullptr, *drawn, fitted);
    });
  }
  auto request = HttpRequest::create(url);
  request->options().cachePolicy = CachePolicy::ignoreCache;  // this cache keeps the pictures itself
  request->options().timeoutSeconds = kDownloadTimeoutSeconds;
  request->onFinished([this, url](HttpRequest& done) { downloadEnded(url, &done.response()); });
  request->onFailed([this, url](HttpRequest&) { downloadEnded(url, nullptr); });
  flight.request = request;
  queue_.add(request);
}

void ImageCache::downloadEnded(const std::string& url, const HttpResponse* response) {
  auto flight = inFlight_.find(url);
  if (flight == inFlight_.end()) return;
  flight->second.request.reset();
  std::erase_if(flight->second.waiters, [this](const Waiter& waiter) { return !isPending(waiter); });
  if (flight->second.waiters.empty()) {
    inFlight_.erase(flight);
    return;
  }
  ImageLoadFailure failure = ImageLoadFailure::downloadFailed;
  const std::optional<std::string_view> bytes = response ? acceptedBody(url, *response, failure) : std::nullopt;
  const std::optional<PixelSides> drawn = largestDrawn(flight->second.waiters);
  if (bytes && drawn) return decode(url, std::make_shared<const std::string>(*bytes), *drawn);
  const bool stored = bytes && keptUndecoded(url, *bytes, failure);
  std::vector<Waiter> waiters = std::move(flight->second.waiters);
  inFlight_.erase(flight);
  answer(waiters, nullptr, stored, failure);
}

bool ImageCache::isPending(const Waiter& waiter) const {
  auto pending = pending_.find(waiter.requester);
  return pending != pending_.end() && pending->second.token == waiter.token;
}

void ImageCache::answer(const std::vector<Waiter>& waiters, const std::shared_ptr<Image>& image, bool stored,
                        ImageLoadFailure failure) {
  for (const Waiter& waiter : waiters) {
    // An answer to one may have sent another waiter elsewhere.
    if (!takePending(waiter.requester, waiter.token)) continue;
    if (!stored) {
      if (waiter.failed) waiter.failed(failure);
    } else if (waiter.keepsOnly) {
      if (waiter.kept) waiter.kept();
    } else if (waiter.finished) {
      waiter.finished(image);
    }
  }
}

bool ImageCache::serves(const Decoded& decoded, const Waiter& waiter) {
  if (!waiter.fitted) return covers(*decoded.image, decoded.whole, waiter.drawn);
  const PixelSides rectangle = Image::sidesToFit(decoded.whole, waiter.drawn);
  return decoded.image->pixelWidth() >= rectangle.width && decoded.image->pixelHeight() >= rectangle.height;
}

ImageCache::Decoded ImageCache::decodedPicture(std::string_view bytes, PixelSides drawn, bool fitted) {
  if (overPixelLimit(bytes)) return {};
  if (fitted) {
    if (const std::optional<PixelSides> whole = Image::headerSides(bytes)) drawn = Image::sidesToFit(*whole, drawn);
  }
  // Ended part way at the program's end, so that no decode holds it for the whole of its picture;
  // the work is then no result (SharedWork), and the file is not taken for damaged.
  std::shared_ptr<Image> image = Image::fromData(bytes, 1, drawn, [] { return background_work::isFinishing(); });
  if (!image) return {};
  return Decoded{image, wholeSides(bytes, *image)};
}

// A download or a file of the disk layer held the main thread for the whole of its decode (a PNG is
// decoded whole before it is shrunk): the decode runs on a worker, one an address at a time, shared
// by everyone waiting for that address.
void ImageCache::decode(const std::string& url, std::shared_ptr<const std::string> body, PixelSides drawn, bool fitted) {
  InFlight& flight = inFlight_.at(url);
  flight.body = body;
  flight.decoding = true;
  const std::string path = body ? std::string() : pathFor(url);
  decodes_.ask(
      url,
      [body, path, drawn, fitted] {
        if (body) return decodedPicture(*body, drawn, fitted);
        const std::optional<Data> file = files::readFile(path, kImageFileMaximumBytes);
        return file ? decodedPicture(textOf(*file), drawn, fitted) : Decoded{};
      },
      [this, url](const Decoded& decoded) { decodeEnded(url, decoded); });
}

void ImageCache::decodeEnded(const std::string& url, const Decoded& decoded) {
  auto flight = inFlight_.find(url);
  if (flight == inFlight_.end() || !flight->second.decoding) return;
  InFlight done = std::move(flight->second);
  inFlight_.erase(flight);
  std::erase_if(done.waiters, [this](const Waiter& waiter) { return !isPending(waiter); });
  if (decoded.image) {
    if (done.body) store(url, *done.body);
    remember(url, decoded.image, decoded.whole);
  } else if (!done.body) {
    // A file too large or damaged is better fetched again (and judged again) than kept.
    files::remove(pathFor(url));
  }
  // Those who asked for more than the decode covers (they came while it ran), and those a damaged
  // file failed, start again: from the file now stored, or from the network.
  std::vector<Waiter> again;
  std::erase_if(done.waiters, [&](Waiter& waiter) {
    const bool more = !waiter.keepsOnly && (decoded.image ? !serves(decoded, waiter) : !done.body && !waiter.cachedOnly);
    if (more) again.push_back(std::move(waiter));
    return more;
  });
  if (!again.empty()) {
    inFlight_[url].waiters = std::move(again);
    startFlight(url);
  }
  answer(done.waiters, decoded.image, decoded.image != nullptr, ImageLoadFailure::notAnImage);
}

std::optional<PixelSides> ImageCache::largestDrawn(const std::vector<Waiter>& waiters) {
  std::optional<PixelSides> largest;
  for (const Waiter& waiter : waiters) {
    if (waiter.keepsOnly) continue;
    const PixelSides drawn = waiter.drawn;
    if (!largest) {
      largest = drawn;
      continue;
    }
    const bool whole = drawn.width <= 0 || drawn.height <= 0 || largest->width <= 0 || largest->height <= 0;
    largest = whole ? PixelSides{} : PixelSides{std::max(largest->width, drawn.width), std::max(largest->height, drawn.height)};
  }
  return largest;
}

std::optional<std::string_view> ImageCache::acceptedBody(const std::string& url, const HttpResponse& response,
                                                         ImageLoadFailure& failure) {
  failure = ImageLoadFailure::downloadFailed;
  if (!response.isSuccessStatus()) return std::nullopt;
  const std::string_view bytes = textOf(response.body);
  if (overPixelLimit(bytes)) {
    refuseFromNowOn(url);
    failure = ImageLoadFailure::tooLarge;
    return std::nullopt;
  }
  return bytes;
}

bool ImageCache::keptUndecoded(const std::string& url, std::string_view bytes, ImageLoadFailure& failure) {
  if (!Image::canDecode(bytes)) {
    failure = ImageLoadFailure::notAnImage;
    return false;
  }
  // For a keeper the file is the whole result: one that cannot be written (a full disk) is a failed
  // download, not a picture kept.
  if (!store(url, bytes)) {
    failure = ImageLoadFailure::downloadFailed;
    return false;
  }
  return true;
}

bool ImageCache::store(const std::string& url, std::string_view bytes) {
  files::createDirectories(isKept(url) ? keptFolder() : folder());
  std::string error;
  if (!files::writeAtomically(pathFor(url), bytes, &error, 0644, files::Durability::Replaceable)) {
    log("net", "a downloaded picture could not be kept: " + error);
    return false;
  }
  if (isKept(url)) return true;  // out of the bound, which the keeping store answers for
  countWritten(bytes.size());
  return true;
}

// The first write of a run counts the folder, the new file with it. A walk under way counts what is
// written meanwhile when it comes back.
void ImageCache::countWritten(std::uint64_t bytes) {
  written_.bytes += bytes;
  ++written_.files;
  if (trimsUnderWay_ > 0) return;
  if (!diskCount_) {
    trimDisk({.bytes = kDiskMaximumBytes, .files = kDiskMaximumFiles});
    return;
  }
  diskCount_->bytes += bytes;
  ++diskCount_->files;
  if (diskCount_->bytes > kDiskMaximumBytes || diskCount_->files > kDiskMaximumFiles) {
    trimDisk({.bytes = kDiskTrimmedBytes, .files = kDiskTrimmedFiles});
  }
}

// Written longest ago goes first: a file is written once, when its picture comes, and a picture
// asked for again after it went is fetched again. A folder that an older build filled with a million
// files took the main thread seconds to walk, and the program's end waited for it; on the queue the
// walk gives up when the background jobs are asked to finish.
void ImageCache::trimDisk(const DiskTrimBounds& bounds) {
  ++trimsUnderWay_;
  trimQueue_.async([this, images = folder(), bounds, writtenBefore = written_, run = resets_] {
    const DiskTrim trim = trimOldestFirst(images, bounds, {}, [] { return !background_work::isFinishing(); });
    RunLoop::main().post([this, trim, writtenBefore, run] {
      if (run == resets_) diskTrimmed(trim, writtenBefore);
    });
  });
}

void ImageCache::diskTrimmed(const DiskTrim& trim, DiskCount writtenBefore) {
  --trimsUnderWay_;
  if (trim.removed > 0) {
    log("net", "the image cache's files passed their bound of " + std::to_string(kDiskMaximumBytes) + " bytes or " +
                   std::to_string(kDiskMaximumFiles) + " files: the " + std::to_string(trim.removed) +
                   " written longest ago are removed");
  }
  if (trim.stopped) {
    diskCount_.reset();  // counted again at the next write
    return;
  }
  diskCount_ = DiskCount{trim.bytesLeft + (written_.bytes - writtenBefore.bytes),
                         trim.filesLeft + (written_.files - writtenBefore.files)};
}

// A page asks for its pictures again as its cells come back on screen: a hostile host's 4000 x 4000
// pictures were downloaded again at each ask, 551 downloads for the wallpaper page's 34 addresses.
void ImageCache::refuseFromNowOn(const std::string& url) {
  if (!refusedForSize_.insert(url).second) return;
  refusedOrder_.push_back(url);
  if (refusedOrder_.size() <= kRefusedAddressesMaximum) return;
  refusedForSize_.erase(refusedOrder_.front());
  refusedOrder_.pop_front();
}

bool ImageCache::takePending(const void* requester, std::uint64_t token) {
  auto it = pending_.find(requester);
  if (it == pending_.end() || it->second.token != token) return false;
  pending_.erase(it);
  return true;
}

void ImageCache::cancel(const void* requester) { withdraw(requester, std::nullopt); }

// A list sets a tile's picture as it builds the tile and again as it fills it. Cancelling the
// download on the wire to start it over at once asked the server twice for each picture in sight.
void ImageCache::withdraw(const void* requester, const std::optional<std::string>& rejoining) {
  auto it = pending_.find(requester);
  if (it == pending_.end()) return;
  const std::string url = std::move(it->second.downloading);
  pending_.erase(it);
  auto flight = inFlight_.find(url);
  if (flight == inFlight_.end()) return;
  std::erase_if(flight->second.waiters, [requester](const Waiter& waiter) { return waiter.requester == requester; });
  // A decode under way finishes and is kept: it costs no more to let it end than to drop it.
  if (!flight->second.waiters.empty() || rejoining == url || flight->second.decoding) return;
  // The last one waiting: the download goes too. Taken out first, as a cancel may report at once.
  std::shared_ptr<HttpRequest> request = std::move(flight->second.request);
  inFlight_.erase(flight);
  if (request) request->cancel();
}

bool ImageCache::hasPendingLoad(const void* requester) const { return pending_.contains(requester); }

std::shared_ptr<Image> ImageCache::cachedImage(const std::string& url, PixelSides drawn) { return fromMemory(url, drawn); }

std::shared_ptr<Image> ImageCache::cachedImageFitted(const std::string& url, PixelSides box) {
  std::optional<PixelSides> whole;
  if (auto it = memory_.find(url); it != memory_.end()) {
    whole = it->second.whole;
  } else if (auto held = handedOut_.find(url); held != handedOut_.end() && !held->second.image.expired()) {
    whole = held->second.whole;
  }
  return whole ? fromMemory(url, Image::sidesToFit(*whole, box)) : nullptr;
}

// The launch picture is shown in the launch's own turn, before the first frame, and an image view
// given a cached picture shows it at once, never its placeholder: what a view draws at once is read
// at once, under the limit that bounds a worker's decode.
std::shared_ptr<Image> ImageCache::readNow(const std::string& url, PixelSides drawn) {
  if (std::shared_ptr<Image> image = fromMemory(url, drawn)) return image;
  const std::string path = pathFor(url);
  std::optional<Data> bytes = files::readFile(path, kImageFileMaximumBytes);
  if (!bytes) return nullptr;
  // A file too large or damaged is better fetched again (and judged again) than kept.
  std::shared_ptr<Image> image = decodeWithinLimit(*bytes, 1, drawn);
  if (!image) {
    files::remove(path);
    return nullptr;
  }
  remember(url, image, wholeSides(textOf(*bytes), *image));
  return image;
}

bool ImageCache::hasCachedImage(const std::string& url) const {
  if (memory_.contains(url)) return true;
  if (auto held = handedOut_.find(url); held != handedOut_.end() && !held->second.image.expired()) return true;
  return hasFileOnDisk(url);
}

bool ImageCache::hasFileOnDisk(const std::string& url) const {
  const std::optional<std::uint64_t> bytes = files::fileSize(pathFor(url));
  return bytes && *bytes > 0 && *bytes <= kImageFileMaximumBytes;
}

std::shared_ptr<Image> ImageCache::fromMemory(const std::string& url, PixelSides drawn) {
  auto it = memory_.find(url);
  if (it == memory_.end()) return stillHeld(url, drawn);
  if (!covers(*it->second.image, it->second.whole, drawn)) return nullptr;
  recency_.splice(recency_.begin(), recency_, it->second.recency);
  return it->second.image;
}

// The views of a page's lists outlast the layer's few screens of pictures. A view asking for a
// picture that the layer let go of while another view still shows it gets that same copy: decoding
// it again put a second copy beside the first, and a page of large pictures held each many times.
std::shared_ptr<Image> ImageCache::stillHeld(const std::string& url, PixelSides drawn) {
  auto it = handedOut_.find(url);
  if (it == handedOut_.end()) return nullptr;
  const PixelSides whole = it->second.whole;
  std::shared_ptr<Image> image = it->second.image.lock();
  if (!image || !covers(*image, whole, drawn)) return nullptr;
  remember(url, image, whole);
  return image;
}

// The newest picture goes first in the recency list; the oldest go until the layer fits its bound.
// A larger copy asked for takes the place of a smaller one, which whoever holds it keeps.
void ImageCache::remember(const std::string& url, const std::shared_ptr<Image>& image, PixelSides whole) {
  if (!memoryEnabled_) return;
  watchMemoryWarnings();
  forget(url);
  recency_.push_front(url);
  const std::size_t bytes = decodedBytes(*image);
  memory_[url] = Remembered{image, whole, bytes, recency_.begin()};
  memoryBytes_ += bytes;
  std::erase_if(handedOut_, [](const auto& entry) { return entry.second.image.expired(); });
  handedOut_[url] = HandedOut{image, whole};
  while (memoryBytes_ > kMemoryLayerMaximumBytes) {
    const std::string oldest = recency_.back();
    forget(oldest);
  }
}

void ImageCache::forget(const std::string& url) {
  auto it = memory_.find(url);
  if (it == memory_.end()) return;
  memoryBytes_ -= it->second.bytes;
  recency_.erase(it->second.recency);
  memory_.erase(it);
}

// The warning is posted on the main loop, where the layer lives. A reset ends every observation of
// the default center, so the layer starts watching again with the next picture it keeps.
void ImageCache::watchMemoryWarnings() {
  if (memoryWarnings_) return;
  memoryWarnings_ = NotificationCenter::defaultCenter().observe(kApplicationDidReceiveMemoryWarningNotification,
                                                                nullptr, [this](const Notification&) { clearMemory(); });
}

void ImageCache::remove(const std::string& url) {
  forget(url);
  handedOut_.erase(url);
  if (refusedForSize_.erase(url) > 0) std::erase(refusedOrder_, url);
  keptUrls_.erase(url);
  const std::string name = crypto::md5Hex(url);
  files::remove(keptFolder() + "/" + name);
  files::remove(folder() + "/" + name);
}

void ImageCache::keep(const std::string& url) {
  if (!keptUrls_.insert(url).second) return;
  const std::string name = crypto::md5Hex(url);
  const std::string cached = folder() + "/" + name;
  if (!files::exists(cached)) return;
  files::createDirectories(keptFolder());
  const std::optional<std::uint64_t> bytes = files::fileSize(cached);
  if (!files::move(cached, keptFolder() + "/" + name)) return;
  if (diskCount_ && bytes) {
    diskCount_->bytes -= std::min(diskCount_->bytes, *bytes);
    diskCount_->files -= std::min<std::size_t>(diskCount_->files, 1);
  }
}

void ImageCache::prefetchKept(const std::string& url, Kept kept) {
  const std::string& requester = *keptRequesters_.insert(url).first;
  if (hasPendingLoad(&requester)) return;
  prefetch(url, &requester, std::move(kept));
}

void ImageCache::removeKept(const std::string& url) {
  if (auto requester = keptRequesters_.find(url); requester != keptRequesters_.end()) cancel(&*requester);
  remove(url);
}

void ImageCache::clearMemory() {
  memory_.clear();
  handedOut_.clear();
  recency_.clear();
  memoryBytes_ = 0;
}

void ImageCache::setMemoryLayerEnabled(bool enabled) {
  memoryEnabled_ = enabled;
  if (!enabled) clearMemory();
}

void ImageCache::cleanDisk(double maxAgeSeconds) {
  trimDisk({.bytes = kDiskMaximumBytes, .files = kDiskMaximumFiles, .writtenBefore = nowSince1970() - maxAgeSeconds});
}

std::string ImageCache::folder() const { return Sandbox::current().cachesPath() + "/images"; }

namespace {
const KeptPlace imageCacheKept([] { return Sandbox::current().cachesPath() + "/images"; });
}  // namespace

std::string ImageCache::keptFolder() const { return folder() + "/kept"; }

bool ImageCache::isKept(const std::string& url) const {
  return keptUrls_.contains(url) || files::exists(keptFolder() + "/" + crypto::md5Hex(url));
}

std::string ImageCache::pathFor(const std::string& url) const {
  return (isKept(url) ? keptFolder() : folder()) + "/" + crypto::md5Hex(url);
}

}  // namespace platform
