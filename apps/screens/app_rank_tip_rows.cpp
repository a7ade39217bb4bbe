// The rank page's tip row: it opens under a tapped app, explains the app's drain level, and closes
// on a second tap, a tap on either mask, a jump to the charging tab or leaving the page. The masks
// sit in the key window, nearly clear, above and below the app and its tip.

#include "apps/screens/app_rank_view_controller.h"
#include "common/foundation/object_extensions.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/control.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace {

constexpr double kRankMaskOpenAlpha = 0.03;
constexpr double kRankMaskPlacedAlpha = 0.01;
constexpr double kRankTipOpenSeconds = 0.2;
constexpr double kRankTipFadeSeconds = 0.4;
constexpr double kRankTipDeleteGuard = 0.6;
constexpr double kRankTipReachBelow = 173;  // the row, its tip and some air
constexpr double kRankTabBarHeight = 48;
// Index = level.
constexpr const char* kRankLevelColors[] = {"#ffffff", "#a1e301", "#d3ec0a", "#f6b510", "#f87415", "#f82719"};

double rankScreenHeight() { return platform::Screen::main().bounds().size.height; }

std::string rankLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A system app brings its own tip in each language.
std::string systemAppTip(const platform::Value& record) {
  if (LanguageCheck::isJanpanese()) return record["tipja"].stringValue();
  const std::string first = rankLower(platform::Languages::preferred().front());
  if (first == "zh-hans") return record["tipCn"].stringValue();
  if (first == "zh-hant") return record["tiptw"].stringValue();
  return record["tipen"].stringValue();
}

platform::Color tipTitleColor(int level) {
  if (level <= 2) return platform::Color::fromRGB255(129, 204, 61);
  if (level == 3) return platform::Color::fromRGB255(244, 146, 68);
  return platform::Color::fromRGB255(249, 83, 83);
}

void placeRankMask(platform::View& mask, double y) { mask.setFrame(platform::Rect(0, y, 320, rankScreenHeight())); }

}  // namespace

std::pair<std::string, std::string> AppRankViewController::tipFor(const platform::Value& record) {
  int level = static_cast<int>(record["l"].integerValue());
  std::string suffix = record["l"].stringValue();
  if (level > 5) {
    level = 5;
    suffix = "5";
  } else if (level < 1) {
    level = 2;
    suffix = "2";
  }
  std::string description = platform::localizedString("tip_des_level" + suffix);
  if (NSObject_CvnExtension::toBool(record["sys"])) description = systemAppTip(record);
  const std::string title = platform::format(platform::localizedString("tip_title_level"), {kRankLevelColors[level], level});
  return {title, description};
}

