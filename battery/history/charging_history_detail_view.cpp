#include "battery/history/charging_history_detail_view.h"

#include <algorithm>
#include <string>

#include "appearance/skin/skin_manager.h"
#include "battery/core/charging_history.h"
#include "battery/history/charging_history_detail_list_cell_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

constexpr double kDetailGrowSeconds = 0.2;
constexpr double kDetailSettleSeconds = 0.1;
constexpr double kDetailShrinkSeconds = 0.2;
constexpr double kDetailDotScale = 0.01;

int detailRecordType(const platform::Value& record) {
  const platform::Dictionary* fields = record.asDictionary();
  return fields ? ChargingHistory::GetChargingType(*fields, nullptr, nullptr) : ChargingHistory::kTypeNone;
}

platform::ViewAnimationOptions detailLinearAnimation() {
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::Linear;
  return options;
}

}  // namespace

// The list's data source and delegate: the detail's own, owned by it and gone with it.
class ChargingHistoryDetailView::ListSource : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  explicit ListSource(ChargingHistoryDetailView& detail) : detail_(detail) {}

  int numberOfRowsInSection(platform::TableView&, int) override {
    return static_cast<int>(detail_.allChargingType_.size()) + (detail_.tipListRow_ ? 1 : 0);
  }
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kDetailRowHeight; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override {
    auto cell = std::dynamic_pointer_cast<ChargingHistoryDetailListCellView>(
        table.dequeueReusableCellWithIdentifier(ChargingHistoryDetailListCellView::kReuseIdentifier));
    if (!cell) cell = std::make_shared<ChargingHistoryDetailListCellView>();
    cell->setBackgroundColor(platform::Color::clearColor());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const std::optional<int>& tipRow = detail_.tipListRow_;
    cell->setIsChargestarTipStyle(tipRow && *tipRow == path.row);
    if (tipRow && *tipRow == path.row) {
      detail_.showTipRecord(*cell, path.row);
      return cell;
    }
    const int entryRow = tipRow && path.row > *tipRow ? path.row - 1 : path.row;
    if (entryRow < 0 || entryRow >= static_cast<int>(detail_.allChargingType_.size())) return cell;
    const platform::Array& entry = detail_.allChargingType_[static_cast<std::size_t>(entryRow)];
    cell->setinfo(detailRecordType(entry.front()), static_cast<int>(entry.size()));
    return cell;
  }

 private:
  ChargingHistoryDetailView& detail_;
};

ChargingHistoryDetailView::ChargingHistoryDetailView(const platform::Array& records)
    : View(platform::Screen::main().bounds()), arrayRecords_(records.rbegin(), records.rend()) {
  setBackgroundColor(platform::Color::clearColor());
  getChargingTypeCount(arrayRecords_);

  mainView_ = std::make_shared<platform::View>();
  mainView_->setBackgroundColor(platform::Color::clearColor());
  // The first picture comes from the application's own resources; the one for the row count, laid
  // over it, from the skin.
  std::shared_ptr<platform::Image> background = platform::Image::named("history_detail_bg.png");
  imageviewBg_ = std::make_shared<platform::ImageView>(background ? background->stretchable(20, 10) : nullptr);
  imageviewBg_->setContentMode(platform::ContentMode::ScaleToFill);
  imageviewBg_->setUserInteractionEnabled(true);
  listView_ = std::make_shared<platform::TableView>();
  listView_->setBackgroundColor(platform::Color::clearColor());
  listView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  listSource_ = std::make_shared<ListSource>(*this);
  listView_->setDataSource(listSource_);
  listView_->setDelegate(listSource_);
  imageviewBg_->addSubview(listView_);
  mainView_->addSubview(imageviewBg_);
  reSizeMainViewFrame(static_cast<int>(allChargingType_.size()), false);
  addSubview(mainView_);

  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  observations_.push_back(center.observe(kTabBarJumpNotification, nullptr, [this](const platform::Notification&) {
    onTabBarControllerWillJumpToViewController();
  }));
  observations_.push_back(center.observe(platform::kApplicationWillResignActiveNotification, nullptr,
                                         [this](const platform::Notification&) { applicationWillResignActive(); }));
}

ChargingHistoryDetailView::~ChargingHistoryDetailView() = default;

void ChargingHistoryDetailView::stopObserving() { observations_.clear(); }

void ChargingHistoryDetailView::getChargingTypeCount(const platform::Array& records) {
  platform::Array byType[3];
  for (const platform::Value& record : records) {
    const int type = detailRecordType(record);
    if (type >= ChargingHistory::kTypeFullCycle && type <= ChargingHistory::kTypeOvercharge) {
      byType[type - 1].push_back(record);
    }
  }
  for (platform::Array& sameType : byType) {
    if (!sameType.empty()) allChargingType_.push_back(std::move(sameType));
  }
}

