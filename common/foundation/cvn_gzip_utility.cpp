/*
 * Compresses bytes to the gzip format in two ways: a zlib routine that guesses an output size and
 * starts over with a larger one when it proves too small, and a plain call to the platform codec.
 * In the first, a single attempt reports either the bytes or the zlib code that stopped it, and
 * the outer loop decides from that code whether to try again. Failures are logged and come back as
 * no value.
 */
#include "common/foundation/cvn_gzip_utility.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "platform/codec/gzip.h"
#include "platform/foundation/log.h"

namespace {

constexpr const char* kFunction = "+[CvnGzipUtility gzipData:]";
constexpr const char* kVersionMismatch = "The version of zlib.h and the version of the library linked do not match.";
constexpr const char* kUnknown = "Unknown error code.";

const char* setUpErrorText(int code) {
  switch (code) {
    case Z_VERSION_ERROR:
      return kVersionMismatch;
    case Z_MEM_ERROR:
      return "Insufficient memory.";
    case Z_STREAM_ERROR:
      return "Invalid parameter passed in to function.";
    default:
      return kUnknown;
  }
}

const char* compressionErrorText(int code) {
  switch (code) {
    case Z_VERSION_ERROR:
      return kVersionMismatch;
    case Z_BUF_ERROR:
      return "Ran out of output buffer for writing compressed bytes.";
    case Z_MEM_ERROR:
      return "Memory could not be allocated for processing.";
    case Z_DATA_ERROR:
      return "The deflate data was invalid or incomplete.";
    case Z_STREAM_ERROR:
      return "The stream state was inconsistent (e.g., next_in or next_out was NULL).";
    case Z_ERRNO:
      return "Error occured while reading file.";
    default:
      return kUnknown;
  }
}

// zlib leaves the message null when it has nothing to add, and building a string from null is not
// allowed.
std::string quotedMessage(const z_stream& stream) { return std::string("\"") + (stream.msg ? stream.msg : "") + "\""; }

void logLine(const std::string& line) { platform::log("gzip", line); }

// One attempt with an output buffer of the given factor: the gzip bytes, or the zlib code that
// stopped it (Z_BUF_ERROR when the buffer was too small).
struct Attempt {
  std::optional<platform::Data> bytes;
  int code = Z_OK;
  std::string message;
  bool setUpFailed = false;  // logged already
};

Attempt compressOnce(const platform::Data& data, float factor) {
  z_stream stream{};
  // zlib's input pointer is not const, but deflate only reads from it.
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  // The window argument 31 is 15, the largest window, plus 16, which makes zlib write a gzip
  // header and trailer instead of its own wrapper.
  int code = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  if (code != Z_OK) {
    logLine(std::string(kFunction) + ": deflateInit2() Error: \"" + setUpErrorText(code) + "\" Message: " +
            quotedMessage(stream));
    return {std::nullopt, code, {}, true};
  }
  // An input of 1000 bytes at factor 1.01 gets about 1022 bytes. Small inputs get 100, because the
  // gzip framing can outweigh what compression saves.
  auto capacity = static_cast<std::size_t>(factor * static_cast<float>(data.size()) + 12.0f);
  platform::Data output(std::max<std::size_t>(capacity, 100));
  while (true) {
    stream.next_out = output.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(output.size() - stream.total_out);
    code = deflate(&stream, Z_FINISH);
    // Z_OK means that output remains to be written. Once the buffer is full the next call can make
    // no progress and returns Z_BUF_ERROR, which ends the loop.
    if (code == Z_OK) continue;
    Attempt attempt{std::nullopt, code, quotedMessage(stream), false};
    if (code == Z_STREAM_END) {
      // Cuts the unused tail, so the size is that of the gzip bytes alone.
      output.resize(stream.total_out);
      attempt.bytes = std::move(output);
    }
    deflateEnd(&stream);
    return attempt;
  }
}

}  // namespace

std::optional<platform::Data> CvnGzipUtility::gzipData(const platform::Data& data) {
  if (data.empty()) {
    logLine(std::string(kFunction) + ": Error: Can't compress an empty or null NSData object.");
    return std::nullopt;
  }
  float factor = 1.01f;
  while (true) {
    Attempt attempt = compressOnce(data, factor);
    if (attempt.bytes) {
      logLine(std::string(kFunction) + ": Compressed file from " + std::to_string(data.size() / 1024) + " KB to " +
              std::to_string(attempt.bytes->size() / 1024) + " KB");
      return attempt.bytes;
    }
    if (attempt.code == Z_BUF_ERROR) {
      // The factor climbs from 1.01 in steps of 0.1 to 1.91, ten attempts in all; the next step
      // passes 2.0 and falls through to the error log. Each attempt compresses from the beginning
      // with a new stream.
      factor += 0.1f;
      if (factor < 2.0f) continue;
    }
    if (!attempt.setUpFailed) {
      logLine(std::string(kFunction) + ": zlib error while attempting compression: \"" +
              compressionErrorText(attempt.code) + "\" Message: " + attempt.message);
    }
    return std::nullopt;
  }
}

namespace NSData_CvnGzip {

// Takes none of the steps above: empty data goes to the codec as it is, and nothing is logged
// here.
std::optional<platform::Data> dataByGzip(const platform::Data& data) { return platform::codec::gzip(data); }

}  // namespace NSData_CvnGzip
