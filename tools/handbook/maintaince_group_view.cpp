#include "tools/handbook/maintaince_group_view.h"

#include <algorithm>
#include <cmath>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/text_view.h"
#include "tools/handbook/maintaince_manager.h"

namespace {

constexpr float kTutorialCardImageScale = 0.8f;
constexpr double kTutorialPictureBottom = 312;
constexpr double kTutorialPictureHeight = 180;
// Below the picture: the group's page indicator, 40 points above the card's foot, and a gap.
constexpr double kTutorialIndicatorRoom = 45;
// A scaled picture is centred across the screen's width.
constexpr double kTutorialCentringWidth = 320;

platform::Color tutorialSkinColor(const char* key, platform::Color fallback) {
  return SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(key)).value_or(fallback);
}

}  // namespace

TutorialsView::TutorialsView(const platform::Rect& frame) : View(frame) {
  labelTitle_ = std::make_shared<platform::Label>(platform::Rect(20, 5, 280, 39));
  labelTitle_->setBackgroundColor(platform::Color::clearColor());
  labelTitle_->setFont(platform::Font::named("Arial-BoldMT", LanguageCheck::isChinese() ? 21 : 18));
  labelTitle_->setTextColor(tutorialSkinColor("KEY_TEXT_TutorialsView_title", platform::Color::fromRGB255(161, 227, 1)));
  viewText_ = std::make_shared<platform::TextView>(platform::Rect(12, 47, 296, 187));
  viewText_->setBackgroundColor(platform::Color::clearColor());
  viewText_->setScrollEnabled(false);
  viewText_->setEditable(false);
  viewText_->setFont(platform::Font::named("Arial", 14));
  viewText_->setTextColor(tutorialSkinColor("KEY_TEXT_TutorialsView_text", platform::Color::whiteColor()));
  // A short card (the handbook as a tab on the 3.5-inch screen) raises its picture to leave the page
  // indicator its room.
  const double pictureBottom = std::min(kTutorialPictureBottom, frame.size.height - kTutorialIndicatorRoom);
  viewImage_ = std::make_shared<platform::ImageView>(
      platform::Rect(16, pictureBottom - kTutorialPictureHeight, 288, kTutorialPictureHeight));
  viewImage_->setContentMode(platform::ContentMode::Bottom);
  viewImage_->setUserInteractionEnabled(false);
  addSubview(viewImage_);
  addSubview(viewText_);
  addSubview(labelTitle_);
}

void TutorialsView::setImageScale(float scale) {
  if (scale == imageScale_) return;
  imageScale_ = scale;
  const auto& image = viewImage_->image();
  if (!image) return;
  const platform::Size size{image->size().width * scale, image->size().height * scale};
  const double bottom = viewImage_->frame().origin.y + viewImage_->frame().size.height;
  viewImage_->setContentMode(platform::ContentMode::ScaleToFill);
  viewImage_->setFrame(platform::Rect((kTutorialCentringWidth - size.width) / 2, bottom - size.height, size.width, size.height));
}

std::shared_ptr<MaintainceGroupView> MaintainceGroupView::initWithData(std::shared_ptr<MaintainceGroup> group) {
  auto view = std::make_shared<MaintainceGroupView>(std::move(group));
  view->scrollView_->setDelegate(std::static_pointer_cast<MaintainceGroupView>(view->shared_from_this()));
  return view;
}

MaintainceGroupView::MaintainceGroupView(std::shared_ptr<MaintainceGroup> group) : data_(std::move(group)) {
  pageCtrl_ = std::make_shared<platform::PageControl>();
  scrollView_ = std::make_shared<platform::ScrollView>();
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  pageCtrl_->addTarget(this, "pageChanged", [this](platform::Control&) {
    scrollView_->setContentOffset({pageCtrl_->currentPage() * scrollView_->bounds().size.width, 0}, false);
  }, platform::ControlEvent::kValueChanged);
  addSubview(scrollView_);
  addSubview(pageCtrl_);
}

void MaintainceGroupView::layoutSubviews() {
  if (bounds().size == laidOutSize_) return;
  laidOutSize_ = bounds().size;
  resize();
}

void MaintainceGroupView::resize() {
  const platform::Size size = bounds().size;
  pageCtrl_->setFrame(platform::Rect(0, size.height - 40, size.width, 20));
  scrollView_->setFrame(platform::Rect(0, 0, size.width, size.height));
  scrollView_->setContentOffset({0, 0}, false);
  const int count = data_ ? static_cast<int>(data_->count()) : 0;
  scrollView_->setContentSize({std::floor(size.width * count), std::floor(size.height)});
  pageCtrl_->setNumberOfPages(count);
  pageCtrl_->setCurrentPage(0);
  for (const auto& card : std::vector<std::shared_ptr<platform::View>>(scrollView_->subviews())) {
    if (std::dynamic_pointer_cast<TutorialsView>(card)) card->removeFromSuperview();
  }
  loadedPageIndexes_.clear();
  loadPagesAround(0);
}

void MaintainceGroupView::scrollViewDidScroll(platform::ScrollView& scrollView) {
  const double width = scrollView.bounds().size.width;
  if (width <= 0) return;
  const int page = static_cast<int>(std::floor((scrollView.contentOffset().x + width / 2) / width));
  pageCtrl_->setCurrentPage(page);
  loadPagesAround(page);
}

void MaintainceGroupView::loadPagesAround(int page) {
  for (int near = page - 1; near <= page + 1; ++near) loadPage(near);
}

void MaintainceGroupView::loadPage(int page) {
  if (!data_ || page < 0 || page >= static_cast<int>(data_->count()) || loadedPageIndexes_.contains(page)) return;
  const MaintainceData& entry = *data_->dataAtIndex(static_cast<std::size_t>(page));
  const platform::Size size = scrollView_->bounds().size;
  auto card = std::make_shared<TutorialsView>(platform::Rect(page * size.width, 0, size.width, size.height));
  card->labelTitle().setText(entry.title().empty() ? std::string() : platform::localizedString(entry.title()));
  card->viewText().setText(entry.content().empty() ? std::string() : platform::localizedString(entry.content()));
  if (!entry.imageName().empty()) card->viewImage().setImage(UIImage_Skin::imageForName(entry.imageName()));
  card->setImageScale(kTutorialCardImageScale);
  scrollView_->addSubview(card);
  loadedPageIndexes_.insert(page);
}
