/*
 * Puts the overlay's pictures into a picture pager and gives the pager to the overlay to show. The
 * pager's calls, as a page is made or pressed, reach the overlay through a delegate and are
 * dropped once the overlay is gone.
 */
#include "apps/screens/introduction_image_gallery.h"

#include <string>
#include <vector>

#include "apps/screens/introduction_big_image_view_controller.h"
#include "shell/intro/introduction_mask_layer.h"

namespace {

// Hands the gallery's questions to the overlay, which may end first.
class MaskLayerGalleryDelegate final : public IntroductionBigImageViewControllerDelegate {
 public:
  explicit MaskLayerGalleryDelegate(std::weak_ptr<IntroductionMaskLayer> overlay) : overlay_(std::move(overlay)) {}
  void customImageViewItem(ImageWaitView& item, int index) override {
    if (auto overlay = overlay_.lock()) overlay->customImageViewItem(item, index);
  }
  void IntroductionBigImageViewControllerDisappearAtIndex(int index) override {
    if (auto overlay = overlay_.lock()) overlay->IntroductionBigImageViewControllerDisappearAtIndex(index);
  }

 private:
  // Weak because the overlay keeps this delegate: a strong pointer back would make a ring that
  // neither could leave.
  std::weak_ptr<IntroductionMaskLayer> overlay_;
};

}  // namespace

void showIntroductionImageGallery(const std::shared_ptr<IntroductionMaskLayer>& overlay) {
  // Comes before the names are read, as the items below are copies of them.
  overlay->useIntroductionImages();
  std::vector<IntroductionImageItem> items;
  for (const std::string& name : overlay->arrayIntroductionImages()) items.push_back({name});
  auto delegate = std::make_shared<MaskLayerGalleryDelegate>(overlay);
  auto gallery = IntroductionBigImageViewController::create(std::move(items), 0, delegate);
  gallery->view();  // builds the pages, and with them the start button
  overlay->showImageGallery(gallery, delegate);
}