void ChargingHistoryDetailView::reSizeMainViewFrame(int rows, bool animated) {
  listView_->setScrollEnabled(rows > 4);
  // One background picture for each row count.
  if (std::shared_ptr<platform::Image> background =
          UIImage_Skin::imageForName("history_detail_bg" + std::to_string(rows) + ".png")) {
    imageviewBg_->setImage(background);
  }
  const double listHeight = rows > 4 ? 4 * kDetailRowHeight : kDetailRowHeight * rows;
  const double panelHeight = listHeight + 22;
  const platform::Rect screen = platform::Screen::main().bounds();
  auto layOut = [&] {
    tempRect_ = platform::Rect(32, 32, 262, panelHeight);
    listView_->setFrame(platform::Rect(3, 2, 256, listHeight));
    imageviewBg_->setFrame(tempRect_);
    mainView_->setFrame(platform::Rect(screen.origin.x + screen.size.width / 2 - 163,
                                       screen.origin.y + screen.size.height / 2 - (panelHeight + 64) / 2, 326,
                                       panelHeight + 64));
  };
  if (!animated) {
    layOut();
    return;
  }
  platform::View::beginAnimations("reSizeMainViewFrame");
  layOut();
  platform::View::commitAnimations();
}

void ChargingHistoryDetailView::popUpFrom(platform::View& tapped) {
  std::shared_ptr<platform::Window> window = tapped.window();
  if (!window) return;
  window->addSubview(shared_from_this());
  const platform::Rect screen = platform::Screen::main().bounds();
  mainView_->setCenter({screen.origin.x + screen.size.width / 2, screen.origin.y + screen.size.height / 2});
  mainView_->setTransform(platform::AffineTransform::scale(kDetailDotScale, kDetailDotScale));
  std::weak_ptr<platform::View> weak = weak_from_this();
  platform::View::animate(
      kDetailGrowSeconds, 0, detailLinearAnimation(),
      [this] { mainView_->setTransform(platform::AffineTransform::scale(1, 1)); },
      [weak](bool finished) {
        if (std::shared_ptr<platform::View> self = weak.lock()) {
          static_cast<ChargingHistoryDetailView&>(*self).popupAnimation1Finish(finished);
        }
      });
}

void ChargingHistoryDetailView::popupAnimation1Finish(bool) {
  std::weak_ptr<platform::View> weak = weak_from_this();
  platform::View::animate(
      kDetailSettleSeconds, 0, detailLinearAnimation(),
      [this] { mainView_->setTransform(platform::AffineTransform::scale(1, 1)); },
      [weak](bool finished) {
        if (std::shared_ptr<platform::View> self = weak.lock()) {
          static_cast<ChargingHistoryDetailView&>(*self).popupAnimation2Finish(finished);
        }
      });
}

// The pop-up is whole: nothing is left to move.
void ChargingHistoryDetailView::popupAnimation2Finish(bool) {}

platform::Point ChargingHistoryDetailView::preCenterFromBounds(const platform::Rect& bounds) {
  return {bounds.origin.x + bounds.size.width / 2 + 20, bounds.origin.y + bounds.size.height / 2 + 130};
}

platform::Point ChargingHistoryDetailView::lastCenterFromBounds(const platform::Rect& bounds) {
  return {bounds.origin.x + bounds.size.width / 2 + 20, bounds.origin.y + bounds.size.height / 2 + 60};
}

void ChargingHistoryDetailView::onBtnClose() {
  stopObserving();
  closeAnimation1Finish(true);
}

void ChargingHistoryDetailView::closeAnimation1Finish(bool) {
  // The shrink holds the detail until it ends, as its window did: each close, a second one made
  // by a tap while it shrinks too, finishes and tells the delegate.
  std::shared_ptr<platform::View> self = shared_from_this();
  platform::View::animate(
      kDetailShrinkSeconds, 0, detailLinearAnimation(),
      [this] { mainView_->setTransform(platform::AffineTransform::scale(kDetailDotScale, kDetailDotScale)); },
      [self](bool) { static_cast<ChargingHistoryDetailView&>(*self).closeAnimation2Finish(); });
}

void ChargingHistoryDetailView::closeAnimation2Finish() {
  std::shared_ptr<platform::View> keepAlive = shared_from_this();
  setBackgroundColor(platform::Color::clearColor());
  removeFromSuperview();
  if (std::shared_ptr<ChargingHistoryDetailDelegate> delegate = historyDelegate_.lock()) {
    delegate->willCloseChargingHistory();
  }
}

void ChargingHistoryDetailView::onTabBarControllerWillJumpToViewController() {
  if (superview()) onBtnClose();
}

void ChargingHistoryDetailView::applicationWillResignActive() {
  if (superview()) onBtnClose();
}

void ChargingHistoryDetailView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  if (!touches.empty()) {
    const platform::Point where = touches.front()->locationInView(mainView_.get());
    if (!tempRect_.contains(where)) onBtnClose();
  }
  View::touchesEnded(touches, event);
}
