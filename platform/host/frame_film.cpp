/*
 * Numbers and names each frame on the caller's thread, then leaves PNG encoding and writing to a
 * queue.
 */
#include "platform/host/frame_film.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

namespace {

std::string filmFrameName(std::size_t number, double milliseconds) {
  char name[48];
  // Zero padding makes names sort in frame order; frame 2 at 16.67 ms becomes
  // "film-00002-000017.png".
  std::snprintf(name, sizeof name, "film-%05zu-%06lld.png", number, static_cast<long long>(std::lround(milliseconds)));
  return name;
}

}  // namespace

FrameFilm::FrameFilm(std::string folder, double beganAt)
    : folder_(std::move(folder)), beganAt_(beganAt), writer_(std::make_unique<DispatchQueue>("host.film")) {}

FrameFilm::~FrameFilm() = default;

void FrameFilm::record(const PixelBuffer& pixels, double at) {
  if (recorded_ == kMostFrames) {
    logOnce("host.film.full", "host",
            "the film in " + folder_ + " holds its " + std::to_string(kMostFrames) + " frames: no more are kept");
    return;
  }
  // A frame that gives no image uses up no number, so the numbering has no gap from it.
  std::shared_ptr<Image> frame = Image::fromPixels(pixels);
  if (!frame) return;
  ++recorded_;
  const std::string path = folder_ + "/" + filmFrameName(recorded_, (at - beganAt_) * 1000);
  // The job holds the image and path by value because record returns before it runs. A failed
  // write leaves recorded_ as it is, since the frame was counted when queued.
  writer_->async([frame, path] {
    std::string reason;
    std::optional<Data> png = frame->pngData(&reason);
    if (!png || !files::writeFile(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))) {
      logOnce("host.film", "host", "cannot write the film's frame " + path + (reason.empty() ? "" : ": " + reason));
    }
  });
}

}  // namespace platform
