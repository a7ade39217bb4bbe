#pragma once
// The progress overlay: a dark rounded box in the middle of a view with a spinner (indeterminate
// mode) or nothing (text mode) above a label and a smaller details label, over the whole view,
// which it keeps from being touched. The rest of the view may be dimmed.
//
// It fades in and out over kAnimationDuration on the run loop's clock when animated. Once hidden
// it tells its delegate (hudWasHidden) and runs its completion, and leaves its view when
// removeFromSuperViewOnHide is set. hide(animated, delay) hides it later on the run loop.
//
// Overlays must be made with std::make_shared (or showHUDAddedTo). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/graphics/font.h"
#include "platform/ui/view.h"

namespace platform {

class ActivityIndicatorView;
class ProgressHUD;

enum class ProgressHUDMode { Indeterminate, Text };

class ProgressHUDDelegate {
 public:
  virtual ~ProgressHUDDelegate() = default;
  virtual void hudWasHidden(ProgressHUD& /*hud*/) {}
};

class ProgressHUD : public View {
 public:
  static constexpr double kAnimationDuration = 0.3;

  // Covers the view's bounds; the caller adds it to the view.
  explicit ProgressHUD(View& view);
  ~ProgressHUD() override;

  // A new overlay, added to the view and shown; it leaves the view when hidden.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo(View& view, bool animated);
  // Hides the topmost overlay of the view; false when it has none.
  static bool hideHUDForView(View& view, bool animated);
  // The topmost overlay among the view's subviews, or null.
  static std::shared_ptr<ProgressHUD> HUDForView(View& view);

  ProgressHUDMode mode() const { return mode_; }
  void setMode(ProgressHUDMode mode);
  const std::string& labelText() const { return labelText_; }
  void setLabelText(std::string text);
  const std::string& detailsLabelText() const { return detailsLabelText_; }
  void setDetailsLabelText(std::string text);
  const Font& labelFont() const { return labelFont_; }
  void setLabelFont(const Font& font);
  const Font& detailsLabelFont() const { return detailsLabelFont_; }
  void setDetailsLabelFont(const Font& font);
  bool dimBackground() const { return dimBackground_; }
  void setDimBackground(bool dim);
  // The box's alpha over black.
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  // Space between the box's edge and what it holds.
  double margin() const { return margin_; }
  void setMargin(double margin);
  // Moves the box from the middle of the view.
  double xOffset() const { return xOffset_; }
  void setXOffset(double offset);
  double yOffset() const { return yOffset_; }
  void setYOffset(double offset);
  bool removeFromSuperViewOnHide() const { return removeOnHide_; }
  void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }
  // Held weakly: the overlay may finish hiding after whoever showed it went; once the delegate is
  // gone, nobody is called.
  std::shared_ptr<ProgressHUDDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ProgressHUDDelegate> delegate) { delegate_ = std::move(delegate); }
  void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }

  void show(bool animated);
  void hide(bool animated);
  void hide(bool animated, double delay);
  bool isShown() const { return shown_; }
  // The box in the overlay's coordinates.
  Rect boxRect() const;
  // The spinner (shown in indeterminate mode).
  ActivityIndicatorView& indicator() const { return *indicator_; }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  struct Layout;

  Layout measure() const;
  void changed();
  void finishHiding();

  ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
  std::string labelText_;
  std::string detailsLabelText_;
  Font labelFont_ = Font::boldSystemFont(16);
  Font detailsLabelFont_ = Font::boldSystemFont(12);
  bool dimBackground_ = false;
  double opacity_ = 0.8;
  double margin_ = 20;
  double xOffset_ = 0;
  double yOffset_ = 0;
  bool removeOnHide_ = false;
  bool shown_ = false;
  std::weak_ptr<ProgressHUDDelegate> delegate_;
  std::function<void()> completion_;
  std::shared_ptr<ActivityIndicatorView> indicator_;
  // Counts shows and hides, so that a fade that was overtaken does nothing when it ends.
  int generation_ = 0;
};

}  // namespace platform
