// The sound generator: the application's few sounds, made of soft sine tones with short attacks
// and exponential decays, written as CAF files of 16-bit PCM (mono, 11025 Hz, small and clean for
// chimes below 3 kHz), and the silent MP3 that stands for "no sound at night". Durations fit their
// use: a notification chime under two seconds, the charge-complete chime under three, alarm rings
// of four to six seconds that the player starts again when they end.
//
// Usage: bc_soundgen --out <resources folder>. A file is rewritten only when its bytes change.

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"

namespace {

constexpr double kSoundSampleRate = 11025;
constexpr double kTwoPi = 6.283185307179586;

struct Note {
  double start;      // seconds
  double frequency;  // Hz
  double length;     // seconds until it has faded
  double level;      // 0..1
};

struct SoundDescription {
  const char* name;
  double duration;
  std::vector<Note> notes;
};

// A bell-like note: the fundamental with a quiet octave, a 10 ms attack and a decay to silence.
double noteSample(const Note& note, double t) {
  const double local = t - note.start;
  if (local < 0 || local > note.length) return 0;
  const double attack = std::min(1.0, local / 0.01);
  const double decay = std::exp(-5.0 * local / note.length);
  const double tone = std::sin(kTwoPi * note.frequency * local) + 0.25 * std::sin(kTwoPi * 2 * note.frequency * local);
  return note.level * attack * decay * tone / 1.25;
}

std::vector<std::int16_t> render(const SoundDescription& sound) {
  const auto frames = static_cast<std::size_t>(sound.duration * kSoundSampleRate);
  std::vector<std::int16_t> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSoundSampleRate;
    double value = 0;
    for (const Note& note : sound.notes) value += noteSample(note, t);
    // Fade the last 20 ms so that a ring that starts again does not click.
    const double tail = std::min(1.0, (sound.duration - t) / 0.02);
    samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value * tail, -1.0, 1.0) * 26000));
  }
  return samples;
}

void putBig(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Core Audio Format: the file header, the description chunk, and the data chunk (big-endian
// header fields; the samples little-endian, as the description's flags say).
std::string cafBytes(const std::vector<std::int16_t>& samples) {
  std::string out = "caff";
  putBig(out, 1, 2);  // version
  putBig(out, 0, 2);  // flags
  out += "desc";
  putBig(out, 32, 8);
  double rate = kSoundSampleRate;
  std::uint64_t rateBits;
  std::memcpy(&rateBits, &rate, 8);
  putBig(out, rateBits, 8);
  out += "lpcm";
  putBig(out, 2, 4);   // little-endian integers
  putBig(out, 2, 4);   // bytes per packet
  putBig(out, 1, 4);   // frames per packet
  putBig(out, 1, 4);   // channels
  putBig(out, 16, 4);  // bits per channel
  out += "data";
  putBig(out, 4 + samples.size() * 2, 8);
  putBig(out, 0, 4);  // edit count
  for (std::int16_t sample : samples) {
    const auto bits = static_cast<std::uint16_t>(sample);
    out.push_back(static_cast<char>(bits & 0xFF));
    out.push_back(static_cast<char>(bits >> 8));
  }
  return out;
}

// Silent MPEG-1 Layer III frames, 32 kbit/s, 44100 Hz, mono: each frame 104 bytes and 1152
// samples long; zero side information decodes as silence.
std::string silentMp3Bytes(double seconds) {
  const int frames = static_cast<int>(std::ceil(seconds * 44100 / 1152));
  std::string out;
  for (int i = 0; i < frames; ++i) {
    std::string frame(104, '\0');
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x10);
    frame[3] = static_cast<char>(0xC4);
    out += frame;
  }
  return out;
}

// Notes of a C-major pentatonic, so that every ring sounds calm.
constexpr double kC5 = 523.25, kD5 = 587.33, kE5 = 659.25, kG5 = 783.99, kA5 = 880.0, kC6 = 1046.5;

std::vector<Note> repeated(const std::vector<Note>& phrase, double every, int times) {
  std::vector<Note> notes;
  for (int i = 0; i < times; ++i) {
    for (Note note : phrase) {
      note.start += every * i;
      notes.push_back(note);
    }
  }
  return notes;
}

std::vector<SoundDescription> soundDescriptions() {
  return {
      // The charge-complete chime: three notes rising.
      {"alarm_default4.caf", 2.4, {{0, kC5, 1.6, 0.7}, {0.25, kE5, 1.6, 0.7}, {0.5, kG5, 1.9, 0.8}}},
      // The reminder notifications' chime: two soft notes.
      {"sound1.caf", 1.2, {{0, kG5, 0.9, 0.6}, {0.18, kC6, 1.0, 0.6}}},
      // Alarm and charge-plan rings, started again by the player when they end.
      {"audio0.caf", 6.0, repeated({{0, kE5, 0.5, 0.8}, {0.25, kA5, 0.6, 0.8}}, 1.0, 6)},
      {"audio1.caf", 5.0, repeated({{0, kC5, 1.2, 0.7}, {0.4, kE5, 1.2, 0.7}, {0.8, kG5, 1.4, 0.7}}, 1.6, 3)},
      {"audio2.caf", 4.0, repeated({{0, kA5, 0.25, 0.8}, {0.3, kA5, 0.25, 0.8}}, 1.0, 4)},
      {"audio3.caf", 5.0, repeated({{0, kD5, 0.8, 0.7}, {0.3, kG5, 0.8, 0.7}, {0.6, kD5, 0.9, 0.6}}, 1.25, 4)},
      {"audio4.caf", 5.0, repeated({{0, kC6, 0.5, 0.6}, {0.2, kG5, 0.5, 0.6}, {0.4, kE5, 0.7, 0.6}}, 1.25, 4)},
      {"audio5.caf", 6.0, repeated({{0, kG5, 1.4, 0.7}, {0.5, kE5, 1.4, 0.6}}, 1.5, 4)},
  };
}

bool writeIfChanged(const std::string& path, const std::string& bytes, int& rewritten) {
  std::optional<std::string> old = platform::files::readText(path);
  if (old && *old == bytes) return true;
  ++rewritten;
  return platform::files::writeAtomically(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--out") folder = argv[i + 1];
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: bc_soundgen --out <resources folder>\n");
    return 2;
  }
  int rewritten = 0;
  int count = 0;
  for (const SoundDescription& sound : soundDescriptions()) {
    ++count;
    if (!writeIfChanged(folder + "/" + sound.name, cafBytes(render(sound)), rewritten)) {
      std::fprintf(stderr, "bc_soundgen: cannot write %s into %s\n", sound.name, folder.c_str());
      return 1;
    }
  }
  ++count;
  if (!writeIfChanged(folder + "/mute.mp3", silentMp3Bytes(1.0), rewritten)) return 1;
  std::printf("bc_soundgen: %d sounds, %d rewritten\n", count, rewritten);
  return 0;
}
