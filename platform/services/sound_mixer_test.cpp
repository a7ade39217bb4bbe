// What the audio device is handed: decoded PCM files, mixed voices with their volume, loops and
// positions, and the players and system sounds heard through the output. The mixer is driven by
// the test, as the audio device's thread would drive it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/audio_player.h"
#include "platform/services/audio_test_files.h"
#include "platform/services/pcm_sound.h"
#include "platform/services/sound_mixer.h"
#include "platform/services/sound_output.h"
#include "platform/services/system_sounds.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// A 16-bit WAV of these samples (interleaved when stereo).
Data wavOfSamples(std::uint32_t rate, std::uint16_t channels, const std::vector<std::int16_t>& samples) {
  Data file = testing::wavFile(rate, channels, 16, static_cast<std::uint32_t>(samples.size() / channels));
  std::size_t at = file.size() - samples.size() * 2;
  for (std::int16_t sample : samples) {
    file[at++] = static_cast<std::uint8_t>(sample & 0xFF);
    file[at++] = static_cast<std::uint8_t>((sample >> 8) & 0xFF);
  }
  return file;
}

std::string writeMixerSound(const std::string& name, const Data& bytes) {
  const std::string path = testing::homePath() + "/" + name;
  EXPECT_TRUE(files::writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  return path;
}

std::vector<std::int16_t> mixFrames(SoundMixer& mixer, std::size_t frames) {
  std::vector<std::int16_t> out(frames * static_cast<std::size_t>(mixer.channels()), 12345);
  mixer.mix(out.data(), frames);
  return out;
}

std::shared_ptr<const PcmSound> decoded(const Data& file) {
  std::string error;
  std::optional<PcmSound> sound = decodePcmSound(file, &error);
  EXPECT_TRUE(sound) << error;
  return sound ? std::make_shared<const PcmSound>(std::move(*sound)) : nullptr;
}

const std::vector<std::int16_t> kRamp = {1000, -2000, 3000, -4000};

TEST(SoundMixer, AShortWavReachesTheDeviceSampleForSampleAtItsVolumeAndLoops) {
  SoundMixer mixer(8000, 2);
  SoundVoiceId voice = mixer.start(decoded(wavOfSamples(8000, 1, kRamp)), 0, 1, 0.5f);
  EXPECT_TRUE(mixer.isPlaying(voice));

  // Mono on both channels, half as loud, twice through, then silence.
  EXPECT_EQ(mixFrames(mixer, 10), (std::vector<std::int16_t>{500, 500, -1000, -1000, 1500, 1500, -2000, -2000,
                                                               500, 500, -1000, -1000, 1500, 1500, -2000, -2000,
                                                               0, 0, 0, 0}));
  EXPECT_FALSE(mixer.isPlaying(voice));
  EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(SoundMixer, VoicesAddUpAreClippedResampledAndStartWhereAsked) {
  SoundMixer mixer(8000, 2);
  // A stereo sound keeps its sides; a second voice adds to it; the sum is clipped.
  mixer.start(decoded(wavOfSamples(8000, 2, {30000, -100, 30000, -100})), 0, 0, 1);
  mixer.start(decoded(wavOfSamples(8000, 1, {10000, 10000})), 0, 0, 1);
  EXPECT_EQ(mixFrames(mixer, 3), (std::vector<std::int16_t>{32767, 9900, 32767, 9900, 0, 0}));

  // A sound at half the rate is stretched, its frames joined by straight lines.
  mixer.start(decoded(wavOfSamples(4000, 1, {0, 2000})), 0, 0, 1);
  EXPECT_EQ(mixFrames(mixer, 4), (std::vector<std::int16_t>{0, 0, 1000, 1000, 2000, 2000, 1000, 1000}));

  // Started half a millisecond in (four frames at 8 kHz), looping until stopped.
  SoundVoiceId voice = mixer.start(decoded(wavOfSamples(8000, 1, {1, 2, 3, 4, 5, 6})), 4.0 / 8000, -1, 1);
  EXPECT_EQ(mixFrames(mixer, 4), (std::vector<std::int16_t>{5, 5, 6, 6, 1, 1, 2, 2}));
  mixer.setVolume(voice, 0);
  EXPECT_EQ(mixFrames(mixer, 1), (std::vector<std::int16_t>{0, 0}));
  EXPECT_TRUE(mixer.isPlaying(voice));
  mixer.stop(voice);
  EXPECT_EQ(mixer.voiceCount(), 0u);
}

// The sample formats a PCM file may hold, each decoding the same three values.
TEST(PcmSound, DecodesEveryPcmLayoutAndRefusesPackedCodecs) {
  auto wavWithFormat = [](std::uint16_t tag, std::uint16_t bits, const std::vector<std::uint8_t>& data) {
    Data file = testing::wavFile(8000, 1, bits, static_cast<std::uint32_t>(data.size() * 8 / bits));
    std::memcpy(file.data() + 32, &tag, 2);  // the format tag, after RIFF, WAVE and the 3-byte LIST
    std::memcpy(file.data() + file.size() - data.size(), data.data(), data.size());
    return file;
  };
  auto cafWith = [](std::uint32_t flags, std::uint32_t bits, const std::vector<std::uint8_t>& data) {
    Data file = testing::cafFile(8000, bits / 8, 1, data.size());
    // The description's body starts at byte 20: rate, format, flags, packet sizes, channels, bits.
    file[35] = static_cast<std::uint8_t>(flags);
    file[47] = 1;
    file[51] = static_cast<std::uint8_t>(bits);
    std::memcpy(file.data() + file.size() - data.size(), data.data(), data.size());
    return file;
  };
  struct Case {
    const char* name;
    Data file;
  };
  const std::vector<Case> cases = {
      {"8-bit WAV", wavWithFormat(1, 8, {0xC0, 0x80, 0x40})},
      {"16-bit WAV", wavWithFormat(1, 16, {0x00, 0x40, 0x00, 0x00, 0x00, 0xC0})},
      {"24-bit WAV", wavWithFormat(1, 24, {0, 0, 0x40, 0, 0, 0, 0, 0, 0xC0})},
      {"float WAV", wavWithFormat(3, 32, {0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xBF})},
      {"big-endian 16-bit CAF", cafWith(0, 16, {0x40, 0x00, 0x00, 0x00, 0xC0, 0x00})},
      {"little-endian 16-bit CAF", cafWith(2, 16, {0x00, 0x40, 0x00, 0x00, 0x00, 0xC0})},
      {"big-endian float CAF", cafWith(1, 32, {0x3F, 0, 0, 0, 0, 0, 0, 0, 0xBF, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<PcmSound> sound = decodePcmSound(c.file, &error);
    ASSERT_TRUE(sound) << c.name << ": " << error;
    EXPECT_EQ(sound->channels, 1) << c.name;
    EXPECT_EQ(sound->samples, (std::vector<float>{0.5f, 0.0f, -0.5f})) << c.name;
  }

  Data adpcm = wavWithFormat(2, 16, {0, 0});
  Data aac = testing::cafFile(44100, 0, 1024, 16, 1024);
  std::memcpy(aac.data() + 28, "aac ", 4);
  std::string error;
  EXPECT_FALSE(decodePcmSound(adpcm, &error));
  EXPECT_NE(error.find("not PCM"), std::string::npos) << error;
  EXPECT_FALSE(decodePcmSound(aac, &error));
  EXPECT_NE(error.find("not linear PCM"), std::string::npos) << error;
  EXPECT_FALSE(decodePcmSound(testing::mp3File(3, false), &error));
  EXPECT_EQ(error, "only WAV and CAF sounds can be played");
  // A data chunk cut inside a frame keeps the whole frames.
  std::optional<PcmSound> cut = decodePcmSound(testing::wavFile(8000, 2, 16, 4, 7));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->frames(), 1u);
}

TEST(SoundOutput, APlayerIsHeardFromItsPositionWithItsVolumeUntilPausedOrStopped) {
  auto mixer = std::make_shared<SoundMixer>(8000, 1);
  SoundOutput::shared().setMixer(mixer);
  std::vector<std::int16_t> samples(8000);  // one second: sample i is i
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i);
  std::shared_ptr<AudioPlayer> player = AudioPlayer::create(writeMixerSound("count.wav", wavOfSamples(8000, 1, samples)));
  ASSERT_TRUE(player);

  player->setVolume(0.5f);
  player->play();
  EXPECT_EQ(mixFrames(*mixer, 3), (std::vector<std::int16_t>{0, 1, 1}));  // 0, 0.5, 1 rounded
  player->setVolume(1);
  EXPECT_EQ(mixFrames(*mixer, 2), (std::vector<std::int16_t>{3, 4}));

  RunLoop::main().advanceBy(0.25);
  player->pause();
  EXPECT_EQ(mixer->voiceCount(), 0u);
  player->play();  // resumes a quarter second in, where the clock left it
  EXPECT_EQ(mixFrames(*mixer, 2), (std::vector<std::int16_t>{2000, 2001}));

  player->setNumberOfLoops(-1);
  RunLoop::main().advanceBy(10);
  EXPECT_TRUE(player->isPlaying());
  player->stop();
  EXPECT_EQ(mixer->voiceCount(), 0u);

  player->setNumberOfLoops(0);
  player->play();
  RunLoop::main().advanceBy(0.75);  // the timed end of the play takes the voice away too
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(mixer->voiceCount(), 0u);
}

TEST(SoundOutput, SystemSoundsAndNotificationSoundsAreHeardAndWithoutADeviceTheLogSaysSoOnce) {
  const std::string ring = writeMixerSound("ring.wav", wavOfSamples(8000, 1, {100, 200}));
  std::optional<SystemSoundId> id = SystemSounds::shared().createSound(ring);
  ASSERT_TRUE(id);
  {
    LogCapture log;
    SystemSounds::shared().play(*id);
    SystemSounds::shared().play(*id);
    SoundOutput::shared().playNamed(kLocalNotificationDefaultSoundName);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "sound: no audio device: sounds keep their time but are not heard"),
              1);
  }

  auto mixer = std::make_shared<SoundMixer>(8000, 1);
  SoundOutput::shared().setMixer(mixer);
  SystemSounds::shared().play(*id);
  EXPECT_EQ(mixFrames(*mixer, 3), (std::vector<std::int16_t>{100, 200, 0}));

  SoundOutput::shared().playNamed(kLocalNotificationDefaultSoundName);
  std::vector<std::int16_t> chime = mixFrames(*mixer, 800);
  EXPECT_GT(*std::max_element(chime.begin(), chime.end()), 5000) << "the default chime is heard";

  LogCapture log;
  const std::size_t voices = mixer->voiceCount();
  SoundOutput::shared().playNamed("no-such-sound.caf");
  EXPECT_TRUE(log.contains("sound: no sound named no-such-sound.caf among the resources"));
  EXPECT_EQ(mixer->voiceCount(), voices);
}

}  // namespace
}  // namespace platform
