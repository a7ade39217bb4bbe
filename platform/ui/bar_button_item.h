#pragma once
// Bar button items: what navigation bars and toolbars show as buttons, each a title, an image, a
// system item or a custom view, with an action run when it is tapped.
//
// A bar places item.view(): the custom view when there is one, otherwise a button the item makes
// for itself (bordered styles draw a darkened rounded box, so it suits bars of any tint; plain
// ones show only the title or image). Spaces (flexible and fixed) show nothing; a toolbar shares
// its free width among the flexible ones.
//
// Items must be made with std::make_shared (or the factories). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
// BarStyle, the phone's bar look, shared with the search bar.
#include "platform/ui/search_bar.h"

namespace platform {

class Button;
class GraphicsContext;
class Image;
class View;

// Fills a bar's rectangle as the phone draws a bar without a background image: a gloss over the
// style's colour (or over the tint when it is not clear), see-through when translucent, with a
// dark line along its bottom edge.
void drawBarBackground(GraphicsContext& context, const Rect& rect, BarStyle style, const Color& tint,
                       bool translucent);

// The phone's numbering.
enum class BarButtonItemStyle : int { Plain = 0, Bordered = 1, Done = 2 };

// The phone's numbering.
enum class BarButtonSystemItem : int {
  Done = 0,
  Cancel = 1,
  Edit = 2,
  Save = 3,
  Add = 4,
  FlexibleSpace = 5,
  FixedSpace = 6,
  Compose = 7,
  Reply = 8,
  Action = 9,
  Organize = 10,
  Bookmarks = 11,
  Search = 12,
  Refresh = 13,
  Stop = 14,
  Camera = 15,
  Trash = 16,
  Play = 17,
  Pause = 18,
  Rewind = 19,
  FastForward = 20,
  Undo = 21,
  Redo = 22,
  PageCurl = 23,
};

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
 public:
  using Action = std::function<void(BarButtonItem& sender)>;

  // The height of the buttons items make.
  static constexpr double kButtonHeight = 30;

  static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style, Action action = {});
  static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<const Image> image, BarButtonItemStyle style,
                                                  Action action = {});
  static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = {});
  static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

  BarButtonItem() = default;
  ~BarButtonItem();
  BarButtonItem(const BarButtonItem&) = delete;
  BarButtonItem& operator=(const BarButtonItem&) = delete;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::shared_ptr<const Image>& image() const { return image_; }
  void setImage(std::shared_ptr<const Image> image);
  const EdgeInsets& imageInsets() const { return imageInsets_; }
  void setImageInsets(const EdgeInsets& insets);
  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle style);
  std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
  bool isFlexibleSpace() const { return systemItem_ == BarButtonSystemItem::FlexibleSpace; }
  bool isFixedSpace() const { return systemItem_ == BarButtonSystemItem::FixedSpace; }

  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> view);
  // The width a bar gives the item; 0 lets the content decide (fixed spaces take it as is).
  double width() const { return width_; }
  void setWidth(double width);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // Clear: the bar's look.
  const Color& tintColor() const { return tintColor_; }
  void setTintColor(const Color& color);

  void setAction(Action action) { action_ = std::move(action); }
  bool hasAction() const { return static_cast<bool>(action_); }
  // Runs the action as a tap on the item does.
  void performAction();

  // What a bar shows: the custom view, or the item's own button (null for spaces).
  std::shared_ptr<View> view();

 private:
  friend class NavigationBar;
  friend class Toolbar;

  void refreshButton();
  void changed();

  std::string title_;
  std::shared_ptr<const Image> image_;
  EdgeInsets imageInsets_;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  std::optional<BarButtonSystemItem> systemItem_;
  std::shared_ptr<View> customView_;
  double width_ = 0;
  bool enabled_ = true;
  int tag_ = 0;
  Color tintColor_ = Color::clearColor();
  Action action_;
  std::shared_ptr<Button> button_;
  // The bar showing the item, told to lay out again when the item changes.
  std::weak_ptr<View> bar_;
};

}  // namespace platform
