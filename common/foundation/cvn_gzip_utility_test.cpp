/*
 * Compresses inputs of different sizes and contents through both gzip functions and decompresses
 * the result to compare it with the input. Where a log line matters, a LogCapture is created
 * before the call, so that the line falls within its life.
 */
#include "common/foundation/cvn_gzip_utility.h"

#include <gtest/gtest.h>

#include "platform/codec/gzip.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"

namespace {

using platform::Data;

// Random bytes hardly compress, so they make the buffer grow: 300 bytes start with 315 bytes of
// room, but stored as they are they need 300 + 5 for the block header + 18 for the gzip frame =
// 323.
Data randomBytes(std::size_t size, std::uint32_t seed) {
  platform::random::install(platform::random::makeSeededSource(seed));
  Data bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(platform::random::arc4random());
  return bytes;
}

Data text(std::size_t size) {
  Data bytes;
  const std::string line = "battery level 85%, charging, 1234 mAh\n";
  while (bytes.size() < size) bytes.insert(bytes.end(), line.begin(), line.end());
  // The loop appends whole lines and may overshoot, so the excess is cut off.
  bytes.resize(size);
  return bytes;
}

TEST(CvnGzipUtilityTest, EmptyInputIsRefusedWithALogLine) {
  platform::LogCapture log;
  EXPECT_FALSE(CvnGzipUtility::gzipData(Data()).has_value());
  EXPECT_TRUE(log.contains("+[CvnGzipUtility gzipData:]: Error: Can't compress an empty or null NSData object."));
}

TEST(CvnGzipUtilityTest, EveryInputGunzipsBackAndIsLogged) {
  struct Case {
    const char* what;
    Data input;
    const char* logged;
  } cases[] = {
      {"one byte", Data{0x41}, "from 0 KB to 0 KB"},
      {"random bytes that outgrow the first buffer", randomBytes(300, 1), "from 0 KB to 0 KB"},
      {"random bytes, larger", randomBytes(70000, 2), "from 68 KB to 68 KB"},
      {"text", text(100000), "from 97 KB to 0 KB"},
  };
  for (const Case& c : cases) {
    platform::LogCapture log;
    std::optional<Data> packed = CvnGzipUtility::gzipData(c.input);
    ASSERT_TRUE(packed.has_value()) << c.what;
    EXPECT_EQ(platform::codec::decompress(*packed), c.input) << c.what;
    // Logged sizes are whole KB, rounded down: 70000 / 1024 = 68.4 gives 68.
    EXPECT_TRUE(log.contains(std::string("+[CvnGzipUtility gzipData:]: Compressed file ") + c.logged)) << c.what;
  }
  // 18 bytes of frame plus 3 of deflate data: 3 header bits, 8 for the literal and 7 for the end
  // code make 18 bits.
  EXPECT_EQ(CvnGzipUtility::gzipData(Data{0x41})->size(), 21u) << "a one-byte member";
}

TEST(CvnGzipUtilityTest, DataByGzipHandlesShortAndEmptyInputs) {
  for (const Data& input : {Data(), Data{7}, randomBytes(40, 3), text(100000)}) {
    std::optional<Data> packed = NSData_CvnGzip::dataByGzip(input);
    ASSERT_TRUE(packed.has_value()) << input.size();
    EXPECT_EQ(platform::codec::decompress(*packed), input) << input.size();
  }
}

}  // namespace
