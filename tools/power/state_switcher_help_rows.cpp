// The power-mode screen's help rows: opening one under the pressed row with the rest of the screen
// dimmed by two masks in the key window, and closing it again.

#include <numbers>

#include "appearance/skin/skin_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/affine_transform.h"
#include "platform/graphics/image.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "tools/power/state_switcher_view_controller.h"

namespace {

constexpr double kStateHelpMaskAlpha = 0.7;
constexpr double kStateHelpFadeInDelay = 0.2;
constexpr double kStateHelpFadeOutSeconds = 0.4;

double stateHelpScreenHeight() { return platform::Screen::main().bounds().size.height; }

std::shared_ptr<platform::Control> stateHelpMask(const std::function<void()>& close) {
  auto mask = std::make_shared<platform::Control>(platform::Rect(0, 0, 320, stateHelpScreenHeight()));
  mask->setBackgroundColor(platform::Color::blackColor());
  mask->setAlpha(0);
  mask->addTarget(mask.get(), "_deleteWebViewCell", [close](platform::Control&) { close(); },
                  platform::ControlEvent::kTouchUpInside);
  return mask;
}

void placeMaskTop(platform::View& mask, double y) {
  mask.setFrame(platform::Rect(0, y, 320, stateHelpScreenHeight()));
}

}  // namespace

void StateSwitcherViewController::buildMasks() {
  auto close = [weak = weak_from_this(), this] {
    if (weak.lock()) _deleteWebViewCell();
  };
  if (!maskViewTop_) maskViewTop_ = stateHelpMask(close);
  if (!maskViewBottom_) maskViewBottom_ = stateHelpMask(close);
  if (auto window = platform::Window::keyWindow()) {
    window->addSubview(maskViewTop_);
    window->addSubview(maskViewBottom_);
  }
  arrowImageView_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("list_cell_arrow.png"));
  // The list's chevron, turned to point down into the open help.
  arrowImageView_->setTransform(platform::AffineTransform::rotation(std::numbers::pi / 2));
  arrowImageView_->setAlpha(0);
  maskWebView_ = std::make_shared<platform::Control>();
  maskWebView_->addTarget(maskWebView_.get(), "_deleteWebViewCell", [close](platform::Control&) { close(); },
                          platform::ControlEvent::kTouchUpInside);
}

void StateSwitcherViewController::dropMasks() {
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>{maskViewTop_, maskViewBottom_, arrowImageView_, maskWebView_}) {
    if (view) view->removeFromSuperview();
  }
  maskViewTop_ = maskViewBottom_ = maskWebView_ = nullptr;
  arrowImageView_ = nullptr;
}

void StateSwitcherViewController::placeMasksAround(const platform::Rect& rowInWindow, double bottomMaskTop) {
  placeMaskTop(*maskViewTop_, rowInWindow.origin.y - stateHelpScreenHeight());
  placeMaskTop(*maskViewBottom_, bottomMaskTop);
}

double StateSwitcherViewController::scrollToShowHelp(int pressedRow, double helpHeight) {
  platform::TableView& list = *table();
  const double needed = list.rowHeight() * (pressedRow + 1) + helpHeight;
  const double visibleBottom = list.contentOffset().y + list.bounds().size.height;
  if (needed <= visibleBottom) return 0;
  const double shift = needed - visibleBottom + 1;
  list.setContentOffset({0, list.contentOffset().y + shift}, true);
  return shift;
}

