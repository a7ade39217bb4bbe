#pragma once
// The window's frames kept as a film: each frame the window presents is written to a folder as a
// PNG, named by its number and the clock's milliseconds since the film began
// ("film-00042-000683.png"), so that a moment (a cross-fade, a slide) can be watched frame by
// frame as the person saw it. The pictures are encoded and written on a worker, so that the
// frames come as they would without the film; at most kMostFrames are kept, and what cannot be
// written is logged once. Main thread only.

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class DispatchQueue;
struct PixelBuffer;

class FrameFilm {
 public:
  // Twenty seconds of frames at the display's rate.
  static constexpr std::size_t kMostFrames = 1200;

  // Into an existing folder, the film beginning at that clock time.
  FrameFilm(std::string folder, double beganAt);
  // Waits for the frames given to be written.
  ~FrameFilm();
  FrameFilm(const FrameFilm&) = delete;
  FrameFilm& operator=(const FrameFilm&) = delete;

  // The frame presented at that clock time.
  void record(const PixelBuffer& pixels, double at);
  std::size_t recorded() const { return recorded_; }

 private:
  const std::string folder_;
  const double beganAt_;
  std::size_t recorded_ = 0;
  std::unique_ptr<DispatchQueue> writer_;
};

}  // namespace platform
