#include "market/screens/newer/recommend_album_app_list_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/utility_helper.h"
#include "common/helpers/web_image_views.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/data/outside/market_reports.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"

using platform::Rect;

namespace {

std::shared_ptr<platform::ImageView> albumListBorder(const char* name, const Rect& frame) {
  auto border = std::make_shared<platform::ImageView>(frame);
  border->setImage(platform::Image::named(name));
  return border;
}

std::shared_ptr<platform::Label> albumHeaderLabel(const Rect& frame, const platform::Font& font, int lines) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextAlignment(platform::TextAlignment::Left);
  label->setTextColor(platform::Color::whiteColor());
  label->setNumberOfLines(lines);
  label->setFont(font);
  return label;
}

}  // namespace

std::shared_ptr<RecommendAlbumAppListViewController> RecommendAlbumAppListViewController::initWithNaviWrapper(
    const platform::Value& cover) {
  return createObserving<RecommendAlbumAppListViewController>(NaviCoverItemWrapper::initWithDictionary(cover));
}

RecommendAlbumAppListViewController::RecommendAlbumAppListViewController(NaviCoverItemWrapper album)
    : NewMarketAppListViewController(nullptr), album_(std::move(album)) {}

void RecommendAlbumAppListViewController::buildLists() {
  setTitle(album_.strTitle);
  const platform::Size screen = platform::Screen::main().bounds().size;
  const Rect tableFrame(0, 0, screen.width, screen.height - 66);
  configLoadingView();
  requestPage(0, 1);
  addBackButton();
  PagedList& list = layList(0, tableFrame, false);
  // No pull-to-refresh here: the album is asked once.
  list.header->removeFromSuperview();
  addAlbumLoadingArea();
  batteryLoadingView_ = std::make_shared<LoadingView>(Rect(0, 130, 320, 50));
  view()->addSubview(batteryLoadingView_);
  batteryLoadingView_->startAnimation();
  addDecoration();
  std::weak_ptr<RecommendAlbumAppListViewController> weak =
      std::static_pointer_cast<RecommendAlbumAppListViewController>(shared_from_this());
  platform::performAfterDelay(weak_from_this(), "reloadAlbumView:", {}, kWireDelay, [weak] {
    if (auto page = weak.lock()) page->reloadAlbumView(std::nullopt);
  });
  addSwipeBack();
}

// Shades along the table's edges: inside it above its first row and at its top, and in the view
// over its upper and lower edge.
void RecommendAlbumAppListViewController::addDecoration() {
  platform::TableView& table = tableView();
  table.addSubview(albumListBorder("kAppMarketTableViewBorderTop.png", Rect(0, -17, 320, 17)));
  std::shared_ptr<const platform::Image> bottom = platform::Image::named("kAppMarketTableViewBorderBotton.png");
  table.addSubview(albumListBorder("kAppMarketTableViewBorderBotton.png", Rect(platform::Point{}, bottom ? bottom->size() : platform::Size{})));
  const Rect frame = table.frame();
  view()->insertSubviewAbove(albumListBorder("kAppMarketViewBorderBotton.png", Rect(0, frame.minY(), 320, 12)), &table);
  view()->insertSubviewAbove(albumListBorder("kAppMarketViewBorderTop.png", Rect(0, frame.maxY() - 12, 320, 12)), &table);
}

void RecommendAlbumAppListViewController::viewDidAppear(bool animated) {
  NewMarketAppListViewController::viewDidAppear(animated);
  if (reported_) return;
  reported_ = true;
  ReportManager::sharedSingleton().addClickAlbumReportItem(album_.nId, kClickSource);
}

void RecommendAlbumAppListViewController::requestPage(int, int) {
  AppItemDataSource::sharedSingleton().synAlbumAppListByID(album_.nId, infoCollection_);
}

int RecommendAlbumAppListViewController::appCount(int, int) const {
  const platform::Value apps = infoCollection_->albumAppListForId(album_.nId);
  return apps.isArray() ? static_cast<int>(apps.count()) : 0;
}

