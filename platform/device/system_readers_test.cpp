/*
 * Checks the readers against a fake /proc folder written file by file, then against the running
 * system. The fixture points the readers at the folder and supplies a stat file; each test adds or
 * overwrites the files it needs, and since nothing is cached the next call sees the change. Two
 * tests go on to Device, which scales the machine's memory and volume figures to the size in a
 * profile. The last test uses no fixture and needs the real /proc and real volume figures.
 */
#include "platform/device/system_readers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/device/device_test_support.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using testsupport::writeHomeFile;

// The start of the fake system. Process start times are compared as offsets from it.
constexpr std::int64_t kBoot = 1699990000;

// A fake /proc folder under the test's home.
class SystemReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the first file is written, so no fixture test reads the machine's own /proc
    // unless it changes the root itself.
    SystemReaders::setProcRoot(testing::homePath() + "/proc");
    proc("stat", "cpu  100 20 300 4000 50 6 7 8 0 0\ncpu0 100 20 300 4000 50 6 7 8 0 0\nbtime " +
                     std::to_string(kBoot) + "\nprocesses 4242\n");
  }

  static void proc(const std::string& relative, const std::string& text) { writeHomeFile("proc/" + relative, text); }

  // A process folder: its stat line, status with the user ids and statm with the resident pages.
  static void process(int pid, const std::string& comm, int priority, int nice, std::uint64_t startTicks,
                      std::uint32_t uid, int residentPages) {
    std::string p = std::to_string(pid);
    // After the name in parentheses come the state and the numbered columns; priority, nice and
    // start ticks land in columns 18, 19 and 22 of the kernel's layout, the pid being column 1.
    proc(p + "/stat", p + " (" + comm + ") S 1 " + p + " " + p + " 0 -1 4194560 100 0 0 0 5 3 0 0 " +
                          std::to_string(priority) + " " + std::to_string(nice) + " 1 0 " +
                          std::to_string(startTicks) + " 12345678 321 18446744073709551615\n");
    // Only the first, real user id carries uid; the other three are 0, so reading the wrong column
    // shows up for a process with a nonzero uid.
    proc(p + "/status", "Name:\t" + comm + "\nUmask:\t0022\nUid:\t" + std::to_string(uid) +
                            "\t0\t0\t0\nGid:\t0\t0\t0\t0\n");
    // A negative count writes no statm, which stands for a process whose memory cannot be read.
    if (residentPages >= 0) proc(p + "/statm", "5000 " + std::to_string(residentPages) + " 300 10 0 900 0\n");
  }

  // Taken from the running system, so the expected values hold for whatever page size and clock
  // rate it has.
  const std::uint64_t page = SystemReaders::pageSize();
  const long tick = sysconf(_SC_CLK_TCK);
};

// The folders are written out of pid order and mix good entries with damaged ones. Pids 10, 11 and
// 12 must be missing from the result, each for a different fault.
TEST_F(SystemReadersTest, ProcessTableKeepsOddNamesAndLeavesOutEntriesThatCannotBeRead) {
  process(1, "systemd", 20, 0, 2 * tick, 0, 3000);
  // The name holds both kinds of parenthesis and a space, so only the last ")" of the line can end
  // it.
  process(42, "my (odd) name) x", 30, 10, 90 * tick, 1000, 10);
  process(7, "\xff\xfe" "ab", 39, 19, 3 * tick, 1000, -1);  // no statm: resident size unknown
  process(8, "bash", 20, 0, 4 * tick, 1000, 20);
  process(9, "bash", 20, 0, 5 * tick, 1001, 21);
  process(13, "irq/9-acpi", -51, 0, 0, 0, 0);
  process(14, "a-name-longer-than-the-kernel-keeps", 20, 0, 0, 0, 1);
  // The status file is good here, so the unreadable stat line alone must drop the entry.
  proc("10/stat", "garbage\n");
  proc("10/status", "Uid:\t0\t0\t0\t0\n");
  process(11, "vanished", 20, 0, 0, 0, 1);
  // Removing one file of a complete entry imitates a process that ends between two reads.
  std::filesystem::remove(testing::homePath() + "/proc/11/status");
  process(12, "liar", 20, 0, 0, 0, 1);
  proc("12/stat", "13 (liar) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 0 0 0\n");  // another pid's line
  // Folders whose names are not numbers sit beside the processes in /proc and must not become
  // rows.
  proc("self/statm", "1 1\n");
  proc("net/route", "\n");

  auto table = SystemReaders::processes();
  ASSERT_TRUE(table);
  std::vector<std::string> rows;
  for (const ProcessInfo& p : *table) {
    // Start times are shown relative to boot: 2 * tick clock ticks make kBoot + 2 seconds, printed
    // as "+2s".
    rows.push_back(std::to_string(p.pid) + " [" + p.nameAsUtf8() + "] " + std::to_string(p.priority) + "/" +
                   std::to_string(p.nice) + " uid " + std::to_string(p.uid) + " +" +
                   std::to_string(static_cast<std::int64_t>(p.startTime) - kBoot) + "s " +
                   std::to_string(p.residentBytes / page) + "p" + (p.nameIsUtf8() ? "" : " not-utf8"));
  }
  // Order is by number, so 42 comes last rather than after 14 as text. Each of the two bad bytes
  // of pid 7 becomes its own U+FFFD, and pid 14 keeps the first 16 bytes of its name.
  EXPECT_THAT(rows, ElementsAre("1 [systemd] 20/0 uid 0 +2s 3000p",
                                "7 [\xEF\xBF\xBD\xEF\xBF\xBD" "ab] 39/19 uid 1000 +3s 0p not-utf8",
                                "8 [bash] 20/0 uid 1000 +4s 20p",
                                "9 [bash] 20/0 uid 1001 +5s 21p",
                                "13 [irq/9-acpi] -51/0 uid 0 +0s 0p",
                                "14 [a-name-longer-th] 20/0 uid 0 +0s 1p",
                                "42 [my (odd) name) x] 30/10 uid 1000 +90s 10p"));
  EXPECT_EQ((*table)[1].name, "\xff\xfe" "ab");  // the bytes are kept as the kernel gave them
}

