#pragma once
// SkinView: one tile of the skin list, 64.5 by 110 points: the skin's icon (a press opens or chooses
// it), the action button under it, the delete mark (edit mode), the mark of the current skin, the
// name over the icon of a downloadable skin, and, while a package downloads or unpacks, a cover
// over the icon with the progress bar or the spinner. The tile follows its record's "icon",
// "isEditing", "skinState" and "downloadPercent". Main thread.

#include <memory>

#include "platform/foundation/observer_list.h"
#include "platform/ui/view.h"

class SkinOnlineObject;
class SkinView;

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class ProgressView;
}  // namespace platform

class SkinViewDelegate {
 public:
  virtual ~SkinViewDelegate() = default;
  virtual void skinViewIconButtonPressed(SkinView&) {}
  virtual void skinViewCloseButtonPressed(SkinView&) {}
  virtual void skinViewBottomButtonPressed(SkinView&) {}
  virtual void skinViewFailedToDownloadSkin(SkinView&, const std::shared_ptr<SkinOnlineObject>&) {}
};

class SkinView final : public platform::View {
 public:
  static constexpr double kWidth = 64.5;
  static constexpr double kHeight = 110;

  // A tile whose icon, action and close buttons call the presses below.
  static std::shared_ptr<SkinView> make();
  SkinView();

  // Shows the record (observed until another is set), or clears the tile.
  void setObject(const std::shared_ptr<SkinOnlineObject>& object);
  const std::shared_ptr<SkinOnlineObject>& object() const { return object_; }
  SkinViewDelegate* delegate() const { return delegate_; }
  // The cell that holds the tile sets itself.
  void setDelegate(SkinViewDelegate* delegate) { delegate_ = delegate; }

  void iconButtonPressed();
  void closeButtonPressed();
  void bottomButtonPressed();

  platform::Button& iconButton() const { return *iconView_; }
  platform::Button& bottomButton() const { return *bottomButton_; }
  platform::Button& closeButton() const { return *closeButton_; }
  platform::ImageView& selectedView() const { return *selectedView_; }
  platform::Label& titleLabel() const { return *titleLabel_; }
  platform::View& maskView() const { return *maskView_; }
  platform::ProgressView& progressView() const { return *progressView_; }
  platform::ActivityIndicatorView& activityView() const { return *activityView_; }

 private:
  void buildParts();
  void showByState();
  void observed(std::string_view key);
  void showDownloading(const char* title);
  void showUnpacking();
  void showAtRest();
  void showCloseButton(bool editing);
  void setActionButton(const std::string& title, const char* background, bool enabled);
  double shownProgress() const;

  std::shared_ptr<SkinOnlineObject> object_;
  SkinViewDelegate* delegate_ = nullptr;  // not owned: the cell that holds the tile
  std::shared_ptr<platform::Button> iconView_;
  std::shared_ptr<platform::Button> bottomButton_;
  std::shared_ptr<platform::Button> closeButton_;
  std::shared_ptr<platform::ImageView> selectedView_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::View> maskView_;
  std::shared_ptr<platform::ProgressView> progressView_;
  std::shared_ptr<platform::ActivityIndicatorView> activityView_;
  platform::ScopedObservation observation_;  // last: ends before the parts its callback uses
};
