// The newer market root's sections: one row per root row of the index, its height and header by
// the row's type, and the banner carousel's pages.

#include <algorithm>

#include "appearance/skin/skin_manager.h"
#include "appearance/wallpapers/wallpaper_thumb_scroll_view.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "market/screens/widgets/market_image_view.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view_cell.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kFreeRootCoverHeight = 81;

bool freeRootIsAlbumType(int type) { return type == 0 || type == 6 || type == 7; }

}  // namespace

int FreeAppRootViewController::numberOfSectionsInTableView(platform::TableView&) { return infoCollection_->countOfRootRows(); }

int FreeAppRootViewController::customListNumberForSection(int section) const {
  return infoCollection_->countOfCustomLists() + section - infoCollection_->countOfRootRows();
}

double FreeAppRootViewController::rowHeightForType(int type) const {
  if (freeRootIsAlbumType(type)) return common::isIos7() ? 84 : kFreeRootCoverHeight;
  if (type == 3) return kWallpaperRowHeight;
  if (type == 8) return kCustomRowHeight;
  return kIconRowHeight;
}

double FreeAppRootViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
  const int type = infoCollection_->appRootTypeForIndex(path.section);
  // The empty custom group (no list behind it) takes no room.
  if (type == 8 && customListNumberForSection(path.section) < 0) return 0;
  return rowHeightForType(type);
}

double FreeAppRootViewController::heightForHeaderInSection(platform::TableView& table, int section) {
  if (viewForHeaderInSection(table, section)) return kTitledHeaderHeight;
  return common::isIos7Later() ? 4 : 0;
}

std::shared_ptr<platform::View> FreeAppRootViewController::viewForHeaderInSection(platform::TableView&, int section) {
  const int type = infoCollection_->appRootTypeForIndex(section);
  if (type == 6 || type == 7 || (type == 0 && section == 0)) return nullptr;
  if (type == 8) {
    const int number = customListNumberForSection(section);
    if (number < 0) return nullptr;
    return makeCustomHeader(infoCollection_->appRootTitleForIndex(section).stringValue(), number + 1);
  }
  if (type == 3) return makeTitledHeader(platform::localizedString("wp_section_header_title"), 3);
  return makeTitledHeader(infoCollection_->appRootTitleForIndex(section).stringValue(), type);
}

std::shared_ptr<platform::TableViewCell> FreeAppRootViewController::cellForRowAtIndexPath(platform::TableView&,
                                                                                        const platform::IndexPath& path) {
  auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, "");
  // No grouped plate: the strips lie on the market's own background, across the whole width.
  auto background = std::make_shared<platform::View>();
  background->setBackgroundColor(UtilityHelper::marketBgColor());
  cell->setBackgroundView(background);
  cell->setBackgroundColor(UtilityHelper::marketBgColor());
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  if (common::isIos7()) cell->setClipsToBounds(false);
  const auto section = static_cast<std::size_t>(path.section);
  if (section >= aryScrollViews_.size() || !aryScrollViews_[section]) return cell;
  // The strip lies in the cell itself at its own frame, clear of the content view's grouped inset.
  cell->addSubview(aryScrollViews_[section]);
  const int type = infoCollection_->appRootTypeForIndex(path.section);
  if (!freeRootIsAlbumType(type) && !(type == 8 && customListNumberForSection(path.section) < 0)) {
    auto separator = std::make_shared<platform::ImageView>(Rect(0, rowHeightForType(type) - 1, 320, 1));
    separator->setImage(UIImage_Skin::imageForName("device_info_sep_line.png"));
    cell->addSubview(separator);
  }
  return cell;
}

void FreeAppRootViewController::configViewsArray() {
  aryScrollViews_.clear();
  const int sections = infoCollection_->countOfRootRows();
  for (int section = 0; section < sections; ++section) {
    aryScrollViews_.push_back(rowViewForSection(section, infoCollection_->appRootTypeForIndex(section)));
  }
}

