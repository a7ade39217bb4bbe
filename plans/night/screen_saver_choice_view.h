#pragma once
// The picture-style chooser of the night-screen settings: the colourful and the goddess preview,
// the chosen one framed. A tap stores the choice at once (the night screen's sky takes it when it is
// next rebuilt) and is counted. Main thread only.

#include <memory>

#include "platform/ui/image_view.h"

class ScreenSaverChoiceView : public platform::View {
 public:
  explicit ScreenSaverChoiceView(const platform::Rect& frame);

  void updateSelectedView();
  void buttonColorfulClicked();
  void buttonGoddessClicked();
  // Takes both frames out of the view, as the settings do each time they come on screen.
  void viewWillHide();

  const platform::View& colorfulSelectedView() const { return *colorfulSelectedView_; }
  const platform::View& goddessSelectedView() const { return *goddessSelectedView_; }

 private:
  void configUI();
  std::shared_ptr<platform::ImageView> selectionFrame(double y, bool stretchable);

  std::shared_ptr<platform::ImageView> colorfulSelectedView_;
  std::shared_ptr<platform::ImageView> goddessSelectedView_;
};