void StateSwitcherViewController::openHelpUnderRow(int row) {
  if (isButtonPressed_) {
    _deleteWebViewCell();
    return;
  }
  if (isDoAnimationIng_ || !table() || row <= 0 || row >= static_cast<int>(datas_.size()) || !maskViewTop_) return;
  const std::shared_ptr<platform::View> help = datas_[row]->webView();
  if (!help) return;
  isDoAnimationIng_ = true;
  isButtonPressed_ = true;
  if (auto listener = delegate()) listener->willShowStateSwitcherHelperCell(*this);
  platform::TableView& list = *table();
  insertCellIndexPath_ = platform::IndexPath::forRow(row + 1, 0);
  maskWebView_->setFrame(help->bounds());
  help->addSubview(maskWebView_);
  help->setAlpha(0);
  datas_.insert(datas_.begin() + row + 1, StateSwitcherData::initWithDictionary({StateSwitcherData::kHelpRow, 0, {}, nullptr, help, nullptr}));
  list.beginUpdates();
  list.insertRowsAtIndexPaths({*insertCellIndexPath_}, platform::TableViewRowAnimation::Middle);
  list.endUpdates();

  const platform::Rect rowInWindow = list.convertRectToView(list.rectForRowAtIndexPath(platform::IndexPath::forRow(row, 0)), nullptr);
  placeMasksAround(rowInWindow, rowInWindow.origin.y + rowInWindow.size.height);
  if (auto window = platform::Window::keyWindow()) {
    if (!maskViewTop_->superview()) window->addSubview(maskViewTop_);
    window->addSubview(maskViewBottom_);
  }
  const double shift = scrollToShowHelp(row, help->frame().size.height);
  auto pressed = std::dynamic_pointer_cast<StateSwitcherCell>(list.cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
  if (pressed) {
    pressed->setButtonBottom();
    arrowImageView_->setAlpha(0);
    arrowImageView_->setCenter({pressed->logoView().center().x, pressed->frame().size.height - arrowImageView_->frame().size.height / 2});
    pressed->addSubview(arrowImageView_);
  }
  const double rowTop = rowInWindow.origin.y - shift;
  const double helpBottom = rowTop + rowInWindow.size.height + help->frame().size.height + 5;
  platform::View::animate(kHelpAnimationSeconds, [this, rowTop, helpBottom] {
    maskViewTop_->setAlpha(kStateHelpMaskAlpha);
    maskViewBottom_->setAlpha(kStateHelpMaskAlpha);
    placeMaskTop(*maskViewTop_, rowTop - stateHelpScreenHeight());
    placeMaskTop(*maskViewBottom_, helpBottom);
  });
  platform::ViewAnimationOptions options;
  platform::View::animate(kHelpAnimationSeconds, kStateHelpFadeInDelay, options, [this, help] {
    arrowImageView_->setAlpha(1);
    help->setAlpha(1);
  });
  list.setScrollEnabled(false);
  platform::performAfterDelay(weak_from_this(), "resetIsDoAnimationIng", {}, kHelpAnimationSeconds,
                              [this] { isDoAnimationIng_ = false; });
}

void StateSwitcherViewController::_deleteWebViewCell() {
  if (!isButtonPressed_ || isDoAnimationIng_ || !insertCellIndexPath_ || !table()) return;
  isDoAnimationIng_ = true;
  isButtonPressed_ = false;
  std::shared_ptr<platform::TableViewCell> helpCell = table()->cellForRowAtIndexPath(*insertCellIndexPath_);
  platform::View::animate(kStateHelpFadeOutSeconds, [this, helpCell] {
    arrowImageView_->setAlpha(0);
    if (helpCell) helpCell->setAlpha(0);
  });
  platform::performAfterDelay(weak_from_this(), "doDeleteWebViewCell", {}, kHelpAnimationSeconds,
                              [this] { doDeleteWebViewCell(); });
}

void StateSwitcherViewController::doDeleteWebViewCell() {
  platform::TableView& list = *table();
  const platform::IndexPath help = *insertCellIndexPath_;
  if (const auto& view = datas_[help.row]->webView()) view->setAlpha(1);
  datas_.erase(datas_.begin() + help.row);
  list.beginUpdates();
  list.deleteRowsAtIndexPaths({help}, platform::TableViewRowAnimation::Middle);
  list.endUpdates();
  const platform::IndexPath above = platform::IndexPath::forRow(help.row - 1, 0);
  if (auto cell = std::dynamic_pointer_cast<StateSwitcherCell>(list.cellForRowAtIndexPath(above))) cell->setButtonRight();
  const platform::Rect rowInWindow = list.convertRectToView(list.rectForRowAtIndexPath(above), nullptr);
  platform::View::animate(kHelpAnimationSeconds, [this, rowInWindow] {
    placeMasksAround(rowInWindow, rowInWindow.origin.y + rowInWindow.size.height);
    maskViewTop_->setAlpha(0);
    maskViewBottom_->setAlpha(0);
  });
  arrowImageView_->removeFromSuperview();
  maskWebView_->removeFromSuperview();
  list.setScrollEnabled(true);
  insertCellIndexPath_.reset();
  platform::performAfterDelay(weak_from_this(), "resetIsDoAnimationIng", {}, kHelpAnimationSeconds,
                              [this] { isDoAnimationIng_ = false; });
}