std::shared_ptr<platform::TableViewCell> AppRankViewController::tipCell(platform::TableView& table, const AppRankItem& above) {
  auto cell = std::dynamic_pointer_cast<NotifyMessageCell>(table.dequeueReusableCellWithIdentifier(NotifyMessageCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<NotifyMessageCell>();
  std::tie(strTitle_, strDes_) = tipFor(above.info());
  cell->setTitle("");
  cell->setDes("");
  cell->setTitleColor(tipTitleColor(std::clamp(static_cast<int>(above.info()["l"].integerValue()), 1, 5)));
  platform::performAfterDelay(weakSelf(), "DispalayTipForNotifyMessageCell", {}, 0.1, [this] {
    if (!insertCellIndexPath_ || !tableview_) return;
    if (auto tip = std::dynamic_pointer_cast<NotifyMessageCell>(tableview_->cellForRowAtIndexPath(*insertCellIndexPath_))) {
      tip->setTitle(strTitle_);
      tip->setDes(strDes_);
    }
  });
  return cell;
}

double AppRankViewController::rowTop(int section, int row) const {
  const size_t before = sectionManager_ ? sectionManager_->getAppCountUsingFilter(
                                              [section](const AppRankViewSection&, size_t index) {
                                                return static_cast<int>(index) < section;
                                              })
                                        : 0;
  return static_cast<double>(before + row) * kRowHeight + section * kHeaderHeight;
}

void AppRankViewController::buildMasks() {
  auto self = weakSelf();
  for (std::shared_ptr<platform::Control>* mask : {&maskViewTop_, &maskViewBottom_}) {
    if (*mask) continue;
    *mask = std::make_shared<platform::Control>(platform::Rect(0, 0, 320, rankScreenHeight()));
    (*mask)->setBackgroundColor(platform::Color::clearColor());
    (*mask)->addTarget(mask->get(), "OnClickMaskView:", [self](platform::Control&) {
      if (auto page = self.lock()) page->OnClickMaskView();
    }, platform::ControlEvent::kTouchUpInside);
    (*mask)->setAlpha(0);
    if (auto window = platform::Window::keyWindow()) window->addSubview(*mask);
  }
}

void AppRankViewController::stateSwitcherCell(platform::TableViewCell& cell) {
  if (isDoAnimationIng_ || !tableview_) return;
  // Only a tip that is open closes: its removal is what ends the animation. A jump to the charging
  // tab closes the tip without clearing the press, and taken for an open tip that press would start
  // an animation nothing ends, refusing every row and the back button for good.
  if (tipOpen()) {
    isDoAnimationIng_ = true;
    isButtonPressed_ = false;
    _deleteWebViewCell();
    return;
  }
  if (std::optional<platform::IndexPath> path = tableview_->indexPathForCell(cell)) openTip(*path);
}

void AppRankViewController::openTip(const platform::IndexPath& path) {
  isDoAnimationIng_ = true;
  isButtonPressed_ = true;
  platform::TableView& table = *tableview_;
  const double top = rowTop(path.section, path.row);
  const std::vector<platform::IndexPath> visible = table.indexPathsForVisibleRows();
  if (top < table.contentOffset().y && !visible.empty() && visible.front() == path) {
    table.setContentOffset({0, top}, true);
  }
  insertCellIndexPath_ = platform::IndexPath::forRow(path.row + 1, path.section);
  nSelectRow_ = path.row + 1;
  nSelectSection_ = path.section;
  table.insertRowsAtIndexPaths({*insertCellIndexPath_}, platform::TableViewRowAnimation::None);
  const platform::Rect row = table.convertRectToView(table.rectForRowAtIndexPath(path), nullptr);
  placeRankMask(*maskViewTop_, row.origin.y - rankScreenHeight());
  placeRankMask(*maskViewBottom_, row.origin.y + row.size.height);
  maskViewTop_->setAlpha(kRankMaskPlacedAlpha);
  maskViewBottom_->setAlpha(kRankMaskPlacedAlpha);
  if (auto window = platform::Window::keyWindow()) window->addSubview(maskViewBottom_);
  double shift = 0;
  const double limit = top + kRankTipReachBelow;
  const double visibleBottom = table.contentOffset().y + table.bounds().size.height;
  if (limit > visibleBottom) {
    shift = limit - table.bounds().size.height + 1 - table.contentOffset().y;
    table.setContentOffset({0, limit - table.bounds().size.height + 1}, false);
  }
  // Below the tip, counted from the row's edge before any scroll (at most the tab bar's top): after a
  // scroll the mask starts lower than the tip's edge, and a tap on the strip of the next row it leaves
  // open closes the tip as the mask would; it never covers the tip.
  const double rowBottom = std::min(row.origin.y + row.size.height, rankScreenHeight() - kRankTabBarHeight);
  platform::View::animate(kRankTipOpenSeconds, [this, row, shift, rowBottom] {
    maskViewTop_->setAlpha(kRankMaskOpenAlpha);
    maskViewBottom_->setAlpha(kRankMaskOpenAlpha);
    placeRankMask(*maskViewTop_, row.origin.y - rankScreenHeight() - shift);
    placeRankMask(*maskViewBottom_, rowBottom + kRowHeight);
  });
  table.setScrollEnabled(false);
  platform::performAfterDelay(weakSelf(), "resetIsDoAnimationIng", {}, kTipAnimationSeconds, [this] { isDoAnimationIng_ = false; });
}

void AppRankViewController::_deleteWebViewCell() {
  if (isDeletingCell_) return;
  isDeletingCell_ = true;
  platform::performAfterDelay(weakSelf(), "resetDeletingStatus", {}, kRankTipDeleteGuard, [this] { isDeletingCell_ = false; });
  if (!tipOpen() || !insertCellIndexPath_ || !tableview_) return;
  std::shared_ptr<platform::TableViewCell> tip = tableview_->cellForRowAtIndexPath(*insertCellIndexPath_);
  if (tip) platform::View::animate(kRankTipFadeSeconds, [tip] { tip->setAlpha(0); });
  isDeleteCell_ = true;
  platform::performAfterDelay(weakSelf(), "doDeleteWebViewCell", {}, kTipAnimationSeconds, [this] { doDeleteWebViewCell(); });
}

void AppRankViewController::doDeleteWebViewCell() {
  if (!tipOpen() || !insertCellIndexPath_ || !tableview_) return;
  platform::TableView& table = *tableview_;
  const platform::IndexPath tip = *insertCellIndexPath_;
  const platform::IndexPath above = platform::IndexPath::forRow(tip.row - 1, tip.section);
  nSelectSection_ = nSelectRow_ = -1;
  table.deleteRowsAtIndexPaths({tip}, platform::TableViewRowAnimation::Middle);
  if (auto cell = std::dynamic_pointer_cast<ChargeRankCell>(table.cellForRowAtIndexPath(above))) cell->HideUpFlag();
  const platform::Rect row = table.convertRectToView(table.rectForRowAtIndexPath(above), nullptr);
  platform::View::animate(0.1, [this, row] {
    placeRankMask(*maskViewTop_, row.origin.y - rankScreenHeight());
    placeRankMask(*maskViewBottom_, row.origin.y + row.size.height);
    maskViewTop_->setAlpha(0);
    maskViewBottom_->setAlpha(0);
  });
  table.setScrollEnabled(true);
  isDeleteCell_ = false;
  platform::performAfterDelay(weakSelf(), "resetInsertCellIndexPath", {}, kTipAnimationSeconds, [this] {
    isDoAnimationIng_ = false;
    insertCellIndexPath_.reset();
    platform::RunLoop::main().post([self = weakSelf()] {
      if (auto page = self.lock()) page->UpdateUIData();
    });
  });
}

void AppRankViewController::OnClickMaskView() {
  if (!tipOpen() || !insertCellIndexPath_ || !tableview_) return;
  if (auto tip = tableview_->cellForRowAtIndexPath(*insertCellIndexPath_)) stateSwitcherCell(*tip);
}

void AppRankViewController::CloseAllExpendCell() {
  if (tipOpen()) _deleteWebViewCell();
}
