#pragma once
// Buttons: a control showing a title, an image and a background image chosen by its state.
//
// Each of title, title colour, title shadow colour, image and background image is set per state
// (normal, highlighted, disabled, selected or a combination); a state without its own value shows
// the normal one, as on the phone. The title is drawn by titleLabel() and the image by
// imageView(), both subviews laid out in the content rectangle: the bounds less the content
// insets, with the image before the title, the pair placed by the content alignment, and each
// moved by its own insets. The background image fills the bounds (stretchable images keep their
// caps).
//
// While highlighted (or disabled) a button darkens (or pales) its image and background image
// unless one was set for that state, as adjustsImageWhenHighlighted (adjustsImageWhenDisabled)
// asks; showsTouchWhenHighlighted adds a white glow over the middle.
//
// Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/ui/control.h"

namespace platform {

class ImageView;
class Label;

// The phone's numbering; system and rounded rectangle are the same kind here: a white rounded
// box with a blue title.
enum class ButtonType : int { Custom = 0, RoundedRect = 1, System = 1 };

class Button : public Control {
 public:
  explicit Button(const Rect& frame = {}, ButtonType type = ButtonType::Custom);
  static std::shared_ptr<Button> make(ButtonType type);

  ButtonType buttonType() const { return type_; }

  // --- Content by state -------------------------------------------------------------------------
  void setTitle(std::optional<std::string> title, ControlStates state);
  std::optional<std::string> titleForState(ControlStates state) const;
  void setTitleColor(std::optional<Color> color, ControlStates state);
  std::optional<Color> titleColorForState(ControlStates state) const;
  void setTitleShadowColor(std::optional<Color> color, ControlStates state);
  std::optional<Color> titleShadowColorForState(ControlStates state) const;
  void setImage(std::shared_ptr<const Image> image, ControlStates state);
  std::shared_ptr<const Image> imageForState(ControlStates state) const;
  void setBackgroundImage(std::shared_ptr<const Image> image, ControlStates state);
  std::shared_ptr<const Image> backgroundImageForState(ControlStates state) const;

  // What the present state shows.
  std::string currentTitle() const;
  Color currentTitleColor() const;
  Color currentTitleShadowColor() const;
  std::shared_ptr<const Image> currentImage() const;
  std::shared_ptr<const Image> currentBackgroundImage() const;

  // The label and image view that show the title and image; their look may be set directly
  // (font, shadow offset, line break...), while text, colours and image follow the state.
  Label& titleLabel() const { return *titleLabel_; }
  ImageView& imageView() const { return *imageView_; }

  // --- Layout --------------------------------------------------------------------------------------
  const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(const EdgeInsets& insets);

  virtual Rect backgroundRectForBounds(const Rect& bounds) const;
  virtual Rect contentRectForBounds(const Rect& bounds) const;
  virtual Rect titleRectForContentRect(const Rect& contentRect) const;
  virtual Rect imageRectForContentRect(const Rect& contentRect) const;

  // --- Highlight look ------------------------------------------------------------------------------
  bool adjustsImageWhenHighlighted() const { return adjustsWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool adjusts);
  bool adjustsImageWhenDisabled() const { return adjustsWhenDisabled_; }
  void setAdjustsImageWhenDisabled(bool adjusts);
  bool showsTouchWhenHighlighted() const { return showsTouch_; }
  void setShowsTouchWhenHighlighted(bool shows);

  // --- View ---------------------------------------------------------------------------------------
  // Image and title side by side plus the content insets, at least the background image's size.
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  void stateDidChange() override;

 private:
  struct StateContent {
    std::optional<std::string> title;
    std::optional<Color> titleColor;
    std::optional<Color> titleShadowColor;
    std::shared_ptr<const Image> image;
    std::shared_ptr<const Image> backgroundImage;
  };
  // A darkened or paled copy of an image, kept while the image stays the same.
  struct AdjustedImage {
    std::shared_ptr<const Image> source;
    bool darkened = false;
    std::shared_ptr<const Image> adjusted;
  };

  template <class T>
  T lookUp(ControlStates state, T StateContent::*field) const;
  Size titleSize() const;
  Size imageSize() const;
  std::shared_ptr<const Image> imageForDrawing(std::shared_ptr<const Image> StateContent::*field,
                                               AdjustedImage& cache) const;
  void updateContent();
  void drawDefaultBackground(GraphicsContext& context) const;

  ButtonType type_;
  std::map<ControlStates, StateContent> content_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<ImageView> glowView_;
  EdgeInsets contentInsets_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
  bool adjustsWhenHighlighted_ = true;
  bool adjustsWhenDisabled_ = true;
  bool showsTouch_ = false;
  mutable AdjustedImage adjustedImage_;
  mutable AdjustedImage adjustedBackground_;
};

}  // namespace platform
