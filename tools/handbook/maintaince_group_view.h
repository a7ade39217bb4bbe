#pragma once
// One handbook group shown as horizontally paged cards with a page control under them. Cards are
// made lazily, the current page and its two neighbours, each once per layout; a change of size lays
// the view out afresh from the first page. Main thread only.

#include <memory>
#include <set>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
class PageControl;
class TextView;
}  // namespace platform

class MaintainceGroup;

// One card: title, text and picture.
class TutorialsView : public platform::View {
 public:
  explicit TutorialsView(const platform::Rect& frame);

  // The picture takes its size times the scale, centred across 320 points, its bottom edge kept.
  void setImageScale(float scale);
  float imageScale() const { return imageScale_; }
  platform::Label& labelTitle() const { return *labelTitle_; }
  platform::TextView& viewText() const { return *viewText_; }
  platform::ImageView& viewImage() const { return *viewImage_; }

 private:
  std::shared_ptr<platform::Label> labelTitle_;
  std::shared_ptr<platform::TextView> viewText_;
  std::shared_ptr<platform::ImageView> viewImage_;
  float imageScale_ = 1;
};

class MaintainceGroupView : public platform::View, public platform::ScrollViewDelegate {
 public:
  static std::shared_ptr<MaintainceGroupView> initWithData(std::shared_ptr<MaintainceGroup> group);
  explicit MaintainceGroupView(std::shared_ptr<MaintainceGroup> group);

  void layoutSubviews() override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  const std::shared_ptr<MaintainceGroup>& data() const { return data_; }
  platform::PageControl& pageCtrl() const { return *pageCtrl_; }
  platform::ScrollView& scrollView() const { return *scrollView_; }
  const std::set<int>& loadedPageIndexes() const { return loadedPageIndexes_; }

 private:
  void resize();
  void loadPagesAround(int page);
  void loadPage(int page);

  std::shared_ptr<platform::PageControl> pageCtrl_;
  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<MaintainceGroup> data_;
  std::set<int> loadedPageIndexes_;
  platform::Size laidOutSize_;
};
