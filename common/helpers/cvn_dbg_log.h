#pragma once
// An append-only text log, "cvndbg.log" in Documents: one line a call, the time in the form
// "yyyy-MM-dd HH:mm Z" (current locale, default zone), a tab, the message and a line feed. The file
// is opened and closed for every line so that nothing is lost when the process dies; failures to
// write are silent, as befits a debugging aid.

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/date_formatter.h"
#include "platform/foundation/value.h"

class CvnDbgLog {
 public:
  static CvnDbgLog& sharedInstance();

  // Formats the message in the phone's format language and appends it as one line.
  void WriteLogNS(std::string_view format, std::initializer_list<platform::Value> args = {});
  const std::string& getLogFilePath() const { return strLogFile_; }

  CvnDbgLog();
  CvnDbgLog(const CvnDbgLog&) = delete;
  CvnDbgLog& operator=(const CvnDbgLog&) = delete;

 private:
  std::string strLogFile_;
  platform::DateFormatter dateFormatter_;
  // The formatter serves one thread at a time, and lines of two threads must not interleave.
  std::mutex writeLock_;
};