TEST_F(SystemReadersTest, ProcessTableFailsWithoutTheFolderOrTheBootTime) {
  process(1, "init", 20, 0, 0, 0, 1);
  // The overwritten stat has no btime line. Start times count from boot, so the whole table fails
  // even though pid 1 is readable.
  proc("stat", "cpu  1 2 3 4\n");
  EXPECT_FALSE(SystemReaders::processes());
  SystemReaders::setProcRoot(testing::homePath() + "/no-such-proc");
  EXPECT_FALSE(SystemReaders::processes());
}

TEST_F(SystemReadersTest, MeminfoMapsToThePhonesPageCounts) {
  // "Active(anon)" has a value of its own to show that it is not taken for "Active", and "Mlocked"
  // equals "Unevictable" to show that it is not added to the wired pages again.
  proc("meminfo",
       "MemTotal:        1048576 kB\nMemFree:          262144 kB\nMemAvailable:     500000 kB\n"
       "Active:           131072 kB\nInactive:          65536 kB\nActive(anon):      99999 kB\n"
       "Unevictable:        4096 kB\nMlocked:            4096 kB\nSUnreclaim:         8192 kB\n"
       "KernelStack:        2048 kB\nPageTables:         1024 kB\nHugePages_Total:       0\n");
  auto m = SystemReaders::memoryStatistics();
  ASSERT_TRUE(m);
  // Divides per line just as the reader does, so that rounding agrees on large pages too.
  auto pages = [&](std::uint64_t kb) { return kb * 1024 / page; };
  EXPECT_EQ(m->pageSize, page);
  EXPECT_EQ(m->physicalBytes, 1ULL << 30);
  EXPECT_EQ(m->freePages, pages(262144));
  EXPECT_EQ(m->activePages, pages(131072));
  EXPECT_EQ(m->inactivePages, pages(65536));
  EXPECT_EQ(m->wiredPages, pages(4096) + pages(8192) + pages(2048) + pages(1024));
  EXPECT_EQ(m->obtainableBytes(), pages(500000) * page) << "the kernel's estimate where it gives one";

  // Without MemAvailable the obtainable memory is free plus inactive: 262144 + 65536 = 327680 kB.
  proc("meminfo", "MemTotal: 1048576 kB\nMemFree: 262144 kB\nInactive: 65536 kB\n");
  m = SystemReaders::memoryStatistics();
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->availablePages);
  EXPECT_EQ(m->obtainableBytes(), (pages(262144) + pages(65536)) * page);
}

// The profile's 256 MiB is a sixteenth of the 4 GiB in the file, so each figure shrinks by 16:
// free 1 GiB to 64 MiB, wired 128 MiB to 8 MiB, obtainable 2 GiB to 128 MiB.
TEST_F(SystemReadersTest, TheDevicesMemoryIsItsProfilesTotalSharedOutAsThisMachinesIs) {
  // 4 GiB here: a quarter free, an eighth active, 2 GiB to be had.
  proc("meminfo",
       "MemTotal: 4194304 kB\nMemFree: 1048576 kB\nMemAvailable: 2097152 kB\nActive: 524288 kB\n"
       "Inactive: 262144 kB\nUnevictable: 131072 kB\n");
  ASSERT_TRUE(Device::setProfile("iPod4,1"));  // a device of 256 MiB
  auto device = Device::current().memoryStatistics();
  ASSERT_TRUE(device);
  EXPECT_EQ(device->pageSize, page);
  EXPECT_EQ(device->physicalBytes, 256ULL << 20);
  EXPECT_EQ(device->freePages * page, 64ULL << 20);
  EXPECT_EQ(device->activePages * page, 32ULL << 20);
  EXPECT_EQ(device->inactivePages * page, 16ULL << 20);
  EXPECT_EQ(device->wiredPages * page, 8ULL << 20);
  EXPECT_EQ(device->obtainableBytes(), 128ULL << 20);

  DeviceProfile withoutTotal = Device::current().profile();
  // A total of 0 means the profile names none, and the machine's figure is used unscaled.
  withoutTotal.physicalMemoryBytes = 0;
  Device::setProfile(withoutTotal);
  EXPECT_EQ(Device::current().memoryStatistics()->physicalBytes, 4ULL << 30) << "this machine's own";
  proc("meminfo", "");
  EXPECT_FALSE(Device::current().memoryStatistics());
}

