/*
 * Turns the bytes of a WAV or CAF file into interleaved float samples. decodePcmSound() picks the
 * container by its opening tags, and decodeWav() or decodeCaf() walks the chunks until it has a
 * layout and then the data. Both hand these to decodeSamples(), which checks the layout before
 * sampleAt() converts a single sample. Failures go through pcmFail(), so a caller gets either a
 * sound or an empty result with a reason.
 */
#include "platform/services/pcm_sound.h"

#include <bit>
#include <cstring>

#include "platform/foundation/file_manager.h"

namespace platform {

namespace {

using PcmBytes = std::span<const std::uint8_t>;

// How the samples of one file are laid out.
struct PcmLayout {
  double sampleRate = 0;
  int channels = 0;
  int bits = 0;
  bool isFloat = false;
  bool bigEndian = false;
  bool unsignedBytes = false;  // WAV keeps 8-bit samples unsigned around 128
};

// Builds the value from its most significant byte down; for little-endian input it walks the bytes
// backwards, so 34 12 gives 0x1234. It makes no bounds check: callers must know that at + bytes
// lies within b, and that bytes is at most 8.
std::uint64_t readUnsigned(PcmBytes b, std::size_t at, int bytes, bool bigEndian) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    const std::size_t index = at + static_cast<std::size_t>(bigEndian ? i : bytes - 1 - i);
    value = (value << 8) | b[index];
  }
  return value;
}

bool pcmTagAt(PcmBytes b, std::size_t at, const char* tag) {
  // The size test comes first, so a tag that would run past the end is simply no match.
  return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

std::optional<PcmSound> pcmFail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

float sampleAt(PcmBytes b, std::size_t at, const PcmLayout& layout) {
  const int bytes = layout.bits / 8;
  const std::uint64_t raw = readUnsigned(b, at, bytes, layout.bigEndian);
  if (layout.isFloat) {
    // The raw bits are the float itself; 64-bit samples are narrowed to float and lose precision.
    return bytes == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(raw))
                      : static_cast<float>(std::bit_cast<double>(raw));
  }
  // 0 becomes -1, 128 becomes 0 and 255 becomes about 0.992.
  if (bytes == 1 && layout.unsignedBytes) return (static_cast<float>(raw) - 128.0f) / 128.0f;
  // Sign extension: the sample's top bit is moved to bit 63 and the signed shift back copies it
  // downwards. For 16 bits the shift is 48, so 0x8000 becomes -32768 and, divided by 32768, gives
  // -1.
  const int shift = 64 - layout.bits;
  const auto value = static_cast<std::int64_t>(raw << shift) >> shift;
  return static_cast<float>(static_cast<double>(value) / static_cast<double>(std::int64_t{1} << (layout.bits - 1)));
}

std::optional<PcmSound> decodeSamples(PcmBytes data, const PcmLayout& layout, std::string* error) {
  // sampleAt() relies on this check: other widths could break its division into whole bytes or its
  // shifts.
  const bool widthKnown = layout.isFloat ? (layout.bits == 32 || layout.bits == 64)
                                         : (layout.bits == 8 || layout.bits == 16 || layout.bits == 24 || layout.bits == 32);
  if (!widthKnown) return pcmFail(error, "samples of " + std::to_string(layout.bits) + " bits cannot be played");
  // Zero channels would make frameBytes zero and the division below invalid. A header count too
  // large for int turns negative and is refused here too.
  if (layout.channels <= 0 || layout.channels > 8) return pcmFail(error, "the sound has no usable channel count");
  // Written as a negated range so that NaN, which a CAF header can hold, is refused as well.
  if (!(layout.sampleRate >= 1000 && layout.sampleRate <= 384000)) {
    return pcmFail(error, "the sound has no usable sample rate");
  }
  const std::size_t frameBytes = static_cast<std::size_t>(layout.bits / 8 * layout.channels);
  // Whole frames only: 10 bytes of 16-bit stereo hold 2 frames of 4 bytes, and the last 2 bytes
  // are dropped.
  const std::size_t frames = data.size() / frameBytes;
  PcmSound sound{layout.sampleRate, layout.channels, {}};
  sound.samples.reserve(frames * static_cast<std::size_t>(layout.channels));
  for (std::size_t at = 0; at + layout.bits / 8 <= frames * frameBytes; at += static_cast<std::size_t>(layout.bits / 8)) {
    sound.samples.push_back(sampleAt(data, at, layout));
  }
  return sound;
}

