#include "market/screens/older/album_view.h"

#include <algorithm>
#include <cmath>

#include "market/screens/widgets/market_loading_image_view.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"

using platform::Color;
using platform::Rect;

namespace {

std::shared_ptr<platform::ImageView> albumCoverBackground(const Rect& frame) {
  auto background = std::make_shared<platform::ImageView>(frame);
  background->setImage(platform::Image::named("kAppMarketAlbumBg"));
  return background;
}

}  // namespace

std::shared_ptr<AlbumView> AlbumView::create(const Rect& frame) {
  auto view = std::make_shared<AlbumView>(frame);
  view->build();
  return view;
}

AlbumView::AlbumView(const Rect& frame) : platform::View(frame) {}

void AlbumView::build() {
  const Rect local(0, 0, bounds().size.width, bounds().size.height);
  auto background = std::make_shared<platform::ImageView>(local);
  background->setImage(platform::Image::named("kAppMarketAlbumViewBg.png"));
  background->setClipsToBounds(true);
  addSubview(background);
  scrollView_ = std::make_shared<platform::ScrollView>(local);
  scrollView_->setContentSize({320, 150});
  scrollView_->setPagingEnabled(true);
  scrollView_->setDirectionalLockEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setBounces(false);
  scrollView_->setDelegate(std::static_pointer_cast<AlbumView>(shared_from_this()));
  scrollView_->addSubview(albumCoverBackground(Rect(9, 6, 149, 86)));
  scrollView_->addSubview(albumCoverBackground(Rect(162, 6, 149, 86)));
  addSubview(scrollView_);
  pageCtrl_ = std::make_shared<platform::PageControl>(Rect(0, 80, 320, 36));
  pageCtrl_->setBackgroundColor(Color::clearColor());
  addSubview(pageCtrl_);
}

void AlbumView::reloadAlbumView() {
  std::shared_ptr<AlbumViewDataSource> source = dataSource();
  // Two covers a page: an odd last cover is left out.
  const int pages = (source ? std::max(0, source->albumViewCounts(*this)) : 0) / 2;
  count_ = 2 * pages;
  pageCtrl_->setNumberOfPages(pages);
  const platform::Size size = scrollView_->bounds().size;
  scrollView_->setContentSize({size.width * pages, size.height});
  // The titles go with the covers: left behind, an earlier list's titles would stand over the new.
  std::vector<std::shared_ptr<platform::View>> old = scrollView_->subviews();
  for (const auto& view : old) {
    if (dynamic_cast<platform::ImageView*>(view.get()) || dynamic_cast<platform::Button*>(view.get()) ||
        dynamic_cast<platform::Label*>(view.get())) {
      view->removeFromSuperview();
    }
  }
  covers_.clear();
  pageCtrl_->setCurrentPage(0);
  scrollView_->setContentOffset({0, 0});
  showCoversNearSight();
}

// A list of thousands of albums made one picture view, and one download, an album at once.
void AlbumView::showCoversNearSight() {
  std::shared_ptr<AlbumViewDataSource> source = dataSource();
  if (!source || count_ == 0) return;
  const int page = pageAt(scrollView_->contentOffset().x, scrollView_->bounds().size.width);
  const int first = std::max(0, 2 * (page - 1));
  const int last = std::min(count_ - 1, 2 * (page + 1) + 1);
  std::erase_if(covers_, [first, last](auto& entry) {
    if (entry.first >= first && entry.first <= last) return false;
    for (const auto& view : entry.second) view->removeFromSuperview();
    return true;
  });
  for (int index = first; index <= last; ++index) {
    if (covers_.contains(index)) continue;
    covers_.emplace(index, makeCover(index, source->albumViewUrlAtIndex(*this, index),
                                     source->albumViewTitleAtIndex(*this, index)));
  }
}

std::vector<std::shared_ptr<platform::View>> AlbumView::makeCover(int index, const std::string& url,
                                                                 const std::string& title) {
  const bool even = index % 2 == 0;
  const double c = 10 + 160.0 * index;
  std::vector<std::shared_ptr<platform::View>> views;
  views.push_back(albumCoverBackground(Rect(even ? c - 1 : c - 8, 6, 149, 86)));
  const Rect frame(even ? c : 160.0 * index + 3, 7, 147, 83);
  auto cover = MarketLoadingImageView::create(url, frame, false);
  cover->layer().setCornerRadius(6);
  cover->setClipsToBounds(true);
  views.push_back(cover);
  auto button = std::make_shared<platform::Button>(frame);
  button->setBackgroundColor(Color::clearColor());
  button->setTag(index);
  button->addTarget(this, "albumSelected", [this, index](platform::Control&) { albumSelected(index); },
                    platform::ControlEvent::kTouchUpInside);
  views.push_back(button);
  auto label = std::make_shared<platform::Label>(Rect(frame.origin.x, 73, 147, 18));
  label->setText(title);
  label->setTextColor(Color::whiteColor());
  label->setFont(platform::Font::systemFont(12));
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setBackgroundColor(Color::blackColor().withAlpha(0.5));
  label->layer().setCornerRadius(6);
  views.push_back(label);
  for (const auto& view : views) scrollView_->addSubview(view);
  return views;
}

void AlbumView::albumSelected(int tag) {
  if (auto listener = delegate()) listener->AlbumViewDidSelectedAtIndex(tag);
}

int AlbumView::pageAt(double offset, double width) {
  if (width <= 0) return 0;
  return static_cast<int>(std::floor((offset - width / 2) / width)) + 1;
}

void AlbumView::scrollViewDidScroll(platform::ScrollView& scrollView) {
  pageCtrl_->setCurrentPage(pageAt(scrollView.contentOffset().x, scrollView.bounds().size.width));
  showCoversNearSight();
}
