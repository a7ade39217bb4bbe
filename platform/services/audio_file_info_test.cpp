/*
 * Feeds readAudioFileInfo files built in memory and compares what it reports with values worked
 * out from how each was built. Several failure cases damage one spot of a well-formed file and
 * then look for a telling part of the error text. The last test uses the overload that takes a
 * path, so it works with names under the test's home directory.
 */
#include "platform/services/audio_file_info.h"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/services/audio_test_files.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

struct DurationCase {
  const char* name;
  Data bytes;
  const char* format;
  double sampleRate;
  double duration;
};

TEST(AudioFileInfo, DurationsFromHeadersAndFrames) {
  // Expected durations are frames over rate. The cut WAV announces 8000 one-byte frames but
  // carries 2000 bytes, hence 2000 / 8000 = 0.25 s. The 68-byte CAF packets hold 64 frames each,
  // so 1000 of them give 64000 frames. Where bytes per packet is 0, the length comes from the
  // table's 88200 valid frames, 2 s.
  const DurationCase cases[] = {
      {"wav mono 16-bit", testing::wavFile(8000, 1, 16, 8000 * 7), "wav", 8000, 7.0},
      {"wav stereo 16-bit", testing::wavFile(44100, 2, 16, 44100 / 2), "wav", 44100, 0.5},
      {"wav with data cut short", testing::wavFile(8000, 1, 8, 8000, 2000), "wav", 8000, 0.25},
      {"caf constant packets", testing::cafFile(22050, 4, 1, 22050 * 4 * 3), "caf", 22050,
       3.0},
      {"caf ima4-like packets", testing::cafFile(44100, 68, 64, 68 * 1000),
       "caf", 44100, 64000.0 / 44100},
      {"caf packet table", testing::cafFile(44100, 0, 1024, 900, 88200),
       "caf", 44100, 2.0},
      {"caf data to the end", testing::cafFile(44100, 4, 1, 44100 * 4, std::nullopt, true), "caf", 44100, 1.0},
      {"mp3 after an ID3v2 tag", testing::mp3File(100, true), "mp3", 44100, 100 * testing::kMp3FrameSeconds},
      {"mp3 without tags", testing::mp3File(1, false), "mp3", 44100, testing::kMp3FrameSeconds},
  };
  for (const DurationCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::optional<AudioFileInfo> info = readAudioFileInfo(c.bytes, &error);
    // Ends the test on a failure, since the lines below dereference info.
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->format, c.format);
    EXPECT_DOUBLE_EQ(info->sampleRate, c.sampleRate);
    EXPECT_NEAR(info->duration, c.duration, 1e-9);
  }
}

TEST(AudioFileInfo, MpegTwoLayerThreeFrames) {
  // MPEG-2 layer III at 64 kbit/s and 22.05 kHz: 72 * 64000 / 22050 = 208 bytes, 576 samples.
  Data bytes;
  for (int i = 0; i < 10; ++i) {
    // Four header bytes and 204 zeros make 208, so each header starts where the previous frame's
    // length says.
    testing::putBytes(bytes, {0xFF, 0xF3, 0x80, 0xC0});
    bytes.resize(bytes.size() + 204, 0);
  }
  const std::optional<AudioFileInfo> info = readAudioFileInfo(bytes);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->channels, 1);
  EXPECT_NEAR(info->duration, 10 * 576.0 / 22050, 1e-9);
}

TEST(AudioFileInfo, DamagedFilesGiveAnError) {
  Data riffWithoutFormat = testing::wavFile(8000, 1, 8, 10);
  // In wavFile the 12-byte RIFF header and the 12-byte LIST chunk, pad byte included, put this tag
  // at offset 24.
  riffWithoutFormat[24] = 'x';  // "fmt " becomes "xmt ", so the data comes first
  Data cafWithoutDescription = testing::cafFile(44100, 4, 1, 8);
  cafWithoutDescription[8] = 'x';
  Data truncatedMp3 = testing::mp3File(1, false);
  truncatedMp3.resize(100);
  Data cafFutureVersion = testing::cafFile(44100, 4, 1, 8);
  // The version is big-endian in bytes 4 and 5, so this turns 1 into 2.
  cafFutureVersion[5] = 2;
  const Data textFile = {'h', 'e', 'l', 'l', 'o'};
  const struct {
    const char* name;
    Data bytes;
    const char* expected;
  } cases[] = {
      {"empty", {}, "not a known audio format"},
      {"text", textFile, "not a known audio format"},
      {"wav data before format", riffWithoutFormat, "before its format"},
      {"caf without description", cafWithoutDescription, "no description"},
      {"caf of another version", cafFutureVersion, "unknown version"},
      {"caf varying packets without a table", testing::cafFile(44100, 0, 1, 8),
       "no packet table"},
      {"mp3 cut inside its first frame", truncatedMp3, "truncated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(readAudioFileInfo(c.bytes, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(AudioFileInfo, FileErrorsNameThePath) {
  const std::string missing = testing::homePath() + "/missing.caf";
  std::string error;
  EXPECT_FALSE(readAudioFileInfo(missing, &error));
  EXPECT_NE(error.find(missing), std::string::npos);

  // The name ends in .wav but the content decides, and the reason must follow the path.
  const std::string text = testing::homePath() + "/notes.wav";
  ASSERT_TRUE(files::writeFile(text, "not audio"));
  EXPECT_FALSE(readAudioFileInfo(text, &error));
  EXPECT_NE(error.find("notes.wav: not a known audio format"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
