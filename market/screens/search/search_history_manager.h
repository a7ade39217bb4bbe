#pragma once
// The market's search history: keywords newest first, no duplicates, at most 100, kept in
// Documents/"SearchHistory.plist" (a property-list array of strings), written atomically after each
// change, and once more when the history goes (a write that failed is tried again then). A file
// that cannot be read is moved aside rather than written over. Main thread; one shared instance,
// dropped by the test reset.

#include <string>
#include <vector>

class kAppMarketSearchHistroryManager {
 public:
  static constexpr std::size_t kMaximumEntries = 100;
  static constexpr const char* kFileName = "SearchHistory.plist";

  static kAppMarketSearchHistroryManager& defaultManager();
  kAppMarketSearchHistroryManager();
  ~kAppMarketSearchHistroryManager();

  void addKeyword(const std::string& keyword);
  void deleteHistoryItemAtIndex(long index);
  void clearHistory();
  // The whole list for an empty keyword, else the entries containing it (case-sensitive).
  std::vector<std::string> historyForKeyword(const std::string& keyword) const;
  // Writes the list now; false when the file could not be written (the list stays).
  bool sync();
  const std::vector<std::string>& searchHistoryArray() const { return searchHistoryArray_; }
  static std::string filePath();

 private:
  void load();
  // Where the history was read from, written to until the history goes.
  std::string path_ = filePath();
  std::vector<std::string> searchHistoryArray_;
};