std::shared_ptr<platform::View> FreeAppRootViewController::rowViewForSection(int section, int type) {
  switch (type) {
    case 0:
      return vAlbumCoverTop_;
    case 6:
      return vAlbumCover_;
    case 7:
      return vAlbumCover2_;
    case 3:
      if (!wallpaper_) {
        wallpaper_ = WallpaperThumbScrollView::create(Rect(0, 10.5, 320, 166), {});
        wallpaper_->setThumbDelegate(std::static_pointer_cast<FreeAppRootViewController>(shared_from_this()));
      }
      wallpaper_->refreshData();
      return wallpaper_;
    case 8: {
      // The empty custom group has no list to ask for: its row stays empty.
      const int number = customListNumberForSection(section);
      return number < 0 ? std::make_shared<platform::View>(Rect(0, 0, 320, 0)) : makeCustomIconRow(number);
    }
    default:
      return makeIconRow(infoCollection_->appRootListItemsForIndex(section), type);
  }
}

void FreeAppRootViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
  if (searchViewManager_) searchViewManager_->searchBar().textField().resignFirstResponder();
  if (vRefreshHeader_) vRefreshHeader_->pleoRefreshScrollViewDidScroll(scroll);
}

void FreeAppRootViewController::scrollViewDidEndDragging(platform::ScrollView& scroll, bool) {
  if (vRefreshHeader_) vRefreshHeader_->pleoRefreshScrollViewDidEndDragging(scroll);
}

// --- The banner carousel's pages ------------------------------------------------------------------------

int FreeAppRootViewController::numberOfPages() { return static_cast<int>(infoCollection_->appRootListItemsForType(0).count()); }

std::shared_ptr<platform::View> FreeAppRootViewController::pageAtIndex(int index) {
  const int page = index < numberOfPages() ? index : 0;
  const std::shared_ptr<platform::View> cover = coverPage(page);
  auto container = std::make_shared<platform::View>(cover ? cover->frame() : Rect(0, 0, 320, kFreeRootCoverHeight));
  if (cover) {
    cover->removeFromSuperview();
    cover->setFrame(container->bounds());
    container->addSubview(cover);
  }
  std::shared_ptr<platform::Image> shadow = UIImage_Skin::imageForName("mask_shadow.png");
  const double shadowHeight = shadow ? shadow->size().height : 0;
  auto mask = std::make_shared<platform::ImageView>(Rect(0, kFreeRootCoverHeight - shadowHeight, 320, shadowHeight));
  mask->setImage(shadow);
  container->addSubview(mask);
  return container;
}

// A cover list of thousands of entries made one picture view, and one download, a cover at once:
// gigabytes for a list the carousel shows three pages of at a time.
std::shared_ptr<platform::View> FreeAppRootViewController::coverPage(int page) {
  if (page < 0 || static_cast<std::size_t>(page) >= aryAlbumCovers1_.size()) return nullptr;
  const auto built = std::ranges::find(coverPagesBuilt_, page, &std::pair<int, std::shared_ptr<platform::View>>::first);
  std::shared_ptr<platform::View> cover;
  if (built != coverPagesBuilt_.end()) {
    cover = built->second;
    coverPagesBuilt_.erase(built);
  } else {
    auto picture = std::make_shared<MarketImageView>(Rect(0, 0, 320, kFreeRootCoverHeight));
    picture->setMarketImageWithURL(aryAlbumCovers1_[static_cast<std::size_t>(page)],
                                   UIImage_Skin::imageForName("placeholderImage"));
    picture->setUserInteractionEnabled(true);
    cover = picture;
  }
  coverPagesBuilt_.emplace_back(page, cover);
  if (coverPagesBuilt_.size() > kCoverPagesKept) coverPagesBuilt_.pop_front();
  return cover;
}

void FreeAppRootViewController::refreshNaviCoverViewArray() {
  const platform::Value items = infoCollection_->appRootListItemsForType(0);
  if (items.count() == 0) return;
  aryAlbumCovers1_.clear();
  coverPagesBuilt_.clear();
  for (const platform::Value& item : items.arrayItems()) {
    if (item.isDictionary()) aryAlbumCovers1_.push_back(item["c"].stringValue());
  }
}