// The storage likewise: the profile's capacity, free in the share this user may fill of the volume
// holding the home, one figure for free and available.
TEST_F(SystemReadersTest, TheDevicesStorageIsItsProfilesCapacityAsFullAsTheHomeVolume) {
  constexpr std::uint64_t kGiB = 1ULL << 30;
  // The user may fill 100 of 400 GiB, a quarter, so a 32 GiB device shows 8 GiB. The 150 GiB that
  // includes the superuser's share must not enter the result.
  SystemReaders::setFixedVolume(VolumeStatistics{400 * kGiB, 150 * kGiB, 100 * kGiB});
  ASSERT_TRUE(Device::setProfile("iPhone6,1"));  // 32 GiB
  std::optional<VolumeStatistics> storage = Device::current().storageStatistics();
  ASSERT_TRUE(storage);
  EXPECT_EQ(storage->totalBytes, 32 * kGiB);
  EXPECT_EQ(storage->freeBytes, 8 * kGiB);
  EXPECT_EQ(storage->availableBytes, 8 * kGiB);

  DeviceProfile withoutCapacity = Device::current().profile();
  withoutCapacity.storageBytes = 0;
  Device::setProfile(withoutCapacity);
  storage = Device::current().storageStatistics();
  ASSERT_TRUE(storage);
  EXPECT_EQ(storage->totalBytes, 400 * kGiB) << "the volume's own size";
  // Even unscaled, free is the 100 GiB open to the user, not the volume's 150.
  EXPECT_EQ(storage->freeBytes, 100 * kGiB);
  SystemReaders::setFixedVolume(VolumeStatistics{});
  EXPECT_FALSE(Device::current().storageStatistics()) << "a volume of no size is no reading";
}

TEST_F(SystemReadersTest, MeminfoWithoutTotalOrFreeFails) {
  // In turn: no MemTotal, a MemFree that is not a number, and an empty file.
  for (const char* text : {"MemFree: 100 kB\n", "MemTotal: 100 kB\nMemFree: lots kB\n", ""}) {
    proc("meminfo", text);
    EXPECT_FALSE(SystemReaders::memoryStatistics()) << text;
  }
}

TEST_F(SystemReadersTest, ProcessorTicksBootTimeAndOwnResidentSize) {
  auto ticks = SystemReaders::cpuTicks();
  ASSERT_TRUE(ticks);
  EXPECT_EQ(ticks->user, 100u);
  EXPECT_EQ(ticks->system, 300u + 6 + 7);
  EXPECT_EQ(ticks->idle, 4000u + 50);
  EXPECT_EQ(ticks->nice, 20u);
  EXPECT_EQ(SystemReaders::bootTime(), kBoot);
  proc("self/statm", "9000 1234 100 1 0 500 0\n");
  EXPECT_EQ(SystemReaders::residentBytes(), 1234 * page);

  // The "x" stands among the four columns cpuTicks needs, and "soon" leaves btime without a
  // number.
  proc("stat", "cpu  1 2 x 4\nbtime soon\n");
  EXPECT_FALSE(SystemReaders::cpuTicks());
  EXPECT_FALSE(SystemReaders::bootTime());
}

// Runs on the live system, so it checks only what must hold on any machine: this process is
// listed, and available, free and total space never decrease in that order.
TEST(SystemReadersRealTest, OwnProcessIsInTheRealTableAndTheHomeVolumeHasSpace) {
  auto table = SystemReaders::processes();
  ASSERT_TRUE(table);
  auto self = std::find_if(table->begin(), table->end(), [](const ProcessInfo& p) { return p.pid == getpid(); });
  ASSERT_NE(self, table->end());
  // The name has 15 characters, the longest the kernel keeps for a process; a longer test binary
  // name would be cut and fail here.
  EXPECT_EQ(self->name, "bc_device_tests");
  EXPECT_EQ(self->uid, getuid());
  EXPECT_GT(self->residentBytes, 0u);
  EXPECT_GT(SystemReaders::residentBytes().value_or(0), 0u);

  auto volume = SystemReaders::volumeStatistics(testing::homePath());
  ASSERT_TRUE(volume);
  EXPECT_GT(volume->totalBytes, 0u);
  EXPECT_LE(volume->availableBytes, volume->freeBytes);
  EXPECT_LE(volume->freeBytes, volume->totalBytes);
  EXPECT_FALSE(SystemReaders::volumeStatistics(testing::homePath() + "/missing"));
}

}  // namespace
}  // namespace platform
