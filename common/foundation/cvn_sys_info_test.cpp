/*
 * Feeds CvnSysInfo from a fake /proc folder and checks sizes, rates, caching and process records;
 * the badge functions are checked on the shared application object. The fixture's helpers write
 * the files, and a test writes what it needs before it reads. Cases that share one test must keep
 * the same memory total, since the first successful read of it is cached.
 */
#include "common/foundation/cvn_sys_info.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device/device.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "shell/settings/c_app_setting.h"

namespace {

// A fake /proc folder under the test's home.
class CvnSysInfoTest : public ::testing::Test {
 protected:
  // Runs after the members below are initialized, so root is already set here and page was read
  // before the readers were pointed at the fake folder.
  void SetUp() override {
    platform::SystemReaders::setProcRoot(root);
    // These figures are this machine's own: a profile without a memory total reads them unscaled.
    platform::DeviceProfile machineMemory = platform::Device::current().profile();
    machineMemory.physicalMemoryBytes = 0;
    platform::Device::setProfile(machineMemory);
  }

  void write(const std::string& relative, const std::string& text) {
    std::string path = root + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // A failed ASSERT leaves only this helper, not the calling test; the test is still marked as
    // failed.
    ASSERT_TRUE(platform::files::writeFile(path, text));
  }

  // Memory figures in pages of the machine's size.
  void meminfo(std::uint64_t totalBytes, std::uint64_t freePages, std::uint64_t activePages, std::uint64_t wiredPages) {
    // The meminfo text counts in kB, so pages are converted: with 4096-byte pages, 100 pages are
    // written as 400 kB.
    std::uint64_t pageKb = page / 1024;
    write("meminfo", "MemTotal: " + std::to_string(totalBytes / 1024) + " kB\nMemFree: " +
                         std::to_string(freePages * pageKb) + " kB\nActive: " + std::to_string(activePages * pageKb) +
                         " kB\nUnevictable: " + std::to_string(wiredPages * pageKb) + " kB\n");
  }

  // Writes the three per-process files. The second number of statm is the resident size in pages.
  void process(int pid, const std::string& name, int residentPages) {
    std::string p = std::to_string(pid);
    write(p + "/stat", p + " (" + name + ") S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 0\n");
    write(p + "/status", "Name:\t" + name + "\nUid:\t0\t0\t0\t0\n");
    write(p + "/statm", "5000 " + std::to_string(residentPages) + " 0 0 0 0 0\n");
  }

