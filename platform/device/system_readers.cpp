/*
 * Turns the kernel's text files and statvfs results into plain structs, giving nothing when a file
 * or a needed number is missing. File readers get their text through readProcFile, which asks
 * procRoot for the folder, then pick out numbers by key or by position. The folder, the simulated
 * table and the fixed volume figures share one mutex-guarded state that the setters change and a
 * registered reset clears.
 */
#include "platform/device/system_readers.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <sstream>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/number_text.h"
#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

// The mutex guards the other three fields. It is not recursive, so code holding it must not call
// procRoot or another function that locks it.
struct RootState {
  std::mutex mutex;
  std::string root;
  std::optional<std::vector<ProcessInfo>> simulated;
  std::optional<VolumeStatistics> fixedVolume;
};

// Allocated once and never deleted, so the pointer held by the reset callback stays valid even
// during static destruction. The static's initialiser also registers the reset exactly once.
RootState& rootState() {
  static RootState* state = [] {
    auto* s = new RootState;
    registerReset("device.procRoot", [s] {
      std::lock_guard lock(s->mutex);
      s->root.clear();
      s->simulated.reset();
      s->fixedVolume.reset();
    });
    return s;
  }();
  return *state;
}

// procRoot has released the lock by the time the file is read, so a slow read does not hold up the
// setters.
std::optional<std::string> readProcFile(const std::string& relative) {
  return files::readText(SystemReaders::procRoot() + "/" + relative, kProcFileMaximumBytes);
}

// "Key:   1234 kB" lines of /proc/meminfo, in kB; lines of another shape are skipped.
std::map<std::string, std::uint64_t, std::less<>> meminfoFields(const std::string& text) {
  std::map<std::string, std::uint64_t, std::less<>> fields;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream rest(line.substr(colon + 1));
    std::string number;
    rest >> number;
    // For "MemFree: 262144 kB" the stream skips the blanks and yields "262144", stored under
    // "MemFree". A value such as "lots" leaves the key absent, and a repeated key keeps its last
    // good value.
    if (auto value = parseWholeNumber<std::uint64_t>(number)) fields[line.substr(0, colon)] = *value;
  }
  return fields;
}

// The numbers after the first word of the line of /proc/stat that starts with `key`.
std::optional<std::vector<std::uint64_t>> statLine(std::string_view key) {
  auto text = readProcFile("stat");
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    // The whole first word is compared, so "cpu" does not match "cpu0".
    if (first != key) continue;
    std::vector<std::uint64_t> numbers;
    for (std::string word; words >> word;) {
      auto value = parseWholeNumber<std::uint64_t>(word);
      // One bad word fails the whole line, since skipping it would shift the later numbers into
      // the wrong columns.
      if (!value) return std::nullopt;
      numbers.push_back(*value);
    }
    return numbers;
  }
  return std::nullopt;
}

}  // namespace

void SystemReaders::setProcRoot(std::string root) {
  RootState& s = rootState();
  std::lock_guard lock(s.mutex);
  s.root = std::move(root);
}

void SystemReaders::setSimulatedProcesses(std::optional<std::vector<ProcessInfo>> table) {
  RootState& s = rootState();
  std::lock_guard lock(s.mutex);
  s.simulated = std::move(table);
}

std::optional<std::vector<ProcessInfo>> SystemReaders::simulatedProcesses() {
  RootState& s = rootState();
  std::lock_guard lock(s.mutex);
  // A folder that was set wins over the simulated table, even when both are present.
  if (!s.root.empty()) return std::nullopt;
  return s.simulated;
}

std::string SystemReaders::procRoot() {
  RootState& s = rootState();
  std::lock_guard lock(s.mutex);
  return s.root.empty() ? "/proc" : s.root;
}

std::uint64_t SystemReaders::pageSize() {
  long size = sysconf(_SC_PAGESIZE);
  // The fallback keeps the size above zero, as memoryStatistics divides by it.
  return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}

std::optional<MemoryStatistics> SystemReaders::memoryStatistics() {
  auto text = readProcFile("meminfo");
  if (!text) return std::nullopt;
  auto fields = meminfoFields(*text);
  if (!fields.count("MemTotal") || !fields.count("MemFree")) return std::nullopt;
  MemoryStatistics m;
  m.pageSize = pageSize();
  // Needs m.pageSize set first. With 4096-byte pages, 262144 kB * 1024 / 4096 gives 65536 pages; a
  // part page is dropped.
  auto pages = [&](std::string_view key) {
    auto it = fields.find(key);
    return it == fields.end() ? 0 : it->second * 1024 / m.pageSize;
  };
  m.physicalBytes = fields["MemTotal"] * 1024;
  m.freePages = pages("MemFree");
  m.activePages = pages("Active");
  m.inactivePages = pages("Inactive");
  m.wiredPages = pages("Unevictable") + pages("SUnreclaim") + pages("KernelStack") + pages("PageTables");
  // Left empty rather than 0 when the line is missing, so that obtainableBytes falls back to free
  // and inactive pages.
  if (fields.count("MemAvailable")) m.availablePages = pages("MemAvailable");
  return m;
}

std::optional<std::uint64_t> SystemReaders::residentBytes() {
  auto text = readProcFile("self/statm");
  if (!text) return std::nullopt;
  std::istringstream words(*text);
  std::string size, resident;
  // The resident count is the second word, in pages; the first is read only to step over it.
  words >> size >> resident;
  auto pages = parseWholeNumber<std::uint64_t>(resident);
  if (!pages) return std::nullopt;
  return *pages * pageSize();
}

std::optional<CpuTicks> SystemReaders::cpuTicks() {
  auto n = statLine("cpu");
  if (!n || n->size() < 4) return std::nullopt;
  auto at = [&](std::size_t i) { return i < n->size() ? (*n)[i] : 0; };
  // user nice system idle iowait irq softirq ...
  return CpuTicks{at(0), at(2) + at(5) + at(6), at(3) + at(4), at(1)};
}

std::optional<std::int64_t> SystemReaders::bootTime() {
  auto n = statLine("btime");
  if (!n || n->size() != 1) return std::nullopt;
  return static_cast<std::int64_t>(n->front());
}

void SystemReaders::setFixedVolume(std::optional<VolumeStatistics> figures) {
  RootState& s = rootState();
  std::lock_guard lock(s.mutex);
  s.fixedVolume = figures;
}

std::optional<VolumeStatistics> SystemReaders::volumeStatistics(const std::string& path) {
  {
    // The lock ends with this block, before statvfs, which can wait on a slow file system.
    RootState& state = rootState();
    std::lock_guard lock(state.mutex);
    if (state.fixedVolume) return state.fixedVolume;
  }
  struct statvfs s {};
  if (statvfs(path.c_str(), &s) != 0) return std::nullopt;
  // POSIX counts the blocks in f_frsize units; f_bsize stands in only when that is 0.
  std::uint64_t block = s.f_frsize ? s.f_frsize : s.f_bsize;
  // Each count is widened before the multiplication, so a 32-bit block count cannot overflow it.
  return VolumeStatistics{static_cast<std::uint64_t>(s.f_blocks) * block, static_cast<std::uint64_t>(s.f_bfree) * block,
                          static_cast<std::uint64_t>(s.f_bavail) * block};
}

}  // namespace platform
