/*
 * Runs system sounds, audio players and the audio session on a test clock that moves with
 * RunLoop::main().advanceBy, so minutes of ringing are checked to the millisecond without waiting.
 * Sound files are written under the test's home path first; results are then read from the player,
 * its delegate and the calls recorded under "sound" in the service journal. The journal counts are
 * exact, so each test needs to start with no earlier sound calls recorded.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/audio_player.h"
#include "platform/services/audio_session.h"
#include "platform/services/audio_test_files.h"
#include "platform/services/service_journal.h"
#include "platform/services/system_sounds.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

std::string writeSound(const std::string& name, const Data& bytes) {
  const std::string path = testing::homePath() + "/" + name;
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; after a
  // failed write the path is still returned.
  EXPECT_TRUE(files::writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  return path;
}

// A seven-second ring, the length the plan ringing counts plays of.
std::string sevenSecondRing() { return writeSound("ring.wav", testing::wavFile(8000, 1, 16, 8000 * 7)); }

double elapsed(double since) { return testing::clock().now() - since; }

// Entry i of both lists belongs to the same finish, so the list size is the number of callbacks
// and finishedAt gives their clock times.
struct FinishLog : AudioPlayerDelegate {
  std::vector<double> finishedAt;
  std::vector<bool> successes;
  void audioPlayerDidFinishPlaying(AudioPlayer&, bool successfully) override {
    finishedAt.push_back(testing::clock().now());
    successes.push_back(successfully);
  }
};

TEST(SystemSounds, CreatedSoundsPlayWithTheirFileAndTheVibrationIsItsOwnCall) {
  const std::string ring = sevenSecondRing();
  std::optional<SystemSoundId> id = SystemSounds::shared().createSound(ring);
  ASSERT_TRUE(id);
  // Created ids lie above the vibration's, so playing one cannot be mistaken for a vibration.
  EXPECT_GT(*id, kSystemSoundVibrate);
  EXPECT_EQ(SystemSounds::shared().pathOfSound(*id), ring);

  SystemSounds::shared().play(*id);
  // No createSound made this id, yet the play is recorded, with the id and without a path.
  SystemSounds::shared().play(1005);
  SystemSounds::shared().play(kSystemSoundVibrate);
  SystemSounds::shared().disposeSound(*id);
  EXPECT_FALSE(SystemSounds::shared().pathOfSound(*id));

  const auto plays = ServiceJournal::shared().calls("sound", "playSystemSound");
  // Three plays leave two records here, because the vibration is recorded under its own name.
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(valueFor(plays[0].arguments, "path"), Value(ring));
  EXPECT_DOUBLE_EQ(valueFor(plays[0].arguments, "duration").doubleValue(), 7.0);
  EXPECT_EQ(valueFor(plays[1].arguments, "id"), Value(1005));
  EXPECT_FALSE(valueFor(plays[1].arguments, "path"));
  EXPECT_EQ(ServiceJournal::shared().calls("sound", "vibrate").size(), 1u);

  std::string error;
  EXPECT_FALSE(SystemSounds::shared().createSound(testing::homePath() + "/none.caf", &error));
  EXPECT_NE(error.find("none.caf"), std::string::npos);
}

TEST(AudioPlayer, FinishesAfterDurationTimesPlaysOnTheClock) {
  const struct {
    int loops;
    // The file's length times loops + 1, since loops counts the plays after the first: 4 loops
    // give 5 × 7 = 35.
    double expectedSeconds;
  } cases[] = {{0, 7}, {1, 14}, {4, 35}};
  const std::string ring = sevenSecondRing();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loops);
    std::shared_ptr<AudioPlayer> player = AudioPlayer::create(ring);
    ASSERT_TRUE(player);
    FinishLog log;
    player->setDelegate(&log);
    player->setNumberOfLoops(c.loops);
    // The clock runs on from case to case, so each case measures from its own start.
    const double start = testing::clock().now();
    ASSERT_TRUE(player->play());
    // Stopping 1 ms short shows that the finish does not come early; the next millisecond must
    // bring it.
    RunLoop::main().advanceBy(c.expectedSeconds - 0.001);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(log.finishedAt.empty());
    RunLoop::main().advanceBy(0.001);
    ASSERT_EQ(log.finishedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(log.finishedAt[0] - start, c.expectedSeconds);
    EXPECT_TRUE(log.successes[0]);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0);
  }
}

TEST(AudioPlayer, ReplayingFromTheFinishedCallbackCountsWholePlays) {
  // The ringing pattern: play once, and from each end play again until 30 s have passed.
  std::shared_ptr<AudioPlayer> player = AudioPlayer::create(sevenSecondRing());
  ASSERT_TRUE(player);
  struct Replayer : AudioPlayerDelegate {
    double start = 0;
    int plays = 1;
    void audioPlayerDidFinishPlaying(AudioPlayer& p, bool) override {
      // Plays end at 7, 14, 21 and 28 s, each under 30, so each starts another; the fifth ends at
      // 35 s and starts none. The player has to accept play() from inside its own callback.
      if (elapsed(start) < 30) {
        ++plays;
        p.play();
      }
    }
  } replayer;
  replayer.start = testing::clock().now();
  player->setDelegate(&replayer);
  player->play();
  // Far beyond 35 s, so that a sixth play would show up in the counts.
  RunLoop::main().advanceBy(120);
  EXPECT_EQ(replayer.plays, 5);
  EXPECT_EQ(ServiceJournal::shared().calls("sound", "finished").size(), 5u);
}

TEST(AudioPlayer, PauseKeepsThePositionAndStopEndsWithoutTheCallback) {
  std::shared_ptr<AudioPlayer> player = AudioPlayer::create(sevenSecondRing());
  ASSERT_TRUE(player);
  FinishLog log;
  player->setDelegate(&log);
  const double start = testing::clock().now();
  player->play();
  RunLoop::main().advanceBy(3);
  EXPECT_DOUBLE_EQ(player->currentTime(), 3);
  player->pause();
  RunLoop::main().advanceBy(100);
  EXPECT_DOUBLE_EQ(player->currentTime(), 3);
  EXPECT_TRUE(log.finishedAt.empty());
  player->play();
  RunLoop::main().advanceBy(10);
  ASSERT_EQ(log.finishedAt.size(), 1u);
  // 3 s played, 100 s paused and the remaining 4 s make 107; the rest of the ten-second advance
  // does not shift the recorded time.
  EXPECT_DOUBLE_EQ(log.finishedAt[0] - start, 107);

  player->setNumberOfLoops(-1);
  player->play();
  // Fifty whole plays and 2 s more: the player is still going, and its position counts from the
  // start of the current play.
  RunLoop::main().advanceBy(7 * 50 + 2);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->currentTime(), 2);
  player->stop();
  RunLoop::main().advanceBy(100);
  EXPECT_FALSE(player->isPlaying());
  // Still the one finish from before: neither the ends of the looping plays nor stop() called the
  // delegate.
  EXPECT_EQ(log.finishedAt.size(), 1u);
}

TEST(AudioPlayer, ReleasedWhilePlayingCallsNothing) {
  // Declared outside the block so that it outlives the player; a callback arriving after the
  // release would still be counted.
  FinishLog log;
  {
    std::shared_ptr<AudioPlayer> player = AudioPlayer::create(sevenSecondRing());
    player->setDelegate(&log);
    player->play();
  }
  RunLoop::main().advanceBy(60);
  EXPECT_TRUE(log.finishedAt.empty());
}

TEST(AudioPlayer, RefusesFilesWithoutSound) {
  const struct {
    const char* name;
    // One file is a WAV with no frames, the other three bytes that form no sound file. Both must
    // be refused with an error that names the file.
    Data bytes;
  } cases[] = {{"silence.wav", testing::wavFile(8000, 1, 16, 0)}, {"garbage.caf", Data{1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(AudioPlayer::create(writeSound(c.name, c.bytes), &error));
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
  }
}

TEST(AudioSession, CategoryAndActivationAreRecorded) {
  EXPECT_EQ(AudioSession::shared().category(), "");
  AudioSession::shared().setCategory("ambient");
  AudioSession::shared().setActive(true);
  EXPECT_EQ(AudioSession::shared().category(), "ambient");
  EXPECT_TRUE(AudioSession::shared().isActive());
  // Filtering by service alone keeps the two calls in the order they were made, and the count of
  // two shows that reading the category and the active state records nothing.
  const auto calls = ServiceJournal::shared().calls("sound");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "setCategory");
  EXPECT_EQ(calls[1].name, "setActive");
}

}  // namespace
}  // namespace platform
