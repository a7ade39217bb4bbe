#pragma once
// LoadingView: the battery indicator above a label with the text of "loading", shown by lists
// while they fetch. WifiFailView: the placeholder of a list that failed to load, switching between
// a LoadingView and a panel that reports the failed connection and asks for a tap to retry; the
// tap goes to its delegate.
//
// Made with notChangeSkin, a view loads its pictures by plain name and keeps its default colours;
// otherwise pictures and the label's colour come through the skin. Ownership: each view owns its
// parts; the failure view's delegate is not held (whoever sets it clears it). Main thread only.

#include <memory>
#include <utility>

#include "common/widgets/ui_battery_indicator_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class LoadingView : public platform::View {
 public:
  static constexpr int kLabelTag = 1000001;
  static constexpr const char* kLabelSkinKey = "KEY_TEXT_market_loadingView_text";

  explicit LoadingView(const platform::Rect& frame, bool notChangeSkin = false);
  ~LoadingView() override;

  // Spinning wanted (it starts within 0.3 s) and the view shown.
  void startAnimation();
  // Spinning no longer wanted and the view hidden at once; a running rotation goes on.
  void stopAnimation();

  UIBatteryIndicatorView& batteryIndicator() const { return *batteryIndicator_; }
  platform::Label& label() const { return *label_; }

 private:
  bool notChange_;
  std::shared_ptr<UIBatteryIndicatorView> batteryIndicator_;
  std::shared_ptr<platform::Label> label_;
};

class WifiFailView;

class WifiFailViewDelegate {
 public:
  virtual ~WifiFailViewDelegate() = default;
  virtual void WifiFailViewClicked(WifiFailView& /*view*/) {}
};

class WifiFailView : public platform::View {
 public:
  static constexpr int kPanelTag = 10000;
  static constexpr int kLoadingViewTag = 100001;

  explicit WifiFailView(const platform::Rect& frame, bool notChangeSkin = false);

  // Nothing shown.
  void initStatus();
  // The loading view, spinning.
  void loading();
  // The failure panel.
  void loadFailed();
  void hide() { setAlpha(0); }
  void show() { setAlpha(1); }
  // The panel's button: tells the delegate.
  void clicked();

  WifiFailViewDelegate* delegate() const { return delegate_; }
  void setDelegate(WifiFailViewDelegate* delegate) { delegate_ = delegate; }
  platform::Label& textLabel() const { return *textLabel_; }
  // The label the failure text is read from; the panel keeps the one it shows. Null is refused.
  void setTextLabel(std::shared_ptr<platform::Label> label) {
    if (label) textLabel_ = std::move(label);
  }
  platform::View& panel() const { return *panel_; }
  LoadingView& loadingView() const { return *loadingView_; }

 private:
  bool notChange_;
  WifiFailViewDelegate* delegate_ = nullptr;  // not owned: whoever sets it clears it before it goes
  std::shared_ptr<platform::Label> textLabel_;
  std::shared_ptr<platform::View> panel_;
  std::shared_ptr<LoadingView> loadingView_;
};
