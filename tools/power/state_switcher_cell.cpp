#include "tools/power/state_switcher_cell.h"

#include <numbers>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/language_check.h"
#include "platform/graphics/affine_transform.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

constexpr double kStateCellButtonTurnSeconds = 0.3;
// Captions and times sit further right outside the Chinese interface, where the names run longer.
constexpr double kStateCellForeignShift = 30;

std::shared_ptr<platform::Label> stateCellLabel(double fontSize, bool bold = false) {
  auto label = std::make_shared<platform::Label>();
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(bold ? platform::Font::boldSystemFont(fontSize) : platform::Font::systemFont(fontSize));
  label->setTextColor(platform::Color::whiteColor());
  return label;
}

}  // namespace

StateSwitcherCell::StateSwitcherCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, kDefaultWidth, 45));
  setBackgroundColor(platform::Color::clearColor());
  auto separator = UIImage_Skin::imageForName("state_cell_separator.png");
  auto selected = UIImage_Skin::imageForName("list_cell_bg_selected.png");
  if (separator) setBackgroundView(std::make_shared<platform::ImageView>(separator->stretchable(10, 10)));
  if (selected) setSelectedBackgroundView(std::make_shared<platform::ImageView>(selected->stretchable(10, 10)));
  buildViews();
  setCellType(kEmptyCell);
}

void StateSwitcherCell::buildViews() {
  logoView_ = std::make_shared<platform::ImageView>(platform::Rect(8, 2.5, 40, 40));
  textLabel1_ = stateCellLabel(LanguageCheck::isChinese() ? 15 : 13);
  textLabel2_ = stateCellLabel(12);
  textLabel3a_ = stateCellLabel(14, true);
  titleLabel1_ = stateCellLabel(16, true);
  button_ = std::make_shared<platform::Button>(platform::Rect(270, 0.5, 44, 44));
  button_->addTarget(this, "buttonPressed", [this](platform::Control& sender) {
    if (auto listener = delegate()) listener->stateSwitcherCellButtonDidPressed(*this, static_cast<platform::Button&>(sender));
  }, platform::ControlEvent::kTouchUpInside);
  buttonBk_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("chargeStageArrow.png"));
  buttonBk_->setUserInteractionEnabled(false);
  buttonBk_->setCenter(button_->center());
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>{logoView_, textLabel1_, textLabel2_, textLabel3a_,
                                                                       titleLabel1_, buttonBk_, button_}) {
    contentView()->addSubview(view);
  }
}

void StateSwitcherCell::placeForType(std::int32_t type) {
  const double shift = LanguageCheck::isChineseInForeignVersion() ? 0 : kStateCellForeignShift;
  if (type == kTitleCell) {
    titleLabel1_->setFrame(platform::Rect(15, 12, 150, 21));
    textLabel2_->setFrame(platform::Rect(110 + shift, 14, 70, 17));
    textLabel2_->setTextAlignment(platform::TextAlignment::Right);
    textLabel3a_->setFrame(platform::Rect(185 + shift, 12, 105, 21));
  } else {
    textLabel1_->setFrame(platform::Rect(56, 4, 200, 19));
    textLabel2_->setFrame(platform::Rect(56 + shift, 24, 54, 16));
    textLabel2_->setTextAlignment(platform::TextAlignment::Left);
    textLabel3a_->setFrame(platform::Rect(110 + shift, 23, 120, 18));
  }
}

void StateSwitcherCell::setCellType(std::int32_t type) {
  cellType_ = type;
  if (type != kEmptyCell && type != kTitleCell && type != kSwitchCell) return;
  const bool title = type == kTitleCell;
  const bool row = type == kSwitchCell;
  logoView_->setHidden(!row);
  textLabel1_->setHidden(!row);
  textLabel2_->setHidden(!title && !row);
  textLabel3a_->setHidden(!title && !row);
  button_->setHidden(!row);
  buttonBk_->setHidden(!row);
  titleLabel1_->setHidden(!title);
  placeForType(type);
}

void StateSwitcherCell::setButtonPointingDown(bool down) {
  buttonBk_->setTransform(down ? platform::AffineTransform::rotation(std::numbers::pi / 2) : platform::AffineTransform());
}

void StateSwitcherCell::setButtonRight() {
  platform::View::animate(kStateCellButtonTurnSeconds, [this] { setButtonPointingDown(false); });
}

void StateSwitcherCell::setButtonBottom() {
  platform::View::animate(kStateCellButtonTurnSeconds, [this] { setButtonPointingDown(true); });
}
