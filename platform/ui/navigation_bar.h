#pragma once
// The navigation bar: a 44-point band that shows the top item of a stack of navigation items —
// its title or title view in the middle, its left items (or a back button to the previous item)
// at the left, its right items at the right.
//
// The back button shows the previous item's back item title, else the previous item's title,
// else "Back"; tapping it asks the delegate whether to pop (a navigation controller pops its top
// page instead). Left items replace the back button, as does hidesBackButton.
//
// Look: the background image when one is set for the default metrics, else the phone's gloss in
// the bar style's colour or the tint. The title is drawn with the title text attributes (bold
// system font 20, white, with a half-black shadow one point up, unless set).
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/view.h"

namespace platform {

class Button;
class Image;
class Label;
class NavigationBar;
class NavigationItem;

// The phone's numbering.
enum class BarMetrics : int { Default = 0, LandscapePhone = 1 };

// Unset values take the bar's defaults.
struct TitleTextAttributes {
  std::optional<Font> font;
  std::optional<Color> textColor;
  std::optional<Color> textShadowColor;
  std::optional<Size> textShadowOffset;
};

class NavigationBarDelegate {
 public:
  virtual ~NavigationBarDelegate() = default;
  // Asked when the back button is tapped; answering true lets the bar pop the item itself.
  virtual bool navigationBarShouldPopItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) { return true; }
  virtual void navigationBarDidPopItem(NavigationBar& /*bar*/, NavigationItem& /*item*/) {}
};

class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;

  explicit NavigationBar(const Rect& frame = Rect(0, 0, 320, kHeight));
  ~NavigationBar() override;

  // --- Items ---------------------------------------------------------------------------------------
  const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
  void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
  // The popped item; null when there is none.
  std::shared_ptr<NavigationItem> popNavigationItem(bool animated = false);
  std::shared_ptr<NavigationItem> topItem() const;
  // The item below the top one.
  std::shared_ptr<NavigationItem> backItem() const;

  NavigationBarDelegate* delegate() const { return delegate_; }
  // Not owned: the navigation controller that owns the bar sets itself here and clears it (null) in
  // its destructor; anyone else who sets a delegate clears it before the delegate goes.
  void setDelegate(NavigationBarDelegate* delegate) { delegate_ = delegate; }

  // --- Look ---------------------------------------------------------------------------------------------
  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style);
  // Clear: the style's colour.
  const Color& tintColor() const { return tintColor_; }
  void setTintColor(const Color& color);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent);
  void setBackgroundImage(std::shared_ptr<const Image> image, BarMetrics metrics);
  std::shared_ptr<const Image> backgroundImageForBarMetrics(BarMetrics metrics) const;
  const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
  void setTitleTextAttributes(TitleTextAttributes attributes);

  // --- What is shown now (for tests and for laying other views beside it) --------------------------------
  // The back button, or null while none is shown.
  std::shared_ptr<Button> backButton() const;
  // The label showing the top item's title; hidden while a title view is shown.
  Label& titleLabel() const { return *titleLabel_; }

  // What every bar without a background image draws instead of the style's gloss: an application
  // that themes its bars installs it once at start (an empty function restores the gloss). The
  // test reset removes it.
  using BackgroundDrawer = std::function<void(NavigationBar& bar, GraphicsContext& context)>;
  static void setDefaultBackgroundDrawer(BackgroundDrawer drawer);

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;

 private:
  void itemsChanged();
  void attach(NavigationItem& item);
  void detach(NavigationItem& item);
  void backButtonTapped();
  std::string backTitle() const;
  bool showsBackButton() const;
  // Places the items' views from an edge inwards; answers where the free space begins or ends.
  double placeItems(const std::vector<std::shared_ptr<BarButtonItem>>& items, double start, bool fromLeft,
                    std::vector<std::shared_ptr<View>>& placed);
  void placeTitle(double left, double right, std::vector<std::shared_ptr<View>>& placed);
  void styleTitleLabel();

  std::vector<std::shared_ptr<NavigationItem>> items_;
  NavigationBarDelegate* delegate_ = nullptr;  // not owned: the owning controller clears it
  BarStyle barStyle_ = BarStyle::Default;
  Color tintColor_ = Color::clearColor();
  bool translucent_ = false;
  std::shared_ptr<const Image> backgroundImages_[2];
  TitleTextAttributes titleAttributes_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  // The views the last layout put on the bar.
  std::vector<std::shared_ptr<View>> placed_;
};

}  // namespace platform
