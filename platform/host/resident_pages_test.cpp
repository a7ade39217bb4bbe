/*
 * Checks which mappings of a made-up smaps text are chosen for dropping, and then drops the pages
 * of the test program itself. The table cases build their text with a helper that varies only the
 * head line and the count of private copies, the two things the choice rests on. The last test
 * shows that code and data still work once their pages have to be read again.
 */
#include "platform/host/resident_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

struct SmapsCase {
  const char* what;
  std::string smaps;
  // Start addresses in the order of the text; empty when nothing may be dropped.
  std::vector<std::uintptr_t> droppedStarts;
};

// Size and Rss stay the same in each mapping, as the choice does not look at them.
std::string mapping(const char* head, int anonymousKilobytes) {
  return std::string(head) + "\nSize:                 64 kB\nRss:                  32 kB\nAnonymous:      " +
         std::to_string(anonymousKilobytes) + " kB\nVmFlags: rd mr mw me\n";
}

TEST(ResidentPages, DropsOnlyFilesMappedReadOnlyWithNoPrivateCopies) {
  const std::vector<SmapsCase> cases = {
      {"code", mapping("55d0a000-55d0c000 r-xp 00002000 fe:00 1065 /usr/bin/program", 0), {0x55d0a000}},
      {"a font mapped read-only", mapping("7f000000-7f200000 r--p 00000000 fe:00 77 /usr/share/fonts/a.ttc", 0),
       {0x7f000000}},
      {"a file shared read-only", mapping("7f300000-7f310000 r--s 00000000 fe:00 78 /var/cache/fc.cache", 0),
       {0x7f300000}},
      {"relocated read-only data keeps its copies",
       mapping("55d0c000-55d0d000 r--p 00004000 fe:00 1065 /usr/bin/program", 4), {}},
      {"writable data", mapping("55d0d000-55d0e000 rw-p 00005000 fe:00 1065 /usr/bin/program", 0), {}},
      {"anonymous memory", mapping("7f400000-7f500000 rw-p 00000000 00:00 0", 0), {}},
      {"read-only anonymous memory", mapping("7f500000-7f501000 r--p 00000000 00:00 0", 0), {}},
      {"the kernel's pages", mapping("7ffd0000-7ffd2000 r-xp 00000000 00:00 0                  [vdso]", 0), {}},
      {"a mix, in order",
       mapping("1000-2000 r-xp 00000000 fe:00 1 /lib/a.so", 0) + mapping("2000-3000 r--p 00001000 fe:00 1 /lib/a.so", 8) +
           mapping("3000-4000 rw-p 00002000 fe:00 1 /lib/a.so", 0) + mapping("5000-7000 r--p 00000000 fe:00 2 /lib/b.so", 0),
       {0x1000, 0x5000}},
      {"no text", "", {}},
      {"damaged heads", "zz-10 r-xp 0 fe:00 1 /x\n20-10 r-xp 0 fe:00 1 /y\n", {}},
  };
  for (const SmapsCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uintptr_t> starts;
    for (const MappedRange& range : droppableMappings(c.smaps)) starts.push_back(range.start);
    EXPECT_EQ(starts, c.droppedStarts);
  }
}

TEST(ResidentPages, LengthIsTheWholeMapping) {
  // 0x7f200000 - 0x7f000000 = 0x200000 bytes: the length comes from the addresses, not from the 64
  // kB the helper writes as the size.
  std::vector<MappedRange> ranges = droppableMappings(mapping("7f000000-7f200000 r--p 00000000 fe:00 77 /f", 0));
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].length, 0x200000u);
}

// Dropping the pages of this very process: code, read-only data and relocated tables (virtual
// calls, function objects, static texts) must all still work afterwards.
struct Shape {
  // Virtual, so that a call goes through a table of addresses, which is relocated data in a
  // program loaded at a varying address.
  virtual ~Shape() = default;
  virtual int corners() const = 0;
};
struct Square : Shape {
  int corners() const override { return 4; }
};

TEST(ResidentPages, ThisProcessRunsOnAfterItsPagesAreDropped) {
  // Has to come first: the objects below are made and used after the drop, so their code and
  // tables are read through pages that may have to be mapped again.
  EXPECT_GT(dropReadOnlyFilePages(), 0u) << "a test program maps its own code read-only";
  std::unique_ptr<Shape> shape = std::make_unique<Square>();
  std::function<int(int)> twice = [](int value) { return value * 2; };
  static const std::string kText = "after the drop";
  EXPECT_EQ(shape->corners(), 4);
  EXPECT_EQ(twice(21), 42);
  EXPECT_EQ(kText.size(), 14u);
}

}  // namespace
}  // namespace platform