  const std::string root = platform::testing::homePath() + "/proc";
  const std::uint64_t page = platform::SystemReaders::pageSize();
};

TEST_F(CvnSysInfoTest, MemoryRatesAndSizes) {
  const std::uint64_t gib = std::uint64_t{1} << 30;
  // A quarter of the total in pages: 65536 with 4096-byte pages. Four quarters are all of the
  // memory, and five are more than there is, which exercises the guards against a negative size.
  const std::uint64_t quarter = gib / 4 / page;
  struct Case {
    std::uint64_t free, active, wired;
    float freeRate, usedRate;
    std::uint64_t other;
  } cases[] = {
      {4 * quarter, 0, 0, 1.0f, 0.0f, 0},
      {quarter, quarter, quarter, 0.25f, 0.75f, gib / 4},
      {3 * quarter, quarter, quarter, 0.75f, 0.25f, 0},  // more pages than memory: no negative rest
      {5 * quarter, 0, 0, 1.25f, -0.25f, 0},
  };
  for (const Case& c : cases) {
    // Only the page counts differ between cases; the total is already cached after the first.
    meminfo(gib, c.free, c.active, c.wired);
    EXPECT_EQ(CvnSysInfo::getTotalMemorySize(), gib);
    EXPECT_FLOAT_EQ(CvnSysInfo::getFreeMemoryRate(), c.freeRate);
    EXPECT_FLOAT_EQ(CvnSysInfo::getUsedMemoryRate(), c.usedRate);
    EXPECT_EQ(CvnSysInfo::getFreeMemorySize(), c.free * page);
    EXPECT_EQ(CvnSysInfo::getAppMemorySize(), c.active * page);
    EXPECT_EQ(CvnSysInfo::getWireMemorySize(), c.wired * page);
    EXPECT_EQ(CvnSysInfo::getSystemMemorySize(), c.wired * page);
    EXPECT_EQ(CvnSysInfo::getOtherMemorySize(), c.other);
    // The same guard as in the code under test: 5 quarters free of 4 would wrap in unsigned
    // arithmetic, so 0 is expected.
    EXPECT_EQ(CvnSysInfo::getUsedMemorySize(), c.free * page > gib ? 0 : gib - c.free * page);
  }
}

TEST_F(CvnSysInfoTest, SizesBeyond32Bits) {
  // 6 GiB is above the 4 GiB limit of 32 bits. With 3 GiB free and 1.5 GiB wired, 3 GiB are used
  // and 1.5 GiB are left as other, a quarter of the total.
  const std::uint64_t total = std::uint64_t{6} << 30;
  meminfo(total, total / 2 / page, 0, total / 4 / page);
  EXPECT_EQ(CvnSysInfo::getTotalMemorySize(), total);
  EXPECT_EQ(CvnSysInfo::getUsedMemorySize(), total / 2);
  EXPECT_EQ(CvnSysInfo::getOtherMemorySize(), total / 4);
  EXPECT_FLOAT_EQ(CvnSysInfo::getFreeMemoryRate(), 0.5f);
}

// No meminfo is written, so there are no statistics to read. The free rate must come out as 0 and
// not as the result of 0 / 0.
TEST_F(CvnSysInfoTest, UnreadableStatisticsGiveZeros) {
  EXPECT_EQ(CvnSysInfo::getTotalMemorySize(), 0u);
  EXPECT_EQ(CvnSysInfo::getFreeMemorySize(), 0u);
  EXPECT_EQ(CvnSysInfo::getFreeMemoryRate(), 0.0f);
}

TEST_F(CvnSysInfoTest, TotalIsReadOnceWhileOtherFiguresAreReadAnew) {
  meminfo(std::uint64_t{1} << 30, 100, 0, 0);
  std::uint64_t total = CvnSysInfo::getTotalMemorySize();
  // Both figures change in the file, but only the free pages may show it: 200 now, while the total
  // stays at 1 GiB.
  meminfo(std::uint64_t{2} << 30, 200, 0, 0);
  EXPECT_EQ(CvnSysInfo::getTotalMemorySize(), total);
  EXPECT_EQ(CvnSysInfo::getFreeMemorySize(), 200 * page);
  EXPECT_EQ(CvnSysInfo::getPageSize(), page);
}

TEST_F(CvnSysInfoTest, EveryProcessCarriesTheApplicationsOwnMemory) {
  write("stat", "cpu  1 1 1 1 0 0 0 0 0 0\nbtime 1699990000\n");
  // The resident sizes 300, 4000 and 5 all differ from the 1234 pages of self/statm, so a record
  // that carried its own process's size would be noticed.
  process(1, "launchd", 300);
  process(20, "SpringBoard", 4000);
  // The literal is split because b, a and d are hex digits and would otherwise be taken into the
  // \x escape. The byte 0xFF never occurs in UTF-8.
  process(21, "\xff" "bad", 5);
  write("self/statm", "9000 1234 0 0 0 0 0\n");
  auto processes = CvnSysInfo::getRunningProcesses();
  ASSERT_TRUE(processes.has_value());
  ASSERT_EQ(processes->size(), 3u);
  EXPECT_EQ((*processes)[1].name(), "SpringBoard");
  EXPECT_EQ((*processes)[1].pId(), 20);
  for (const CvnRunningProcess& each : *processes) {
    EXPECT_EQ(each.usedMemorySize(), 1234 * page) << "the application's own resident size, not pid " << each.pId() << "'s";
  }
  EXPECT_EQ((*processes)[1].title(), "");
  EXPECT_FALSE((*processes)[2].name().has_value()) << "a name that is not UTF-8 is absent";
  EXPECT_EQ(CvnSysInfo::getRunningProcesseNames(), (std::vector<std::string>{"launchd", "SpringBoard"}));

  // With the folder missing the table cannot be read, which must give nothing rather than an empty
  // list.
  platform::SystemReaders::setProcRoot(root + "/missing");
  EXPECT_FALSE(CvnSysInfo::getRunningProcesses().has_value());
  EXPECT_FALSE(CvnSysInfo::getRunningProcesseNames().has_value());
}

TEST(IconBadgeTest, NoInterruptSettingForcesZero) {
  using namespace UIApplication_MyExtension;
  platform::Application& application = platform::Application::shared();
  struct Case {
    bool noInterrupt;
    int start;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*operation)();
    int expected;
  } cases[] = {
      {false, 0, [] { setIconBadgeNumber(5); }, 5},
      {true, 0, [] { setIconBadgeNumber(5); }, 0},
      {true, 4, [] { clearIconBadgeNumber(); }, 0},
      {false, 4, [] { clearIconBadgeNumber(); }, 0},
      {false, 5, [] { decrease(2); }, 3},
      {true, 5, [] { decrease(2); }, 0},
      {false, 5, [] { increase(2); }, 7},
  };
  for (const Case& c : cases) {
    platform::UserDefaults::standard().setObject(platform::Value(c.noInterrupt), "General.AutoDisplayNoInterrupt");
    // The start value is set on the application directly, past the setting, so that a non-zero
    // badge can exist while no-interrupt is on.
    application.setApplicationIconBadgeNumber(c.start);
    c.operation();
    EXPECT_EQ(application.applicationIconBadgeNumber(), c.expected) << c.noInterrupt << " " << c.start;
  }
}

}  // namespace
