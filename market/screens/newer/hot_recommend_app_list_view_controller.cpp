#include "market/screens/newer/hot_recommend_app_list_view_controller.h"

#include "market/data/newer/app_item_data_source.h"
#include "market/screens/widgets/app_free_section_header_view.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

using platform::Rect;

namespace {

std::shared_ptr<platform::ImageView> hotListBorder(const char* name, const Rect& frame) {
  auto border = std::make_shared<platform::ImageView>(frame);
  border->setImage(platform::Image::named(name));
  return border;
}

}  // namespace

std::shared_ptr<HotRecommendAppListViewController> HotRecommendAppListViewController::create() { return createObserving<HotRecommendAppListViewController>(); }

HotRecommendAppListViewController::HotRecommendAppListViewController() : NewMarketAppListViewController(nullptr) {
  setTitle(platform::localizedString("market_hot_recommend"));
}

void HotRecommendAppListViewController::buildLists() {
  const platform::Size screen = platform::Screen::main().bounds().size;
  layList(0, Rect(0, 0, screen.width, screen.height - 66), true);
  configLoadingView();
  requestPage(0, nPage());
  addBackButton();
  addDecoration();
  addSwipeBack();
}

// Shades along the table's edges: inside it above its first row and at its top, and in the view
// over its upper and lower edge.
void HotRecommendAppListViewController::addDecoration() {
  platform::TableView& table = tableView();
  table.addSubview(hotListBorder("kAppMarketTableViewBorderTop.png", Rect(0, -17, 320, 17)));
  std::shared_ptr<const platform::Image> bottom = platform::Image::named("kAppMarketTableViewBorderBotton.png");
  table.addSubview(hotListBorder("kAppMarketTableViewBorderBotton.png", Rect(platform::Point{}, bottom ? bottom->size() : platform::Size{})));
  const Rect frame = table.frame();
  view()->insertSubviewAbove(hotListBorder("kAppMarketViewBorderBotton.png", Rect(0, frame.minY(), 320, 12)), &table);
  view()->insertSubviewAbove(hotListBorder("kAppMarketViewBorderTop.png", Rect(0, frame.maxY() - 12, 320, 12)), &table);
}

void HotRecommendAppListViewController::requestPage(int, int page) {
  if (page <= kRecommendPages) {
    AppItemDataSource::sharedSingleton().synListHotRecommentItemsInPage(page, infoCollection_);
  } else {
    AppItemDataSource::sharedSingleton().synDownloadRankInPage(page - kRecommendPages, infoCollection_);
  }
}

platform::Value HotRecommendAppListViewController::pageAt(int section) const {
  return infoCollection_->allHotRecommendListDics()[section];
}

int HotRecommendAppListViewController::sectionCount(int) const {
  const platform::Value pages = infoCollection_->allHotRecommendListDics();
  return pages.isArray() ? static_cast<int>(pages.count()) : 0;
}

int HotRecommendAppListViewController::appCount(int, int section) const {
  const platform::Value apps = pageAt(section)["data"];
  return apps.isArray() ? static_cast<int>(apps.count()) : 0;
}

platform::Value HotRecommendAppListViewController::appAt(int, int section, int row) const {
  return pageAt(section)["data"][row];
}

// A rank page past the tenth is never answered: the row would spin for good.
bool HotRecommendAppListViewController::canLoadMore(int) const {
  return !infoCollection_->isRankListFull(0) && nPage() <= kRecommendPages + kRankPages;
}

void HotRecommendAppListViewController::setUseP() { view()->setUserInteractionEnabled(true); }

void HotRecommendAppListViewController::configWifiFail(bool failed) {
  if (!wifiFailView_) {
    wifiFailView_ = std::make_shared<WifiFailView>(platform::Screen::main().bounds());
    wifiFailView_->setDelegate(this);
    view()->addSubview(wifiFailView_);
  }
  const bool hasPages = sectionCount(0) > 0;
  tableView().setHidden(!hasPages);
  if (hasPages) {
    wifiFailView_->hide();
  } else if (failed) {
    wifiFailView_->loadFailed();
  } else {
    wifiFailView_->loading();
  }
}

void HotRecommendAppListViewController::WifiFailViewClicked(WifiFailView&) {
  configWifiFail(false);
  requestPage(0, 1);
}

// The header's strip picture is laid once across the section's height: as a pattern it would
// repeat its accent mark inside the strip.
std::shared_ptr<platform::View> HotRecommendAppListViewController::viewForHeaderInSection(platform::TableView& table,
                                                                                         int section) {
  const platform::Value page = pageAt(section);
  const std::string* date = page["date"].asText();
  auto header = AppFreeSectionHeaderView::initWithTitleAppCount(date ? *date : std::string(),
                                                                static_cast<int>(page["count"].integerValue()));
  header->setFrame(Rect(0, 0, table.bounds().width(), kSectionHeaderHeight));
  header->setBackgroundColor(platform::Color::clearColor());
  std::shared_ptr<const platform::Image> strip = platform::Image::named("title_bg_320.png");
  auto background = std::make_shared<platform::ImageView>(header->bounds());
  if (strip) background->setImage(strip->resizable(platform::EdgeInsets{2, 3, 2, 1}));
  header->insertSubview(background, 0);
  return header;
}

void HotRecommendAppListViewController::onReply(const AppInfoReply& reply) {
  if (reply.type == kRankType) {
    takeListReply(0, reply, kRecommendPages + 1);
  } else if (reply.type == kRecommendType) {
    if (loadingView_) loadingView_->stopAnimation();
    takeListReply(0, reply);
  }
}
