/*
 * Records small frames into a folder under the test's home path, lets the film finish, and then
 * checks the files left there: their names, a pixel of each picture and their number.
 */
#include "platform/host/frame_film.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// At this size a double still resolves well under a microsecond, so subtracting the start again
// leaves the milliseconds in the names exact.
constexpr double kFilmBegan = 1700000000;

PixelBuffer filledFrame(Rgba8 colour) {
  PixelBuffer pixels = PixelBuffer::make(2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) pixels.set(x, y, colour);
  }
  return pixels;
}

std::string filmFolder() {
  const std::string folder = testing::homePath() + "/film";
  EXPECT_TRUE(files::createDirectories(folder));
  return folder;
}

// Each frame is a picture of what was presented, named by its number and its time in the film.
TEST(FrameFilm, EachFrameIsAPictureNamedByItsNumberAndTime) {
  const std::string folder = filmFolder();
  const Rgba8 red{255, 0, 0, 255};
  const Rgba8 blue{0, 0, 255, 255};
  {
    FrameFilm film(folder, kFilmBegan);
    film.record(filledFrame(red), kFilmBegan);
    // 1/60 s is 16.67 ms, which rounds to the 000017 expected below.
    film.record(filledFrame(blue), kFilmBegan + 1.0 / 60);
    // Past a minute the name goes on counting milliseconds: 61.25 s is 061250.
    film.record(filledFrame(red), kFilmBegan + 61.25);
    ASSERT_TRUE(testing::settle());
  }
  const std::vector<std::string> names = files::list(folder);
  ASSERT_EQ(names, (std::vector<std::string>{"film-00001-000000.png", "film-00002-000017.png", "film-00003-061250.png"}));
  const Rgba8 colours[] = {red, blue, red};
  for (std::size_t index = 0; index < names.size(); ++index) {
    std::shared_ptr<Image> frame = Image::fromFile(folder + "/" + names[index]);
    ASSERT_TRUE(frame) << names[index];
    EXPECT_EQ(frame->pixels().at(1, 1), colours[index]) << names[index];
  }
}

TEST(FrameFilm, KeepsNoMoreThanItsMostFrames) {
  const std::string folder = filmFolder();
  {
    FrameFilm film(folder, kFilmBegan);
    // The bound is inclusive, so record is called 1201 times and the last call meets the full
    // film.
    for (std::size_t frame = 0; frame <= FrameFilm::kMostFrames; ++frame) {
      film.record(PixelBuffer::make(1, 1), kFilmBegan + static_cast<double>(frame) / 60);
    }
    EXPECT_EQ(film.recorded(), FrameFilm::kMostFrames);
    ASSERT_TRUE(testing::settle());
  }
  // The files are counted as well as recorded(), which counts frames when they are queued, not
  // when they are written.
  EXPECT_EQ(files::list(folder).size(), FrameFilm::kMostFrames);
}

}  // namespace
}  // namespace platform