// RIFF chunks: the format (plain, float or extensible with a PCM or float sub-format) and the data.
std::optional<PcmSound> decodeWav(PcmBytes b, std::string* error) {
  std::optional<PcmLayout> layout;
  // Starts after RIFF, the file size and WAVE; a chunk header is a 4-byte tag and a 4-byte size.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint64_t size = readUnsigned(b, at + 4, 4, false);
    const std::size_t body = at + 8;
    // Clamped to the bytes there are, so a data chunk cut short still decodes.
    const std::size_t present = static_cast<std::size_t>(std::min<std::uint64_t>(size, b.size() - body));
    if (pcmTagAt(b, at, "fmt ") && present >= 16) {
      std::uint64_t tag = readUnsigned(b, body, 2, false);
      // 0xFFFE marks the extensible format, whose real format code opens the sub-format field 24
      // bytes into the chunk.
      if (tag == 0xFFFE && present >= 26) tag = readUnsigned(b, body + 24, 2, false);
      if (tag != 1 && tag != 3) return pcmFail(error, "the WAV sound is not PCM (format " + std::to_string(tag) + ")");
      layout = PcmLayout{double(readUnsigned(b, body + 4, 4, false)), int(readUnsigned(b, body + 2, 2, false)),
                         int(readUnsigned(b, body + 14, 2, false)), tag == 3, false, true};
    } else if (pcmTagAt(b, at, "data")) {
      if (!layout) return pcmFail(error, "WAV data comes before its format");
      return decodeSamples(b.subspan(body, present), *layout, error);
    }
    // RIFF pads chunks to an even length: after a chunk of 5 bytes the next header is 6 bytes on.
    at = body + size + (size & 1);
  }
  return pcmFail(error, layout ? "WAV file has no data" : "WAV file has no format");
}

// CAF chunks: big-endian with 64-bit sizes; the data opens with a 4-byte edit count and a size of
// -1 runs to the end of the file.
std::optional<PcmSound> decodeCaf(PcmBytes b, std::string* error) {
  std::optional<PcmLayout> layout;
  // Starts after the 8-byte file header; a chunk header is a 4-byte tag and an 8-byte size.
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const auto size = static_cast<std::int64_t>(readUnsigned(b, at + 4, 8, true));
    const std::size_t body = at + 12;
    const std::uint64_t left = b.size() - body;
    // Only the data chunk may have the open-ended size; -1 on another chunk is an error.
    const bool toEnd = size == -1 && pcmTagAt(b, at, "data");
    if (!toEnd && size < 0) return pcmFail(error, "CAF chunk with a negative size");
    const auto present = static_cast<std::size_t>(toEnd ? left : std::min<std::uint64_t>(std::uint64_t(size), left));
    if (pcmTagAt(b, at, "desc") && present >= 32) {
      if (!pcmTagAt(b, body + 8, "lpcm")) return pcmFail(error, "the CAF sound is not linear PCM");
      const std::uint64_t flags = readUnsigned(b, body + 12, 4, true);
      // Flag bit 0 means float and bit 1 little-endian, so a clear bit 1 gives bigEndian.
      // unsignedBytes stays false, as 8-bit CAF samples are signed.
      layout = PcmLayout{std::bit_cast<double>(readUnsigned(b, body, 8, true)), int(readUnsigned(b, body + 24, 4, true)),
                         int(readUnsigned(b, body + 28, 4, true)), (flags & 1) != 0, (flags & 2) == 0};
    } else if (pcmTagAt(b, at, "data")) {
      if (!layout) return pcmFail(error, "CAF data comes before its description");
      if (present < 4) return pcmFail(error, "CAF data is truncated");
      return decodeSamples(b.subspan(body + 4, present - 4), *layout, error);
    }
    // Comparing with left before adding keeps the next position within the file, whatever size the
    // chunk claims.
    if (toEnd || std::uint64_t(size) >= left) break;
    at = body + std::size_t(size);
  }
  return pcmFail(error, layout ? "CAF file has no data" : "CAF file has no description");
}

}  // namespace

std::optional<PcmSound> decodePcmSound(std::span<const std::uint8_t> bytes, std::string* error) {
  if (pcmTagAt(bytes, 0, "RIFF") && pcmTagAt(bytes, 8, "WAVE")) return decodeWav(bytes, error);
  if (pcmTagAt(bytes, 0, "caff")) return decodeCaf(bytes, error);
  return pcmFail(error, "only WAV and CAF sounds can be played");
}

std::optional<PcmSound> decodePcmSoundFile(const std::string& path, std::string* error) {
  const std::optional<Data> bytes = files::readFile(path);
  if (!bytes) return pcmFail(error, "cannot read " + path);
  // Collected locally because the caller's error may be null and the path has to go in front of
  // the reason.
  std::string why;
  std::optional<PcmSound> sound = decodePcmSound(*bytes, &why);
  if (!sound) return pcmFail(error, path + ": " + why);
  return sound;
}

}  // namespace platform
