#pragma once
// The pages of the first-run introduction: each is 320 points wide and the screen's height, with a
// caption that fades in and its own short animation, played once, the first time the page comes to
// rest on screen (showUI). The state and new-clear pages may carry the start button that ends the
// introduction; they tell their delegate through its dismiss operation. Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/member_timer.h"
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
  void setStartButton(std::shared_ptr<platform::Button> button) { startButton_ = std::move(button); }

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
  static constexpr double kStageDuration = 0.2;

  StateIntroductView(const platform::Rect& frame, bool hasStartButton);
  void setDelegate(StateIntroductViewDelegate* delegate) { delegate_ = delegate; }
  const std::shared_ptr<platform::ImageView>& imageView(int index) const { return rows_[index]; }

  // The staged way in, besides the three-row growth: 0.2 s steps, each starting the next as it
  // ends. Row 1 opens whole, rows 2 and 3 open halfway from the left edge, then widen in turn.
  void showImageView1();
  void showImageView2();
  void showImageView3();
  void showImageView2_two();
  void showImageView3_two();

 protected:
  void playSequence() override;
  void startNow() override;

 private:
  // Moves row `row` (0-based) to the rows' left edge at `width` over one stage, then runs `next`.
  void stageRow(int row, double width, void (StateIntroductView::*next)());

  std::shared_ptr<platform::ImageView> rows_[3];
  StateIntroductViewDelegate* delegate_ = nullptr;  // not owned: the introduction page clears it
};

class ChargeIntroductView : public IntroductBaseView {
 public:
  explicit ChargeIntroductView(const platform::Rect& frame);
  const std::shared_ptr<platform::ImageView>& stateImageView() const { return stateImageView_; }
  const std::shared_ptr<platform::ImageView>& chargeImageView() const { return chargeImageView_; }
  const std::shared_ptr<platform::ImageView>& plugImageView() const { return plugImageView_; }
  const std::shared_ptr<platform::ImageView>& buttonImageView() const { return buttonImageView_; }

 protected:
  void playSequence() override;

 private:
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

// A page on the medals: a light that turns a degree every 1/60 s behind the medal, from creation to
// release. Its start button tells its delegate startRightNowInMedalView.
class MedalIntroductView : public IntroductBaseView {
 public:
  static constexpr double kTurnInterval = 1.0 / 60;

  MedalIntroductView(const platform::Rect& frame, bool hasStartButton);
  void setDelegate(StartRightNowDelegate* delegate) { delegate_ = delegate; }
  const std::shared_ptr<platform::ImageView>& lightImageView() const { return lightImageView_; }
  // How far the light has turned, in radians.
  double lightAngle() const { return lightAngle_; }
  void startRightNow();

 protected:
  void startNow() override { startRightNow(); }

 private:
  void turnLight();

  StartRightNowDelegate* delegate_ = nullptr;  // not owned
  std::shared_ptr<platform::ImageView> lightImageView_;
  double lightAngle_ = 0;
  platform::MemberTimer timer_;
};
