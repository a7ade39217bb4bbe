/*
 * Makes the log on first use and appends each message as one complete line. The static lock covers
 * making and resetting the instance; writers share a separate lock inside it.
 */
#include "common/helpers/cvn_dbg_log.h"

#include <cstdio>
#include <memory>

#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/sandbox.h"

namespace {

constexpr const char* kLogFileName = "cvndbg.log";
const platform::KeptPlace debugLogKept([] { return platform::Sandbox::current().documentsPath() + "/" + kLogFileName; });
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm Z";

}  // namespace

CvnDbgLog& CvnDbgLog::sharedInstance() {
  // The reset destroys the instance under this same lock, so a reference obtained earlier must not
  // be used after a reset.
  static std::mutex lock;
  static std::unique_ptr<CvnDbgLog> instance;
  std::lock_guard guard(lock);
  if (!instance) {
    instance = std::make_unique<CvnDbgLog>();
    // The log's path belongs to the home it was made in; a test's next home needs a new log.
    platform::registerReset("CvnDbgLog", [] {
      std::lock_guard resetGuard(lock);
      instance.reset();
    });
  }
  return *instance;
}

CvnDbgLog::CvnDbgLog()
    : strLogFile_(platform::Sandbox::current().documentsPath() + "/" + kLogFileName), dateFormatter_(kTimeFormat) {}

void CvnDbgLog::WriteLogNS(std::string_view format, std::initializer_list<platform::Value> args) {
  // Formatting the message needs no shared state of the log, so it is done before the lock is
  // taken.
  std::string message = platform::format(format, args);
  std::lock_guard guard(writeLock_);
  std::FILE* file = std::fopen(strLogFile_.c_str(), "a");
  if (!file) return;
  // The line is put together first and handed over in a single write.
  std::string line = dateFormatter_.stringFromDate(platform::Date::fromSince1970(platform::nowSince1970()));
  line += '\t';
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file);
  std::fflush(file);
  std::fclose(file);
}
