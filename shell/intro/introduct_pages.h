#pragma once
// The pages of the first-run introduction: each is 320 points wide and the screen's height, with a
// caption that fades in and its own short animation, played once, the first time the page comes to
// rest on screen (showUI). The state and new-clear pages may carry the start button that ends the
// introduction; they tell their delegate through its dismiss operation. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/view.h"

class OrbixCircularProgressView;
namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class StateIntroductViewDelegate {
 public:
  virtual ~StateIntroductViewDelegate() = default;
  virtual void stateIntroductViewWillDismiss() = 0;
};

class NewClearIntroductViewDelegate {
 public:
  virtual ~NewClearIntroductViewDelegate() = default;
  virtual void newClearIntroductViewWillDismiss() = 0;
};

class StartRightNowDelegate {
 public:
  virtual ~StartRightNowDelegate() = default;
  virtual void startRightNowInMedalView() = 0;
};

class IntroductBaseView : public platform::View {
 public:
  static constexpr double kPageWidth = 320;

  IntroductBaseView(const platform::Rect& frame, const char* captionKey, bool hasStartButton);

  bool isAppeared() const { return isAppeared_; }
  const std::shared_ptr<platform::Label>& keyWordLabel() const { return keyWordLabel_; }
  const std::shared_ptr<platform::Button>& startButton() const { return startButton_; }

  // Plays the page's animation the first time; later calls do nothing.
  void showUI();
  void showKeyWord();

 protected:
  virtual void playSequence() {}
  virtual void startNow() {}
  void setAppeared() { isAppeared_ = true; }

 private:
  void placeCaption(bool hasStartButton);
  void addStartButton();

  bool isAppeared_ = false;
  std::shared_ptr<platform::Label> keyWordLabel_;
  std::shared_ptr<platform::Button> startButton_;
};

class StateIntroductView : public IntroductBaseView {
 public:
  StateIntroductView(const platform::Rect& frame, bool hasStartButton);
  void setDelegate(StateIntroductViewDelegate* delegate) { delegate_ = delegate; }
  const std::shared_ptr<platform::ImageView>& imageView(int index) const { return rows_[index]; }

 protected:
  void playSequence() override;
  void startNow() override;

 private:
  std::shared_ptr<platform::ImageView> rows_[3];
  StateIntroductViewDelegate* delegate_ = nullptr;  // not owned: the introduction page clears it
};

class ChargeIntroductView : public IntroductBaseView {
 public:
  explicit ChargeIntroductView(const platform::Rect& frame);
  const std::shared_ptr<platform::ImageView>& chargeImageView() const { return chargeImageView_; }

 protected:
  void playSequence() override;

 private:
  double phoneTop_ = 0;
  std::shared_ptr<platform::ImageView> stateImageView_, chargeImageView_, plugImageView_, buttonImageView_;
};

class ClearIntroductView : public IntroductBaseView {
 public:
  explicit ClearIntroductView(const platform::Rect& frame);
  const std::shared_ptr<OrbixCircularProgressView>& largestProgressView() const { return largestProgressView_; }
  // The ring shows p as 0.08 + 0.81 p.
  static float ringValue(float progress) { return 0.08f + 0.81f * progress; }

 protected:
  void playSequence() override;

 private:
  std::shared_ptr<OrbixCircularProgressView> largestProgressView_;
  std::shared_ptr<platform::Label> progressLabel_, memoryLabel_;
};

class NewClearIntroductView : public IntroductBaseView {
 public:
  NewClearIntroductView(const platform::Rect& frame, bool hasStartButton);
  void setDelegate(NewClearIntroductViewDelegate* delegate) { delegate_ = delegate; }

 protected:
  void startNow() override;

 private:
  NewClearIntroductViewDelegate* delegate_ = nullptr;  // not owned: the introduction page clears it
};
