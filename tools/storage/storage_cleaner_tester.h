#pragma once
// A console check of the storage filler: it logs the volume's total and free space, runs one fill
// and, when the fill reports, logs the free space again and how long the fill took. Each line goes
// to the log under "tools". Nothing in the application starts it; a developer or a test does.
// Made with std::make_shared; main thread.

#include <memory>

#include "tools/storage/storage_cleaner.h"

class StorageCleanerTester final : public StorageCleanerDelegate,
                                   public std::enable_shared_from_this<StorageCleanerTester> {
 public:
  StorageCleanerTester() : cleaner_(std::make_shared<StorageCleaner>()) {}

  // Tests fill from a source of their own (see StorageCleaner::setFillSource).
  void setFillSource(std::shared_ptr<StorageFillSource> source) { cleaner_->setFillSource(std::move(source)); }
  void kickOffTests();
  void cleaningFinished(const StorageFillResult& result) override;

  static double getTimeNow();
  static void logFreeSpaceNow();
  double timeBeforeCleaning() const { return timeBeforeCleaning_; }

 private:
  std::shared_ptr<StorageCleaner> cleaner_;
  double timeBeforeCleaning_ = 0;
};
