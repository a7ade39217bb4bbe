/*
 * Resolves a table place to an app in two bounded steps, first the section, then the row in it,
 * and answers null when either misses. The manager picks out its non-empty sections once, in its
 * constructor; lookups and the app count use that list, so their section numbers agree.
 */
#include "apps/rank/app_rank_view_section.h"

std::shared_ptr<const AppRankViewSection> AppRankViewSection::sectionWithAppRankItems(std::vector<AppRankItemPtr> items,
                                                                                      std::string title) {
  return std::make_shared<const AppRankViewSection>(std::move(items), std::move(title));
}

AppRankItemPtr AppRankViewSection::getAppRankItemAtIndex(size_t index) const {
  return index < appRankItems_.size() ? appRankItems_[index] : nullptr;
}

AppRankViewSectionManager::AppRankViewSectionManager(std::vector<AppRankViewSectionPtr> sections)
    : sections_(std::move(sections)) {
  for (const AppRankViewSectionPtr& section : sections_) {
    // Null pointers are dropped along with empty sections, so later code can dereference an entry
    // unchecked. Given {empty, A, null, B}, A gets index 0 and B index 1.
    if (section && !section->isEmpty()) notEmptySections_.push_back(section);
  }
}

AppRankViewSectionPtr AppRankViewSectionManager::getSectionAtIndex(size_t index) const {
  return index < notEmptySections_.size() ? notEmptySections_[index] : nullptr;
}

AppRankItemPtr AppRankViewSectionManager::getAppRankItemAtSectionIndex(size_t section, size_t row) const {
  AppRankViewSectionPtr found = getSectionAtIndex(section);
  return found ? found->getAppRankItemAtIndex(row) : nullptr;
}

AppRankItemPtr AppRankViewSectionManager::getAppRankItemAtIndexPath(const platform::IndexPath& path) const {
  if (path.section < 0 || path.row < 0) return nullptr;
  return getAppRankItemAtSectionIndex(static_cast<size_t>(path.section), static_cast<size_t>(path.row));
}

size_t AppRankViewSectionManager::getAppCountUsingFilter(const SectionFilter& filter) const {
  if (!filter) return 0;
  size_t count = 0;
  for (size_t index = 0; index < notEmptySections_.size(); ++index) {
    // The filter gets the same index that getSectionAtIndex takes, not the position in sections_.
    if (filter(*notEmptySections_[index], index)) count += notEmptySections_[index]->getCount();
  }
  return count;
}