platform::Value RecommendAlbumAppListViewController::appAt(int, int, int row) const {
  return infoCollection_->albumAppListForId(album_.nId)[row];
}

void RecommendAlbumAppListViewController::onReply(const AppInfoReply& reply) {
  if (reply.type != kAlbumType) return;
  const int status = reply.status;
  if (status == 0) {
    configLoadingView();
    return reloadAll();
  }
  if (loadingView_) loadingView_->removeFromSuperview();
  showFailureToast(status);
}

void RecommendAlbumAppListViewController::reloadAlbumView(const std::optional<platform::Value>& object) {
  showAlbumLayoutTable(0, object.has_value());
  batteryLoadingView_->stopAnimation();
  configLoadingView();
  showTable(0);
  if (object) return;
  std::weak_ptr<platform::TableView> table = pagedList(0).table;
  platform::performAfterDelay(weak_from_this(), "reloadTableView", {}, kReloadDelay, [table] {
    if (auto shown = table.lock()) shown->reloadData();
  });
}

void RecommendAlbumAppListViewController::reloadAll() {
  configTableHeaderView();
  tableView().reloadData();
}

std::string RecommendAlbumAppListViewController::descriptionText() const {
  const platform::Value description = infoCollection_->albumDescriptionForId(album_.nId);
  const std::string* text = description.asText();
  return text ? *text : std::string();
}

double RecommendAlbumAppListViewController::descriptionHeight() const {
  const std::string text = descriptionText();
  if (text.empty()) return 0;
  return platform::measureText(text, platform::Font::boldSystemFont(14), {kDescriptionWidth, kDescriptionMaxHeight}).height;
}

// Built once, from the first answer: the cover, then the caption and under it the description
// (empty when the album has none), folded to the 80-point box.
void RecommendAlbumAppListViewController::configTableHeaderView() {
  if (header_) return;
  const double width = platform::Screen::main().bounds().size.width;
  const double described = descriptionHeight();
  const double height = described + kCoverHeight + 20 + 10;
  header_ = std::make_shared<platform::View>(Rect(0, 0, width, height));
  header_->setBackgroundColor(UtilityHelper::marketBgColor());
  // A plain picture: nothing shows until the cover has come, and a cover that does not come leaves
  // the place empty.
  const platform::Value cover = infoCollection_->albumCoverImageURLForId(album_.nId);
  const std::string* coverUrl = cover.asText();
  coverView_ = std::make_shared<platform::ImageView>(Rect(0, 0, width, kCoverHeight));
  coverView_->setBackgroundColor(platform::Color::clearColor());
  header_->addSubview(coverView_);
  UIImageView_MyWebCache::setImageWithURL(coverView_, coverUrl && !coverUrl->empty() ? std::optional<std::string>(*coverUrl)
                                                                                      : std::nullopt);
  std::shared_ptr<platform::Label> caption = albumHeaderLabel(Rect(10, kCoverHeight, 150, 30), platform::Font::boldSystemFont(16), 1);
  caption->setText("内容提要:");
  header_->addSubview(caption);
  descriptionLabel_ = albumHeaderLabel(Rect(10, 175, kDescriptionWidth, described), platform::Font::boldSystemFont(14),
                                       kDescriptionMaxLines);
  descriptionLabel_->setText(descriptionText());
  header_->addSubview(descriptionLabel_);
  auto separator = std::make_shared<platform::ImageView>(Rect(0, height - 1, width, 1));
  separator->setImage(UIImage_Skin::imageForName("device_info_sep_line.png"));
  header_->addSubview(separator);
  header_->setAlpha(0);
  tableView().setTableHeaderView(header_);
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseOut;
  std::weak_ptr<platform::View> faded = header_;
  platform::View::animate(kHeaderFadeSeconds, 0, options, [faded] {
    if (auto shown = faded.lock()) shown->setAlpha(1);
  });
}
