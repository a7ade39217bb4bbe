#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "platform/device/system_readers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/number_text.h"

namespace platform {

namespace {

constexpr std::size_t kShortNameBytes = 16;

// The folder names that are process ids, in ascending order.
std::vector<int> processIds(const std::vector<std::string>& names) {
  std::vector<int> pids;
  for (const std::string& name : names) {
    if (auto pid = parseWholeNumber<int>(name); pid && *pid > 0) pids.push_back(*pid);
  }
  std::sort(pids.begin(), pids.end());
  return pids;
}

// Fills pid, name, priority, nice and the start in ticks since boot from a /proc/<pid>/stat line.
// The name sits in parentheses and may hold blanks and parentheses itself, so the fields after it
// are counted from the last ')'.
bool parseStat(const std::string& line, int pid, ProcessInfo& out, std::uint64_t& startTicks) {
  auto open = line.find('(');
  auto close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  if (parseWholeNumber<int>(std::string_view(line).substr(0, open > 0 ? open - 1 : 0)) != pid) return false;
  std::istringstream rest(line.substr(close + 1));
  std::vector<std::string> fields;  // fields[0] is the kernel's field 3, the state letter
  for (std::string word; rest >> word;) fields.push_back(word);
  if (fields.size() < 20) return false;
  auto priority = parseWholeNumber<int>(fields[15]);
  auto nice = parseWholeNumber<int>(fields[16]);
  auto start = parseWholeNumber<std::uint64_t>(fields[19]);
  if (!priority || !nice || !start) return false;
  out.pid = pid;
  out.name = line.substr(open + 1, std::min(close - open - 1, kShortNameBytes));
  out.priority = *priority;
  out.nice = *nice;
  startTicks = *start;
  return true;
}

// The real user id from the "Uid:" line of /proc/<pid>/status.
std::optional<std::uint32_t> realUid(const std::string& status) {
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream words(line.substr(4));
    std::string real;
    words >> real;
    return parseWholeNumber<std::uint32_t>(real);
  }
  return std::nullopt;
}

std::uint64_t residentPages(const std::optional<std::string>& statm) {
  if (!statm) return 0;
  std::istringstream words(*statm);
  std::string size, resident;
  words >> size >> resident;
  return parseWholeNumber<std::uint64_t>(resident).value_or(0);
}

std::optional<ProcessInfo> readProcess(const std::string& root, int pid, std::int64_t bootTime) {
  std::string folder = root + "/" + std::to_string(pid);
  auto stat = files::readText(folder + "/stat", kProcFileMaximumBytes);
  auto status = files::readText(folder + "/status", kProcFileMaximumBytes);
  if (!stat || !status) return std::nullopt;  // gone while the table was read
  ProcessInfo info;
  std::uint64_t startTicks = 0;
  if (!parseStat(*stat, pid, info, startTicks)) return std::nullopt;
  auto uid = realUid(*status);
  if (!uid) return std::nullopt;
  info.uid = *uid;
  long ticks = sysconf(_SC_CLK_TCK);
  double ticksPerSecond = ticks > 0 ? static_cast<double>(ticks) : 100;
  info.startTime = static_cast<double>(bootTime) + static_cast<double>(startTicks) / ticksPerSecond;
  info.residentBytes = residentPages(files::readText(folder + "/statm", kProcFileMaximumBytes)) * SystemReaders::pageSize();
  return info;
}

}  // namespace

bool ProcessInfo::nameIsUtf8() const { return nameAsUtf8() == name; }

std::string ProcessInfo::nameAsUtf8() const {
  std::string text;
  icu::UnicodeString::fromUTF8(name).toUTF8String(text);
  return text;
}

std::optional<std::vector<ProcessInfo>> SystemReaders::processes() {
  if (auto simulated = simulatedProcesses()) return simulated;
  std::string root = procRoot();
  bool isFolder = false;
  auto boot = bootTime();
  if (!files::exists(root, &isFolder) || !isFolder || !boot) return std::nullopt;
  std::vector<ProcessInfo> table;
  for (int pid : processIds(files::list(root))) {
    if (auto info = readProcess(root, pid, *boot)) table.push_back(std::move(*info));
  }
  return table;
}

}  // namespace platform
