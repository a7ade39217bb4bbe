// The strips and headers the market root's sections show.

#include "market/data/app_info_data_collection.h"
#include "market/screens/free_app_root_view_controller.h"
#include "platform/ui/label.h"

using platform::Rect;

// Makes each strip on the first call only; later calls keep the views already there. Three are
// needed because a view can have just one superview at a time.
void FreeAppRootViewController::configNaviCoverView() {
  if (!vAlbumCoverTop_) vAlbumCoverTop_ = makeAlbumStrip();
  if (!vAlbumCover_) vAlbumCover_ = makeAlbumStrip();
  if (!vAlbumCover2_) vAlbumCover2_ = makeAlbumStrip();
}

// Starts 2 points above its parent's top, so its lower edge lies at 105.
std::shared_ptr<platform::View> FreeAppRootViewController::makeAlbumStrip() {
  return std::make_shared<platform::View>(Rect(0, -2, 320, 107));
}

void FreeAppRootViewController::reloadAlbumStrips() {}

std::shared_ptr<platform::View> FreeAppRootViewController::makeIconRow(const platform::Value&, int) {
  return std::make_shared<platform::View>(Rect(0, 0, 320, kIconRowHeight));
}

std::shared_ptr<platform::View> FreeAppRootViewController::makeCustomIconRow(int) {
  return std::make_shared<platform::View>(Rect(0, 0, 320, kCustomRowHeight));
}

std::shared_ptr<platform::View> FreeAppRootViewController::makeTitledHeader(const std::string& title, int) {
  auto header = std::make_shared<platform::Label>(Rect(0, 0, 320, kTitledHeaderHeight));
  header->setText(title);
  return header;
}

// The 8 has no effect, as makeTitledHeader does not read its second argument; both kinds of header
// come out the same for the same title.
std::shared_ptr<platform::View> FreeAppRootViewController::makeCustomHeader(const std::string& title, int) {
  return makeTitledHeader(title, 8);
}
