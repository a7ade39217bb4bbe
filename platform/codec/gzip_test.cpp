/*
 * Tests compression and decompression on a shared set of samples, by round trip, against Python's
 * gzip module and against zlib's own compressor. Further tests damage a valid stream in known
 * places and probe the output limit from both sides. The Python comparison exchanges files in the
 * test home folder and is skipped where python3 cannot be run.
 */
#include "platform/codec/gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <random>

#include "platform/foundation/file_manager.h"
#include "platform/testing/test_environment.h"

namespace platform::codec {
namespace {

Data textBytes(std::string_view text) { return Data(text.begin(), text.end()); }

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on each
// run. The cast keeps the low 8 bits of each number.
Data randomBytes(std::size_t length, std::uint32_t seed) {
  std::mt19937 generator(seed);
  Data bytes(length);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(generator());
  return bytes;
}

struct Sample {
  const char* name;
  Data bytes;
};

// The two large samples pull in opposite directions: random bytes hardly compress, so the output
// outgrows its first 512 KiB buffer, while a single repeated byte shrinks to almost nothing. Both
// need many 64 KiB steps to decompress.
std::vector<Sample> samples() {
  return {
      {"empty", {}},
      {"one byte", {0x7a}},
      {"short text", textBytes("battery level 87%, \xE5\x85\x85\xE7\x94\xB5\xE4\xB8\xAD")},
      {"1 MB random", randomBytes(1 << 20, 7)},
      {"1 MB of one byte", Data(1 << 20, 'a')},
  };
}

void writeFile(const std::string& path, const Data& bytes) {
  files::writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Data readFile(const std::string& path) { return files::readFile(path).value_or(Data()); }

// The script and arguments are wrapped in single quotes for the shell, so none of them may contain
// one. True means that Python exited with status 0.
bool runPython(const std::string& script, const std::vector<std::string>& arguments) {
  std::string command = "python3 -c '" + script + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  return std::system(command.c_str()) == 0;
}

bool havePython() { return std::system("python3 -c pass 2>/dev/null") == 0; }

TEST(Gzip, RoundTripsAndStartsWithTheGzipMagic) {
  for (const Sample& sample : samples()) {
    SCOPED_TRACE(sample.name);
    std::string error;
    const std::optional<Data> packed = gzip(sample.bytes, &error);
    ASSERT_TRUE(packed) << error;
    // A gzip header takes 10 bytes and the trailer 8, so even the empty sample cannot be shorter.
    ASSERT_GE(packed->size(), 18u);
    EXPECT_EQ((*packed)[0], 0x1f);
    EXPECT_EQ((*packed)[1], 0x8b);
    EXPECT_EQ((*packed)[2], 8);  // deflate
    const std::optional<Data> unpacked = decompress(*packed, &error);
    ASSERT_TRUE(unpacked) << error;
    EXPECT_EQ(*unpacked, sample.bytes);
  }
  // Deflate can reach roughly 1000 to 1 on a constant run, which puts 1 MiB near 1 KiB.
  EXPECT_LT(gzip(Data(1 << 20, 'a'))->size(), 2048u);
}

// Another implementation must agree both ways, so that servers can read what is uploaded.
TEST(Gzip, AgreesWithPythonsGzipModule) {
  if (!havePython()) GTEST_SKIP() << "python3 is not installed";
  const std::string folder = platform::testing::homePath();
  const std::vector<Sample> all = samples();
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Files are named by sample index: "3" holds the original and "3.ours.gz" our compressed form.
    writeFile(folder + "/" + std::to_string(i), all[i].bytes);
    writeFile(folder + "/" + std::to_string(i) + ".ours.gz", *gzip(all[i].bytes));
  }
  // Python gunzips ours into N.out and gzips the originals into N.theirs.gz.
  ASSERT_TRUE(runPython(
      "import gzip,sys\n"
      "for i in range(int(sys.argv[2])):\n"
      "  p=sys.argv[1]+\"/\"+str(i)\n"
      "  open(p+\".out\",\"wb\").write(gzip.open(p+\".ours.gz\").read())\n"
      "  open(p+\".theirs.gz\",\"wb\").write(gzip.compress(open(p,\"rb\").read()))",
      {folder, std::to_string(all.size())}));
  // Reads both directions back: what Python unpacked from our files, and what we unpack from
  // Python's.
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].name);
    const std::string path = folder + "/" + std::to_string(i);
    EXPECT_EQ(readFile(path + ".out"), all[i].bytes);
    EXPECT_EQ(decompress(readFile(path + ".theirs.gz")), all[i].bytes);
  }
}

TEST(Gzip, DecompressesZlibStreamsAndJoinedMembers) {
  const Data text = textBytes("a zlib stream rather than gzip");
  Data zlibStream(compressBound(static_cast<uLong>(text.size())));
  // Goes in as the buffer's capacity and comes out as the compressed size, to which the buffer is
  // then cut.
  uLongf length = static_cast<uLongf>(zlibStream.size());
  ASSERT_EQ(compress2(zlibStream.data(), &length, text.data(), static_cast<uLong>(text.size()), 9), Z_OK);
  zlibStream.resize(length);
  EXPECT_EQ(decompress(zlibStream), text);

  Data joined = *gzip(std::string_view("first "));
  const Data second = *gzip(std::string_view("second"));
  joined.insert(joined.end(), second.begin(), second.end());
  EXPECT_EQ(decompress(joined), textBytes("first second"));
}

TEST(Gzip, DamagedInputFailsWithAReason) {
  const Data packed = *gzip(randomBytes(4096, 3));
  auto changed = [&](std::size_t index) {
    Data copy = packed;
    // XOR with a nonzero value guarantees that the byte differs.
    copy[index] ^= 0x55;
    return copy;
  };
  auto cut = [&](std::size_t length) { return Data(packed.begin(), packed.begin() + static_cast<long>(length)); };
  Data trailing = packed;
  // A single byte is too short to be the start of another member.
  trailing.push_back(0);
  Data truncatedSecondMember = packed;
  // The second copy starts properly but breaks off after 30 bytes, so the first member's output
  // must be discarded too.
  truncatedSecondMember.insert(truncatedSecondMember.end(), packed.begin(), packed.begin() + 30);
  // The offsets follow the gzip layout: the last 8 bytes are a 4-byte checksum and a 4-byte
  // length, so size - 6 falls in the checksum and size - 2 in the length. The first 10 bytes are
  // the header.
  const Sample cases[] = {
      {"empty", {}},
      {"not compressed", textBytes("plain text, not a stream")},
      {"header only", cut(10)},
      {"cut in the middle", cut(packed.size() / 2)},
      {"last byte missing", cut(packed.size() - 1)},
      {"changed data", changed(packed.size() / 2)},
      {"changed checksum", changed(packed.size() - 6)},
      {"changed length", changed(packed.size() - 2)},
      {"trailing byte", trailing},
      {"truncated second member", truncatedSecondMember},
  };
  for (const Sample& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(decompress(c.bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(Gzip, RefusesOutputBeyondTheLimit) {
  const Data bomb = *gzip(Data(1 << 20, 0));
  std::string error;
  // One byte below the real size must fail and the exact size must pass, which pins the limit as
  // inclusive.
  EXPECT_FALSE(decompress(bomb, &error, (1 << 20) - 1));
  EXPECT_NE(error.find("limit"), std::string::npos) << error;
  const std::optional<Data> exact = decompress(bomb, &error, 1 << 20);
  ASSERT_TRUE(exact) << error;
  EXPECT_EQ(exact->size(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace platform::codec
