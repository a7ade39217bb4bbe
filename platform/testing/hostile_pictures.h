#pragma once
// Pictures as a hostile host sends them: a few kilobytes on the wire for any sides, so that a test can
// offer a reader 4000 x 4000 pixels (64 MB decoded) without drawing them first, or a decoder thousands
// of passes over every block. Grey, 8 bits a pixel. Any thread.

#include <memory>
#include <string>

namespace platform::testing {

std::string greyPng(int width, int height);
std::string greyJpeg(int width, int height);
// A valid progressive JPEG of `scans` scans (at least 1): the DC coefficients, then the AC band sent
// again and again as empty scans of a dozen bytes, each one end-of-band run over every block. Every
// scan passes libjpeg's progression check, and each makes the decoder visit every block once more.
std::string scanHeavyJpeg(int width, int height, int scans);

// Counts, while it lives, the log lines holding `fragment` written on the main thread and on other
// threads: where a picture was decoded, told by the line its refusal logs there. It is the log's
// sink meanwhile.
class LinesByThread {
 public:
  explicit LinesByThread(std::string fragment);
  ~LinesByThread();
  LinesByThread(const LinesByThread&) = delete;
  LinesByThread& operator=(const LinesByThread&) = delete;
  int onMainThread() const;
  int offMainThread() const;

 private:
  struct Counts;
  std::shared_ptr<Counts> counts_;
};

}  // namespace platform::testing
