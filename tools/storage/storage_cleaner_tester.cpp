#include "tools/storage/storage_cleaner_tester.h"

#include <cstdio>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "tools/storage/storage_helper.h"

namespace {

void logTesterLine(const char* format, double value) {
  char line[96];
  std::snprintf(line, sizeof line, format, value);
  platform::log("tools", line);
}

}  // namespace

double StorageCleanerTester::getTimeNow() { return platform::nowSince1970(); }

void StorageCleanerTester::logFreeSpaceNow() {
  logTesterLine("!! free space in MB: %.2f", StorageHelper::convertBytesToMB(StorageHelper::getFreeSpace()));
}

void StorageCleanerTester::kickOffTests() {
  platform::log("tools", "*** kickOffTests ***");
  logTesterLine("!! total space in MB: %.2f", StorageHelper::convertBytesToMB(StorageHelper::getTotalSpace()));
  logFreeSpaceNow();
  timeBeforeCleaning_ = getTimeNow();
  logTesterLine("!! timeBeforeCleaning: %f", timeBeforeCleaning_);
  cleaner_->setDelegate(weak_from_this());
  cleaner_->kickOffCleaning();
}

void StorageCleanerTester::cleaningFinished(const StorageFillResult&) {
  platform::log("tools", "*** cleaning finished ***");
  logFreeSpaceNow();
  logTesterLine("!! duration: %f", getTimeNow() - timeBeforeCleaning_);
}
