#include "market/screens/widgets/app_free_section_header_view.h"

#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::Color;
using platform::Rect;

namespace {

std::shared_ptr<platform::Label> sectionHeaderLabel(const Rect& frame, const Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setTextColor(color);
  label->setFont(platform::Font::boldSystemFont(16));
  label->setShadowColor(Color::blackColor());
  label->setShadowOffset({0, 1});
  label->setBackgroundColor(Color::clearColor());
  return label;
}

double sectionHeaderScreenWidth() { return platform::Screen::main().bounds().size.width; }

}  // namespace

std::shared_ptr<AppFreeSectionHeaderView> AppFreeSectionHeaderView::initWithTitle(const std::string& title, int type) {
  auto header = std::make_shared<AppFreeSectionHeaderView>(Rect(0, 0, sectionHeaderScreenWidth(), kHeight));
  header->type_ = type;
  header->setBackgroundColor(Color::clearColor());
  header->setExclusiveTouch(true);
  header->initTitleLabelWithStr(title);
  header->initShowMoreBtn();
  return header;
}

std::shared_ptr<AppFreeSectionHeaderView> AppFreeSectionHeaderView::initWithCustomTitle(const std::string& title,
                                                                                        int number) {
  auto header = initWithTitle(title, 8);
  header->customIndex_ = number;
  return header;
}

std::shared_ptr<AppFreeSectionHeaderView> AppFreeSectionHeaderView::initWithTitleAppCount(const std::string& title,
                                                                                          int count) {
  auto header = std::make_shared<AppFreeSectionHeaderView>(Rect(0, 5, sectionHeaderScreenWidth(), kHeight));
  if (auto pattern = platform::Image::named("title_bg_320.png")) {
    header->setBackgroundColor(Color::fromPatternImage(pattern));
  }
  header->lblTitle_ = sectionHeaderLabel(Rect(10, 0, 100, 25), Color::whiteColor());
  header->lblTitle_->setText(title);
  header->addSubview(header->lblTitle_);
  if (count > 0) {
    header->lblShowMore_ = sectionHeaderLabel(Rect(210, 0, 100, 25), Color::whiteColor());
    header->lblShowMore_->setTextAlignment(platform::TextAlignment::Right);
    header->lblShowMore_->setText(platform::format("%d款", {count}));
    header->addSubview(header->lblShowMore_);
  }
  return header;
}

AppFreeSectionHeaderView::AppFreeSectionHeaderView(const Rect& frame) : platform::View(frame) {}

void AppFreeSectionHeaderView::initTitleLabelWithStr(const std::string& title) {
  if (!lblTitle_) {
    lblTitle_ = sectionHeaderLabel(Rect(10, 5, 100, 25), Color::fromRGB255(164, 224, 44));
    addSubview(lblTitle_);
  }
  lblTitle_->setText(title);
}

void AppFreeSectionHeaderView::initShowMoreBtn() {
  if (btnShowMore_) return;
  btnShowMore_ = std::make_shared<platform::Button>(Rect(0, 5, 320, 30));
  btnShowMore_->setImage(platform::Image::named("more_button.png"), platform::ControlState::kNormal);
  btnShowMore_->setImageEdgeInsets({11, 302, 11, 0});
  btnShowMore_->setTitle(platform::localizedString("more"), platform::ControlState::kNormal);
  btnShowMore_->setTitleEdgeInsets({0, 260, 2, 10});
  btnShowMore_->setTitleColor(Color::fromRGB255(186, 186, 186), platform::ControlState::kNormal);
  btnShowMore_->titleLabel().setFont(platform::Font::systemFont(14));
  btnShowMore_->setTitleShadowColor(Color::blackColor(), platform::ControlState::kNormal);
  btnShowMore_->titleLabel().setShadowOffset({0, 1});
  btnShowMore_->addTarget(this, "onShowMorePressed", [this](platform::Control&) { onShowMorePressed(); },
                          platform::ControlEvent::kTouchUpInside);
  addSubview(btnShowMore_);
}

void AppFreeSectionHeaderView::onShowMorePressed() {
  auto delegate = delegate1_.lock();
  if (!delegate) return;
  if (type_ == 8) {
    delegate->onCustomShowMorePressedForIndex(customIndex_);
  } else {
    delegate->onShowMorePressedOnType(type_);
  }
}
