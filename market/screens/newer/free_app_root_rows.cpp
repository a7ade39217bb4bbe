// The strips and headers the market root's sections show, and what their taps hand over.

#include "market/data/newer/app_info_data_collection.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "market/screens/newer/free_root_album_view.h"
#include "market/screens/widgets/app_free_section_header_view.h"
#include "market/screens/widgets/app_icon_scroll_view.h"
#include "platform/graphics/color.h"

using platform::Rect;

namespace {

// The root type whose covers an album strip shows.
int freeRootStripType(const FreeAppRootViewController& root, const FreeRootAlbumView& strip) {
  if (&strip == root.albumStrip(0)) return 0;
  if (&strip == root.albumStrip(6)) return 6;
  return 7;
}

}  // namespace

void FreeAppRootViewController::configNaviCoverView() {
  auto self = std::static_pointer_cast<FreeAppRootViewController>(shared_from_this());
  for (std::shared_ptr<FreeRootAlbumView>* strip : {&vAlbumCoverTop_, &vAlbumCover_, &vAlbumCover2_}) {
    if (*strip) continue;
    *strip = FreeRootAlbumView::create(Rect(0, -2, 320, 107));
    (*strip)->setDelegate(self);
    (*strip)->setDataSource(self);
    (*strip)->setBackgroundColor(platform::Color::clearColor());
  }
}

const FreeRootAlbumView* FreeAppRootViewController::albumStrip(int type) const {
  if (type == 0) return vAlbumCoverTop_.get();
  if (type == 6) return vAlbumCover_.get();
  return type == 7 ? vAlbumCover2_.get() : nullptr;
}

void FreeAppRootViewController::reloadAlbumStrips() {
  for (const std::shared_ptr<FreeRootAlbumView>& strip : {vAlbumCoverTop_, vAlbumCover_, vAlbumCover2_}) {
    if (strip) strip->reloadAlbumView();
  }
}

int FreeAppRootViewController::albumViewCounts(FreeRootAlbumView& strip) {
  return static_cast<int>(infoCollection_->appRootListItemsForType(freeRootStripType(*this, strip)).count());
}

std::string FreeAppRootViewController::albumViewUrlAtIndex(FreeRootAlbumView& strip, int index) {
  return infoCollection_->appDicInType(freeRootStripType(*this, strip), index)["c"].stringValue();
}

std::string FreeAppRootViewController::albumViewTitleAtIndex(FreeRootAlbumView& strip, int index) {
  return infoCollection_->appDicInType(freeRootStripType(*this, strip), index)["ti"].stringValue();
}

std::shared_ptr<platform::View> FreeAppRootViewController::makeIconRow(const platform::Value& items, int type) {
  std::shared_ptr<AppIconScrollView> row = AppIconScrollView::initWithDicsArray(items, type, infoCollection_);
  row->setDelegate1(std::static_pointer_cast<FreeAppRootViewController>(shared_from_this()));
  row->setInfoCollection(infoCollection_);
  return row;
}

std::shared_ptr<platform::View> FreeAppRootViewController::makeCustomIconRow(int listNumber) {
  std::shared_ptr<AppIconScrollView> row =
      AppIconScrollView::initCustomWithDicsArray(infoCollection_->customRootListForIndex(listNumber), listNumber, infoCollection_);
  row->setDelegate1(std::static_pointer_cast<FreeAppRootViewController>(shared_from_this()));
  row->setInfoCollection(infoCollection_);
  return row;
}

std::shared_ptr<platform::View> FreeAppRootViewController::makeTitledHeader(const std::string& title, int type) {
  std::shared_ptr<AppFreeSectionHeaderView> header = AppFreeSectionHeaderView::initWithTitle(title, type);
  header->setDelegate1(std::static_pointer_cast<FreeAppRootViewController>(shared_from_this()));
  return header;
}

std::shared_ptr<platform::View> FreeAppRootViewController::makeCustomHeader(const std::string& title, int number) {
  std::shared_ptr<AppFreeSectionHeaderView> header = AppFreeSectionHeaderView::initWithCustomTitle(title, number);
  header->setDelegate1(std::static_pointer_cast<FreeAppRootViewController>(shared_from_this()));
  return header;
}

// A tile opens the app's detail page, with the download report's position of its list.
void FreeAppRootViewController::onAppItemSelectedInList(int type, int index) {
  market_seam::openAppDetail({.record = infoCollection_->appDicInType(type, index), .parentType = 5, .share = false,
                              .reportPos = type == 2 ? "1001" : "1002"});
}

void FreeAppRootViewController::onAppItemSelectedInCustomListNum(int num, int index) {
  market_seam::openAppDetail({.record = infoCollection_->appDicInCustomNum(num, index), .parentType = 5, .share = false,
                              .reportPos = "1007_" + infoCollection_->idForCustomAppList(num).stringValue()});
}
