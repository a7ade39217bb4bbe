#include "platform/host/audio_device.h"

#include <gtest/gtest.h>

#include "platform/foundation/scoped_environment_variable.h"
#include "platform/services/sound_mixer.h"
#include "platform/services/sound_output.h"

namespace platform {
namespace {

// SDL's dummy driver stands in for a sound card: the device opens, and while it is open the
// application's sounds go to its mixer.
TEST(AudioDevice, WhileOpenTheSoundOutputPlaysIntoItsMixer) {
  ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "dummy");
  {
    std::string error;
    std::unique_ptr<AudioDevice> device = AudioDevice::open(&error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(SoundOutput::shared().mixer(), device->mixer());
    EXPECT_GT(device->mixer()->sampleRate(), 0);
    EXPECT_GE(device->mixer()->channels(), 1);
  }
  EXPECT_FALSE(SoundOutput::shared().isAudible());

  ScopedEnvironmentVariable missing("SDL_AUDIODRIVER", "no-such-driver");
  std::string error;
  EXPECT_FALSE(AudioDevice::open(&error));
  EXPECT_NE(error.find("audio"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
