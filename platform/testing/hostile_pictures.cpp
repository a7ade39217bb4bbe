#include "platform/testing/hostile_pictures.h"

#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace platform::testing {

namespace {

std::string bigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string bigEndian16(int value) { return {static_cast<char>(value >> 8), static_cast<char>(value)}; }

std::string jpegSegment(char marker, const std::string& body) {
  return std::string("\xff") + marker + bigEndian16(static_cast<int>(body.size()) + 2) + body;
}

// Entropy-coded bits, most significant first, with the byte stuffed after each 0xFF and the last
// byte padded with ones, as a scan's data is written.
class ScanBits {
 public:
  void put(unsigned value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      current_ = static_cast<unsigned char>((current_ << 1) | ((value >> bit) & 1));
      if (++filled_ == 8) flush();
    }
  }
  std::string finished() {
    if (filled_ > 0) put(0xff, 8 - filled_);
    return std::move(bytes_);
  }

 private:
  void flush() {
    bytes_ += static_cast<char>(current_);
    if (current_ == 0xff) bytes_ += '\0';
    current_ = 0;
    filled_ = 0;
  }
  std::string bytes_;
  unsigned char current_ = 0;
  int filled_ = 0;
};

std::string pngChunk(std::string_view type, const std::string& data) {
  std::string out = bigEndian(static_cast<std::uint32_t>(data.size())) + std::string(type) + data;
  const auto* typed = reinterpret_cast<const Bytef*>(out.data() + 4);
  return out + bigEndian(static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(out.size() - 4))));
}

}  // namespace

std::string greyPng(int width, int height) {
  const std::string header = bigEndian(static_cast<std::uint32_t>(width)) +
                             bigEndian(static_cast<std::uint32_t>(height)) + std::string("\x08\x00\x00\x00\x00", 5);
  const std::string rows(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height), '\0');
  std::string deflated(compressBound(rows.size()), '\0');
  uLongf deflatedSize = deflated.size();
  compress(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize, reinterpret_cast<const Bytef*>(rows.data()),
           rows.size());
  deflated.resize(deflatedSize);
  return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", deflated) + pngChunk("IEND", "");
}

std::string greyJpeg(int width, int height) {
  const std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 128);
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  std::string bytes;
  if (tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_GRAY, &jpeg, &size, TJSAMP_GRAY, 50, 0) == 0) {
    bytes.assign(reinterpret_cast<const char*>(jpeg), size);
  }
  tjFree(jpeg);
  tjDestroy(encoder);
  return bytes;
}

// One grey component, every quantizer 1. The DC table's one code, 0, says "no change"; the AC table's
// sixteen codes of four bits name end-of-band runs of 2^k blocks and more, code k for run class k.
std::string scanHeavyJpeg(int width, int height, int scans) {
  const int blocks = ((width + 7) / 8) * ((height + 7) / 8);
  std::string dcTable = std::string(1, '\x00') + '\x01' + std::string(15, '\0') + '\x00';
  std::string acCounts(16, '\0');
  acCounts[3] = 15;
  std::string acTable = std::string(1, '\x10') + acCounts;
  for (int run = 0; run < 15; ++run) acTable += static_cast<char>(run << 4);
  const std::string frame = std::string(1, '\x08') + bigEndian16(height) + bigEndian16(width) + "\x01\x01\x11" + '\0';
  std::string bytes = "\xff\xd8" + jpegSegment('\xdb', std::string(1, '\0') + std::string(64, '\x01')) +
                      jpegSegment('\xc2', frame) + jpegSegment('\xc4', dcTable) + jpegSegment('\xc4', acTable);
  ScanBits dc;
  for (int block = 0; block < blocks; ++block) dc.put(0, 1);
  bytes += jpegSegment('\xda', std::string("\x01\x01\x00", 3) + std::string(3, '\0')) + dc.finished();
  ScanBits empty;
  for (int left = blocks; left > 0;) {
    const int run = std::min(left, 32767);
    const int runClass = std::bit_width(static_cast<unsigned>(run)) - 1;
    empty.put(static_cast<unsigned>(runClass), 4);
    empty.put(static_cast<unsigned>(run - (1 << runClass)), runClass);
    left -= run;
  }
  const std::string acScan =
      jpegSegment('\xda', std::string("\x01\x01\x00\x01\x3f\x00", 6)) + empty.finished();
  for (int scan = 1; scan < scans; ++scan) bytes += acScan;
  return bytes + "\xff\xd9";
}

struct LinesByThread::Counts {
  std::mutex mutex;
  int onMain = 0;
  int offMain = 0;
};

LinesByThread::LinesByThread(std::string fragment) : counts_(std::make_shared<Counts>()) {
  setLogSink([counts = std::weak_ptr<Counts>(counts_), fragment = std::move(fragment)](std::string_view,
                                                                                       std::string_view message) {
    const std::shared_ptr<Counts> held = counts.lock();
    if (!held || message.find(fragment) == std::string_view::npos) return;
    std::lock_guard lock(held->mutex);
    ++(RunLoop::isMainThread() ? held->onMain : held->offMain);
  });
}

LinesByThread::~LinesByThread() { setLogSink(nullptr); }

int LinesByThread::onMainThread() const {
  std::lock_guard lock(counts_->mutex);
  return counts_->onMain;
}

int LinesByThread::offMainThread() const {
  std::lock_guard lock(counts_->mutex);
  return counts_->offMain;
}

}  // namespace platform::testing
