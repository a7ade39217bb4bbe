#pragma once
// The power-drain rank's data: one app (its record and, when it runs, its process entry), a titled
// section of apps, and the sections the rank table shows. All three are immutable snapshots; the
// rank screen replaces its manager as a whole on every refresh. Any thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/ui/index_path.h"

// One app of the rank: `info` is its server record (for a running system app, its entry of the
// system-app list with "sys" "1"); `runningInfo` its process entry, null when it does not run.
class AppRankItem {
 public:
  AppRankItem(platform::Value info, platform::Value runningInfo)
      : info_(std::move(info)), runningInfo_(std::move(runningInfo)) {}

  const platform::Value& info() const { return info_; }
  const platform::Value& runningInfo() const { return runningInfo_; }

 private:
  const platform::Value info_;
  const platform::Value runningInfo_;
};

using AppRankItemPtr = std::shared_ptr<const AppRankItem>;

class AppRankViewSection {
 public:
  AppRankViewSection(std::vector<AppRankItemPtr> items, std::string title)
      : appRankItems_(std::move(items)), title_(std::move(title)) {}
  static std::shared_ptr<const AppRankViewSection> sectionWithAppRankItems(std::vector<AppRankItemPtr> items,
                                                                           std::string title);

  size_t getCount() const { return appRankItems_.size(); }
  bool isEmpty() const { return getCount() == 0; }
  // Null out of range.
  AppRankItemPtr getAppRankItemAtIndex(size_t index) const;
  const std::vector<AppRankItemPtr>& appRankItems() const { return appRankItems_; }
  const std::string& title() const { return title_; }

 private:
  const std::vector<AppRankItemPtr> appRankItems_;
  const std::string title_;
};

using AppRankViewSectionPtr = std::shared_ptr<const AppRankViewSection>;

// Every index counts only the non-empty sections, so a kind without apps has no header either.
class AppRankViewSectionManager {
 public:
  using SectionFilter = std::function<bool(const AppRankViewSection& section, size_t index)>;

  explicit AppRankViewSectionManager(std::vector<AppRankViewSectionPtr> sections);

  const std::vector<AppRankViewSectionPtr>& sections() const { return sections_; }
  const std::vector<AppRankViewSectionPtr>& notEmptySections() const { return notEmptySections_; }

  size_t getSectionCount() const { return notEmptySections_.size(); }
  bool isEmpty() const { return getSectionCount() == 0; }
  AppRankViewSectionPtr getSectionAtIndex(size_t index) const;
  AppRankItemPtr getAppRankItemAtSectionIndex(size_t section, size_t row) const;
  // The same from a table's place; null for a negative section or row too.
  AppRankItemPtr getAppRankItemAtIndexPath(const platform::IndexPath& path) const;
  // Apps of the non-empty sections the filter accepts; 0 without a filter.
  size_t getAppCountUsingFilter(const SectionFilter& filter) const;

 private:
  const std::vector<AppRankViewSectionPtr> sections_;
  std::vector<AppRankViewSectionPtr> notEmptySections_;
};
