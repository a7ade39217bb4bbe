/*
 * Wraps zlib's streaming calls so that whole buffers go in and come out. Both directions use
 * feedInput to hand over input in pieces zlib can count, and grow an output buffer until the
 * stream ends. Compression is a single loop in gzip(), while decompression lives in Inflater,
 * whose run() interprets the codes that step() returns and restarts the stream for each joined
 * member. Failures go through fail(), so a result is either complete or absent.
 */
#include "platform/codec/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace platform::codec {

namespace {

// Window bits: 15 for a 32 KiB window, +16 for the gzip wrapper, +32 to accept either wrapper.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kAnyWrapperWindowBits = 15 + 32;
constexpr std::size_t kOutputStep = 64 * 1024;
constexpr uInt kLargestChunk = std::numeric_limits<uInt>::max();

// A view without a copy, valid only as long as the text it came from.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The error pointer may be null. It is written on failure only, so a caller's string keeps its old
// text after a success.
std::optional<Data> fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

// zlib leaves msg null for some errors, in which case the numeric code is reported.
std::string zlibMessage(const z_stream& stream, int code) {
  return stream.msg ? std::string(stream.msg) : "zlib error " + std::to_string(code);
}

// zlib counts in uInt; longer input is handed over a chunk at a time.
void feedInput(z_stream& stream, std::span<const std::uint8_t> bytes, std::size_t& consumed) {
  // Input zlib has not read yet must not be replaced. Note that consumed counts bytes handed over,
  // not bytes read.
  if (stream.avail_in > 0) return;
  const std::size_t chunk = std::min<std::size_t>(bytes.size() - consumed, kLargestChunk);
  stream.next_in = const_cast<Bytef*>(bytes.data() + consumed);
  stream.avail_in = static_cast<uInt>(chunk);
  consumed += chunk;
}

bool startsGzipMember(std::span<const std::uint8_t> rest) {
  return rest.size() >= 2 && rest[0] == 0x1f && rest[1] == 0x8b;
}

class Inflater {
 public:
  Inflater(std::span<const std::uint8_t> input, std::size_t maximumSize) : input_(input), maximum_(maximumSize) {}
  ~Inflater() {
    // There is zlib state to release only if inflateInit2 succeeded.
    if (started_) inflateEnd(&stream_);
  }
  // A copy would share the zlib state, and both destructors would end it.
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  std::optional<Data> run(std::string* error) {
    if (input_.empty()) return fail(error, "there is nothing to decompress");
    if (inflateInit2(&stream_, kAnyWrapperWindowBits) != Z_OK) return fail(error, "inflateInit2 failed");
    started_ = true;
    for (;;) {
      const int code = step();
      if (code == Z_STREAM_END) {
        // The stream may end in the middle of the input handed over; what is left is either
        // nothing, another member or an error.
        const std::span<const std::uint8_t> rest = remainingInput();
        if (rest.empty()) break;
        if (!startsGzipMember(rest)) return fail(error, "unexpected bytes follow the compressed stream");
        // Keeps the input position, so the next step continues with the following member and
        // appends to the same output.
        inflateReset(&stream_);
        continue;
      }
      if (code == kLimitReached) {
        return fail(error, "the decompressed data exceeds the limit of " + std::to_string(maximum_) + " bytes");
      }
      if (code == Z_BUF_ERROR) return fail(error, "the compressed data is truncated");
      // A failed checksum arrives here as well, as a data error from inflate.
      if (code != Z_OK) return fail(error, "the compressed data is corrupt: " + zlibMessage(stream_, code));
    }
    // Cuts off the unused tail of the last growth step.
    output_.resize(produced_);
    return std::move(output_);
  }

 private:
  // Lies outside the range of zlib's own codes, so step() can return either kind.
  static constexpr int kLimitReached = 1000;

  // One call of inflate with input and room for output; Z_BUF_ERROR means it could make no
  // progress because the input ran out before the stream ended.
  int step() {
    feedInput(stream_, input_, consumed_);
    if (produced_ == output_.size()) {
      if (produced_ > maximum_) return kLimitReached;
      // One byte beyond the limit is allowed in so that reaching it can be told from exceeding it.
      output_.resize(std::min(produced_ + kOutputStep, maximum_ + 1));
    }
    // Set on each call because a resize may have moved the buffer. With a limit of 100 the buffer
    // is at most 101 bytes: 100 bytes pass, and the 101st trips the check below.
    stream_.next_out = output_.data() + produced_;
    stream_.avail_out = static_cast<uInt>(output_.size() - produced_);
    const uInt roomBefore = stream_.avail_out;
    const int code = ::inflate(&stream_, Z_NO_FLUSH);
    produced_ += roomBefore - stream_.avail_out;
    if (produced_ > maximum_) return kLimitReached;
    return code;
  }

  std::span<const std::uint8_t> remainingInput() const {
    // The first unread byte: with 50 bytes handed over and 20 still unread, the rest starts at 30.
    return input_.subspan(consumed_ - stream_.avail_in);
  }

  std::span<const std::uint8_t> input_;
  std::size_t maximum_;
  z_stream stream_{};
  bool started_ = false;
  std::size_t consumed_ = 0;
  std::size_t produced_ = 0;
  Data output_;
};

}  // namespace

std::optional<Data> gzip(std::span<const std::uint8_t> bytes, std::string* error) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return fail(error, "deflateInit2 failed");
  }
  Data out;
  std::size_t consumed = 0;
  std::size_t produced = 0;
  int code = Z_OK;
  // Z_BUF_ERROR is not fatal for deflate; it asks for another round with more room.
  while (code == Z_OK || code == Z_BUF_ERROR) {
    feedInput(stream, bytes, consumed);
    // Grows by half the input but at least 64 KiB, so 1 MiB of input starts with 512 KiB.
    if (produced == out.size()) out.resize(produced + std::max(kOutputStep, bytes.size() / 2));
    stream.next_out = out.data() + produced;
    stream.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - produced, kLargestChunk));
    const uInt roomBefore = stream.avail_out;
    // Finishing starts once the last input has been handed over, and stays in force because
    // consumed never shrinks. Empty input finishes on the first call.
    code = deflate(&stream, consumed == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
    produced += roomBefore - stream.avail_out;
  }
  // Read before deflateEnd, while the stream is still in use.
  const std::string message = zlibMessage(stream, code);
  deflateEnd(&stream);
  if (code != Z_STREAM_END) return fail(error, "deflate failed: " + message);
  out.resize(produced);
  return out;
}

std::optional<Data> gzip(std::string_view text, std::string* error) { return gzip(bytesOf(text), error); }

std::optional<Data> decompress(std::span<const std::uint8_t> bytes, std::string* error, std::size_t maximumSize) {
  return Inflater(bytes, maximumSize).run(error);
}

std::optional<Data> decompress(std::string_view bytes, std::string* error, std::size_t maximumSize) {
  return decompress(bytesOf(bytes), error, maximumSize);
}

}  // namespace platform::codec
