#include "platform/services/audio_file_info.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/foundation/file_manager.h"

namespace platform {

namespace {

// The longest sound the application plays is well below this.
constexpr std::size_t kAudioFileMaximumBytes = 64u << 20;

using Bytes = std::span<const std::uint8_t>;

std::uint32_t le16(Bytes b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t le32(Bytes b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }
std::uint32_t be32(Bytes b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
std::uint64_t be64(Bytes b, std::size_t at) { return (std::uint64_t{be32(b, at)} << 32) | be32(b, at + 4); }
bool tagAt(Bytes b, std::size_t at, const char* tag) {
  return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

std::optional<AudioFileInfo> fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

// RIFF: chunks of a four-letter id, a little-endian size and a body padded to an even length.
std::optional<AudioFileInfo> readWav(Bytes b, std::string* error) {
  bool haveFormat = false;
  std::uint32_t formatTag = 0, byteRate = 0, sampleRate = 0, channels = 0;
  std::optional<std::uint32_t> factFrames;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint64_t size = le32(b, at + 4);
    const std::size_t body = at + 8;
    const std::uint64_t present = std::min<std::uint64_t>(size, b.size() - body);
    if (tagAt(b, at, "fmt ") && present >= 16) {
      haveFormat = true;
      formatTag = le16(b, body);
      channels = le16(b, body + 2);
      sampleRate = le32(b, body + 4);
      byteRate = le32(b, body + 8);
    } else if (tagAt(b, at, "fact") && present >= 4) {
      factFrames = le32(b, body);
    } else if (tagAt(b, at, "data")) {
      if (!haveFormat) return fail(error, "WAV data comes before its format");
      if (sampleRate == 0 || byteRate == 0) return fail(error, "WAV format has a rate of 0");
      const bool compressed = formatTag != 1 && formatTag != 3 && formatTag != 0xFFFE;
      const double duration = compressed && factFrames ? double(*factFrames) / sampleRate : double(present) / byteRate;
      return AudioFileInfo{"wav", double(sampleRate), int(channels), duration};
    }
    at = body + size + (size & 1);
  }
  return fail(error, haveFormat ? "WAV file has no data" : "WAV file has no format");
}

struct CafDescription {
  double sampleRate = 0;
  std::uint32_t bytesPerPacket = 0;
  std::uint32_t framesPerPacket = 0;
  std::uint32_t channels = 0;
};

// CAF: big-endian chunks with 64-bit sizes; a data size of -1 runs to the end of the file. The
// data chunk opens with a 4-byte edit count. Frames come from the packet table when the packets
// vary in size, else from the constant packet size.
std::optional<AudioFileInfo> readCaf(Bytes b, std::string* error) {
  if (b.size() < 8 || ((b[4] << 8) | b[5]) != 1) return fail(error, "CAF file of an unknown version");
  std::optional<CafDescription> desc;
  std::optional<std::uint64_t> validFrames, audioBytes;
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const auto size = static_cast<std::int64_t>(be64(b, at + 4));
    const std::size_t body = at + 12;
    const std::uint64_t left = b.size() - body;
    const bool toEnd = size == -1 && tagAt(b, at, "data");
    if (!toEnd && size < 0) return fail(error, "CAF chunk with a negative size");
    const std::uint64_t present = toEnd ? left : std::min<std::uint64_t>(std::uint64_t(size), left);
    if (tagAt(b, at, "desc")) {
      if (present < 32) return fail(error, "CAF description is truncated");
      desc = CafDescription{std::bit_cast<double>(be64(b, body)), be32(b, body + 16), be32(b, body + 20),
                            be32(b, body + 24)};
    } else if (tagAt(b, at, "pakt") && present >= 16) {
      validFrames = be64(b, body + 8);
    } else if (tagAt(b, at, "data")) {
      audioBytes = present >= 4 ? present - 4 : 0;
    }
    if (toEnd || std::uint64_t(size) >= left) break;
    at = body + std::size_t(size);
  }
  if (!desc) return fail(error, "CAF file has no description");
  if (!(desc->sampleRate > 0) || desc->sampleRate > 1e7) return fail(error, "CAF description has no usable rate");
  if (!audioBytes) return fail(error, "CAF file has no data");
  double frames = 0;
  if (validFrames) {
    frames = double(*validFrames);
  } else if (desc->bytesPerPacket && desc->framesPerPacket) {
    frames = double(*audioBytes / desc->bytesPerPacket) * desc->framesPerPacket;
  } else {
    return fail(error, "CAF packets vary in size but there is no packet table");
  }
  return AudioFileInfo{"caf", desc->sampleRate, int(desc->channels), frames / desc->sampleRate};
}

struct Mp3Frame {
  std::size_t length = 0;
  int samples = 0;
  int sampleRate = 0;
  int channels = 0;
};

// One MPEG audio frame header (MPEG 1, 2 and 2.5; layers I, II and III).
std::optional<Mp3Frame> mp3Frame(Bytes b, std::size_t at) {
  if (at + 4 > b.size() || b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0) return std::nullopt;
  const int version = (b[at + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  const int layer = (b[at + 1] >> 1) & 3;    // 1: III, 2: II, 3: I
  const int bitrateIndex = b[at + 2] >> 4;
  const int rateIndex = (b[at + 2] >> 2) & 3;
  const int padding = (b[at + 2] >> 1) & 1;
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return std::nullopt;
  static constexpr int kBitrates[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, layer I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, layer II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, layer III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2 and 2.5, layer I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2 and 2.5, layers II, III
  };
  static constexpr int kRates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const int table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
  const int bitrate = kBitrates[table][bitrateIndex] * 1000;
  const int sampleRate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const int channels = (b[at + 3] >> 6) == 3 ? 1 : 2;
  if (layer == 3) return Mp3Frame{std::size_t((12 * bitrate / sampleRate + padding) * 4), 384, sampleRate, channels};
  const int samples = (layer == 1 && !mpeg1) ? 576 : 1152;
  return Mp3Frame{std::size_t(samples / 8 * bitrate / sampleRate + padding), samples, sampleRate, channels};
}

std::size_t skipId3v2(Bytes b) {
  std::size_t at = 0;
  while (at + 10 <= b.size() && b[at] == 'I' && b[at + 1] == 'D' && b[at + 2] == '3') {
    const std::size_t size = (b[at + 6] & 0x7F) << 21 | (b[at + 7] & 0x7F) << 14 | (b[at + 8] & 0x7F) << 7 | (b[at + 9] & 0x7F);
    const bool footer = b[at + 5] & 0x10;
    at += 10 + size + (footer ? 10 : 0);
  }
  return at;
}

// Frames run back to back until something else (an ID3v1 or APE tag) or the end; a last frame cut
// short is not counted. Before the first frame, bytes that do not begin one are skipped.
std::optional<AudioFileInfo> readMp3(Bytes b, std::string* error) {
  std::size_t at = skipId3v2(b);
  std::optional<Mp3Frame> first;
  while (at + 4 <= b.size() && !(first = mp3Frame(b, at))) ++at;
  if (!first) return fail(error, "not a known audio format (WAV, CAF or MP3)");
  double duration = 0;
  for (std::optional<Mp3Frame> frame = first; frame && at + frame->length <= b.size(); frame = mp3Frame(b, at)) {
    duration += double(frame->samples) / frame->sampleRate;
    at += frame->length;
  }
  if (duration == 0) return fail(error, "MP3 file is truncated inside its first frame");
  return AudioFileInfo{"mp3", double(first->sampleRate), first->channels, duration};
}

}  // namespace

std::optional<AudioFileInfo> readAudioFileInfo(std::span<const std::uint8_t> bytes, std::string* error) {
  if (tagAt(bytes, 0, "RIFF") && tagAt(bytes, 8, "WAVE")) return readWav(bytes, error);
  if (tagAt(bytes, 0, "caff")) return readCaf(bytes, error);
  return readMp3(bytes, error);
}

std::optional<AudioFileInfo> readAudioFileInfo(const std::string& path, std::string* error) {
  const std::optional<Data> bytes = files::readFile(path, kAudioFileMaximumBytes);
  if (!bytes) return fail(error, "cannot read " + path);
  std::string why;
  std::optional<AudioFileInfo> info = readAudioFileInfo(*bytes, &why);
  if (!info) return fail(error, path + ": " + why);
  return info;
}

}  // namespace platform
